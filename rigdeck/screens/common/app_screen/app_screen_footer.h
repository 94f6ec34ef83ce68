#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

class UiButton;
class UiTag;
class UiText;

// The bar under the content: the copyright on the left; on the right the tag of a newer
// version, the version (which opens the release notes), the logs toggle, support and about.
class AppScreenFooter : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppScreenFooter(StreamSubject<bool> &isLogsOpened, QWidget *parent = nullptr);

    UiButton *logsToggle() const { return _logs; }
    UiButton *supportButton() const { return _support; }
    UiButton *aboutButton() const { return _about; }
    UiTag *updateTag() const { return _update; }

protected:
    void themeChanged() override;

private:
    void showLogsState(bool opened);
    void attachUpdates();

    StreamSubject<bool> &_isLogsOpened;
    UiText *_copyright;
    UiTag *_update;
    QWidget *_updateDivider;
    UiButton *_version;
    UiButton *_logs;
    QWidget *_supportDivider;
    UiButton *_support;
    UiButton *_about;
    Subscription _opened;
    Subscription _newest;
};

// Opens the support address of the current language in the browser; false when there is none.
bool openSupportLink();
bool hasSupportLink();
