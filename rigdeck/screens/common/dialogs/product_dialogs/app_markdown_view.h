#pragma once

#include <QTextBrowser>

class UiTheme;

// Markdown as the product dialogs show it: headings and inline code in the accent colour, the
// body in a given size. Images come only from the shipped change log assets (a relative path
// under ":/change_log/"); absolute paths, "..", and addresses show nothing. Links are shown
// but go nowhere.
class AppMarkdownView : public QTextBrowser {
    Q_OBJECT

public:
    struct Style {
        double bodySize = 14;
        bool bold = false;
    };

    AppMarkdownView(const QString &markdown, Style style, QWidget *parent = nullptr);

    void setMarkdownText(const QString &markdown);
    // The asset an image path of the text stands for; none for anything outside the assets.
    static std::optional<QString> imageAsset(const QString &path);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void fitImages();

    QString _markdown;
    Style _style;
    bool _styled = false;
};
