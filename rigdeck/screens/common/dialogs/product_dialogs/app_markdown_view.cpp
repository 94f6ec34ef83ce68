/*
 * Renders Markdown in a text browser whose fonts, colours and picture sizes follow the theme
 * around it. Setting the text, a change of parent and the first show all lead to restyle, which
 * parses the stored Markdown anew and then formats the resulting blocks, so no formatting piles up
 * between runs. While the document is laid out it asks loadResource for its pictures, and
 * imageAsset decides which paths may be read. A resize only refits the pictures and leaves the
 * text formatting as it is.
 */
#include "screens/common/dialogs/product_dialogs/app_markdown_view.h"

#include "support/ui_themed_widget.h"
#include "theme/ui_theme.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

// The first restyle runs from here, often before a themed parent exists; event repeats it once the
// view is shown or gets a parent.
AppMarkdownView::AppMarkdownView(const QString &markdown, Style style, QWidget *parent)
    : QTextBrowser(parent), _style(style)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Links go nowhere, so the keyboard scrolls the text rather than stepping through them.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setMarkdownText(markdown);
}

void AppMarkdownView::setMarkdownText(const QString &markdown)
{
    _markdown = markdown;
    restyle();
}

// Purely a check on the path's form: whether the file exists shows only when loadResource reads
// it. "img/a.png" becomes ":/change_log/img/a.png", while "img/../a.png" is refused because one of
// its parts is "..".
std::optional<QString> AppMarkdownView::imageAsset(const QString &path)
{
    const QUrl url(path);
    if (path.isEmpty() || !url.scheme().isEmpty() || path.startsWith(QLatin1Char('/')) ||
        path.startsWith(QLatin1Char(':')) || path.contains(QLatin1Char('\\')) ||
        path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return std::nullopt;
    return QStringLiteral(":/change_log/") + path;
}

QVariant AppMarkdownView::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return {};
    const auto asset = imageAsset(name.toString());
    if (!asset)
        return {};
    // A file that is missing or can't be decoded gives a null image, returned as an empty value,
    // which fitImages then skips.
    const QImage image(*asset);
    return image.isNull() ? QVariant() : QVariant(image);
}

void AppMarkdownView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    fitImages();
}

// With a viewport 440 wide and a margin of 20, the room is 400: an 800 by 600 picture is set to
// 400 by 300, and one 200 wide keeps its own size. The width is worked out from the image itself,
// not from the last fit, so pictures grow back when the view widens.
void AppMarkdownView::fitImages()
{
    // The text's width changes with the dialog and the scroll bar: a picture wider than the
    // text is drawn at that width, keeping its proportions.
    const double room = viewport()->width() - 2 * document()->documentMargin();
    if (room <= 0)
        return;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            if (!piece.charFormat().isImageFormat())
                continue;
            QTextImageFormat look = piece.charFormat().toImageFormat();
            const QImage image =
                document()->resource(QTextDocument::ImageResource, QUrl(look.name())).value<QImage>();
            if (image.isNull())
                continue;
            const double width = std::min<double>(image.width(), room);
            // Leaving a picture that already fits untouched spares the document an edit and a new
            // layout on each resize.
            if (look.width() == width)
                continue;
            look.setWidth(width);
            look.setHeight(width * image.height() / image.width());
            QTextCursor cursor(document());
            cursor.setPosition(piece.position());
            cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(look);
        }
}

bool AppMarkdownView::event(QEvent *event)
{
    const bool handled = QTextBrowser::event(event);
    // The theme is known once the view stands in the window.
    if ((event->type() == QEvent::Show && !_styled) || event->type() == QEvent::ParentChange)
        restyle();
    return handled;
}

// Works without a theme too: the text is then set at scale 1 and its pictures fitted, but no
// colours are applied and _styled stays false, so the next show tries again.
void AppMarkdownView::restyle()
{
    const UiThemePtr theme = UiThemedWidget::themeAt(this);
    QFont body = font();
    // A body size of 14 at scale 1 gives 10.5 points.
    body.setPointSizeF(_style.bodySize * 0.75 * (theme ? theme->size().scale() : 1.0));
    body.setBold(_style.bold);
    if (_style.bold)
        body.setStretch(QFont::Condensed);
    document()->setDefaultFont(body);
    // Parsing replaces the whole content, including earlier colours and picture widths, so
    // fitImages and the loop below must come after it.
    document()->setMarkdown(_markdown);
    // The view's cursor followed the text in to its end, where it would scroll the view.
    setTextCursor(QTextCursor(document()));
    fitImages();
    if (!theme)
        return;
    _styled = true;
    const UiColorScheme &colors = theme->colorScheme();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colors.text().regular());
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    // Sizes for heading levels 1 to 3: level 2 gives 18 * 0.75 = 13.5 points at scale 1. Deeper
    // levels keep the size the reader gave them and take the regular text colour. Level 0 is an
    // ordinary block.
    const double headingSizes[] = {24, 18, 16};
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        if (level >= 1) {
            QTextCharFormat heading;
            heading.setFontWeight(QFont::Bold);
            if (level <= 3) {
                heading.setForeground(colors.accent().main);
                heading.setFontPointSize(headingSizes[level - 1] * 0.75 * theme->size().scale());
            } else {
                heading.setForeground(colors.text().regular());
            }
            cursor.mergeCharFormat(heading);
            // Code and links inside a heading keep the heading's look, as the fragment pass below
            // is skipped.
            continue;
        }
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            // Inline code and links (which the reader colours in the system's link blue) take
            // the accent; code stands on its own background.
            const bool code = piece.charFormat().fontFixedPitch();
            if (!code && !piece.charFormat().isAnchor())
                continue;
            QTextCursor span(document());
            span.setPosition(piece.position());
            span.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
            QTextCharFormat look;
            look.setForeground(colors.accent().main);
            if (code)
                look.setBackground(colors.bg().color());
            span.mergeCharFormat(look);
        }
    }
}
