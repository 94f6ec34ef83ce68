/*
 * Lays out the time-out editor once, when the first theme arrives, because the spacings are taken
 * from the theme's sizes. The inputs edit the controller's fields directly, so nothing has to be
 * read back from this view. From then on the controller's enabled subject drives it: each change
 * shows or hides the block of inputs and enables or disables it.
 */
#include "screens/common/settings/settings_timeout_view.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/settings/settings_sections.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/text/ui_text.h"

#include <QGridLayout>
#include <QVBoxLayout>

// Takes ownership of `extra` at once, so it is deleted with the view even when no theme ever comes
// and it is never placed. The controller is kept by reference and must outlive the view.
SettingsTimeoutView::SettingsTimeoutView(SettingsNetworkTimeoutsController &controller,
                                         SettingsTimeoutViewMode mode, QWidget *extra, QWidget *parent)
    : UiThemedWidget(parent), _controller(controller), _mode(mode), _extra(extra),
      _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
}

SettingsTimeoutView::~SettingsTimeoutView() = default;

void SettingsTimeoutView::themeChanged()
{
    UiThemedWidget::themeChanged();
    // `_inputs` doubles as the mark that the view is built; a second build would add every part
    // again.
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
    // The controller's fields in order, two a row; the last takes a row of its own.
    struct Place {
        int row;
        int column;
        int span;
    };
    // Row, column and columns spanned: {1, 1, 1} puts the fourth field at the right of the second
    // row, {2, 0, 2} the fifth across both columns of the third.
    constexpr Place places[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 2}};
    // A field added to the controller stops the build here until it has a place. The labels are
    // read by the same index, so they must keep the order of the fields.
    static_assert(std::size(places) == SettingsNetworkTimeoutsController::fields.size());
    for (std::size_t i = 0; i < std::size(places); ++i)
        grid->addWidget(
            settings_sections::unitInput(_controller.input(SettingsNetworkTimeoutsController::fields[i]),
                                         QString::fromLatin1(SettingsNetworkTimeoutsController::labels[i]),
                                         QStringLiteral("settings_dialog.timeouts.sec")),
            places[i].row, places[i].column, 1, places[i].span);
    inputs->addLayout(grid);
    _column->addWidget(_inputs);
    // Released because the layout gives the widget a Qt parent, which deletes it from now on; two
    // owners would delete it twice.
    if (_extra)
        _column->addWidget(_extra.release());
    _column->addStretch(1);
    // Serves the present value and later changes alike. It applies in settings mode too, where no
    // switch is placed but the subject still decides.
    const auto show = [this](bool on) {
        settings_sections::setShown(_inputs, on);
        _inputs->setEnabled(on);
    };
    // The subject hands its value only to a first listener, and the editor may listen before.
    show(_controller.isEnabledSubject().value());
    _enabled = _controller.isEnabledSubject().listen(show);
}
