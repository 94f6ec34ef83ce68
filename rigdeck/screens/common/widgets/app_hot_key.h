#pragma once

#include "support/ui_icons.h"
#include "support/ui_themed_widget.h"

#include <QPointer>
#include <optional>

class UiTag;

// What a key hint shows: the key with its modifiers, and what it does.
struct AppHotKeySpec {
    std::optional<QString> label;    // the key's name as shown: "A", "ESC", "Home"
    std::optional<UiIconGlyph> icon; // after the label, for keys without a name
    std::optional<QString> description;
    bool invert = false; // the description before the tag
    bool withCtrl = false;
    bool withAlt = false;
};

// A keyboard shortcut as a small tag ("Ctrl + A"), with an optional description beside it.
// The screens bind the shortcuts; this only shows them.
class AppHotKey : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppHotKey(AppHotKeySpec spec, QWidget *parent = nullptr);

    // The tag's text: the modifiers, the label and, before an icon, an empty last part, joined
    // by " + " (so an icon after a modifier or label keeps a trailing " + ").
    static QString labelText(const AppHotKeySpec &spec);

    UiTag *tag() const { return _tag; }
    const AppHotKeySpec &spec() const { return _spec; }

protected:
    void themeChanged() override;

private:
    AppHotKeySpec _spec;
    UiTag *_tag;
    class UiText *_description = nullptr;
};

// Shows a key hint next to a control while the pointer is over it, at once. With a
// description the hint has the usual tool tip box; without one only the tag shows.
class AppHotKeyTooltip : public QObject {
    Q_OBJECT

public:
    AppHotKeyTooltip(QWidget *control, AppHotKeySpec spec, QMargins margin = {});

    QWidget *popup() const { return _popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void hide();

    QWidget *_control;
    AppHotKeySpec _spec;
    QMargins _margin;
    QPointer<QWidget> _popup;
};

// The short way to give a control its key hint; returns the control.
QWidget *withHotKeyTooltip(QWidget *control, AppHotKeySpec spec, QMargins margin = {});
