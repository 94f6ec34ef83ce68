/*
 * Builds the widget trees that the settings editors are put together from. The builders return a
 * widget without a parent, so the caller must place it in a layout or own it some other way. State
 * stays with the caller: a switch writes into the subject it was given, and a menu row runs the
 * action of its entry. What depends on the scale or the colours is worked out when a theme
 * arrives, in the two local widget classes and in the selector functions handed to the texts and
 * icons.
 */
#include "screens/common/settings/settings_sections.h"

#include "app_infrastructure/localization/translator.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/text/ui_text.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Follows the scale of its theme with a width in u2.
class UnitsWideBox : public UiThemedWidget {
public:
    UnitsWideBox(QWidget *child, double widthUnits) : _widthUnits(widthUnits)
    {
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        // The layout makes the box the child's parent, so the child is deleted with it.
        fill->addWidget(child);
    }

protected:
    void themeChanged() override
    {
        UiThemedWidget::themeChanged();
        // Rounded to whole pixels: 2.5 units at a u2 of 3 make 7.5, so the box is 8 wide. Without
        // a theme the width is left as it was.
        if (hasTheme())
            setFixedWidth(int(std::round(_widthUnits * theme()->size().u2())));
    }

private:
    double _widthUnits;
};

// A unit after a value, in the quiet text colour of the theme in force.
class UnitText : public UiText {
public:
    using UiText::UiText;

protected:
    void themeChanged() override
    {
        // Set before the base class handles the change, so that its handling already runs with the
        // new theme's colour.
        if (hasTheme())
            setColor(theme()->colorScheme().text().secondary());
        UiText::themeChanged();
    }
};

} // namespace

namespace settings_sections {

QWidget *notice(const QString &text, UiStatusBgType type, UiIconGlyph glyph)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    // The size is a function of the theme's sizes because no theme is at hand here to measure
    // with.
    auto *icon = new UiIcon(glyph, [](const UiSize &size) { return 4 * size.u2(); });
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new UiText(text);
    label->setMaxLines(4);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); // grows by its lines
    row->addWidget(label, 1);
    return new UiStatusBg(type, content);
}

QWidget *unitInput(UiInputController &input, const QString &labelKey, const QString &unitKey)
{
    auto *unit = new UnitText(i18n::tr(unitKey));
    unit->setObjectName(QStringLiteral("unit"));
    auto *field = new UiInput({.controller = &input, .suffix = unit, .label = i18n::tr(labelKey)});
    // The untranslated key, so the name is the same in every language while the label is not.
    field->setObjectName(labelKey);
    return field;
}

QWidget *switchSection(const QString &title, StreamSubject<bool> &subject, const QString &description)
{
    auto *section = new QWidget;
    auto *row = new QHBoxLayout(section);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->addWidget(new UiText(title));
    if (!description.isEmpty()) {
        auto *under = new UiText(description);
        under->setStyleSelector([](const UiTextStyles &styles) { return styles.body().small; });
        texts->addWidget(under);
    }
    row->addLayout(texts, 1);
    auto *toggle = new UiSwitcher(subject.value());
    toggle->setObjectName(title);
    // The switch reads the subject once, as it is made, and from then on only writes to it. The
    // subject is captured by reference and must outlive the switch.
    QObject::connect(toggle, &UiSwitcher::changed, toggle, [&subject](bool value) { subject.add(value); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return section;
}

QWidget *separator(const QString &title)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        auto *text = new UiText(title);
        text->setStyleSelector([](const UiTextStyles &styles) { return styles.bold12(); });
        row->addWidget(text);
    }
    row->addWidget(UiDivider::horizontal(std::nullopt), 1, Qt::AlignVCenter);
    return line;
}

QWidget *unitsWide(QWidget *child, double widthUnits)
{
    return new UnitsWideBox(child, widthUnits);
}

void setShown(QWidget *part, bool shown)
{
    // Must be read before setVisible changes the answer. A part that is already shown does not
    // fade again, and one set up before its window is visible appears at once.
    const bool appearing = shown && part->isHidden() && part->window()->isVisible();
    part->setVisible(shown);
    if (!appearing)
        return;
    auto *effect = new QGraphicsOpacityEffect(part);
    effect->setOpacity(0);
    part->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", part);
    fade->setDuration(200);
    // No start value is set, so the fade runs from the effect's current opacity, the 0 given
    // above.
    fade->setEndValue(1.0);
    // Drawn without the effect once it is opaque again.
    QObject::connect(fade, &QAbstractAnimation::finished, part,
                     [part] { QTimer::singleShot(0, part, [part] { part->setGraphicsEffect(nullptr); }); });
    // The animation deletes itself when it stops. The effect it drives goes one turn of the event
    // loop later, through the zero timer, and not from inside the finished signal.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget *menu(const std::vector<MenuEntry> &entries, const PopoverMenuContentBuilderParams &params)
{
    auto *list = new QWidget;
    list->setMinimumWidth(params.buttonSize.width());
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const MenuEntry &entry : entries) {
        auto *item = new UiMenuListItem(entry.text);
        if (entry.child)
            item->setChild(entry.child);
        item->setObjectName(entry.name);
        item->setIcon(entry.icon);
        // The row keeps its own copies of both functions, since the caller's entries may be a
        // local vector, as in the unlock editor, that is gone long before a tap.
        item->setOnTap([choose = entry.choose, close = params.close] {
            // Copies: closing may delete the row that holds this action.
            const auto closeMenu = close;
            const auto act = choose;
            closeMenu();
            act();
        });
        rows->addWidget(item);
    }
    // Scrolls, from its first row, when the window leaves the popover less room than its rows.
    return new UiDefaultMenuWrapper(nullptr, list);
}

} // namespace settings_sections
