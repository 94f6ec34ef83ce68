// cgminer API replies are whatever a device on the network sends. Whatever the bytes, decoding
// a reply must end in a JSON object, a JSON error or the JSON reader's limit error (deep or
// huge replies), repairing one must end in a text,
// and reading the decoded object into any record of the cgminer, LuxOS or Braiins OS commands
// must end in a record or a reading error: never a crash, a hang or undefined behaviour.

#include "device_api/device_apis/braiins/braiins_replies.h"
#include "device_api/device_apis/cgminer/cgminer_reply_decoder.h"
#include "device_api/device_apis/luxor/luxor_replies.h"
#include "util/json/bounded_json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *fault)
{
    if (!condition) {
        std::fprintf(stderr, "fault: %s\n", fault);
        std::abort();
    }
}

// A record that cannot be read throws; the command then gives nothing.
template <typename Read>
void readRecord(Read read, const Json &reply)
{
    try {
        read(reply);
    } catch (const std::exception &) { }
}

void readEveryRecord(const Json &reply)
{
    readRecord(CgminerStatsDto::fromJson, reply);
    readRecord(CgminerSummaryDto::fromJson, reply);
    readRecord(CgminerPoolsDto::fromJson, reply);
    readRecord(CgminerDevDetailsDto::fromJson, reply);
    readRecord(LuxorPowerResponseDto::fromJson, reply);
    readRecord(LuxorConfigResponseDto::fromJson, reply);
    readRecord(LuxorVersionResponseDto::fromJson, reply);
    readRecord(LuxorSessionResponseDto::fromJson, reply);
    readRecord(BraiinsLuxorTempsResponseDto::fromJson, reply);
    readRecord(BraiinsTunerStatusResponseDto::fromJson, reply);
    readRecord(BraiinsFansResponseDto::fromJson, reply);
    readRecord(BraiinsConfigResponseDto::fromJson, reply);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    cgminer_reply_decoder::repair(QString::fromUtf8(bytes));
    Json reply;
    try {
        reply = cgminer_reply_decoder::decode(bytes);
    } catch (const Json::exception &) {
        return 0;
    } catch (const bounded_json::LimitExceeded &) {
        return 0;
    }
    require(reply.is_object(), "a decoded reply that is no object");
    readEveryRecord(reply);
    return 0;
}
