#pragma once

#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "support/ui_themed_widget.h"
#include "util/json/json.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

class MinerListController;
class PopoverButton;
class QVBoxLayout;

// Above the device list: the modifiers in force as chips (preset, ordering, grouping,
// isolation, each filter) with add-filter, clear and save, shown only while an ordering,
// grouping, filter or isolation is set and folding away (150 ms) while the list scrolls down;
// then the clone source bar while a clone source is set. Takes no space when neither shows.
class MinerListViewHeader : public UiThemedWidget {
    Q_OBJECT

public:
    explicit MinerListViewHeader(MinerListController &list, QWidget *parent = nullptr);
    ~MinerListViewHeader() override;

    // Whether the status bar shows at all (an ordering, grouping, filter or isolation is set).
    static bool showsModifiers(const MinerListController &list);
    QWidget *modifiersBar() const { return _modifiers; }
    QWidget *cloneSourceBar() const { return _clone; }
    // How far the modifiers bar is unfolded: 1 shown whole, 0 folded away.
    double expansion() const { return _expansion; }

protected:
    void themeChanged() override;

private:
    // What the bars show of the list and its group.
    struct Shown {
        std::optional<MinerListModifiers> modifiers;
        std::optional<QString> preset;
        bool saved = false, changed = false;
        Json ranges;
        const void *cloneSource = nullptr;
        std::optional<QString> cloneModel;
        bool operator==(const Shown &) const = default;
    };
    Shown shown() const;
    void rebuild();
    QWidget *buildModifiers();
    // The filters as they stand on the chip whose editor is open.
    void showFilters(const PopoverButton &chip);
    // The modifiers bar's height unfolded, its chips wrapped at the header's width.
    int modifiersHeight() const;
    QWidget *buildCloneSource();

    MinerListController &_list;
    QVBoxLayout *_column;
    QPointer<QWidget> _body;
    QPointer<QWidget> _modifiers;
    QPointer<QWidget> _clone;
    Subscription _expanded;
    Subscription _tree;
    Subscription _binding;
    Subscription _results;
    QMetaObject::Connection _preset;
    // The list's changes and results come in bursts; the bars are built again once after them.
    QTimer _rebuildSoon;
    QVariantAnimation _fold;
    double _expansion = 1;
    Shown _shown;
};
