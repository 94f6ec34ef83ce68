/*
 * Shows popover pages one at a time and covers each change with a fading picture of the old page.
 * The constructor builds page 0 straight into the layout; showPage() grabs the old widget into the
 * picture, hides it and builds the next page in its place. The picture is a child outside the
 * layout, so it takes no room.
 */
#include "screens/miners_list_screen/menu/menu_page_host.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

// The picture of the page left, above the new one, fading out; the pointer goes through it.
class MenuPageHost::LeavingPicture : public QWidget {
public:
    explicit LeavingPicture(QWidget *parent) : QWidget(parent), _fade(new QVariantAnimation(this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _fade->setDuration(300);
        _fade->setStartValue(1.0);
        _fade->setEndValue(0.0);
        connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            _opacity = value.toDouble();
            update();
        });
        connect(_fade, &QVariantAnimation::finished, this, &QWidget::hide);
        hide();
    }

    void start(QPixmap picture)
    {
        _picture = std::move(picture);
        // At a pixel ratio of 2, a grab of 800 by 600 pixels covers 400 by 300 here.
        setGeometry(QRect(QPoint(), _picture.deviceIndependentSize().toSize()));
        raise();
        show();
        // start() does nothing on a running animation, so without the stop a second change within
        // 300 ms would only finish the old fade.
        _fade->stop();
        _fade->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(_opacity);
        painter.drawPixmap(0, 0, _picture);
    }

private:
    QVariantAnimation *_fade;
    QPixmap _picture;
    double _opacity = 1;
};

MenuPageHost::MenuPageHost(PageBuilder build, QWidget *parent)
    : QWidget(parent), _build(std::move(build)), _leaving(new LeavingPicture(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _shown = _build(0, *this);
    layout->addWidget(_shown);
}

void MenuPageHost::showPage(int page)
{
    if (_shown) {
        _leaving->start(_shown->grab());
        // The tap that asked for the page may still be running in the old page's rows.
        _shown->hide();
        _shown->deleteLater();
    }
    _page = page;
    _shown = _build(page, *this);
    layout()->addWidget(_shown);
    // The new page is a later child and would otherwise cover the picture.
    _leaving->raise();
}
