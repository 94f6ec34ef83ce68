/*
 * Builds the bar's widgets, ties their texts to translations and then keeps them in step with
 * outside state. The logs button writes the flipped value to the shared subject, and its colour
 * changes when that subject reports back to the listener. News of a newer version comes from a
 * service that may not exist yet, so the footer looks for it again and again until it can
 * subscribe. Colours depend on a theme, so the methods that set them do nothing without one and
 * themeChanged applies them later.
 */
#include "screens/common/app_screen/app_screen_footer.h"

#include "app_infrastructure/constants.h"
#include "app_infrastructure/localization/language_follower.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/update_checking_service/update_checking_service.h"
#include "app_services/url_opener/url_opener.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_about_dialog.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QDate>
#include <QHBoxLayout>
#include <QTimer>
#include <QUrl>

namespace {

UiButton *footerButton(const QString &label)
{
    auto *button = new UiButton(label);
    button->setSize(ButtonSizeEnum::mini);
    button->setMode(ButtonModeEnum::text);
    return button;
}

QWidget *footerDivider()
{
    return UiDivider::vertical(12, std::nullopt, 6);
}

// The translation is trimmed, so a link made of nothing but spaces counts as empty in
// hasSupportLink.
QString supportLink()
{
    return i18n::tr(QStringLiteral("app_screen.footer.support_link")).trimmed();
}

} // namespace

// A text equal to its own key is treated as no link, just like an empty one.
bool hasSupportLink()
{
    const QString link = supportLink();
    return !link.isEmpty() && link != QStringLiteral("app_screen.footer.support_link");
}

// The link is looked up at the moment of the call, so a click uses the text the translator gives
// then.
bool openSupportLink()
{
    if (!hasSupportLink())
        return false;
    return url_opener::open(QUrl(supportLink()));
}

AppScreenFooter::AppScreenFooter(StreamSubject<bool> &isLogsOpened, QWidget *parent)
    : UiThemedWidget(parent), _isLogsOpened(isLogsOpened), _copyright(new UiText),
      _update(new UiTag(std::nullopt)), _updateDivider(footerDivider()),
      _version(footerButton(QStringLiteral("v") + Constants::versionString())), _logs(footerButton({})),
      _supportDivider(footerDivider()), _support(footerButton({})), _about(footerButton({}))
{
    // The year is read inside the callback, so each run of it takes the date of that moment.
    i18n::follow(_copyright, [this] {
        _copyright->setText(
            i18n::tr(QStringLiteral("app_screen.footer.copyright"),
                     {{QStringLiteral("year"), QString::number(QDate::currentDate().year())}}));
    });
    i18n::bind(_update, &UiTag::setLabel, QStringLiteral("update_dialog.new"));
    i18n::bind(_logs, &UiButton::setLabel, QStringLiteral("app_screen.footer.logs"));
    i18n::bind(_support, &UiButton::setLabel, QStringLiteral("app_screen.footer.support"));
    i18n::bind(_support, &QWidget::setToolTip, QStringLiteral("app_screen.footer.support_tooltip"));
    i18n::bind(_about, &UiButton::setLabel, QStringLiteral("app_screen.footer.about"));
    _copyright->setObjectName(QStringLiteral("app_screen.footer.copyright"));
    _copyright->setStyleSelector([](const UiTextStyles &styles) { return styles.body().small; });
    _update->setType(TagTypeEnum::success);
    _update->setSize(TagSizeEnum::mini);
    _update->setTagTheme(TagThemeEnum::light);
    _update->setPrefix(new UiIcon(AppIcons::newVersion, [](const UiSize &size) { return 2 * size.u2(); }));
    // The tag and its divider stay hidden until attachUpdates hears of a version.
    _update->hide();
    _updateDivider->hide();
    _version->setObjectName(QStringLiteral("app_screen.footer.version"));
    _version->setType(ButtonTypeEnum::success);
    _version->setOnPressed([this] { AppDialogs::current().showReleaseNotesDialog(this); });
    // The handler leaves the button alone: the new value goes through the subject, so a change
    // made elsewhere colours the button in the same way.
    _logs->setOnPressed([this] { _isLogsOpened.add(!_isLogsOpened.value()); });
    _logs->setObjectName(QStringLiteral("app_screen.footer.logs"));
    _support->setOnPressed([] { openSupportLink(); });
    _support->setVisible(hasSupportLink());
    // The divider is hidden together with the button, or two dividers would stand side by side.
    _supportDivider->setVisible(hasSupportLink());
    _about->setOnPressed([this] { showAppAboutDialog(this); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 4, 20, 4);
    row->setSpacing(0);
    row->addWidget(_copyright, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The list's order is the order on screen. The two dividers made in place need no member, as
    // nothing hides them later.
    for (QWidget *item :
         std::initializer_list<QWidget *>{_update, _updateDivider, _version, footerDivider(), _logs,
                                          _supportDivider, _support, footerDivider(), _about})
        row->addWidget(item, 0, Qt::AlignVCenter);

    _opened = isLogsOpened.stream().listen([this](bool opened) { showLogsState(opened); });
    // The update check starts with the services, which may come after the screen.
    QTimer::singleShot(0, this, &AppScreenFooter::attachUpdates);
}

// Tries again every 500 ms until the service exists. The timer is bound to this object, so a
// pending try is dropped if the footer is destroyed first.
void AppScreenFooter::attachUpdates()
{
    auto *service = UpdateCheckingService::instance();
    if (!service) {
        QTimer::singleShot(500, this, &AppScreenFooter::attachUpdates);
        return;
    }
    _newest =
        service->newestVersion().stream().listen([this](const std::optional<VersionDescriptionDto> &version) {
            _update->setVisible(version.has_value());
            _updateDivider->setVisible(version.has_value());
            // The version is copied into the handler, because the reference belongs to the
            // stream's call and the click comes later.
            if (version)
                _update->setOnPressed(
                    [this, v = *version] { AppDialogs::current().showUpdateDialog(this, v); });
        });
}

// Without a theme there is no accent colour to read; themeChanged calls this again with the
// subject's current value.
void AppScreenFooter::showLogsState(bool opened)
{
    if (!hasTheme())
        return;
    _logs->setOverrideForeground(opened ? std::optional(theme()->colorScheme().accent().main) : std::nullopt);
}

void AppScreenFooter::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    _copyright->setColor(theme()->colorScheme().text().secondary());
    showLogsState(_isLogsOpened.value());
}
