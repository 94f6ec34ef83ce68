#pragma once

#include "support/ui_themed_widget.h"
#include "ui_components/text/ui_text_span.h"

#include <functional>
#include <memory>
#include <optional>

class QTextLayout;

enum class UiTextOverflow { clip, ellipsis };

using UiTextStyleSelector = std::function<UiTextStyle(const UiTextStyles &)>;

// The text view every control of the kit writes with. Its style is a kit style picked from the
// theme, merged with a style and a colour of its own; what it leaves unset comes from its
// surroundings (the font and text colour it inherits). Text grows with the theme's scale, and
// each line takes the style's line height with the glyphs centred in it. Rich text (a span
// tree) is shown in place of the plain text when given.
class UiText : public UiThemedWidget {
    Q_OBJECT

public:
    explicit UiText(const QString &text = {}, QWidget *parent = nullptr);
    ~UiText() override;

    void setText(const QString &text);
    const QString &text() const { return _text; }
    // Rich content shown instead of text(); absent returns to the plain text.
    void setTextSpan(std::optional<UiTextSpan> span);
    const std::optional<UiTextSpan> &textSpan() const { return _textSpan; }
    void setStyleSelector(UiTextStyleSelector selector);
    void setStyle(std::optional<UiTextStyle> style);
    void setColor(std::optional<QColor> color);
    void setTextAlign(Qt::Alignment align);
    void setOverflow(UiTextOverflow overflow);
    void setMaxLines(std::optional<int> maxLines);
    // Makes the text a paragraph that wraps at the width its layout gives it and asks for no
    // width of its own. A text otherwise asks for its one-line width, and layouts work out its
    // height at no less than that, so a long sentence given less shows its first line only.
    void wrapInWidthGiven();

    // The selected style merged with the own style and colour.
    UiTextStyle effectiveStyle() const;
    QFont effectiveFont() const;
    QColor effectiveColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Line {
        int index;                 // in the text layout
        double width;              // visible width
        std::optional<double> cut; // where a cut-off last line stops
        bool ellipsis = false;     // whether an ellipsis follows the cut
    };
    struct Layout {
        std::unique_ptr<QTextLayout> text;
        std::vector<Line> lines;
        double height = 0;
        double width = 0;
    };
    Layout layoutFor(double width) const;
    // The size of the text laid out at `width`, as layoutFor() gives it. Lists ask every text
    // for its height again whenever one of them changes, and shaping is slow: sizes are kept
    // while what shapes the text stays (the text, its styles and line limit, the theme, which
    // never changes once made, and the inherited font).
    QSizeF laidOutSize(double width) const;
    // Forgets the sizes and the painted layout once the theme or the inherited font changed.
    void followMetricsKey() const;
    void shapeChanged();
    void textChanged();

    struct MetricsKey {
        UiThemePtr theme;
        QFont base;
        bool operator==(const MetricsKey &) const = default;
    };

    QString _text;
    std::optional<UiTextSpan> _textSpan;
    UiTextStyleSelector _selector;
    std::optional<UiTextStyle> _style;
    std::optional<QColor> _color;
    Qt::Alignment _align = Qt::AlignLeft;
    UiTextOverflow _overflow = UiTextOverflow::clip;
    std::optional<int> _maxLines;
    mutable std::optional<MetricsKey> _metricsKey;
    mutable std::vector<std::pair<double, QSizeF>> _metrics; // width asked → size
    // The layout last painted, kept on the same terms as the sizes (and the colour): whatever
    // repaints the text many times a second, such as the snow falling behind the header, does
    // not shape it again.
    struct PaintedLayout {
        int width;
        Layout layout;
    };
    mutable std::optional<PaintedLayout> _painted;
};
