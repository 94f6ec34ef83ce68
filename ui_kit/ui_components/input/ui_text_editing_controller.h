#pragma once

#include <QObject>
#include <QString>
#include <optional>

// A range of an input's text, in UTF-16 code units; a plain cursor is an empty range.
struct UiTextSelection {
    int start = 0;
    int end = 0;

    bool operator==(const UiTextSelection &) const = default;
};

// The text of one input, kept by its controller while views come and go, and where the user's
// cursor is in it. Text set by code leaves no cursor until the user puts one there (clicks,
// types, moves it) or code sets one with the text.
class UiTextEditingController : public QObject {
    Q_OBJECT

public:
    explicit UiTextEditingController(const QString &text = {}, QObject *parent = nullptr);

    const QString &text() const { return _text; }
    void setText(const QString &text, std::optional<UiTextSelection> selection = std::nullopt);
    // None while the text was last set without one.
    const std::optional<UiTextSelection> &selection() const { return _selection; }
    void setSelection(std::optional<UiTextSelection> selection);

signals:
    void textChanged(const QString &text);
    void selectionChanged();

private:
    QString _text;
    std::optional<UiTextSelection> _selection;
};
