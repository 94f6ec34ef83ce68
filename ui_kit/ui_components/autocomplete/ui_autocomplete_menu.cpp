/*
 * Shows a list of options as rows, with the query marked in each, and reports the chosen option
 * and the pointer's coming and going. setOptions reuses the rows it has, adding or removing only
 * the difference in number, then writes the texts in place. Rows and options therefore match by
 * index, which the taps, the highlight and a theme change rely on. The highlight is moved by calls
 * from outside, as the menu handles no keys itself.
 */
#include "ui_components/autocomplete/ui_autocomplete_menu.h"

#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QVBoxLayout>
#include <algorithm>

// Splits the text into plain and marked pieces, matching case and never overlapping: "banana" with
// the query "an" becomes "b", "an", "an", "a", the two "an" marked.
UiTextSpan highlightOccurrences(const QString &text, const QString &query, const QColor &highlight)
{
    UiTextSpan whole;
    // An empty query is found at every position without moving `from` on, so the loop below would
    // not end.
    if (query.isEmpty()) {
        whole.text = text;
        return whole;
    }
    const UiTextStyle marked{.color = highlight};
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(query); at >= 0; at = text.indexOf(query, from)) {
        if (at > from)
            whole.children.push_back({text.mid(from, at - from)});
        whole.children.push_back({query, marked});
        from = at + query.size();
    }
    if (from < text.size())
        whole.children.push_back({text.mid(from)});
    return whole;
}

UiAutocompleteMenu::UiAutocompleteMenu(UiThemePtr theme, QWidget *parent)
    : UiThemedWidget(parent), _rows(new QWidget)
{
    setAttribute(Qt::WA_Hover);
    auto *rowsLayout = new QVBoxLayout(_rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new UiDefaultMenuWrapper(theme, _rows));
    // Moved from only here, after the wrapper has been given the theme.
    setTheme(std::move(theme));
}

void UiAutocompleteMenu::setOptions(const QStringList &options, const QString &query)
{
    // The list opened again, or its field's own options given twice: the rows show them already,
    // and laying out fifty rows anew costs the window a frame.
    if (options == _options && query == _query && _shown.size() == std::size_t(options.size())) {
        // The same list still starts without a highlight, so Enter does not pick a row left over
        // from before.
        showHighlight(-1);
        return;
    }
    // Both are stored before the rows are written: showOption reads the query, and a tap reads the
    // options by index.
    _options = options;
    _query = query;
    while (_shown.size() > std::size_t(options.size())) {
        // Later: the rows change while one of them is handling the click that chose it.
        UiMenuListItem *row = _shown.back().item;
        _shown.pop_back();
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    while (_shown.size() < std::size_t(options.size()))
        _shown.push_back(makeRow(int(_shown.size())));
    for (std::size_t i = 0; i < _shown.size(); ++i)
        showOption(_shown[i], options[qsizetype(i)]);
    showHighlight(-1);
}

void UiAutocompleteMenu::moveHighlight(int step)
{
    // The ends stop the highlight instead of wrapping it: from -1 (none), a step of 1 or -1 lands
    // on row 0. Without rows the upper bound would be -1, below the lower one, which std::clamp
    // does not allow.
    if (!_shown.empty())
        showHighlight(std::clamp(_highlighted + step, 0, int(_shown.size()) - 1));
}

std::optional<QString> UiAutocompleteMenu::highlighted() const
{
    return _highlighted >= 0 ? std::optional(_options.at(_highlighted)) : std::nullopt;
}

void UiAutocompleteMenu::showHighlight(int row)
{
    _highlighted = row;
    for (std::size_t i = 0; i < _shown.size(); ++i)
        _shown[i].item->setHighlighted(int(i) == row);
}

UiAutocompleteMenu::Row UiAutocompleteMenu::makeRow(int index)
{
    auto *row = new UiMenuListItem;
    row->setTheme(theme());
    // One line in the value style, cut with an ellipsis; the row's colour elsewhere.
    auto *text = new UiText;
    text->setTheme(theme());
    text->setStyleSelector([](const UiTextStyles &s) { return s.inputValue().regular; });
    text->setMaxLines(1);
    text->setOverflow(UiTextOverflow::ellipsis);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setChild(text);
    // The row chooses whatever option it shows at the time of the tap.
    row->setOnTap([this, index] { emit selected(_options.at(index)); });
    _rows->layout()->addWidget(row);
    return {row, text};
}

void UiAutocompleteMenu::showOption(const Row &row, const QString &option) const
{
    row.text->setTextSpan(highlightOccurrences(option, _query, theme()->colorScheme().accent().main));
}

void UiAutocompleteMenu::themeChanged()
{
    for (std::size_t i = 0; i < _shown.size(); ++i) {
        _shown[i].item->setTheme(theme());
        _shown[i].text->setTheme(theme());
        // The marked pieces hold the accent colour itself, so they must be made again from the new
        // theme.
        showOption(_shown[i], _options[qsizetype(i)]);
    }
    UiThemedWidget::themeChanged();
}

void UiAutocompleteMenu::enterEvent(QEnterEvent *event)
{
    emit hoverChanged(true);
    UiThemedWidget::enterEvent(event);
}

void UiAutocompleteMenu::leaveEvent(QEvent *event)
{
    emit hoverChanged(false);
    UiThemedWidget::leaveEvent(event);
}
