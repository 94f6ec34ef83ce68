#pragma once

#include <QVariant>

class QVariantAnimation;

// Runs `animation` from the value it shows now (or from `target` when it shows none yet) to
// `target`; without `animate` it is at `target` at once. Either way `valueChanged` reports
// the values shown.
void animateTowards(QVariantAnimation &animation, const QVariant &target, bool animate);
