// Kelvo replies come from devices on the network. Whatever the bytes, the JSON reader gives a
// value, nothing, or its limit error; reading a value as any reply record must give a record,
// no record, or a wire_record::DecodeError, never a crash or another kind of error; a record read must
// write itself back as JSON that reads as an equal record.

#include "dto/kelvo/kelvo_autotune_preset_dto_dto.h"
#include "dto/kelvo/kelvo_factory_info_reply_dto.h"
#include "dto/kelvo/kelvo_info_json_dto.h"
#include "dto/kelvo/kelvo_metrics_dto.h"
#include "dto/kelvo/kelvo_perf_summary_dto.h"
#include "dto/kelvo/kelvo_save_config_result_dto.h"
#include "dto/kelvo/kelvo_status_pane_dto.h"
#include "dto/kelvo/kelvo_summary_dto.h"
#include "dto/kelvo/kelvo_view_config_dto.h"
#include "util/json/bounded_json.h"

#include <cmath>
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

template <typename T>
void check(const Json &json)
{
    std::optional<T> record;
    try {
        record = T::fromJson(json);
    } catch (const wire_record::DecodeError &) {
        return;
    }
    if (!record)
        return;
    const std::string written = record->toJson().dump();
    const auto again = T::fromJson(bounded_json::parse(written));
    // NaN never reaches here: JSON has none, and a number too large for a double reads as
    // infinity, which writes as null.
    require(again.has_value(), "a written record does not read back");
    require(again->toJson().dump() == written, "a written record reads back differently");
    (void)record->toString();
    (void)record->hash();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::optional<Json> parsed;
    try {
        parsed = bounded_json::parseIfValid(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const bounded_json::LimitExceeded &) {
        return 0;
    }
    if (!parsed)
        return 0;
    const Json &json = *parsed;
    check<KelvoSummaryDto>(json);
    check<KelvoStatusPaneDto>(json);
    check<KelvoPerfSummaryDto>(json);
    check<KelvoMetricsReplyDto>(json);
    check<KelvoViewConfigDto>(json);
    check<KelvoInfoJsonDto>(json);
    check<KelvoFactoryInfoReplyDto>(json);
    check<KelvoSaveConfigResultDto>(json);
    try {
        const auto presets = KelvoAutotunePresetDtoDto::listFromJson(json);
        for (const auto &preset : presets)
            (void)preset.toJson();
    } catch (const wire_record::DecodeError &) { }
    try {
        if (const auto metrics = KelvoMetricsReplyDto::fromJson(json); metrics && !metrics->metrics.empty())
            (void)KelvoMetricsDto::fromKelvoMetricsReply(*metrics);
    } catch (const wire_record::DecodeError &) { }
    return 0;
}
