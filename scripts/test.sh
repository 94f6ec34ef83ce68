#!/usr/bin/env bash
# Installs what is missing, checks the tests for Qt Test checks, the code for awaits GCC 12 breaks,
# conflict markers a merge left, the format, the layers and that only the family recipe's files
# name a family, builds everything
# and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/install-deps.sh"

# Qt Test's checks (QTRY_*, QCOMPARE, QVERIFY, QFAIL) in a GoogleTest test report a failure to
# Qt's log only, and the test passes: these tests assert with gtest, waiting with
# testing_support::waitUntil.
qtest_checks=$(cd "$ROOT" && git ls-files --cached --others --exclude-standard '*/tests/*.cpp' '*/tests/*.h' |
  xargs -r grep -lE '#include <g(test/gtest|mock/gmock)\.h>' |
  xargs -r grep -nE '\bQ(TRY_\w+|COMPARE\w*|VERIFY\w*|FAIL)\b' || true)
if [ -n "$qtest_checks" ]; then
  echo "Qt Test checks in GoogleTest tests: a failing one only logs, and the test passes." >&2
  echo "Assert with gtest instead, e.g. ASSERT_TRUE(testing_support::waitUntil([&] { return ...; }))." >&2
  echo "$qtest_checks" >&2
  exit 1
fi

# GCC 12 destroys a coroutine's task twice when it is made inside a condition that awaits it
# (`if (co_await confirm(…))`): the awaiting coroutine's frame is freed while it waits, and the
# program crashes once the task ends. Such a task is named first: `auto asking = confirm(…);
# if (co_await std::move(asking))`.
awaits_in_conditions=$(cd "$ROOT" && git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
  xargs -r grep -nP '(\b(if|while)\s*\(|&&|\|\||\?)\s*!?\s*co_await\s+(?!std::move\()[\w:.>-]+\s*[({]' || true)
if [ -n "$awaits_in_conditions" ]; then
  echo "A task made inside a condition that awaits it: name it first (see scripts/test.sh)." >&2
  echo "$awaits_in_conditions" >&2
  exit 1
fi

# A merge that left its conflict markers in a file (a README or a text table) still builds.
conflict_markers=$(cd "$ROOT" && git grep -nE '^(<{7} |>{7} )' -- . || true)
if [ -n "$conflict_markers" ]; then
  echo "Merge conflict markers left in files:" >&2
  echo "$conflict_markers" >&2
  exit 1
fi

"$ROOT/scripts/format.sh" --check
python3 "$ROOT/scripts/check_layers.py"
python3 "$ROOT/scripts/check_families.py" --self-test
python3 "$ROOT/scripts/check_families.py"
build_preset debug
cd "$ROOT/build/debug"
# ctest writes the list of failed tests only when some fail: one left by an earlier run must not
# be taken for this run's.
failed_log=Testing/Temporary/LastTestsFailed.log
rm -f "$failed_log"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@" || status=$?
# The failed tests on one line at the very end, where a CI log is read first.
if [ "$status" -ne 0 ]; then
  if [ -s "$failed_log" ]; then
    echo "Failed tests: $(cut -d: -f2- "$failed_log" | paste -sd' ')"
  else
    echo "Failed tests: none recorded (ctest exited with $status)"
  fi
fi
exit "$status"
