/*
 * Turns exceptions and address refusals into sentences for the console. An application error is
 * looked up by its exact message in a table first; a message that is not there but has the form of
 * a key is spelled out as words, and the rest keep the error's own text. Range refusals have their
 * own table and their own entry function, and the two tables are not searched for each other's
 * keys.
 */
#include "console_tools/cli_error_text.h"

#include "exceptions/app_exception.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace {

// "{}" stands for the error's first message parameter.
constexpr std::array<std::pair<const char *, const char *>, 18> knownErrors{{
    {"error.unsupported", "Action not supported"},
    {"error.operation_cancelled", "Operation was cancelled. {}"},
    {"error.update_firmware.unsupported_miner", "Unsupported miner type"},
    {"error.update_firmware.no_miner_info", "Device info not received. Aborting..."},
    {"error.update_firmware.miner_model_empty", "Can't detect device model"},
    {"error.update_firmware.miner_install_type_empty", "Can't detect device install type"},
    {"error.update_firmware.firmware_file_not_found", "Firmware file do not exists. Searching for \"{}\""},
    {"error.no_cloning_needed", "Skipped: Device is already configured with this settings"},
    {"error.repository.no_repository", "No miner actions available"},
    {"error.repository.no_unlock_method", "Unlock method for device not found"},
    {"error.repository.device_not_unlocked", "Device not unlocked. Check credentials"},
    {"error.repository.unlock_method_not_supported", "Unlock method not supported"},
    {"error.repository.change_pools_not_possible",
     "Can not change pools. Initial pools configuration is not received from device"},
    {"error.repository.empty_reply", "The device answered with an empty reply, not with the result"},
    {"error.repository.web_page_reply",
     "The device answered with a web page (such as a login page), not with the result"},
    {"error.repository.unexpected_reply", "The device's reply is not the result it was asked for"},
    {"error.diagnostic_report.empty", "The device sent an empty diagnostic report; no file was written"},
    {"error.diagnostic_report.not_an_archive",
     "The device's reply is not a diagnostic report archive; no file was written"},
}};

// Why address text reads as no range.
constexpr std::array<std::pair<const char *, const char *>, 7> rangeRefusals{{
    {"validation.farm.invalid_ip", "Invalid IP address"},
    {"validation.farm.invalid_port", "The port must be from 1 to 65535"},
    {"validation.farm.ip_range_reverse", "The range ends before it starts"},
    {"validation.farm.ip_range_mixed_type", "A range holds either addresses or ports of one address"},
    {"validation.farm.ip_range", "Invalid address range"},
    {"validation.farm.unknown_notation", "Not a range this program reads: write 10.0.0.1-254 or "
                                         "10.0.0.1-10.0.3.254 (a network mask such as /24 is not read)"},
    {"validation.farm.range_with_spaces",
     "A range is one word, its ends joined by \"-\": write 10.0.0.1-10.0.0.5, not 10.0.0.1 - 10.0.0.5"},
}};

// A translation key ("error.update_firmware.no_space"), as opposed to a plain sentence.
bool isTranslationKey(const QString &message)
{
    // At least two parts joined by dots are needed, in lower-case letters, digits and underscores:
    // "error.unsupported" matches, while "timeout" and "Connection refused." do not. Being static,
    // the expression is built once.
    static const QRegularExpression key(QStringLiteral("^[a-z0-9_]+(\\.[a-z0-9_]+)+$"));
    return key.match(message).hasMatch();
}

// "error.update_firmware.no_space" reads "Update firmware: no space"; the parameters follow
// in brackets and the cause after a colon.
QString readableKey(const AppException &error)
{
    // The message must be present and not empty, which holds because appErrorText calls this only
    // after the key pattern has matched.
    QStringList parts = error.message()->split(QLatin1Char('.'));
    // Only a leading "error" is dropped; "validation.farm.invalid_ip" keeps its first part and
    // reads "Validation: farm: invalid ip".
    if (parts.size() > 1 && parts.front() == QLatin1String("error"))
        parts.removeFirst();
    for (QString &part : parts)
        part.replace(QLatin1Char('_'), QLatin1Char(' '));
    QString text = parts.join(QStringLiteral(": "));
    // The pattern allows no empty part, so there is a first character to raise.
    text[0] = text[0].toUpper();
    if (error.messageParams() && !error.messageParams()->isEmpty())
        text += QStringLiteral(" (%1)").arg(error.messageParams()->join(QStringLiteral(", ")));
    if (error.innerError())
        text += QStringLiteral(": ") + *error.innerError();
    return text;
}

// The order matters: a missing message has to be caught before the dereferences below, and the
// table goes before the general spelling so that its wording wins.
QString appErrorText(const AppException &error)
{
    if (!error.message())
        return error.toString();
    // The size of the table is written out, so a row removed without lowering it leaves a pair of
    // null pointers for this loop to compare.
    for (const auto &[key, text] : knownErrors) {
        if (*error.message() != QLatin1String(key))
            continue;
        const auto &params = error.messageParams();
        const QString parameter = params && !params->isEmpty() ? params->front() : QString();
        // Only the first parameter is used: "/fw" makes the missing file text end in Searching for
        // "/fw". Without parameters the placeholder is replaced by nothing, and texts without one
        // stay as they are.
        return QString::fromUtf8(text).replace(QStringLiteral("{}"), parameter);
    }
    return isTranslationKey(*error.message()) ? readableKey(error) : error.toString();
}

} // namespace

// A key that is not in the table comes back unchanged, so the caller still has something to show.
QString cliRangeRefusalText(const QString &key)
{
    for (const auto &[known, text] : rangeRefusals)
        if (key == QLatin1String(known))
            return QString::fromUtf8(text);
    return key;
}

QString cliErrorText(const std::exception_ptr &error)
{
    // An exception_ptr does not reveal its type, so it is thrown again to let the handlers sort
    // it. The pointer must not be null, as rethrowing requires an exception.
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return appErrorText(e);
    } catch (...) {
        return exceptionText(error);
    }
}
