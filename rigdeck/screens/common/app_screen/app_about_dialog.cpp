/*
 * Builds the content of the about dialog and opens it in a dialog sized by the theme. The
 * constructor makes the widgets and translates their texts once, but leaves gaps, insets, colours
 * and the icon's picture unset, since they depend on a theme. themeChanged fills these in, and
 * does so again for each new theme, through the pointers that the constructor kept.
 */
#include "screens/common/app_screen/app_about_dialog.h"

#include "app_extensions/value_texts.h"
#include "app_infrastructure/constants.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_screen/app_screen_footer.h"
#include "screens/common/dialogs/app_dialog.h"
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
                      // With its year: a build date without one cannot be told from last year's.
                      value_texts::toLocalizedString(Constants::date(), AppDateFormat::dateTimeFull)}});
}

// The year is a parameter, so the text itself depends on no clock; the constructor passes the
// current year.
QString AppAboutDialogContent::copyrightText(int year)
{
    return i18n::tr(QStringLiteral("app_screen.about_dialog.copyright"),
                    {{QStringLiteral("year"), QString::number(year)}});
}

// The gaps start at zero size and are kept as members because themeChanged resizes them.
AppAboutDialogContent::AppAboutDialogContent(QWidget *parent)
    : UiThemedWidget(parent), _inner(new QVBoxLayout), _logoGap(new QSpacerItem(0, 0)),
      _subtitleGap(new QSpacerItem(0, 0)), _iconGap(new QSpacerItem(0, 0)), _icon(new QLabel)
{
    _icon->setObjectName(QStringLiteral("app-icon"));
    const auto text = [this](const QString &value, bool primary) {
        auto *label = new UiText(value);
        label->setStyleSelector([](const UiTextStyles &styles) { return styles.body().medium; });
        (primary ? _primaryTexts : _regularTexts).push_back(label);
        return label;
    };
    auto *info = new QVBoxLayout;
    info->setSpacing(0);
    info->addWidget(new AppLogo, 0, Qt::AlignLeft);
    info->addSpacerItem(_logoGap);
    info->addWidget(text(i18n::tr(QStringLiteral("app_screen.header.subtitle")), false));
    info->addSpacerItem(_subtitleGap);
    info->addWidget(text(versionText(), true));
    info->addWidget(text(buildText(), true));
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    // This stretch and the one at the end of the row keep the texts and the icon centred together.
    top->addStretch(1);
    top->addLayout(info);
    top->addSpacerItem(_iconGap);
    top->addWidget(_icon, 0, Qt::AlignVCenter);
    top->addStretch(1);

    auto *support = new UiButton(i18n::tr(QStringLiteral("app_screen.about_dialog.support")));
    support->setMode(ButtonModeEnum::text);
    support->setToolTip(i18n::tr(QStringLiteral("app_screen.footer.support_tooltip")));
    support->setOnPressed([] { openSupportLink(); });
    support->setVisible(hasSupportLink());
    auto *bottom = new QHBoxLayout;
    UiText *copyright = text(copyrightText(QDate::currentDate().year()), false);
    copyright->setObjectName(QStringLiteral("copyright"));
    bottom->addWidget(copyright);
    bottom->addStretch(1);
    bottom->addWidget(support);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The divider sits outside _inner, whose insets therefore don't shorten it: it runs the full
    // width.
    column->addWidget(UiDivider::horizontal(0));
    _inner->addLayout(top);
    _inner->addStretch(1);
    _inner->addLayout(bottom);
    column->addLayout(_inner, 1);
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
    // Insets, gaps and the icon follow the theme's scale.
    const double u2 = theme()->size().u2();
    // Rounds after multiplying, so a length is at most half a pixel off: with a u2 of 4.3,
    // units(6) is 25.8 and gives 26.
    const auto units = [u2](double count) { return qRound(count * u2); };
    _inner->setContentsMargins(units(6), units(3), units(6), units(3));
    _logoGap->changeSize(0, units(1), QSizePolicy::Minimum, QSizePolicy::Fixed);
    _subtitleGap->changeSize(0, units(4), QSizePolicy::Minimum, QSizePolicy::Fixed);
    _iconGap->changeSize(units(4), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    const int side = units(18);
    // The picture is scaled to device pixels and then marked with the ratio, which keeps it sharp:
    // a side of 90 at a ratio of 1.5 gives 135 pixels, shown as 90.
    const qreal ratio = devicePixelRatioF();
    QPixmap icon = QPixmap(QStringLiteral(":/icon/app_icon.png"))
                       .scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon.setDevicePixelRatio(ratio);
    _icon->setPixmap(icon);
    _icon->setFixedSize(side, side);
    // Changing a spacer's size doesn't tell its layout, which would go on using the sizes it has
    // cached.
    _inner->invalidate();
}

// The context must have a theme, as its scale is read at once. With a u2 of 5 the dialog measures
// 460 by 260.
QCoro::Task<void> showAppAboutDialog(QWidget *context)
{
    const UiThemePtr theme = UiTheme::of(context);
    const double u2 = theme->size().u2();
    UiDialogOptions options;
    options.title = i18n::tr(QStringLiteral("app_screen.about_dialog.title"));
    options.width = 92 * u2;
    options.height = 52 * u2;
    // No padding from the dialog: the content sets its own insets, and its divider has to reach
    // the edges.
    options.contentPadding = QMarginsF();
    auto dialog = showAppDialog<bool>([](const UiDialogCloseOf<bool> &) { return new AppAboutDialogContent; },
                                      std::move(options), {}, context);
    co_await std::move(dialog);
}
