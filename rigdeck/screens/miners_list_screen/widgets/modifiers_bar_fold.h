#pragma once

#include "util/streams/stream_subject.h"

class MinerListController;
class QVariantAnimation;

// The modifiers bar and the progress bar under it fold away together while the list scrolls
// down and come back together: `expansion` (1 shown, 0 folded away) starts at the bar's state,
// and `fold` runs it towards the state whenever that changes (one already running there goes
// on). `fold` writes `expansion` as it runs; both must outlive the subscription.
Subscription followModifiersBar(MinerListController &list, QVariantAnimation &fold, double &expansion);
