#include "ui_components/menu/ui_default_menu_wrapper.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <utility>

UiDefaultMenuWrapper::UiDefaultMenuWrapper(UiThemePtr theme, QWidget *child, QWidget *parent)
    : UiThemedWidget(parent), _scroll(new QScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scroll);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The keyboard goes from row to row; a stop on the scroll area between would show nothing.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _waiting = new QWidget(this);
    _waiting->hide();
    _content = new QVBoxLayout(_waiting);
    _content->setSpacing(0);
    _content->addWidget(child);
    // Before the rows are measured: they take this theme, or the one of the window the menu
    // opens in once it is there.
    setTheme(std::move(theme));
    takeContent();
}

void UiDefaultMenuWrapper::takeContent()
{
    if (!_waiting || !hasTheme())
        return;
    QWidget *content = std::exchange(_waiting, nullptr);
    _scroll->setWidget(content);
    content->show();
    content->setAutoFillBackground(false); // the scroll area fills it; the menu box shows
    content->installEventFilter(this);
}

bool UiDefaultMenuWrapper::eventFilter(QObject *watched, QEvent *event)
{
    // Rows came or went: the menu asks for another size (the scroll area keeps that to itself).
    if (watched == _scroll->widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return UiThemedWidget::eventFilter(watched, event);
}

void UiDefaultMenuWrapper::themeChanged()
{
    takeContent();
    const UiSize &size = theme()->size();
    _content->setContentsMargins(0, int(std::round(2 * size.u2())), 0, int(std::round(size.u2())));
    UiThemedWidget::themeChanged();
}

QSize UiDefaultMenuWrapper::sizeHint() const
{
    // The whole menu; the popover gives it less room when the window is too small.
    return _scroll->widget() ? _scroll->widget()->sizeHint() : QSize();
}

QSize UiDefaultMenuWrapper::minimumSizeHint() const
{
    return QSize(sizeHint().width(), 0);
}
