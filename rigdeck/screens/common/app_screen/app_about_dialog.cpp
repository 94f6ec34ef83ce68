#include "screens/common/app_screen/app_about_dialog.h"

#include "extensions/value_texts.h"
#include "infrastructure/constants.h"
#include "infrastructure/localization/translator.h"
#include "screens/common/app_screen/app_screen_footer.h"
#include "screens/common/widgets/app_logo.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/text/ui_text.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString AppAboutDialogContent::versionText()
{
    return i18n::tr(QStringLiteral("app_screen.about_dialog.version"),
                    {{QStringLiteral("version"), Constants::versionString()}});
}

QString AppAboutDialogContent::buildText()
{
    return i18n::tr(QStringLiteral("app_screen.about_dialog.build_date"),
                    {{QStringLiteral("build"), QString::number(Constants::build)},
                     {QStringLiteral("date"),
                      value_texts::toLocalizedString(Constants::date(), AppDateFormat::dateTime)}});
}

QString AppAboutDialogContent::copyrightText(int year)
{
    return i18n::tr(QStringLiteral("app_screen.about_dialog.copyright"),
                    {{QStringLiteral("year"), QString::number(year)}});
}

AppAboutDialogContent::AppAboutDialogContent(QWidget *parent) : UiThemedWidget(parent)
{
    const auto text = [this](const QString &value, bool primary) {
        auto *label = new UiText(value);
        label->setStyleSelector([](const UiTextStyles &styles) { return styles.body().medium; });
        (primary ? _primaryTexts : _regularTexts).push_back(label);
        return label;
    };
    auto *info = new QVBoxLayout;
    info->setSpacing(0);
    info->addWidget(new AppLogo);
    info->addSpacing(5);
    info->addWidget(text(i18n::tr(QStringLiteral("app_screen.header.subtitle")), false));
    info->addSpacing(20);
    info->addWidget(text(versionText(), true));
    info->addWidget(text(buildText(), true));
    auto *icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/images/splash_icon.png"))
                        .scaled(90, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addLayout(info);
    top->addSpacing(20);
    top->addWidget(icon, 0, Qt::AlignVCenter);
    top->addStretch(1);

    auto *support = new UiButton(i18n::tr(QStringLiteral("app_screen.about_dialog.support")));
    support->setMode(ButtonModeEnum::text);
    support->setToolTip(i18n::tr(QStringLiteral("app_screen.footer.support_tooltip")));
    support->setOnPressed([] { openSupportLink(); });
    support->setVisible(hasSupportLink());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(text(copyrightText(QDate::currentDate().year()), false));
    bottom->addStretch(1);
    bottom->addWidget(support);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(UiDivider::horizontal(0));
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(30, 15, 30, 15);
    inner->addLayout(top);
    inner->addStretch(1);
    inner->addLayout(bottom);
    column->addLayout(inner, 1);
}

void AppAboutDialogContent::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    for (UiText *text : _primaryTexts)
        text->setColor(theme()->colorScheme().text().primary());
    for (UiText *text : _regularTexts)
        text->setColor(theme()->colorScheme().text().regular());
    if (!_icon)
        return;
    // The application icon, 18 u2 square.
    const int side = qRound(18 * theme()->size().u2());
    _icon->setPixmap(QPixmap(QStringLiteral(":/images/splash_icon.png"))
                         .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QCoro::Task<void> showAppAboutDialog(QWidget *context)
{
    const UiThemePtr theme = UiTheme::of(context);
    const double u2 = theme->size().u2();
    UiDialogOptions options;
    options.title = i18n::tr(QStringLiteral("app_screen.about_dialog.title"));
    options.width = 92 * u2;
    options.height = 52 * u2;
    options.contentPadding = QMarginsF();
    co_await showUiDialogRoute(context, std::move(options),
                               [](const UiDialogClose &) { return new AppAboutDialogContent; });
}
