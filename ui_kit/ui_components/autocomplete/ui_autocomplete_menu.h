#pragma once

#include "support/ui_themed_widget.h"
#include "ui_components/text/ui_text_span.h"

#include <functional>
#include <optional>
#include <vector>

class UiMenuListItem;
class UiText;

// `text` as rich text split at every occurrence of `query` (case-sensitive), the occurrences
// in `highlight`, the rest in the colour around it; an empty query marks nothing.
UiTextSpan highlightOccurrences(const QString &text, const QString &query, const QColor &highlight);

// The suggestions under an autocomplete field: one menu row per option, each with the typed
// text highlighted. It reports the pointer entering and leaving, so that the field can tell a
// click on a suggestion from a click elsewhere. New options are written into the rows in place;
// rows are made or dropped only as their count changes. The keyboard stays with the field: its
// arrows move a highlight over the rows (see moveHighlight).
class UiAutocompleteMenu : public UiThemedWidget {
    Q_OBJECT

public:
    UiAutocompleteMenu(UiThemePtr theme, QWidget *parent = nullptr);

    // New options drop the highlight.
    void setOptions(const QStringList &options, const QString &query);
    const QStringList &options() const { return _options; }
    const QString &query() const { return _query; }
    // Moves the highlight `step` rows down (up when negative), from before the first row,
    // stopping at the first and the last.
    void moveHighlight(int step);
    // The option of the highlighted row, or none.
    std::optional<QString> highlighted() const;

signals:
    void selected(const QString &option);
    void hoverChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The highlight colour is the theme's: the rows are made again.
    void themeChanged() override;

private:
    struct Row {
        UiMenuListItem *item;
        UiText *text;
    };
    Row makeRow(int index);
    void showOption(const Row &row, const QString &option) const;
    void showHighlight(int row);

    QWidget *_rows;
    std::vector<Row> _shown;
    QStringList _options;
    QString _query;
    // The highlighted row; −1 for none.
    int _highlighted = -1;
};
