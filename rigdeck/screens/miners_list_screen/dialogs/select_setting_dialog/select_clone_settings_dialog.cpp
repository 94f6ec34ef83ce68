/*
 * Lets the user choose which settings of a source device are to be cloned, as a tree of
 * checkboxes. show() works on a clone of the list's current tree, and the rows edit that clone
 * directly. Each node is the source of truth for its box: a click changes the node, and the node's
 * changed signal brings the box up to date, which is also how a change made elsewhere in the tree
 * becomes visible. After the close, either the clone replaces the current tree or it is discarded,
 * so one of the two is disposed in both cases.
 */
#include "screens/miners_list_screen/dialogs/select_setting_dialog/select_clone_settings_dialog.h"

#include "app_infrastructure/localization/translator.h"
#include "effects/collapse_effect.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/task_dialog_parts.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_button.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "support/ui_themed_widget.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

SelectCloneSettingsDialogController::SelectCloneSettingsDialogController(CloningSettingsItem root,
                                                                         QObject *parent)
    : AppChangeNotifier(parent), _root(std::move(root))
{
    // Passes the root's signal on as the dialog's own, the object that the footer with its
    // canSave() check is given.
    connect(_root.get(), &AppChangeNotifier::changed, this, &AppChangeNotifier::changed);
}

namespace {

using Close = UiDialogCloseOf<bool>;

QString titleOf(const CloningSettingsItemController &node)
{
    return node.titleParam() ? i18n::trArgs(node.title(), {*node.titleParam()}) : i18n::tr(node.title());
}

// A ticked box unticks; an unticked or mixed one ticks, the node and everything below it.
void flip(CloningSettingsItemController &node)
{
    // The state is an optional: an empty one, the mixed case, differs from true just as false
    // does, so both lead to a tick.
    node.setSelected(node.state() != true);
}

// A line of the tree that a click anywhere on it acts on, tinted while the pointer is over it
// when it has a tint.
class ClickableRow : public QWidget {
public:
    explicit ClickableRow(std::function<void()> onClick, std::optional<QColor> hoverTint = std::nullopt)
        : _onClick(std::move(onClick)), _hoverTint(hoverTint)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; without it the tint in
        // paintEvent() could appear late or stay behind.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and checks the position, so pressing the row and dragging off it before
        // letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onClick();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (_hoverTint && underMouse())
            QPainter(this).fillRect(rect(), *_hoverTint);
    }

private:
    std::function<void()> _onClick;
    std::optional<QColor> _hoverTint;
};

// The section's chevron: pointing down while the section is closed, up while it is open, half a
// turn between the two over 300 ms.
class Chevron : public QWidget {
public:
    explicit Chevron(UiThemePtr theme) : _theme(std::move(theme))
    {
        const int side = int(4 * _theme->size().u2());
        setFixedSize(side, side);
        _turn.setDuration(300);
        connect(&_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            _turns = value.toDouble();
            update();
        });
    }
    void setOpen(bool open)
    {
        _turn.stop();
        // Starts from the angle reached so far, not from an end position. If a section is closed
        // again when the chevron has come from 0.5 to 0.2, it turns back from 0.2 to 0.5 without a
        // jump.
        _turn.setStartValue(_turns);
        _turn.setEndValue(open ? 0.0 : 0.5);
        _turn.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Rotation works around the painter's origin, so the origin is moved to the centre for the
        // turn and back again for drawing. At 0.5 turns the icon is rotated by 180 degrees.
        painter.translate(rect().center());
        painter.rotate(360 * _turns);
        painter.translate(-rect().center());
        UiIcon::paint(painter, rect(), AppIcons::sectionChevron, _theme->colorScheme().text().secondary());
    }

private:
    UiThemePtr _theme;
    QVariantAnimation _turn;
    // Half a turn is the closed position, matching sections that start closed.
    double _turns = 0.5;
};

// The box around the tree: a 1 px rounded border in the divider colour.
class TreeBox : public QWidget {
public:
    TreeBox(QWidget *content, UiThemePtr theme) : _theme(std::move(theme))
    {
        auto *layout = new QVBoxLayout(this);
        // Leaves room for the border, which the content would otherwise paint over.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(_theme->colorScheme().lines().line1, 1));
        const double radius = 3 * _theme->size().u1();
        // A 1 px pen is centred on its path, so half a pixel of inset puts the whole stroke inside
        // the widget. For a width of 100 the path runs from 0.5 to 99.5 and the line covers 0 to 1
        // and 99 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    UiThemePtr _theme;
};

// Declared ahead because section() calls it for its children while it calls section() for nodes
// that have some.
QWidget *nodeView(const CloningSettingsItem &node, const UiThemePtr &theme);

// A setting: its box, its title and its value; a click anywhere flips it.
QWidget *valueRow(const CloningSettingsItem &node, const UiThemePtr &theme)
{
    // The callbacks hold their own copy of the node pointer, so the node stays alive as long as
    // the row can be clicked.
    auto *row = new ClickableRow([node] { flip(*node); });
    row->setObjectName(node->paths().join(QLatin1Char('/')));
    auto *layout = new QHBoxLayout(row);
    const double u2 = theme->size().u2();
    layout->setContentsMargins(int(2 * u2), int(u2), int(2 * u2), int(u2));
    auto *box = new UiCheckbox(node->state());
    // The value reported by the box is ignored. flip() decides from the node's state, so a mixed
    // box follows the same rule whether the box or the row was clicked.
    QObject::connect(box, &UiCheckbox::changed, box, [node](std::optional<bool>) { flip(*node); });
    layout->addWidget(box);
    layout->addWidget(new UiText(titleOf(*node)), 1);
    if (node->value()) {
        auto *value = new UiTag(node->displayValue());
        value->setType(TagTypeEnum::primary);
        value->setSize(TagSizeEnum::small);
        layout->addWidget(value);
    }
    // The box is the context object of this connection, so the connection ends with the box even
    // if the node outlives it.
    QObject::connect(node.get(), &AppChangeNotifier::changed, box,
                     [box, node] { box->setValue(node->state()); });
    // The preset row is set off from the settings below it by a line, so the function returns a
    // wrapper here and not the row itself.
    if (node->title() != QStringLiteral("clone_settings.titles.preset"))
        return row;
    auto *withDivider = new QWidget;
    auto *column = new QVBoxLayout(withDivider);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row);
    column->addWidget(UiDivider::horizontal(0));
    return withDivider;
}

// A group of settings: a header (box, title, chevron) that opens and closes the body of its
// nodes, closed at first.
QWidget *section(const CloningSettingsItem &node, const UiThemePtr &theme)
{
    const double u2 = theme->size().u2();
    auto *body = new QWidget;
    auto *nodes = new QVBoxLayout(body);
    // The indent adds up with depth because each body lies inside its parent's: children of a top
    // section sit 4 u2 in, their own children 8 u2.
    nodes->setContentsMargins(int(4 * u2), 0, 0, 0);
    nodes->setSpacing(0);
    nodes->addWidget(UiDivider::horizontal(0));
    // The whole subtree is built at once, closed sections included, so opening one later is just
    // an animation.
    for (const auto &child : node->subControllers())
        nodes->addWidget(nodeView(child, theme));
    auto *collapse = new CollapseEffect(body, {.constraintsLimit = 300 * u2});
    auto *chevron = new Chevron(theme);

    // The flag is shared because the click callback outlives this function and a lambda that is
    // not mutable cannot change a value it captured by copy.
    auto open = std::make_shared<bool>(false);
    auto *header = new ClickableRow(
        [collapse, chevron, open] {
            *open = !*open;
            collapse->animateTo(*open ? 1 : 0);
            chevron->setOpen(*open);
        },
        theme->colorScheme().accent().tint10);
    // Named by the node's path, with its parts joined by slashes, as the setting rows are.
    header->setObjectName(node->paths().join(QLatin1Char('/')));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(int(2 * u2), int(u2), int(2 * u2), int(u2));
    auto *box = new UiCheckbox(node->state());
    QObject::connect(box, &UiCheckbox::changed, box, [node](std::optional<bool>) { flip(*node); });
    QObject::connect(node.get(), &AppChangeNotifier::changed, box,
                     [box, node] { box->setValue(node->state()); });
    row->addWidget(box);
    auto *title = new UiText(titleOf(*node));
    title->setStyleSelector([](const UiTextStyles &styles) { return styles.bold13(); });
    row->addWidget(title, 1);
    row->addWidget(chevron);

    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(collapse);
    return view;
}

QWidget *nodeView(const CloningSettingsItem &node, const UiThemePtr &theme)
{
    // The shape of the node decides: one without children is shown as a setting, even if it was
    // meant as a group.
    return node->subControllers().empty() ? valueRow(node, theme) : section(node, theme);
}

QWidget *content(SelectCloneSettingsDialogController &dialog, const UiThemePtr &theme)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    // The root itself gets no row. It serves the two buttons, which select or deselect the whole
    // tree through it, and its children form the top level.
    const CloningSettingsItem root = dialog.root();
    for (const bool selected : {true, false}) {
        auto *button = appButton({.label = i18n::tr(selected ? QStringLiteral("common.select_all")
                                                             : QStringLiteral("common.deselect_all")),
                                  .icon = selected ? AppIcons::selectAll : AppIcons::deselectAll,
                                  .type = ButtonTypeEnum::info,
                                  .mode = ButtonModeEnum::plain,
                                  .size = ButtonSizeEnum::medium,
                                  .onPressed = [root, selected] { root->setSelected(selected); }});
        button->setObjectName(selected ? QStringLiteral("select-all") : QStringLiteral("deselect-all"));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Themed from the start: the scroll area measures the tree before it is shown.
    auto *tree = new UiThemedWidget;
    tree->setTheme(theme);
    auto *nodes = new QVBoxLayout(tree);
    nodes->setContentsMargins(0, 0, 0, 0);
    nodes->setSpacing(0);
    for (const auto &node : root->subControllers())
        nodes->addWidget(nodeView(node, theme));
    nodes->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settings-tree"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(tree);
    // Must follow setWidget(), which switches the background fill of the tree on.
    tree->setAutoFillBackground(false);
    column->addWidget(new TreeBox(scroll, theme), 1);
    return content;
}

} // namespace

namespace select_clone_settings_dialog {

QCoro::Task<void> show(QWidget *context, MinerListController &list)
{
    CloningController &cloning = list.cloningController();
    const std::shared_ptr<MinerController> source = cloning.model();
    const CloningSettingsItem tree = cloning.cloningSettings().value();
    // Without a source device or a settings tree there is nothing to choose from, and no dialog
    // opens.
    if (!source || !tree)
        co_return;
    if (!context)
        context = app_dialog::defaultContext();
    // The edits go to a clone, so cancelling needs no undo and the list keeps working with its own
    // tree while the dialog is open.
    const CloningSettingsItem copy = tree->clone();
    const auto dialog = std::make_shared<SelectCloneSettingsDialogController>(copy);
    const UiThemePtr theme = UiTheme::of(context);
    const QSizeF size = task_dialog_parts::fittedSize(context, 104, 120);
    // A source without a known model is shown with "--" in front of the slash, followed by its
    // address.
    auto *sourceTag = new UiTag(source->miner()->model.value_or(QStringLiteral("--")) +
                                QStringLiteral(" / ") + source->miner()->ip().toString());
    sourceTag->setType(TagTypeEnum::primary);
    sourceTag->setSize(TagSizeEnum::small);
    auto showing = showAppDialog<bool>(
        [dialog, theme](const Close &) { return content(*dialog, theme); },
        {.height = size.height(),
         .title = i18n::tr(QStringLiteral("miners_list.dialogs.clone_settings.select_cloning_settings")),
         .titleIcon = MinersListIcons::clone,
         .titleSuffix = sourceTag,
         .width = size.width()},
        [dialog](const Close &close) {
            return task_dialog_parts::footer(
                [close] { close(std::nullopt); },
                {.label = i18n::tr(QStringLiteral("miners_list.dialogs.clone_settings.save_selected")),
                 .onPressed = [close] { close(true); }},
                dialog.get(), [d = dialog.get()] { return d->canSave(); });
        },
        context);
    const QPointer<MinerListController> owner(&list);
    const std::optional<bool> saved = co_await std::move(showing);
    // The list may have been disposed of, or its tree replaced, while the dialog was open. The
    // order of the checks matters: `cloning` was obtained from the list, so it is not touched
    // until the list is known to exist. If the tree is no longer the one that was cloned, even a
    // confirmed choice is dropped, because it belongs to older settings.
    const bool current = owner && !owner->isDisposed() && cloning.cloningSettings().value() == tree;
    if (saved == true && current) {
        // The new tree goes in before the old one is disposed, so the cloning controller does not
        // hold a disposed tree in between.
        cloning.setCloningSettings(copy);
        tree->dispose();
    } else {
        // Reached on cancel and on a confirmed but outdated choice; the clone was not handed over,
        // so it is released here.
        copy->dispose();
    }
}

} // namespace select_clone_settings_dialog
