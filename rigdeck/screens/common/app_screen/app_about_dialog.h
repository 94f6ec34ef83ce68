#pragma once

#include "support/ui_themed_widget.h"

#include <QCoro/QCoroTask>

class QLabel;
class QSpacerItem;
class QVBoxLayout;
class UiText;

// The about dialog's content: the logo, the subtitle, the version and build, the application
// icon, a copyright notice and the support button.
class AppAboutDialogContent : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppAboutDialogContent(QWidget *parent = nullptr);

    static QString versionText();
    static QString buildText();
    static QString copyrightText(int year);

protected:
    void themeChanged() override;

private:
    std::vector<UiText *> _primaryTexts;
    std::vector<UiText *> _regularTexts;
    QVBoxLayout *_inner;
    QSpacerItem *_logoGap;
    QSpacerItem *_subtitleGap;
    QSpacerItem *_iconGap;
    QLabel *_icon;
};

// Opens the about dialog over the window of `context`, 92 u2 by 52 u2.
QCoro::Task<void> showAppAboutDialog(QWidget *context);
