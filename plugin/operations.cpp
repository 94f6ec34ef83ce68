#include "operations.h"

#include "device_link.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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

// The model part of an install archive's name "<name>-<model>-<platform>-<install type>-v<version>-install.tar.gz"
// whose name and version are the request's (any name when it gives none); none for another file.
std::optional<std::string> archiveModel(const std::string &fileName, const FirmwareRequest &request)
{
    const std::string name = request.firmwareName.value_or("");
    const std::string suffix = "-v" + request.firmwareVersion.value_or("") + "-install.tar.gz";
    if (fileName.size() <= suffix.size() ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string parts = fileName.substr(0, fileName.size() - suffix.size());
    const auto nameEnd = parts.find('-');
    if (nameEnd == std::string::npos || (!name.empty() && parts.substr(0, nameEnd) != name))
        return std::nullopt;
    parts.erase(0, nameEnd + 1);
    // The platform and the install type are the last two parts; the model takes the rest.
    const auto typeStart = parts.rfind('-');
    if (typeStart == std::string::npos || typeStart == 0)
        return std::nullopt;
    const auto platformStart = parts.rfind('-', typeStart - 1);
    if (platformStart == std::string::npos || platformStart == 0)
        return std::nullopt;
    return parts.substr(0, platformStart);
}

// The install archive of the request in its folder, of the forced model when it names one, else
// of any model (the first in name order); the device's own model is not asked for.
std::filesystem::path firmwareFile(const FirmwareRequest &request)
{
    if (!request.firmwaresDirectory || !request.firmwareVersion)
        throw std::runtime_error("No firmware file given");
    const std::filesystem::path folder(*request.firmwaresDirectory);
    std::error_code error;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        const auto model = archiveModel(entry->path().filename().string(), request);
        if (model && (!request.forceModel || *model == *request.forceModel))
            found.push_back(entry->path());
    }
    if (found.empty())
        throw std::runtime_error("Firmware file not found: " + request.firmwareName.value_or("") + " " +
                                 *request.firmwareVersion + " in " + folder.string());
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
        const auto file = firmwareFile(request);
        if (request.forceModel)
            reporter.log("info", "Installing as model " + *request.forceModel);
        reporter.progress(0.05);
        const auto shell = connect(reporter, target);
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
