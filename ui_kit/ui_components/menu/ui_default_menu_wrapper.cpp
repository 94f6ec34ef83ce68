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
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    // A menu cut to the room it is given shows its scroll bar beside the rows, not over them:
    // the menu widens by the bar, so that the rows never scroll sideways (a control that takes
    // the keyboard is brought into view with a margin, which would shift them).
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (std::exchange(_scrolls, maximum > 0) != _scrolls)
            updateGeometry();
    });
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
    if (!_scroll->widget())
        return {};
    const int bar = _scrolls ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
    return _scroll->widget()->sizeHint() + QSize(bar, 0);
}

QSize UiDefaultMenuWrapper::minimumSizeHint() const
{
    return QSize(sizeHint().width(), 0);
}
