// The device panel: its reads of a device (fake devices that answer when told), and the panel
// on the row of an emulated Kelvo device over real sockets.

#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/theme_helper.h"
#include "app_services/timer_service/timer_service.h"
#include "emulator_process.h"
#include "fake_miner.h"
#include "loopback_block.h"
#include "miners_list_scope.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "screens/common/dialogs/device_info_dialog/device_info_dialog.h"
#include "screens/common/dialogs/device_info_dialog/device_info_dialog_chart.h"
#include "screens/common/dialogs/device_info_dialog/device_info_reads.h"
#include "screens/common/line_chart/app_line_chart.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/value_group/app_value_group.h"
#include "screens/common/value_group/app_value_group_painter.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "support/ui_focus_outline.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/text/ui_text.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

// The fake device logs each read it is asked for and each one aborted. The test counts both after
// every step, and the counts add up from step to step.
TEST(DeviceInfoReadsTest, OneMetricsReadAtATimeAPeriodChangeAbortsItAndClosingAbortsAll)
{
    testing_support::ShellScope shell;
    // Comes before the reads, which listen to its ticks. The test sends the ticks by hand, so no
    // real time passes.
    TimerService &timer = TimerService::initialize();
    auto log = std::make_shared<FleetLog>();
    // Without a delay a read stays open until answerWaiting() is called. The empty optional is an
    // answer that holds no metrics.
    auto miner = std::make_shared<FakeMiner>(
        QStringLiteral("10.3.0.1"), log,
        FakeBehaviour{.delay = std::nullopt, .value = std::optional<DeviceMetrics>()});
    auto reads = std::make_unique<DeviceInfoReads>(miner, true);
    // Building the object already starts the first read.
    ASSERT_EQ(log->runs.size(), 1u);
    timer.tick(15); // a tick meanwhile starts none
    reads->readMetrics();
    EXPECT_EQ(log->runs.size(), 1u);

    // The change of period aborts the open read and starts another at once, without waiting for a
    // tick.
    reads->selectPeriod(6);
    EXPECT_EQ(log->aborted.size(), 1u);
    ASSERT_EQ(log->runs.size(), 2u);
    EXPECT_EQ(reads->hours().value(), 6);

    // An answer to the aborted read would be dropped; the live one ends, and the next tick reads.
    DeviceMetrics metrics;
    metrics.points.push_back({.time = 1700000000});
    // Holds for reads started from now on. The one still open keeps the empty answer it began
    // with.
    miner->setBehaviour({.delay = std::nullopt, .value = std::optional<DeviceMetrics>(metrics)});
    log->answerWaiting();
    // The end of a read arrives through the event loop. Without this wait the next tick could find
    // the read still open and start none.
    waitUntil([&] { return !reads->isReadingMetrics(); });
    EXPECT_FALSE(reads->metrics().value().has_value()) << "the read started before answered none";
    timer.tick(30);
    ASSERT_EQ(log->runs.size(), 3u);
    log->answerWaiting();
    EXPECT_TRUE(waitUntil([&] { return reads->metrics().value().has_value(); }));

    // Starts a fourth read and leaves it unanswered, so that closing has something to abort.
    timer.tick(45);
    ASSERT_EQ(log->runs.size(), 4u);
    // The second abort of the test, after the one made by the change of period.
    reads.reset();
    EXPECT_EQ(log->aborted.size(), 2u) << "the panel's going aborts its read";
    // A handler still connected would start a fifth read here, or reach into the object just
    // deleted.
    timer.tick(60);
    EXPECT_EQ(log->runs.size(), 4u) << "and its handlers";
    // Comes last, after the reads have let go of the timer.
    TimerService::dispose();
}

// Gives each test an emulated device of its own, a list that holds just this device, and a window
// for the panel. A test begins only once the device is unlocked and its preset is known.
class DeviceInfoPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An address of each test's own: the tests may run side by side.
        const int line = testing_support::LoopbackBlock::currentTestLine();
        // Splits the test's line into a block and an address in it, as 600 gives block 2 (600 /
        // 256) and address 88 (600 % 256). Different lines give different pairs.
        address = testing_support::LoopbackBlock(135, line / 256).address(line % 256);
        ASSERT_TRUE(
            emulator.start({QStringLiteral("--device"), QStringLiteral("kelvo:count=1:first=") + address}))
            << emulator.errorOutput().toStdString();
        // The password for the emulated device. The wait below ends only when the row's device is
        // unlocked.
        const auto unlock = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
            {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}});
        // A range from the address to itself, so the list can find one device and no other.
        const auto ip = DeviceIpAddress::fromAddress(address);
        list = scope.open(MinersListScope::groupOf(
            Farm(QStringLiteral("kelvo"), {IpAddressRange(ip, ip)}, {.unlockSettings = unlock})));
        // Steps the list on until its single row is there, unlocked and with a preset read. The
        // row is tested for null first, because it is missing until the device is found.
        ASSERT_TRUE(scope.stepUntil([&] {
            return list->filteredOrdered().size() == 1 && row() && row()->miner()->unlocked &&
                   row()->miner()->minerPreset.has_value();
        }));
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(360, 1400);
    }
    void TearDown() override
    {
        // The panel goes first, while the list and the device it shows still exist. If a test has
        // deleted it already, the pointer is null and this does nothing.
        delete panel;
        // The selection belongs to the application and would otherwise carry a device over into
        // the next test.
        RigdeckApp::selectedDevice().add(nullptr);
        if (list)
            list->dispose();
        // The list is missing if SetUp failed before opening it, as TearDown runs then too. The
        // emulator is stopped only after the list is done with it.
        scope.flushFrames();
        emulator.stop();
    }
    // Looked up anew on each call, and null as long as the list has no such row.
    std::shared_ptr<MinerController> row() const { return list->row(DeviceIpAddress::fromAddress(address)); }
    DeviceInfoDialog &open()
    {
        panel = new DeviceInfoDialog(row(), &window);
        panel->resize(360, 1400);
        window.show();
        return *panel;
    }
    // Keeps two cases apart: "--" for a group without a value, and "absent" when the panel has no
    // group of that name.
    QString value(const char *name) const
    {
        const AppValueGroup *group = panel->valueGroup(QString::fromLatin1(name));
        return group ? group->description().value.value_or(QStringLiteral("--")) : QStringLiteral("absent");
    }

    MinersListScope scope;
    QString address;
    testing_support::EmulatorProcess emulator;
    std::unique_ptr<MinerListController> list;
    QWidget window;
    // Becomes null by itself when the panel is deleted, be it by a test or by the window.
    QPointer<DeviceInfoDialog> panel;
};

TEST_F(DeviceInfoPanelTest, PresetsAndChartsInTheDevicesOwnTime)
{
    // A time formatted in the process's zone would stand out: 22:13:20 UTC is 12:13:20 there, but
    // 1:13:20 in the device's GMT+3.
    qputenv("TZ", "Pacific/Kiritimati"); // +14 h: nothing of it may show
    // Makes the C library read the changed variable again.
    tzset();
    auto &shown = open();
    EXPECT_TRUE(waitUntil([&] { return value("minerPreset").contains(QStringLiteral("watt")); }));
    // The charts appear only after the metrics have been read over the socket, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return shown.chart() && shown.chart()->hashrateChart(); }));
    EXPECT_TRUE(shown.chart()->isVisible());
    // Every fifth point lacks them, but the minimum record carries the series.
    EXPECT_EQ(shown.chart()->hashrateChart()->sideTitles(false).empty(), false);
    AppLineChartBase *chart = shown.chart()->temperatureChart();
    // Touches the first point as a pointer would, which fills the tooltip read next.
    chart->touchAt(chart->seriesPoints(0).front());
    const QStringList tooltip = chart->tooltipLines();
    ASSERT_FALSE(tooltip.isEmpty());
    // The emulator's first point is 22:13:20 UTC; the device's zone is GMT+3.
    EXPECT_TRUE(tooltip.front().contains(QStringLiteral("1:13:20"))) << tooltip.front().toStdString();
    // The time is the first line and the fan duty the last.
    EXPECT_EQ(tooltip.size(), 3) << tooltip.join(QLatin1Char('|')).toStdString();
    // The first point lacks the fan duty: it shows the next point's, not a fall to zero.
    EXPECT_TRUE(tooltip.back().endsWith(QStringLiteral(" 51%"))) << tooltip.back().toStdString();
    // The variable belongs to the process, so it is taken out again for the tests that follow.
    qunsetenv("TZ");
    tzset();
}

// The panel first shows times in GMT+3. The device is then given GMT-5 by a settings task, and the
// next read of the metrics must bring the new zone to the charts.
TEST_F(DeviceInfoPanelTest, AZoneSetThroughTheDevicesSettingsMovesTheChartsToIt)
{
    qputenv("TZ", "Pacific/Kiritimati");
    tzset();
    // Made before the panel, so that the panel's reads listen to it and the test can set them off.
    TimerService &timer = TimerService::initialize();
    auto &shown = open();
    // Gives an empty text while there is no chart or no point yet, so it can be asked again and
    // again while waiting.
    const auto lastPointTime = [&] {
        AppLineChartBase *chart = shown.chart() ? shown.chart()->temperatureChart() : nullptr;
        if (!chart || chart->seriesPoints(0).empty())
            return QString();
        chart->touchAt(chart->seriesPoints(0).back());
        const QStringList tooltip = chart->tooltipLines();
        return tooltip.isEmpty() ? QString() : tooltip.front();
    };
    // The emulator's last point of a day in six-minute steps is 22:07:20 UTC.
    EXPECT_TRUE(waitUntil([&] { return lastPointTime().contains(QStringLiteral("1:07:20")); }))
        << lastPointTime().toStdString();

    // The general section, as a clone of settings writes it.
    const Json general = Json::parse(R"({"ui": {"timezone": "GMT-5"},
                                         "regional": {"timezone": {"current": "GMT-5"}}})");
    // Waits for the task to end, so the device has its new zone before the metrics are read again.
    testing_support::await(
        std::make_shared<CloneSettingsTask>(MinersTask::Miners{row()->miner()}, general)->start());
    // Sends the tick at which the panel reads its metrics, instead of waiting out the period.
    timer.tick(DeviceInfoReads::metricsPeriod);
    // The same last point, 22:07:20 UTC, is now five hours behind UTC and no longer three ahead.
    EXPECT_TRUE(waitUntil([&] { return lastPointTime().contains(QStringLiteral("17:07:20")); }))
        << lastPointTime().toStdString();
    EXPECT_EQ(shown.reads().metrics().value()->timezone.value(), QStringLiteral("GMT-5"));
    // The panel's reads listen to the timer, so the panel goes before the timer does.
    delete panel;
    TimerService::dispose();
    qunsetenv("TZ");
    tzset();
}

TEST_F(DeviceInfoPanelTest, TheKeyboardOpensTheDevicesWebPageFromTheModelPlatesIcon)
{
    open();
    auto *link = panel->findChild<QWidget *>(QStringLiteral("dashboard"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->focusPolicy() & Qt::TabFocus);
    // Tab goes from the close button to the icon: the body's scroll area is no stop that shows nothing.
    for (const QAbstractScrollArea *area : panel->findChildren<QAbstractScrollArea *>())
        EXPECT_FALSE(area->focusPolicy() & Qt::TabFocus) << area->objectName().toStdString();
    // A widget has the keyboard focus only in an active window, and the wait below depends on it.
    window.activateWindow();
    // Sets the focus with the reason a press of Tab would give, since the outline checked below is
    // meant for the keyboard.
    link->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return link->hasFocus(); }));
    // The outline is looked for in the link's parent, as it is drawn around the link and must
    // enclose it.
    auto *ring = link->parentWidget()->findChild<UiFocusOutline *>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(link->geometry()));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return})
        QTest::keyClick(link, key);
    // Space and Return each open the page once.
    ASSERT_EQ(scope.listEnvironment->urls.size(), 2u);
    EXPECT_TRUE(scope.listEnvironment->urls.front().contains(address))
        << scope.listEnvironment->urls.front().toStdString();
}

TEST_F(DeviceInfoPanelTest, ADeviceLeavingTheListClearsTheSelection)
{
    // Holds on to the device, so it still exists after dispose() while the selection is checked.
    const auto device = row();
    RigdeckApp::selectedDevice().add(device);
    open();
    device->dispose();
    EXPECT_EQ(RigdeckApp::selectedDevice().value(), nullptr);
}

// Puts the panel on a surface painted black and looks for black at the panel's left margin. Any
// background of the panel's own would cover it.
TEST_F(DeviceInfoPanelTest, TheDrawersSurfaceShowsBehindThePanelsBody)
{
    // What the drawer paints behind its panel.
    struct Surface : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
    };
    auto *surface = new Surface(&window);
    surface->resize(window.size());
    panel = new DeviceInfoDialog(row(), surface);
    panel->resize(surface->size());
    window.show();
    // Gives the layout and the first painting time to finish before the picture is taken.
    testing_support::spin(std::chrono::milliseconds(50));
    // Takes the surface together with its children, so the picture shows the panel lying over the
    // black.
    const QImage shown = surface->grab().toImage();
    // The body's left margin, in a section and below the last one.
    for (const int y : {shown.height() / 3, shown.height() - 20})
        EXPECT_EQ(shown.pixelColor(4, y).name(), QStringLiteral("#000000")) << y;
}

TEST_F(DeviceInfoPanelTest, AnOpenPanelFollowsTheThemeScaleAndLanguage)
{
    auto &shown = open();
    const auto label = [&](const char *name) {
        return shown.valueGroup(QString::fromLatin1(name))->description().label.value_or(QString());
    };
    // Finds the close button as the first one that has a tooltip.
    const auto closeTip = [&] {
        for (const auto *button : shown.findChildren<UiButton *>())
            if (!button->toolTip().isEmpty())
                return button->toolTip();
        return QString();
    };
    // English comes last, so the process is left in it. This fixture does not set the language
    // back.
    for (const char *language : {"ru", "zh", "en"}) {
        SCOPED_TRACE(language);
        app_language::choose(QString::fromLatin1(language), app_language::Remember::no);
        // A translator of its own for the expected texts, so they do not depend on the change of
        // language under test.
        const Translator expected = Translator::inLanguage(QString::fromLatin1(language));
        EXPECT_EQ(closeTip(), expected.tr(QStringLiteral("common.close")));
        EXPECT_EQ(label("power"), expected.tr(QStringLiteral("enum.miner_field_enum_short.power")));
        EXPECT_EQ(label("fan2"), expected.tr(QStringLiteral("device_info_dialog.fan_nr"), {}, {"2"}));
        const auto titles = shown.findChildren<UiText *>();
        EXPECT_TRUE(std::ranges::any_of(titles, [&](const UiText *text) {
            return text->text() == expected.tr(QStringLiteral("device_info_dialog.metrics"));
        })) << "the sections' titles";
        // The narrow plates share their rows by what their labels need: none is cut.
        testing_support::spin(std::chrono::milliseconds(50));
        const UiThemePtr theme = UiTheme::dark(1);
        for (const char *name : {"platform", "installType", "instantHashrate", "power", "fan1", "fan4"}) {
            const AppValueGroup *group = shown.valueGroup(QString::fromLatin1(name));
            const AppListItemDescription &description = group->description();
            // Works out the layout from the plate's present size and compares the room for the
            // label with the width of its text. The half pixel allows for rounding.
            const auto place = AppValueGroupPainter::layout(
                *theme, description, {.hideDivider = true, .expanded = true, .reverseValueOrder = true},
                group->rect());
            const QFontMetricsF metrics(getDescriptionStyle(description.size, *theme).font(1));
            ASSERT_TRUE(place.label);
            EXPECT_GE(place.label->width() + 0.5, metrics.horizontalAdvance(*description.label)) << name;
        }
        // The current hash rate is fitted to its plate whole, however narrow the plate.
        const AppValueGroup *current = shown.valueGroup(QStringLiteral("instantHashrate"));
        // A copy with a long value, laid out in a plate 60 pixels wide. The font chosen for it
        // must be small enough for the whole text to fit, with nothing cut off.
        AppListItemDescription wide = current->description();
        wide.value = QStringLiteral("199999.00 TH/s");
        const QRectF narrow(0, 0, 60, current->height());
        const auto place = AppValueGroupPainter::layout(
            *theme, wide, {.hideDivider = true, .expanded = true, .reverseValueOrder = true}, narrow);
        EXPECT_LE(QFontMetricsF(AppValueGroupPainter::valueFont(*theme, wide, place.value.width()))
                      .horizontalAdvance(AppValueGroupPainter::valueText(wide)),
                  place.value.width());
    }
    // The header's address takes the new theme's accent, at the new scale.
    for (const UiThemePtr &theme : {UiTheme::light(1.2), UiTheme::dark(1.0)}) {
        // Each of the two themes changes both colours and scale while the panel stays open.
        ThemeHelper::setTheme(&window, theme);
        // Looked up again after each change, so no pointer is kept across it.
        const auto *address = shown.findChild<UiText *>(QStringLiteral("address"));
        ASSERT_NE(address, nullptr);
        ASSERT_TRUE(address->textSpan().has_value());
        EXPECT_EQ(address->textSpan()->children.front().style->color,
                  std::optional(theme->colorScheme().accent().main));
        EXPECT_EQ(UiThemedWidget::themeAt(address), theme);
    }
}

} // namespace
