#include "operations.h"

#include "device_link.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::seconds defaultConnectionTimeout{30};

std::chrono::milliseconds secondsToDuration(double seconds)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

std::optional<std::string> optionalText(const json &params, const char *key)
{
    const auto it = params.find(key);
    if (it == params.end() || it->is_null())
        return std::nullopt;
    return it->get<std::string>();
}

struct Target {
    std::string ip;
    int sshPort;
    std::chrono::milliseconds connectionTimeout;
    Clock::time_point deadline;

    static Target read(const json &params)
    {
        const auto connection = params.at("connectionTimeoutSec");
        return {
            .ip = params.at("ip").get<std::string>(),
            .sshPort = params.at("sshPort").get<int>(),
            .connectionTimeout =
                connection.is_null() ? defaultConnectionTimeout : secondsToDuration(connection.get<double>()),
            .deadline = Clock::now() + secondsToDuration(params.at("installFwTimeoutSec").get<double>()),
        };
    }

    std::string address() const { return ip + ":" + std::to_string(sshPort); }

    void checkDeadline() const
    {
        if (Clock::now() > deadline)
            throw std::runtime_error("Timed out on " + ip);
    }
};

struct FirmwareRequest {
    Target target;
    std::optional<std::string> firmwaresDirectory;
    std::optional<std::string> firmwareName;
    std::optional<std::string> firmwareVersion;
    std::optional<std::string> forceModel;

    static FirmwareRequest read(const json &params)
    {
        return {
            .target = Target::read(params),
            .firmwaresDirectory = optionalText(params, "firmwaresDirectory"),
            .firmwareName = optionalText(params, "firmwareName"),
            .firmwareVersion = optionalText(params, "firmwareVersion"),
            .forceModel = optionalText(params, "forceModel"),
        };
    }

    std::string firmwareLabel() const { return firmwareVersion.value_or(firmwareName.value_or("firmware")); }
};

json parseParams(const std::string &text)
{
    auto params = json::parse(text, nullptr, false);
    if (!params.is_object())
        throw std::runtime_error("Invalid parameters: not a JSON object");
    return params;
}

// Runs one operation and turns its outcome, or any failure, into the call's result event.
template <typename Body>
void reportOutcome(const EventReporter &reporter, Body body)
{
    std::string message;
    bool isOk = false;
    try {
        message = body();
        isOk = true;
    } catch (const json::exception &e) {
        message = std::string("Invalid parameters: ") + e.what();
    } catch (const std::exception &e) {
        message = e.what();
    }
    if (!isOk)
        reporter.log("error", message);
    reporter.result(isOk, message);
}

// Device work that is simulated: each step is logged, and progress moves evenly from `from`
// to `to`, ending exactly at `to`.
void simulateSteps(const EventReporter &reporter, const Target &target, const std::vector<std::string> &steps,
                   double from, double to)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        target.checkDeadline();
        reporter.log("info", steps[i] + " on " + target.ip);
        reporter.progress(i + 1 == steps.size() ? to
                                                : from + (to - from) * double(i + 1) / double(steps.size()));
    }
}

std::unique_ptr<DeviceShell> connect(const EventReporter &reporter, const Target &target)
{
    auto shell = std::make_unique<DeviceShell>(target.ip, target.sshPort, target.connectionTimeout);
    reporter.log("debug", "Connected to " + target.address() + " (" + shell->banner() + ")");
    return shell;
}

std::string withoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Runs one step on the device, logging what it said; a step the device refuses ends the
// operation with its reason.
void runStep(const EventReporter &reporter, DeviceShell &shell, const Target &target,
             const std::string &command)
{
    const ShellOutcome outcome = shell.run(command, target.deadline);
    if (outcome.exitStatus != 0) {
        const std::string reason = withoutLineEnd(outcome.errorOutput);
        throw std::runtime_error(
            target.ip + " refused " + command.substr(0, command.find(' ')) + ": " +
            (reason.empty() ? "exit status " + std::to_string(outcome.exitStatus) : reason));
    }
    reporter.log("debug", "Ran " + command + " on " + target.ip);
    if (const std::string said = withoutLineEnd(outcome.output); !said.empty())
        reporter.log("info", target.ip + ": " + said);
}

// What the names of a board's install archives carry: "<model>-<platform>-<install type>".
struct Board {
    std::string model;
    std::string platform;
    std::string installType;

    std::string tag() const { return model + "-" + platform + "-" + installType; }
};

// The board as the device tells it ("board-info" prints "key=value" lines), the forced model in
// place of its own when the request names one. A device that cannot tell all three is sent
// nothing, as no archive can be chosen for it.
Board askBoard(DeviceShell &shell, const FirmwareRequest &request)
{
    const Target &target = request.target;
    const ShellOutcome outcome = shell.run("board-info", target.deadline);
    Board board;
    const std::pair<const char *, std::string *> fields[] = {
        {"model", &board.model}, {"platform", &board.platform}, {"install-type", &board.installType}};
    std::istringstream lines(outcome.exitStatus == 0 ? outcome.output : std::string());
    for (std::string line; std::getline(lines, line);) {
        line = withoutLineEnd(line);
        const auto equals = line.find('=');
        for (const auto &[key, value] : fields)
            if (equals != std::string::npos && line.compare(0, equals, key) == 0)
                *value = line.substr(equals + 1);
    }
    if (request.forceModel)
        board.model = *request.forceModel;
    for (const auto &[key, value] : fields)
        if (value->empty())
            throw std::runtime_error(target.ip + " did not tell its model, platform and install type");
    return board;
}

// Whether `fileName` is an install archive "<name>-<model>-<platform>-<install type>-v<version>-install.tar.gz"
// of the request (of any name when the request gives none) whose board part is `boardTag`, or
// any board part of three words of the forced model (of any model without one) when none is given.
bool isArchiveFor(const std::string &fileName, const FirmwareRequest &request,
                  const std::optional<std::string> &boardTag)
{
    const std::string suffix = "-v" + request.firmwareVersion.value_or("") + "-install.tar.gz";
    if (fileName.size() <= suffix.size() ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string stem = fileName.substr(0, fileName.size() - suffix.size());
    const auto nameEnd = stem.find('-');
    if (nameEnd == std::string::npos)
        return false;
    if (request.firmwareName && !request.firmwareName->empty() &&
        stem.substr(0, nameEnd) != *request.firmwareName)
        return false;
    const std::string board = stem.substr(nameEnd + 1);
    if (boardTag)
        return board == *boardTag;
    // The platform and the install type are the last two words; the model takes the rest.
    const auto typeStart = board.rfind('-');
    const auto platformStart = typeStart == std::string::npos || typeStart == 0
                                   ? std::string::npos
                                   : board.rfind('-', typeStart - 1);
    if (platformStart == std::string::npos || platformStart == 0)
        return false;
    return !request.forceModel || board.substr(0, platformStart) == *request.forceModel;
}

// The request's install archive in its folder for the board `boardTag`, or any of its archives
// when none is given (the first in name order); one of another model, platform or install type
// never serves a board.
std::filesystem::path firmwareFile(const FirmwareRequest &request, const std::optional<std::string> &boardTag)
{
    const std::filesystem::path folder(*request.firmwaresDirectory);
    std::error_code error;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code typeError;
        if (entry->is_regular_file(typeError) &&
            isArchiveFor(entry->path().filename().string(), request, boardTag))
            found.push_back(entry->path());
    }
    if (found.empty())
        throw std::runtime_error(
            "Firmware file not found" + (boardTag ? " for " + *boardTag : std::string()) + ": " +
            request.firmwareName.value_or("") + " " + *request.firmwareVersion + " in " + folder.string());
    return *std::min_element(found.begin(), found.end());
}

// Reads the firmware image as a transfer would, reporting progress from `from` to `to`.
void transferFirmware(const EventReporter &reporter, const Target &target, const std::filesystem::path &file,
                      double from, double to)
{
    const auto size = std::filesystem::file_size(file);
    reporter.log("info", "Uploading " + file.filename().string() + " (" + std::to_string(size) + " bytes)");
    std::ifstream input(file, std::ios::binary);
    std::vector<char> chunk(64 * 1024);
    std::uintmax_t done = 0;
    int reportedTenths = 0;
    while (input.read(chunk.data(), std::streamsize(chunk.size())) || input.gcount() > 0) {
        target.checkDeadline();
        done += std::uintmax_t(input.gcount());
        const int tenths = size == 0 ? 10 : int(done * 10 / size);
        if (tenths > reportedTenths) {
            reportedTenths = tenths;
            reporter.progress(from + (to - from) * tenths / 10.0);
        }
    }
    if (input.bad() || done != size)
        throw std::runtime_error("Could not read " + file.string());
}

} // namespace

void installFirmware(const std::string &params, const EventReporter &reporter)
{
    reportOutcome(reporter, [&] {
        const auto request = FirmwareRequest::read(parseParams(params));
        const auto &target = request.target;
        reporter.log("info", "Installing " + request.firmwareLabel() + " on " + target.ip);
        if (!request.firmwaresDirectory || !request.firmwareVersion)
            throw std::runtime_error("No firmware file given");
        if (request.forceModel)
            reporter.log("info", "Installing as model " + *request.forceModel);
        // A folder without any archive of the request fails before the device is contacted.
        firmwareFile(request, std::nullopt);
        const auto shell = connect(reporter, target);
        const auto file = firmwareFile(request, askBoard(*shell, request).tag());
        reporter.progress(0.05);
        transferFirmware(reporter, target, file, 0.1, 0.8);
        std::string command = "install-firmware --name " + shellWord(file.filename().string()) +
                              " --version " + shellWord(request.firmwareVersion.value_or(""));
        if (request.forceModel)
            command += " --model " + shellWord(*request.forceModel);
        runStep(reporter, *shell, target, command);
        reporter.progress(1.0);
        return std::string("Firmware installed");
    });
}

void installFirmwareMock(const std::string &params, const EventReporter &reporter)
{
    reportOutcome(reporter, [&] {
        const auto request = FirmwareRequest::read(parseParams(params));
        reporter.log("info", "Simulating the installation of " + request.firmwareLabel() + " on " +
                                 request.target.ip);
        simulateSteps(reporter, request.target,
                      {"Connecting", "Uploading firmware", "Installing firmware", "Rebooting"}, 0.0, 1.0);
        return std::string("Firmware installation simulated");
    });
}

void restoreCvitekFirmware(const std::string &params, const EventReporter &reporter)
{
    reportOutcome(reporter, [&] {
        const auto target = Target::read(parseParams(params));
        reporter.log("info", "Restoring the firmware of " + target.ip);
        reporter.progress(0.05);
        const auto shell = connect(reporter, target);
        runStep(reporter, *shell, target, "restore-cvitek-firmware");
        reporter.progress(1.0);
        return std::string("Firmware restored");
    });
}
