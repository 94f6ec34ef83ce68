/*
 * Turns the bytes of a connection into one cgminer command and its reply. The buffer is parsed as
 * a whole; unfinished JSON waits for more bytes, unusable requests get an error status here, and a
 * valid command goes to the device's family, whose text is sent as it stands. Each reply passes
 * through the same step that ends it and closes the connection.
 */
#include "protocols/cgminer_protocol.h"

#include "families/family.h"

#include <QDateTime>

namespace {

// The API's own codes for requests it cannot take.
constexpr int invalidCommandCode = 14;
constexpr int invalidJsonCode = 23;
constexpr int missingCommandCode = 24;

Reply toReply(const QByteArray &text)
{
    return Reply{text + '\0', true};
}

QString parameterText(const Json &request)
{
    // Handlers see text whatever JSON type the client used: the number 0 arrives as "0" and an
    // object as its compact JSON, while null counts as no parameter.
    const auto it = request.find("parameter");
    if (it == request.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>())
                           : QString::fromStdString(it->dump());
}

} // namespace

Json cgminerStatusReply(const char *status, int code, const QString &message)
{
    return Json{{"STATUS", Json::array({Json{{"STATUS", status},
                                             {"When", QDateTime::currentSecsSinceEpoch()},
                                             {"Code", code},
                                             {"Msg", message.toStdString()},
                                             {"Description", "cgminer"}}})},
                {"id", 1}};
}

QByteArray cgminerText(const Json &reply)
{
    return QByteArray::fromStdString(reply.dump());
}

Json cgminerInvalidCommand()
{
    return cgminerStatusReply("E", invalidCommandCode, QStringLiteral("Invalid command"));
}

std::optional<Reply> CgminerProtocol::answer(QByteArray &buffer, DeviceContext &context)
{
    Json request;
    try {
        request = Json::parse(buffer.cbegin(), buffer.cend());
    } catch (const Json::parse_error &error) {
        // The client sends no terminator: a request that ends early is still arriving.
        if (error.byte > static_cast<size_t>(buffer.size()))
            return std::nullopt;
        // An error within the received bytes cannot be mended by further input, so they are
        // dropped and the client is told at once.
        buffer.clear();
        return toReply(cgminerText(cgminerStatusReply("E", invalidJsonCode, QStringLiteral("Invalid JSON"))));
    }
    buffer.clear();
    // Valid JSON that is no object, such as an array, takes the same path as an object without a
    // command.
    const auto command = request.is_object() ? request.find("command") : request.end();
    if (command == request.end() || !command->is_string())
        return toReply(cgminerText(
            cgminerStatusReply("E", missingCommandCode, QStringLiteral("Missing JSON 'command'"))));
    const CgminerCommand parsed{QString::fromStdString(command->get<std::string>()), parameterText(request)};
    return toReply(context.device.family->cgminer(parsed, context));
}
