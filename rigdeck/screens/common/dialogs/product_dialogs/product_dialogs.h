#pragma once

#include "app_services/update_checking_service/version_description_dto.h"
#include "support/ui_themed_widget.h"

#include <QString>
#include <functional>
#include <optional>

class AppMarkdownView;
class UiButton;
class UiText;

// The dialogs about the product itself: a newer version found by the update check, the change
// log of the installed version, and the maker's introduction.
namespace product_dialogs {

// The current form of a language code ("iw" reads "he").
QString canonicalLanguage(const QString &code);
// The change log in `language`, else the English one; none when neither can be read.
std::optional<QString> readReleaseNotes(const QString &language);
// The link the download button opens: the version's own, else the support link; none without
// either.
std::optional<QUrl> downloadTarget(const VersionDescriptionDto &version);

// Opens over the application's window; nothing happens before the window exists.
void showUpdateDialog(const VersionDescriptionDto &version);
void showReleaseNotesDialog(QWidget *context);
void showQuantrelInfoDialog(QWidget *context);

} // namespace product_dialogs

// The update dialog's content: the teaser picture beside the new version, its notes in the UI
// language (or the translation's word on where to find them), and download, skip and remind.
class UpdateDialogView : public UiThemedWidget {
    Q_OBJECT

public:
    UpdateDialogView(VersionDescriptionDto version, std::function<void()> close, QWidget *parent = nullptr);

    AppMarkdownView *notes() const { return _notes; }
    UiButton *downloadButton() const { return _download; }
    UiButton *skipButton() const { return _skip; }
    UiButton *remindButton() const { return _remind; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    QRectF boxRect() const;

    VersionDescriptionDto _version;
    QWidget *_teaser;
    QWidget *_panel;
    QWidget *_tag;
    UiText *_title;
    AppMarkdownView *_notes;
    UiButton *_download;
    UiButton *_skip;
    UiButton *_remind;
};
