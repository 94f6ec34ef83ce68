#include "screens/common/app_screen/app_screen.h"

#include "infrastructure/constants.h"
#include "infrastructure/localization/translator.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_screen_window_controls.h"
#include "screens/common/rigdeck_app.h"
#include "screens/splash_screen/app_window_frame.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// The header's left part: a press there moves the window.
class AppScreen::HeaderDragArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (AppWindowFrame *frame = AppWindowFrame::of(this); frame && !frame->isFlat())
            frame->windowManager().startDrag({}, event->globalPosition().toPoint());
    }
};

AppScreen::AppScreen(QWidget *parent)
    : UiThemedWidget(parent), _navigator(new AppNavigator), _title(new QLabel(QStringLiteral("RIGDECK"))),
      _subtitle(new QLabel(i18n::tr(QStringLiteral("app_screen.header.subtitle")))),
      _copyright(
          new QLabel(i18n::tr(QStringLiteral("app_screen.footer.copyright"),
                              {{QStringLiteral("year"), QString::number(QDate::currentDate().year())}}))),
      _version(new QLabel(QStringLiteral("v") + Constants::versionString()))
{
    RigdeckApp::saveNavigatorState(_navigator);

    auto *drag = new HeaderDragArea;
    auto *dragRow = new QHBoxLayout(drag);
    dragRow->setContentsMargins(20, 0, 0, 0);
    dragRow->setSpacing(12);
    dragRow->addWidget(_title);
    dragRow->addWidget(_subtitle);
    dragRow->addStretch(1);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(drag, 1);
    header->addWidget(new AppScreenWindowControls);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 8, 20, 8);
    footer->addWidget(_copyright);
    footer->addStretch(1);
    footer->addWidget(_version);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *headerBox = new QWidget;
    headerBox->setFixedHeight(headerHeight);
    headerBox->setLayout(header);
    column->addWidget(headerBox);
    auto *content = new QHBoxLayout;
    content->setContentsMargins(20, 0, 20, 0);
    content->addWidget(_navigator);
    column->addLayout(content, 1);
    column->addLayout(footer);
}

void AppScreen::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const auto theme = this->theme();
    const auto &scheme = theme->colorScheme();
    const double scale = theme->size().scale();
    const auto colored = [](QLabel *label, const UiTextStyle &style, const QColor &color, double scale) {
        label->setFont(style.font(scale));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    colored(_title, theme->textStyles().header().small, scheme.text().primary(), scale);
    colored(_subtitle, theme->textStyles().body().medium, scheme.text().secondary(), scale);
    colored(_copyright, theme->textStyles().body().small, scheme.text().secondary(), scale);
    colored(_version, theme->textStyles().body().small, scheme.success().main, scale);
}

void AppScreen::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const auto &scheme = theme()->colorScheme();
    QPainter painter(this);
    painter.fillRect(rect(), scheme.bg().pageColor());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = _navigator->geometry().adjusted(-1, -1, 1, 1);
    painter.setPen(QPen(scheme.lines().line1, 1));
    painter.setBrush(scheme.bg().color());
    painter.drawRoundedRect(QRectF(content).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
