/*
 * Supplies the view shown when another cannot be built, and the guard that swaps it in.
 * buildGuarded runs a build function and turns an exception into an AppErrorWidget, whose
 * constructor logs the error through reportViewFailure. Its colours and spacing come with the
 * theme, or with a dark fallback set at polish time.
 */
#include "screens/common/widgets/app_error_widget.h"

#include "app_services/diag_report/diag_report.h"
#include "screens/common/app_icons.h"
#include "services/logging_service/logging_service.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QVBoxLayout>

const QString AppErrorWidget::title = QStringLiteral("Oops! Error happened!");
const QString AppErrorWidget::explanation = QStringLiteral(
    "Looks like there is something wrong.\nWe\u2019ll fix it as soon as we receive the error details.");
const QString AppErrorWidget::saveReportLabel = QStringLiteral("Save diag report");

AppErrorWidget::AppErrorWidget(std::exception_ptr error, QWidget *parent)
    : UiThemedWidget(parent), _save(new UiButton(saveReportLabel)), _title(new UiText(title)),
      _explanation(new UiText(explanation)),
      _icon(new UiIcon(AppIcons::failedView, [](const UiSize &size) { return 10 * size.u2(); }))
{
    // Logging belongs to construction, so code that makes this widget should not also call
    // reportViewFailure, or the failure is logged twice.
    reportViewFailure(error);
    _title->setStyleSelector([](const UiTextStyles &styles) { return styles.header().medium; });
    _title->setTextAlign(Qt::AlignHCenter);
    _explanation->setStyleSelector([](const UiTextStyles &styles) { return styles.body().large; });
    _explanation->setTextAlign(Qt::AlignHCenter);
    _save->setType(ButtonTypeEnum::warning);
    _save->setPrefix(new UiIcon(AppIcons::save, [](const UiSize &size) { return 3 * size.u2(); }));
    // Captures nothing, so the action does not depend on this widget still being there.
    _save->setOnPressedAsync([] { return saveCurrentSessionDiagReport(); });
    auto *column = new QVBoxLayout(this);
    // This stretch and the equal one at the end keep the group centred vertically.
    column->addStretch(1);
    column->addWidget(_icon, 0, Qt::AlignHCenter);
    column->addWidget(_title, 0, Qt::AlignHCenter);
    column->addWidget(_explanation, 0, Qt::AlignHCenter);
    column->addWidget(_save, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

bool AppErrorWidget::event(QEvent *event)
{
    // Without a provider above it, the view keeps to the dark theme at scale 1; polishing
    // comes before any of its parts is shown.
    if (event->type() == QEvent::Polish && !hasTheme())
        setTheme(UiTheme::dark(1));
    return UiThemedWidget::event(event);
}

void AppErrorWidget::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const UiTheme &theme = *this->theme();
    layout()->setSpacing(qRound(2 * theme.size().u2()));
    _icon->setColor(theme.colorScheme().text().regular());
    _title->setColor(theme.colorScheme().text().primary());
    _explanation->setColor(theme.colorScheme().text().regular());
}

// Guards the build call alone: an exception thrown later, while the view paints or handles events,
// is not caught here. Exceptions of any type are caught, and a null result is returned as it is.
QWidget *buildGuarded(const std::function<QWidget *()> &build)
{
    try {
        return build();
    } catch (...) {
        // current_exception has to be read inside the handler, where the exception is still the
        // one being handled.
        return new AppErrorWidget(std::current_exception());
    }
}

void reportViewFailure(std::exception_ptr error)
{
    LoggingService::logger(LoggerNamesEnum::exceptions)
        .w(QStringLiteral("Widget error displayed:"), {.error = LogText::ofError(error)});
}
