#pragma once

#include "support/ui_themed_widget.h"

#include <QImage>
#include <QPixmap>

// The product logo: the maker's name in italics under a gradient of the accent colour, then
// the product's name. Under the star-wars season it also shows its artwork behind and in
// front of the words; a click on the front image plays the splash again.
class AppLogo : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppLogo(QWidget *parent = nullptr);

    // At scale 1; the words grow with the theme's scale.
    static constexpr double fontSize = 22;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The rectangle of the front image under the star-wars season, else empty.
    QRect frontImageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    // What the logo's picture was drawn for: a new theme draws it anew as well.
    struct Picture {
        QSize size;
        qreal ratio = 0;
        bool seasonal = false;
        bool operator==(const Picture &) const = default;
    };

    void paintLogo(QPainter &painter) const;
    bool seasonal() const;
    QFont makerFont() const;
    QFont productFont() const;
    double gap() const;
    double wordsWidth() const;
    double scale() const;

    Picture _pictureKey;
    QImage _picture;
};
