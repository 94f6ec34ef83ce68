/*
 * Sets up the application screen for tests in a shown, themed window, with dialogs that record
 * calls instead of opening anything. FrameFixture installs a RecordingDialogs object as the
 * process-wide AppDialogs, so what the screen asks for ends up in counters and lists that the test
 * reads. Construction and destruction follow a fixed order, since the screen uses the installed
 * dialogs and the services.
 */
#pragma once

#include "models/notification_service/notification_service.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_screen.h"
#include "services/miners_task_service/miners_task_service.h"
#include "shell_scope.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/icon/ui_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace testing_support {

// Records what the frame asks of the dialogs and panels.
class RecordingDialogs : public AppDialogs {
public:
    struct History : TaskHistoryLink {
        StreamSubject<UiStatus> status{UiStatus::info};
        // Points at the counter of the RecordingDialogs that made this link, which therefore has
        // to outlive it.
        int *viewed;
        explicit History(int *viewed) : viewed(viewed) { }
        StreamSubject<UiStatus> &statusSubject() override { return status; }
        void setViewed() override { ++*viewed; }
        // Like the real panel, laid out with themed sizes.
        QWidget *createPanel() override
        {
            auto *panel = new QLabel(QStringLiteral("history"));
            auto *row = new QHBoxLayout(panel);
            row->addWidget(
                new UiIcon(AppIcons::operations, [](const UiSize &size) { return 4 * size.u2(); }));
            return panel;
        }
    };

    std::vector<QStringList> imports;
    int viewed = 0;
    int infoDialogs = 0;
    int devicePanels = 0;
    bool failingPanels = false;

    void showImportDialog(QWidget *, const QStringList &files, NetworkGroupListController *) override
    {
        imports.push_back(files);
    }
    void showQuantrelInfoDialog(QWidget *) override { ++infoDialogs; }
    std::unique_ptr<TaskHistoryLink> createTaskHistory() override
    {
        return std::make_unique<History>(&viewed);
    }
    QWidget *createDeviceInfoPanel(const std::shared_ptr<DeviceRow> &) override
    {
        // Thrown before the count, so devicePanels holds the panels really made.
        if (failingPanels)
            throw std::runtime_error("no panel");
        ++devicePanels;
        return new QLabel(QStringLiteral("device"));
    }
};

// The app screen in a themed window, with the task service and recording dialogs.
struct FrameFixture {
    explicit FrameFixture(QSize size = QSize(1280, 832))
    {
        // The dialogs, the task service and the theme have to be in place before the screen is
        // constructed.
        AppDialogs::install(dialogs);
        MinersTaskService::initialize();
        new UiThemeProvider(&window, UiTheme::dark(1));
        screen = new AppScreen(&window);
        window.resize(size);
        // The screen is in no layout, so it does not follow the window's size by itself.
        screen->resize(size);
        window.show();
        // A constructor cannot use gtest's ASSERT macros, which return from the function; the
        // failure is recorded and construction goes on.
        if (!QTest::qWaitForWindowExposed(&window))
            ADD_FAILURE() << "the window was never shown";
    }
    ~FrameFixture()
    {
        // Deleted by hand while the services still exist; as a child of the window it would
        // otherwise go after they are disposed.
        delete screen;
        MinersTaskService::dispose();
        NotificationService::dispose();
        AppDialogs::install(nullptr);
        AppDialogs::networkGroupListController() = nullptr;
    }

    void resize(QSize size)
    {
        window.resize(size);
        screen->resize(size);
        QApplication::processEvents();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    ShellScope scope;
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    QWidget window;
    AppScreen *screen;
};

} // namespace testing_support
