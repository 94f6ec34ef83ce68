#include "screens/common/settings/settings_timeout_view.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/settings/settings_sections.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/text/ui_text.h"

#include <QGridLayout>
#include <QVBoxLayout>

SettingsTimeoutView::SettingsTimeoutView(SettingsNetworkTimeoutsController &controller,
                                         SettingsTimeoutViewMode mode, QWidget *extra, QWidget *parent)
    : UiThemedWidget(parent), _controller(controller), _mode(mode), _extra(extra),
      _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    if (_extra)
        _extra->setParent(this);
}

void SettingsTimeoutView::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (hasTheme() && !_inputs)
        build();
}

void SettingsTimeoutView::build()
{
    const double u2 = theme()->size().u2();
    _column->setSpacing(int(2 * u2));
    if (_mode == SettingsTimeoutViewMode::settings) {
        _column->addWidget(
            settings_sections::notice(i18n::tr(QStringLiteral("settings_dialog.timeouts.description"))));
    } else {
        _column->addWidget(settings_sections::switchSection(
            i18n::tr(QStringLiteral("settings_dialog.timeouts.custom_timeout")),
            _controller.isEnabledSubject()));
    }
    _inputs = new QWidget;
    auto *inputs = new QVBoxLayout(_inputs);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->addWidget(settings_sections::separator(
        _mode == SettingsTimeoutViewMode::settings
            ? i18n::tr(QStringLiteral("settings_dialog.timeouts.network_timeout"))
            : QString()));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(int(2 * u2));
    grid->setVerticalSpacing(int(2 * u2));
    struct Place {
        NetworkTimeoutSettings::Field field;
        const char *label;
        int row;
        int column;
        int span;
    };
    const Place places[] = {
        {&NetworkTimeoutSettings::detectConnection, "settings_dialog.timeouts.detection", 0, 0, 1},
        {&NetworkTimeoutSettings::updateConnection, "settings_dialog.timeouts.connection", 0, 1, 1},
        {&NetworkTimeoutSettings::send, "settings_dialog.timeouts.send_data", 1, 0, 1},
        {&NetworkTimeoutSettings::receive, "settings_dialog.timeouts.receive", 1, 1, 1},
        {&NetworkTimeoutSettings::sendFile, "settings_dialog.timeouts.send_file", 2, 0, 2},
    };
    for (const Place &place : places)
        grid->addWidget(settings_sections::unitInput(_controller.input(place.field),
                                                     QString::fromLatin1(place.label),
                                                     QStringLiteral("settings_dialog.timeouts.sec")),
                        place.row, place.column, 1, place.span);
    inputs->addLayout(grid);
    _column->addWidget(_inputs);
    if (_extra)
        _column->addWidget(_extra);
    _column->addStretch(1);
    const auto show = [this](bool on) {
        settings_sections::setShown(_inputs, on);
        _inputs->setEnabled(on);
    };
    // The subject hands its value only to a first listener, and the editor may listen before.
    show(_controller.isEnabledSubject().value());
    _enabled = _controller.isEnabledSubject().listen(show);
}
