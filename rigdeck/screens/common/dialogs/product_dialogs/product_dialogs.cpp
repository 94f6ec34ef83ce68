/*
 * Builds the update, release notes and about dialogs and starts each as a detached task, so the
 * caller goes on at once and a failure ends up in the log. Sizes are worked out beforehand from
 * the theme's u2 unit and the window, and the content is created by a callback handed to the
 * dialog. Release notes come from bundled files chosen by language, and links may come from
 * translations, where an untranslated key counts as no link. The update view lays out its children
 * by hand and paints its own box and picture, with boxRect as the geometry shared by both.
 */
#include "screens/common/dialogs/product_dialogs/product_dialogs.h"

#include "app_infrastructure/localization/translator.h"
#include "app_services/update_checking_service/update_checking_service.h"
#include "app_services/url_opener/url_opener.h"
#include "exceptions/app_exception.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_screen_footer.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/product_dialogs/app_markdown_view.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_loader.h"
#include "services/logging_service/logging_service.h"
#include "theme/ui_theme.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace product_dialogs {

namespace {

// An empty file gives an empty string; only a file that can't be opened gives none, and
// readReleaseNotes falls back on that difference.
std::optional<QString> readAsset(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

// Gives an empty string when the translation is blank or is just the key itself, so callers need
// only test for emptiness.
QString translatedLink(const char *key)
{
    const QString link = i18n::tr(QString::fromLatin1(key)).trimmed();
    return link == QLatin1String(key) ? QString() : link;
}

// Runs a dialog to its end without holding the caller; a failure is logged.
void detached(QCoro::Task<std::optional<bool>> dialog, const char *name)
{
    // The task and the name are parameters rather than captures: a coroutine keeps its parameters
    // in its own frame, while captures would go with this temporary lambda at the first
    // suspension.
    [](QCoro::Task<std::optional<bool>> dialog, QString name) -> QCoro::Task<void> {
        try {
            co_await std::move(dialog);
        } catch (...) {
            // Nobody awaits this coroutine, so an exception let through here would reach no
            // caller.
            LoggingService::logger(LoggerNamesEnum::ui)
                .e(name + QStringLiteral(" error"), exceptionText(std::current_exception()));
        }
    }(std::move(dialog), QString::fromLatin1(name));
}

// A name in bold green followed by a translated text, as one paragraph.
class Introduction : public UiThemedWidget {
public:
    // The plain text set here stands until a theme arrives. Name and text are joined without a
    // separator, so the translated text has to bring its own leading space.
    Introduction(QString name, QString text)
        : _name(std::move(name)), _rest(std::move(text)), _text(new UiText)
    {
        setObjectName(QStringLiteral("introduction"));
        _text->setText(_name + _rest);
        _text->wrapInWidthGiven();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_text);
    }

protected:
    // The green is fixed into the span when it is built, so the span is made again from the two
    // stored strings on each theme change.
    void themeChanged() override
    {
        UiThemedWidget::themeChanged();
        UiTextStyle name = theme()->textStyles().bold14();
        name.color = theme()->colorScheme().success().main;
        _text->setTextSpan(UiTextSpan{.children = {{.text = _name, .style = name}, {.text = _rest}}});
    }

private:
    QString _name;
    QString _rest;
    UiText *_text;
};

QWidget *introduction(const QString &name, const QString &text)
{
    return new Introduction(name, text);
}

} // namespace

// Reduces a locale code to its language, so "pt_BR" becomes "pt". A code that QLocale doesn't know
// turns into the C locale and is returned unchanged.
QString canonicalLanguage(const QString &code)
{
    const QLocale locale(code);
    if (locale.language() == QLocale::C)
        return code;
    return QLocale::languageToCode(locale.language());
}

// For "pt_BR" this tries ":/change_log/pt.md" and then the English file; the result is none only
// if neither opens.
std::optional<QString> readReleaseNotes(const QString &language)
{
    if (auto notes = readAsset(QStringLiteral(":/change_log/%1.md").arg(canonicalLanguage(language))))
        return notes;
    return readAsset(QStringLiteral(":/change_log/en.md"));
}

// The version's own link comes first, then the translated support link. With neither, the result
// is none and the update dialog hides its download button.
std::optional<QUrl> downloadTarget(const VersionDescriptionDto &version)
{
    if (auto link = version.downloadLink())
        return link;
    if (hasSupportLink())
        return QUrl(translatedLink("app_screen.footer.support_link"));
    return std::nullopt;
}

// Does nothing while there is no root navigator, since theme, window size and dialog all hang on
// it.
void showUpdateDialog(const VersionDescriptionDto &version)
{
    AppNavigator *navigator = RigdeckApp::rootNavigator();
    if (!navigator)
        return;
    const UiThemePtr theme = UiTheme::of(navigator);
    const double u2 = theme->size().u2();
    // With u2 at 5 the size passed last is 680 by 415, beside the window's current size.
    const QSizeF size =
        app_dialog::getDialogSize(u2, QSizeF(navigator->window()->size()), QSizeF(136 * u2, 83 * u2));
    // The container is transparent and has no padding because UpdateDialogView paints its own
    // rounded box and leaves a strip above it for the tag.
    UiDialogOptions options{.closeButtonOffset = QPointF(-100, -100),
                            .containerDecorationGetter =
                                [](const UiTheme &t) {
                                    return UiBoxDecoration{.color = Qt::transparent,
                                                           .shadows = {t.shadow().panel.front()}};
                                },
                            .contentPadding = QMarginsF(),
                            .height = size.height(),
                            .width = size.width()};
    // The version is captured by copy, as the dialog outlives this call and the caller's
    // reference. The view gets a plain close function that always answers with no value, so the
    // dialog's result says nothing about which button was pressed.
    detached(showUiDialog<bool>(navigator, std::move(options),
                                [version](const UiDialogCloseOf<bool> &close) -> QWidget * {
                                    return new UpdateDialogView(version, [close] { close(std::nullopt); });
                                }),
             "Update dialog");
}

// Without a context the default one is used, which is tried only when a root navigator exists.
void showReleaseNotesDialog(QWidget *context)
{
    if (!context && !RigdeckApp::rootNavigator())
        return;
    QWidget *on = context ? context : app_dialog::defaultContext();
    const double u2 = UiTheme::of(on)->size().u2();
    const QSizeF size =
        app_dialog::getDialogSize(u2, QSizeF(on->window()->size()), QSizeF(104 * u2, 120 * u2));
    detached(showAppDialog<bool>(
                 [](const UiDialogCloseOf<bool> &) -> QWidget * {
                     auto *view = new QWidget;
                     view->setObjectName(QStringLiteral("release-notes"));
                     auto *column = new QVBoxLayout(view);
                     column->setContentsMargins(0, 0, 0, 0);
                     column->addWidget(UiDivider::horizontal(0));
                     // A stacked widget shows the page added first, so the loader is visible until
                     // the notes have been read.
                     auto *pages = new QStackedWidget;
                     pages->addWidget(new AppLoader);
                     auto *notes = new AppMarkdownView(QString(), {.bodySize = 12, .bold = true});
                     // fitImages takes this margin off both sides, which leaves pictures 40 less
                     // than the viewport's width.
                     notes->document()->setDocumentMargin(20);
                     pages->addWidget(notes);
                     column->addWidget(pages, 1);
                     // Read after the first frame; without even the English file the spinner stays.
                     QTimer::singleShot(0, notes, [notes, pages] {
                         if (const auto text = readReleaseNotes(Translator::instance().language())) {
                             notes->setMarkdownText(*text);
                             pages->setCurrentWidget(notes);
                         }
                     });
                     return view;
                 },
                 {.contentPadding = QMarginsF(),
                  .height = size.height(),
                  .title = i18n::tr(QStringLiteral("release_notes_dialog.title")),
                  .titleIcon = AppIcons::newVersion,
                  .width = size.width()},
                 {}, on),
             "Release notes dialog");
}

// Only the width is worked out here; no height is passed in the options. With u2 at 5 the width
// asked for is 490.
void showQuantrelInfoDialog(QWidget *context)
{
    if (!context && !RigdeckApp::rootNavigator())
        return;
    QWidget *on = context ? context : app_dialog::defaultContext();
    const double u2 = UiTheme::of(on)->size().u2();
    const double width = app_dialog::getDialogSide(u2, on->window()->width(), 98 * u2);
    detached(showAppDialog<bool>(
                 [](const UiDialogCloseOf<bool> &) -> QWidget * {
                     auto *view = new QWidget;
                     view->setObjectName(QStringLiteral("maker-info"));
                     auto *column = new QVBoxLayout(view);
                     column->setContentsMargins(0, 0, 0, 24);
                     column->setSpacing(0);
                     column->addWidget(UiDivider::horizontal(0));
                     auto *texts = new QVBoxLayout;
                     texts->setContentsMargins(30, 16, 30, 0);
                     texts->setSpacing(0);
                     // The translation key serves as the object name too, so each paragraph can be
                     // found by its key whatever the language.
                     const auto paragraph = [](const char *key) {
                         auto *text = new UiText(i18n::tr(QString::fromLatin1(key)));
                         text->setObjectName(QString::fromLatin1(key));
                         text->wrapInWidthGiven();
                         return text;
                     };
                     texts->addWidget(introduction(QStringLiteral("Quantrel"),
                                                   i18n::tr(QStringLiteral("about_quantrel.text_p1"))));
                     texts->addWidget(UiDivider::horizontal(10));
                     texts->addWidget(paragraph("about_quantrel.text_p2"));
                     texts->addSpacing(5);
                     texts->addWidget(introduction(QStringLiteral("Quantrel Rigdeck"),
                                                   i18n::tr(QStringLiteral("about_quantrel.text_p3"))));
                     texts->addWidget(UiDivider::horizontal(10));
                     texts->addWidget(paragraph("about_quantrel.text_p4"));
                     texts->addSpacing(20);
                     // Read once and copied into the handler, which runs long after this builder
                     // has returned. An empty link hides the button below, so the handler can't be
                     // pressed without an address.
                     const QString link = translatedLink("about_quantrel.news_link");
                     auto *news = new UiButton(i18n::tr(QStringLiteral("about_quantrel.news")));
                     news->setObjectName(QStringLiteral("news"));
                     news->setMode(ButtonModeEnum::text);
                     news->setSize(ButtonSizeEnum::small);
                     news->setPrefix(new UiIcon(AppIcons::open, [](const UiSize &s) { return 3 * s.u2(); }));
                     news->setOnPressed([link] { url_opener::open(QUrl(link)); });
                     texts->addWidget(news, 0, Qt::AlignRight);
                     if (link.isEmpty())
                         news->hide();
                     column->addLayout(texts);
                     return view;
                 },
                 {.contentPadding = QMarginsF(),
                  .title = i18n::tr(QStringLiteral("about_quantrel.title")),
                  .width = width},
                 {}, on),
             "About dialog");
}

} // namespace product_dialogs

// Creates the children but gives the panel, teaser and tag no place: resizeEvent does that and
// uses all three unchecked, so each must be set before the constructor ends.
UpdateDialogView::UpdateDialogView(VersionDescriptionDto version, std::function<void()> close,
                                   QWidget *parent)
    : UiThemedWidget(parent), _version(std::move(version))
{
    setObjectName(QStringLiteral("update-dialog"));
    // An empty widget that only holds the picture's place: paintEvent draws into its geometry, and
    // mouse events pass through it to this view.
    _teaser = new QWidget(this);
    _teaser->setAttribute(Qt::WA_TransparentForMouseEvents);
    _panel = new QWidget(this);
    auto *column = new QVBoxLayout(_panel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    _title = new UiText;
    _title->setObjectName(QStringLiteral("version-title"));
    // Plain title for the time before a theme; themeChanged replaces it with a span that colours
    // the version.
    _title->setText(i18n::tr(QStringLiteral("update_dialog.version_title")) + _version.version);
    _title->setStyleSelector([](const UiTextStyles &styles) { return styles.value18(); });
    header->addWidget(_title, 1);
    _remind = new UiButton(i18n::tr(QStringLiteral("update_dialog.remind")));
    _remind->setObjectName(QStringLiteral("remind"));
    _remind->setSize(ButtonSizeEnum::mini);
    _remind->setMode(ButtonModeEnum::text);
    _remind->setType(ButtonTypeEnum::standard);
    _remind->setPrefix(new UiIcon(AppIcons::close, [](const UiSize &s) { return 3 * s.u2(); }));
    // Closes and records nothing, unlike the skip button, which also passes the version to the
    // update service.
    _remind->setOnPressed(close);
    header->addWidget(_remind, 0, Qt::AlignTop);
    column->addLayout(header);

    const QString language = Translator::instance().language();
    // If the version has no notes for this language, a general translated text takes their place.
    const auto notes = _version.releaseNotesFor(language);
    _notes = new AppMarkdownView(notes.value_or(i18n::tr(QStringLiteral("update_dialog.release_notes"))),
                                 {.bodySize = 14});
    _notes->setObjectName(QStringLiteral("notes"));
    column->addWidget(_notes, 1);

    // Settled once here, so the button's visibility and the address it opens can't disagree.
    const auto target = product_dialogs::downloadTarget(_version);
    _download = new UiButton(
        i18n::tr(QStringLiteral("update_dialog.download"), {{QStringLiteral("version"), _version.version}}));
    _download->setObjectName(QStringLiteral("download"));
    _download->setType(ButtonTypeEnum::success);
    _download->setPrefix(new UiIcon(AppIcons::exportIcon, [](const UiSize &s) { return 3 * s.u2(); }));
    _download->setOnPressed([close, target] {
        close();
        if (target)
            url_opener::open(*target);
    });
    column->addWidget(_download);
    if (!target)
        _download->hide();
    _skip = new UiButton(i18n::tr(QStringLiteral("update_dialog.skip")));
    _skip->setObjectName(QStringLiteral("skip"));
    _skip->setType(ButtonTypeEnum::info);
    _skip->setMode(ButtonModeEnum::plain);
    // The handler holds its own copy of the version, so after closing it needn't reach for
    // _version through the view.
    _skip->setOnPressed([close, version = _version] {
        close();
        UpdateCheckingService::skipVersion(version);
    });
    column->addWidget(_skip);

    auto *tag = new UiTag(QStringLiteral("New!"));
    tag->setType(TagTypeEnum::success);
    tag->setSize(TagSizeEnum::medium);
    tag->setTagTheme(TagThemeEnum::light);
    tag->setPrefix(new UiIcon(AppIcons::newVersion, [](const UiSize &s) { return 2.4 * s.u2(); }));
    // The tag belongs to the view itself and to no layout, so that it can overlap the panel and
    // the box's upper edge.
    tag->setParent(this);
    _tag = tag;
}

// The painted box inside the widget: one pixel is left free at the sides and bottom for the
// outline, and 3 * u2 at the top for the tag. At u2 = 5 a 680 by 415 view gives a box at (1, 15)
// of 678 by 399. The fallback of 15 matches the u2 of 5 that resizeEvent assumes without a theme.
QRectF UpdateDialogView::boxRect() const
{
    const double margin = hasTheme() ? 3 * theme()->size().u2() : 15;
    return QRectF(rect()).adjusted(1, margin, -1, -1);
}

void UpdateDialogView::themeChanged()
{
    UiThemedWidget::themeChanged();
    // Opened by the kit's dialog directly, not as an app dialog: the texts take the theme's colour
    // here.
    app_dialog::withTextColors(this, *theme());
    UiTextStyle version;
    version.color = theme()->colorScheme().success().main;
    // Set after withTextColors; the version's style gives only a colour.
    _title->setTextSpan(
        UiTextSpan{.children = {{.text = i18n::tr(QStringLiteral("update_dialog.version_title"))},
                                {.text = _version.version, .style = version}}});
    // Margins, panel width and tag position depend on u2, so a new theme needs a new layout even
    // at the same size. The handler ignores its event, which makes the null pointer acceptable.
    resizeEvent(nullptr);
}

// The panel takes 76 * u2 at the right and the teaser what remains. For a box 678 wide and u2 = 5
// that is 380 and 298. If the box is narrower than the panel's share, the panel fills it and the
// teaser's width is 0, in which case paintEvent leaves the picture out.
void UpdateDialogView::resizeEvent(QResizeEvent *)
{
    const QRectF box = boxRect();
    const double u2 = hasTheme() ? theme()->size().u2() : 5;
    const double panelWidth = std::min(76 * u2, box.width());
    _panel->setGeometry(QRectF(box.right() - panelWidth, box.top(), panelWidth, box.height()).toRect());
    _teaser->setGeometry(QRectF(box.left(), box.top(), box.width() - panelWidth, box.height()).toRect());
    // No layout sizes the tag, so it must take its own size here. Its top is at 0, above the box,
    // and raising it keeps it in front of the panel.
    _tag->adjustSize();
    _tag->move(qRound(box.left() + 4 * u2), 0);
    _tag->raise();
}

void UpdateDialogView::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    // Loaded at the first paint that has a theme and then shared by every later view.
    static const QImage teaser(QStringLiteral(":/images/update_dialog_teaser.png"));
    const UiColorScheme &colors = theme()->colorScheme();
    const QRectF box = boxRect();
    const double radius = 3 * theme()->size().u1();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(colors.lines().line1, 1));
    painter.setBrush(colors.bg().overlayColor());
    // Moved out by half a pixel, the one-pixel line lies just outside the box, in the free pixel
    // boxRect leaves. It is drawn before the clip is set, which would otherwise cut it away.
    painter.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    // The picture covers its area, centred.
    const QRectF area = QRectF(_teaser->geometry());
    if (!teaser.isNull() && area.width() > 0) {
        // The larger ratio fills both directions and lets the rest overhang. For an area of 298 by
        // 399 and a 600 by 400 picture, the ratios are about 0.50 and 1.00, so it is drawn about
        // 598 by 399 and roughly 150 is cut off at each side.
        const double scale = std::max(area.width() / teaser.width(), area.height() / teaser.height());
        const QSizeF drawn(teaser.width() * scale, teaser.height() * scale);
        // Intersecting keeps the rounded corners of the first clip while stopping the overhang at
        // the panel's edge; replacing the clip would make the corners square.
        painter.setClipRect(area, Qt::IntersectClip);
        painter.drawImage(QRectF(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn),
                          teaser);
    }
}
