/*
 * Runs a real application process on a temporary home folder, steers it with xdotool input and
 * reads its window state as JSON over a local socket. start() makes and seeds the home, and
 * launch() brings the process up and waits for its first screen; the input methods and probe
 * questions need that to have happened. Questions go through ask(), which keeps the latest answer
 * in _lastState for waitFor() to judge and keepEvidence() to save. A step that fails mostly
 * surfaces as a JourneyFailure, with ending() supplying the process's fate and error output.
 */
#include "journey_app.h"

#include "test_event_loop.h"
#include "xvfb_display.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

using namespace std::chrono_literals;

namespace {

// Where the application keeps its data files inside a home folder (XDG_DATA_HOME is "data").
const char *const dataFolderInHome = "data/rigdeck/data";

} // namespace

// Nothing is started here: _home and _app stay null until start(). The display is held by
// reference, so it must outlive this object.
JourneyApp::JourneyApp(const XvfbDisplay &display, Paths paths, Seed seed)
    : _display(display), _paths(std::move(paths)), _seed(std::move(seed))
{
    // The pictures and evidence of an earlier walk would mix with this one's.
    QDir shots(_paths.shots);
    shots.mkpath(QStringLiteral("."));
    for (const QString &file : shots.entryList(
             {QStringLiteral("*.png"), QStringLiteral("*.json"), QStringLiteral("*.log")}, QDir::Files))
        shots.remove(file);
}

JourneyApp::~JourneyApp()
{
    // Ends the process while its home still exists; the members destroyed afterwards include the
    // temporary folder.
    stop();
}

QString JourneyApp::homePath(const QString &name) const
{
    // Needs a home, so whatever builds a path through here, log() and dataFile() included, is
    // valid only after the first start().
    return _home->filePath(name);
}

void JourneyApp::start()
{
    // The old process must be gone before _home is replaced, because replacing it deletes the
    // previous temporary folder with everything in it.
    stop();
    _home = std::make_unique<QTemporaryDir>();
    // The seed function gets a folder that already exists, and it runs before launch() so that the
    // application finds the files when it comes up.
    QDir().mkpath(dataFolder());
    _seed(dataFolder());
    launch();
}

void JourneyApp::restart()
{
    stop();
    launch();
}

void JourneyApp::launch()
{
    // On a restart the old trace is still in the home; left there, its splash_complete line would
    // make splashDone() true before the new process had got anywhere.
    QFile::remove(homePath(QStringLiteral("trace.txt")));
    _app = std::make_unique<QProcess>();
    auto environment = _display.environment(_home->path());
    environment.insert(QStringLiteral("RIGDECK_STARTUP_TRACE"), homePath(QStringLiteral("trace.txt")));
    environment.insert(QStringLiteral("RIGDECK_UI_PROBE"), homePath(QStringLiteral("probe.socket")));
    _app->setProcessEnvironment(environment);
    // Appending keeps the output of earlier starts on the same home, so after a restart ending()
    // may also quote lines from the run before.
    _app->setStandardOutputFile(homePath(QStringLiteral("stdout.txt")), QIODevice::Append);
    _app->setStandardErrorFile(homePath(QStringLiteral("stderr.txt")), QIODevice::Append);
    _app->start(_paths.binary, {});
    if (!_app->waitForStarted(10000))
        throw JourneyFailure("the application did not start");
    // The wait ends on the milestone, on the process ending or after 60 s. The second running()
    // check turns an early exit into a failure even if the milestone was written just before it.
    if (!testing_support::waitUntil([&] { return splashDone() || !running(); }, 60s) || !running())
        throw JourneyFailure("the splash screen did not give way: " + ending().toStdString());
    waitFor(QStringLiteral("the first screen"),
            [](const WindowState &state) { return state.shows(QStringLiteral("network_groups_screen")); });
}

bool JourneyApp::splashDone() const
{
    return startupTrace().contains(QLatin1String("splash_complete "));
}

QString JourneyApp::startupTrace() const
{
    QFile trace(homePath(QStringLiteral("trace.txt")));
    return trace.open(QIODevice::ReadOnly) ? QString::fromUtf8(trace.readAll()) : QString();
}

void JourneyApp::stop()
{
    // Does nothing before the first start or after an earlier stop(). After kill() the process
    // object is still there but not running, so it is merely discarded.
    if (!_app)
        return;
    if (_app->state() != QProcess::NotRunning) {
        _app->terminate(); // stops its services and writes its files, like the close button
        if (!_app->waitForFinished(10000)) {
            _app->kill();
            _app->waitForFinished(5000);
        }
    }
    _app.reset();
}

void JourneyApp::kill()
{
    if (!_app)
        return;
    // _app is kept, unlike in stop(), so that ending() can still tell how the process went.
    _app->kill();
    _app->waitForFinished(5000);
    // A killed application leaves its probe's socket behind, and the probe of the next start
    // refuses a path that something stands at.
    QFile::remove(homePath(QStringLiteral("probe.socket")));
}

bool JourneyApp::answers()
{
    try {
        state();
        return true;
    } catch (const JourneyFailure &) {
        return false;
    }
}

QString JourneyApp::ending(qsizetype tail) const
{
    if (!_app)
        return QStringLiteral("not started");
    QFile errors(homePath(QStringLiteral("stderr.txt")));
    // The tail is cut in bytes before decoding, so a multi-byte character at the cut may show as a
    // replacement character.
    const QString output =
        errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll().right(tail)) : QString();
    // The running state is checked first because exit status and exit code mean something only
    // once the process has finished.
    const QString how = _app->state() != QProcess::NotRunning ? QStringLiteral("still running")
                        : _app->exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("crashed")
                            : QStringLiteral("exited with code %1").arg(_app->exitCode());
    return output.isEmpty() ? how : how + QStringLiteral("; its error output ends with:\n") + output;
}

WindowState JourneyApp::state()
{
    return WindowState(ask("state"));
}

// Each question opens its own connection: one line out, one line back. The result refers to
// _lastState, which the next question overwrites, so a caller that needs it longer must copy it.
const Json &JourneyApp::ask(const QByteArray &line)
{
    if (!running())
        throw JourneyFailure("the application has ended: " + ending().toStdString());
    QLocalSocket probe;
    probe.connectToServer(homePath(QStringLiteral("probe.socket")));
    if (!probe.waitForConnected(5000))
        throw JourneyFailure("the window probe does not answer: " + probe.errorString().toStdString());
    probe.write(line + '\n');
    QByteArray answer;
    // An answer may arrive in several pieces, and the newline marks its end. The 10 s limit
    // applies to each piece, not to the whole answer.
    while (!answer.endsWith('\n')) {
        if (!probe.waitForReadyRead(10000)) {
            // An application on its way down (an abort writing its report) answers no more.
            _app->waitForFinished(5000);
            // The wait above also lets QProcess notice an exit, so running() here picks the right
            // message.
            throw JourneyFailure(running() ? "the window probe did not answer within 10 s"
                                           : "the application has ended: " + ending().toStdString());
        }
        answer += probe.readAll();
    }
    _lastState = Json::parse(answer.constData());
    return _lastState;
}

WindowState JourneyApp::waitFor(const QString &what, const std::function<bool(const WindowState &)> &done,
                                std::chrono::milliseconds timeout)
{
    // The condition is tested before the deadline, so even a zero timeout gets one look, and a
    // state that arrives late but fits still counts. A failure inside state() passes straight
    // through.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        WindowState now = state();
        if (done(now))
            return now;
        if (std::chrono::steady_clock::now() > deadline)
            throw JourneyFailure(QStringLiteral("%1 did not come within %2 s")
                                     .arg(what)
                                     .arg(std::chrono::duration<double>(timeout).count())
                                     .toStdString());
        testing_support::spin(100ms);
    }
}

void JourneyApp::xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(_display.environment(_home->path()));
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        throw JourneyFailure("xdotool " + arguments.join(' ').toStdString() +
                             " failed: " + tool.readAllStandardError().toStdString());
}

void JourneyApp::moveTo(QPoint at)
{
    // A few steps on the way, so that what lies under the pointer sees it come.
    const QPoint from = _pointer;
    for (int step = 1; step <= 4; ++step) {
        // From (0,0) to (100,40) the stops are (25,10), (50,20), (75,30) and (100,40); the last
        // step always lands exactly on the target.
        const QPoint point = from + (at - from) * step / 4;
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
        testing_support::spin(15ms);
    }
    _pointer = at;
}

void JourneyApp::click(QPoint at, const QString &modifier)
{
    moveTo(at);
    if (!modifier.isEmpty())
        xdotool({QStringLiteral("keydown"), modifier});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    testing_support::spin(40ms);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (!modifier.isEmpty())
        xdotool({QStringLiteral("keyup"), modifier});
    testing_support::spin(50ms);
}

void JourneyApp::clickAtOnce(QPoint at)
{
    // The whole chain runs in one xdotool process, whose sleep counts in seconds: 0.04 holds the
    // button for 40 ms.
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
             QStringLiteral("0.04"), QStringLiteral("mouseup"), QStringLiteral("1")});
    _pointer = at;
    testing_support::spin(50ms);
}

void JourneyApp::clickTwice(QPoint first, QPoint second, const QString &modifier,
                            std::chrono::milliseconds apart)
{
    moveTo(first);
    // One run of xdotool: starting a process for each step would take longer than the gap.
    const auto seconds = [](std::chrono::milliseconds time) {
        return QString::number(time.count() / 1000.0);
    };
    constexpr std::chrono::milliseconds held = 40ms;
    const QStringList pressAndRelease{QStringLiteral("mousedown"), QStringLiteral("1"),
                                      QStringLiteral("sleep"),     seconds(held),
                                      QStringLiteral("mouseup"),   QStringLiteral("1")};
    // With `apart` at 150 ms, the first press is held 0.04 s, the pointer jumps, and a sleep of
    // 0.11 s brings the second press 0.15 s after the first. `apart` must not be below the 40 ms
    // hold, or the sleep would be negative, and `modifier` must not be empty, as it is passed on
    // unchecked.
    xdotool(QStringList{QStringLiteral("keydown"), modifier} + pressAndRelease +
            QStringList{QStringLiteral("mousemove"), QString::number(second.x()), QString::number(second.y()),
                        QStringLiteral("sleep"), seconds(apart - held)} +
            pressAndRelease + QStringList{QStringLiteral("keyup"), modifier});
    _pointer = second;
    testing_support::spin(50ms);
}

void JourneyApp::wheelDown(QPoint at, int notches)
{
    moveTo(at);
    // X reports a wheel notch downwards as a click of button 5.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
             QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("5")});
    testing_support::spin(200ms);
}

void JourneyApp::drag(QPoint from, QPoint to)
{
    moveTo(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    testing_support::spin(80ms);
    for (int step = 1; step <= 12; ++step) {
        // A drag from (100,50) to (220,50) moves 10 pixels a step with the button held throughout.
        const QPoint point = from + (to - from) * step / 12;
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
        testing_support::spin(30ms);
    }
    _pointer = to;
    testing_support::spin(80ms);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    testing_support::spin(50ms);
}

void JourneyApp::dropFiles(const QStringList &files, QPoint to)
{
    moveTo(to);
    Json order = {{"at", Json::array({to.x(), to.y()})}, {"files", Json::array()}};
    for (const QString &file : files)
        order["files"].push_back(file);
    // dump() without an indent writes a single line and escapes line breaks inside file names,
    // which the probe's line-by-line exchange depends on.
    const Json answer = ask("drop " + QByteArray::fromStdString(order.dump()));
    // An answer without a "dropped" entry counts as a refusal.
    if (!answer.value("dropped", false))
        throw JourneyFailure("the window did not take the dropped files");
}

void JourneyApp::key(const QString &keys)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
    testing_support::spin(50ms);
}

void JourneyApp::type(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    testing_support::spin(50ms);
}

void JourneyApp::clickAndType(QPoint at, const QString &text)
{
    moveTo(at);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
             QStringLiteral("0.04"), QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("type"),
             QStringLiteral("--delay"), QStringLiteral("60"), text});
    testing_support::spin(50ms);
}

void JourneyApp::keyAndType(const QString &keys, const QString &text)
{
    xdotool({QStringLiteral("key"), keys, QStringLiteral("type"), QStringLiteral("--delay"),
             QStringLiteral("60"), text});
    testing_support::spin(50ms);
}

void JourneyApp::shoot(const QString &name)
{
    QProcess grab;
    // Falls back to the system's temporary folder so that a picture can be taken before the first
    // start. A failed grab is not reported: the walk goes on without the picture.
    grab.setProcessEnvironment(_display.environment(_home ? _home->path() : QDir::tempPath()));
    grab.start(_paths.screenGrab, {QDir(_paths.shots).filePath(name + QStringLiteral(".png"))});
    grab.waitForFinished(10000);
}

void JourneyApp::keepEvidence(const QString &name)
{
    const QDir shots(_paths.shots);
    QFile state(shots.filePath(name + QStringLiteral(".json")));
    // Holds the latest answer of whatever kind, a drop's included, or "null" if the probe was
    // never heard.
    if (state.open(QIODevice::WriteOnly))
        state.write(QByteArray::fromStdString(_lastState.dump(1)));
    QFile logCopy(shots.filePath(name + QStringLiteral(".log")));
    // Up to 1 MiB (1 << 20 bytes) of error output is kept here, against the 300 bytes ending()
    // puts in a failure message by default.
    if (logCopy.open(QIODevice::WriteOnly))
        logCopy.write((log() + QStringLiteral("\n--- error output ---\n") + ending(1 << 20) +
                       QStringLiteral("\n--- start milestones ---\n") + startupTrace())
                          .toUtf8());
}

QString JourneyApp::dataFolder() const
{
    return homePath(QLatin1String(dataFolderInHome));
}

QString JourneyApp::supportFolder() const
{
    return homePath(QStringLiteral("data/rigdeck"));
}

QString JourneyApp::log() const
{
    QFile file(QDir(supportFolder()).filePath(QStringLiteral("current.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Json JourneyApp::dataFile(const QString &name) const
{
    QFile file(QDir(dataFolder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // With exceptions turned off, malformed content gives a discarded value instead of throwing.
    // That is not the null returned for an unreadable file, so is_null() alone does not catch it.
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}
