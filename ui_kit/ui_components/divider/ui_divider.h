#pragma once

#include "support/ui_themed_widget.h"

#include <optional>

class UiText;

// A horizontal, vertical or titled rule in the default line colour.
class UiDivider : public UiThemedWidget {
    Q_OBJECT

public:
    // Unbounded width, height 1, `padding` above and below (3·u2 when absent).
    static UiDivider *horizontal(std::optional<double> padding, QWidget *parent = nullptr);
    // Width 1 and the given height, `padding` left and right (3·u2 when absent).
    static UiDivider *vertical(double height, std::optional<QColor> color = std::nullopt,
                               std::optional<double> padding = std::nullopt, QWidget *parent = nullptr);
    // A short rule, the title in bold14 and a rule filling the rest of the row.
    static UiDivider *titled(const QString &title, std::optional<double> padding = std::nullopt,
                             QWidget *parent = nullptr);
    // A titled rule's new title (a language switch); other rules have none.
    void setTitle(const QString &title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    enum class Kind { horizontal, vertical, titled };
    UiDivider(Kind kind, QWidget *parent);

    double padding() const;
    QColor color() const;
    void placeTitle();

    Kind _kind;
    double _height = 1;
    std::optional<double> _padding;
    std::optional<QColor> _color;
    UiText *_title = nullptr;
};
