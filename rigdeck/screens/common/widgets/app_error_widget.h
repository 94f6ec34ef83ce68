#pragma once

#include "support/ui_themed_widget.h"

#include <exception>
#include <functional>

// Shown in place of a view that failed to build: an icon, "Oops! Error happened!", a short
// explanation and a button that saves the running session's log as a report. Its texts are
// shown as written, in any language. Making one logs the failure once as a warning.
class AppErrorWidget : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppErrorWidget(std::exception_ptr error, QWidget *parent = nullptr);

    static const QString title;
    static const QString explanation;
    static const QString saveReportLabel;

    class UiButton *saveReportButton() const { return _save; }

protected:
    bool event(QEvent *event) override;
    void themeChanged() override;

private:
    class UiButton *_save;
    class UiText *_title;
    class UiText *_explanation;
    class UiIcon *_icon;
};

// The view `build` makes, or the error view when building it throws.
QWidget *buildGuarded(const std::function<QWidget *()> &build);

// Logs a view's failure as the error view does (once per failure shown).
void reportViewFailure(std::exception_ptr error);
