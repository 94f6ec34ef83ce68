#pragma once

// Where a task stands. Screens group the members by position: the first two are running,
// then success, the two kinds of failure, and the cancelled task.
enum class TaskState { notStarted, processing, success, error, hasErrors, cancelled };
