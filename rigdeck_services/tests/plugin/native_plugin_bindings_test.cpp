// The bindings against a plugin that plays scripted events (see plugin/tests/scripted_plugin.cpp).

#include "exceptions/app_exception.h"
#include "plugin_support/native_plugin/native_plugin_bindings.h"
#include "plugin_support/native_plugin/native_plugin_library.h"
#include "recorded_events.h"
#include "services/logging_service/logging_service.h"
#include "test_event_loop.h"
#include "util/files/base_directories.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing_support::await;

namespace {

QString scriptedPluginPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/librigdeck_scripted_plugin.so");
}

long freedTextCount()
{
    static const auto count =
        reinterpret_cast<long (*)()>(QLibrary::resolve(scriptedPluginPath(), "freed_text_count"));
    return count();
}

// Lets a script waiting at its "awaitRelease" step go on.
void releaseScript()
{
    static const auto release =
        reinterpret_cast<void (*)()>(QLibrary::resolve(scriptedPluginPath(), "release_script"));
    release();
}

// Waits for the plugin's thread without running the event loop, so that what it sends stays queued.
bool waitOutsideTheLoop(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

class NativePluginBindingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        BaseDirectories::set(_dir.filePath(QStringLiteral("support")), _dir.filePath(QStringLiteral("logs")));
        QDir().mkpath(_dir.filePath(QStringLiteral("support")));
        LoggingService::initialize(nullptr);
    }

    void TearDown() override
    {
        LoggingService::dispose();
        BaseDirectories::set({}, {});
    }

    // What the session logged so far at every level; ends the session.
    QString sessionLog()
    {
        LoggingService::dispose();
        QFile file(_dir.filePath(QStringLiteral("support/current.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Parameters that make the scripted plugin play `events`.
    Json script(const Json &events)
    {
        const auto name = QStringLiteral("script-%1.json").arg(++_scripts);
        QFile file(_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(events.dump()));
        return {{"firmwaresDirectory", _dir.path()}, {"firmwareName", name}};
    }

    static Json log(const char *message, const Json &level = "info")
    {
        return {{"event", "log"}, {"message", {{"message", message}, {"logLevel", level}}}};
    }
    static Json result(bool isOk, const char *message)
    {
        return {{"event", "result"}, {"message", {{"isOk", isOk}, {"message", message}}}};
    }
    static Json delay(int ms) { return {{"delayMs", ms}}; }

    NativePluginBindings bindings{NativePluginLibrary::open(scriptedPluginPath())};

private:
    QTemporaryDir _dir;
    int _scripts = 0;
};

TEST_F(NativePluginBindingsTest, PassesReadableEventsOnAndSkipsTheRest)
{
    const long freedBefore = freedTextCount();
    const auto freed = [&] { return freedTextCount() - freedBefore; };
    RecordedEvents recorded;
    const Json events = {
        log("numeric level", 3),
        {{"event", "progress"}, {"message", 1}}, // an integer: unreadable, skipped
        "this is not JSON",
        {{"event", "status"}, {"message", "busy"}},
        {{"event", "progress"}, {"message", 1.0}},
        result(true, "first"),
        result(false, "second"),  // the call is already settled
        log("behind the result"), // the call has its result: dropped
        {{"awaitRelease", true}},
        log("after the call"), // the call has ended: dropped
        result(false, "third"),
    };
    auto call = bindings.runMinerHandler("install_firmware", script(events), recorded.callback());
    // Every event up to the pause is queued before the loop takes the first: the call still
    // waits for its result when the events behind it arrive.
    const long sentBeforeThePause = 2 * 8; // a call id and an event each
    ASSERT_TRUE(waitOutsideTheLoop([&] { return freed() == sentBeforeThePause; })) << freed();
    const auto outcome = await(std::move(call));

    EXPECT_TRUE(outcome.isOk);
    EXPECT_EQ(outcome.message, "first");
    EXPECT_THAT(recorded.logs(), ElementsAre("3: numeric level"));
    EXPECT_THAT(recorded.progress(), ElementsAre(1.0));
    // Every text handed over is given back, those of events for the ended call too.
    releaseScript();
    EXPECT_TRUE(testing_support::waitUntil([&] { return freed() == sentBeforeThePause + 2 * 2; })) << freed();
    testing_support::spin(std::chrono::milliseconds(20));
    EXPECT_THAT(recorded.logs(), ElementsAre("3: numeric level"));
    // The integer progress and the text that is no JSON; the unknown kind is ignored silently.
    EXPECT_EQ(
        sessionLog().count(QStringLiteral("[D][tasks][install_firmware][ostra ffi]Callback error: could not "
                                          "parse ffi event. Skip callback invocation\n")),
        2);
}

TEST_F(NativePluginBindingsTest, FailedResultWarnsTheCallbackAndFailsTheCall)
{
    RecordedEvents recorded;
    testing::internal::CaptureStdout();
    try {
        await(bindings.runMinerHandler("install_firmware",
                                       script({log("trying"), result(false, "device refused password=pw-9")}),
                                       recorded.callback()));
        ADD_FAILURE() << "the call succeeded";
    } catch (const AppException &e) {
        EXPECT_EQ(e.message(), "device refused password=pw-9");
    }
    // The console line masks what the log lines would mask.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error during ffi call (tags: [install_firmware, ostra ffi]): device refused password=***\n\n");
    EXPECT_THAT(recorded.logs(), ElementsAre("info: trying", "warning: device refused password=pw-9"));
}

TEST_F(NativePluginBindingsTest, MissingExportFailsBeforeAnythingIsSent)
{
    RecordedEvents recorded;
    testing::internal::CaptureStdout();
    try {
        await(bindings.runMinerHandler("install_firmware_mock", script({result(true, "never")}),
                                       recorded.callback()));
        ADD_FAILURE() << "the call succeeded";
    } catch (const AppException &e) {
        EXPECT_THAT(e.toString().toStdString(), HasSubstr("install_firmware_mock"));
    }
    EXPECT_THAT(testing::internal::GetCapturedStdout(), IsEmpty());
    EXPECT_THAT(recorded.events, IsEmpty());
}

TEST(NativePluginLibraryTest, MissingLibraryFailsWithTheLoadersError)
{
    try {
        NativePluginLibrary::open(QStringLiteral("/nonexistent/librigdeck_plugin.so"));
        ADD_FAILURE() << "the library opened";
    } catch (const AppException &e) {
        EXPECT_THAT(e.toString().toStdString(), HasSubstr("/nonexistent/librigdeck_plugin.so"));
    }
}

TEST_F(NativePluginBindingsTest, KeepsTheEventsOfSimultaneousCallsApart)
{
    RecordedEvents first;
    RecordedEvents second;
    auto firstCall = bindings.runMinerHandler(
        "install_firmware", script({log("a1"), delay(20), log("a2"), delay(20), result(true, "a")}),
        first.callback());
    auto secondCall = bindings.runMinerHandler(
        "install_firmware", script({delay(10), log("b1"), delay(20), log("b2"), result(true, "b")}),
        second.callback());

    EXPECT_EQ(await(std::move(secondCall)).message, "b");
    EXPECT_EQ(await(std::move(firstCall)).message, "a");
    EXPECT_THAT(first.logs(), ElementsAre("info: a1", "info: a2"));
    EXPECT_THAT(second.logs(), ElementsAre("info: b1", "info: b2"));
}

} // namespace
