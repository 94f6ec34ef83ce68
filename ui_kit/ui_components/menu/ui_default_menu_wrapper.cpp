#include "ui_components/menu/ui_default_menu_wrapper.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

UiDefaultMenuWrapper::UiDefaultMenuWrapper(UiThemePtr theme, QWidget *child, QWidget *parent)
    : UiThemedWidget(parent), m_scroll(new QScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setSpacing(0);
    m_content->addWidget(child);
    // Before the rows are measured: they take this theme.
    setTheme(std::move(theme));
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // the scroll area fills it; the menu box shows
    content->installEventFilter(this);
}

bool UiDefaultMenuWrapper::eventFilter(QObject *watched, QEvent *event)
{
    // Rows came or went: the menu asks for another size (the scroll area keeps that to itself).
    if (watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return UiThemedWidget::eventFilter(watched, event);
}

void UiDefaultMenuWrapper::themeChanged()
{
    const UiSize &size = theme()->size();
    m_content->setContentsMargins(0, int(std::round(2 * size.u2())), 0,
                                  int(std::round(size.u2())));
    UiThemedWidget::themeChanged();
}

QSize UiDefaultMenuWrapper::sizeHint() const
{
    // The whole menu; the popover gives it less room when the window is too small.
    return m_scroll->widget()->sizeHint();
}

QSize UiDefaultMenuWrapper::minimumSizeHint() const
{
    return QSize(sizeHint().width(), 0);
}
