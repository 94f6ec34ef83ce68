#include "screens/miners_list_screen/menu/filter_values.h"

#include "models/miner/miner_field_descriptions.h"
#include "models/miner/miner_field_filters.h"
#include "models/miner/miner_fields.h"
#include "screens/miners_list_screen/controllers/frame_scheduler.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_environment.h"
#include "services/isolate_service/isolate_service.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_service/miners_service.h"
#include "util/overloaded.h"

#include <QSet>
#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace filter_values {

namespace {

// Main-thread time spent reading records between two frames. A republished list of 10,000
// devices takes most of a frame on its own, and a slice read while the menu is open may fall in
// the same frame.
constexpr std::chrono::milliseconds readBudget{1};

void requireList(const QPointer<MinerListController> &list)
{
    if (!list)
        throw std::runtime_error("The device list closed while its filter values were computed");
}

FilterValues selectedOf(const MinerFilter *filter)
{
    FilterValues selected;
    if (!filter)
        return selected;
    std::visit(
        Overloaded{[&](const MinerFilterString &f) { selected.assign(f.variants.begin(), f.variants.end()); },
                   [&](const MinerFilterRange &f) { selected.assign(f.variants.begin(), f.variants.end()); },
                   [](const auto &) {}},
        filter->kind());
    return selected;
}

// One field being read, with the values its filter holds.
struct FieldReading {
    MinerFieldEnum field;
    const MinerFieldVariantsGetter *getter;
    FilterValues selected;
};

// Each field's values, in the order of the fields read.
using ValuesPerField = std::vector<FilterValues>;

// Each field's `offered` made distinct, with its `selected` ones kept. Pure, for a worker.
ValuesPerField distinctPerField(const std::vector<MinerFieldEnum> &fields, const ValuesPerField &offered,
                                const ValuesPerField &selected)
{
    ValuesPerField values;
    values.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        values.push_back(distinctValues(fields[i], offered[i], selected[i]));
    return values;
}

IsolateResult<ValuesPerField> distinctInWorker(std::vector<MinerFieldEnum> fields, ValuesPerField offered,
                                               ValuesPerField selected)
{
    return IsolateService::instance().runIsolatedTask(
        [fields = std::move(fields), offered = std::move(offered), selected = std::move(selected)](
            IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<ValuesPerField> {
            co_return distinctPerField(fields, offered, selected);
        });
}

// Reads what the devices offer the fields in one pass over the list, a few milliseconds of
// records per frame; the records are main-thread objects, so only the getters run here. Each
// slice read goes at once to the worker pool to be made distinct, so that the workers keep
// pace with the reading, and what they made of the slices is merged there at the end. The
// sources are looked up anew for each slice, as the list may have been republished meanwhile.
QCoro::Task<ValuesPerField> offeredOver(std::vector<FieldReading> fields, QPointer<MinerListController> list)
{
    std::vector<MinerFieldEnum> names;
    ValuesPerField selected;
    for (const FieldReading &reading : fields) {
        names.push_back(reading.field);
        selected.push_back(reading.selected);
    }
    std::vector<IsolateResult<ValuesPerField>> slices;
    for (const bool everyDevice : {false, true}) {
        for (std::size_t offset = 0;;) {
            // The first slice waits for a frame too: a list change that asks for the values
            // has already taken its own.
            requireList(list);
            FrameScheduler &frames = list->environment().frames();
            co_await frames.endOfFrame();
            requireList(list);
            // A field with a filter of its own reads every device of the group, so that the
            // filter does not hide the others; the rest read the rows shown.
            std::vector<std::size_t> read;
            for (std::size_t i = 0; i < fields.size(); ++i)
                if ((list->filters().find(fields[i].field) && list->hasMinersService()) == everyDevice)
                    read.push_back(i);
            if (read.empty())
                break;
            const std::size_t size = everyDevice ? std::size_t(list->minersService().miners().size())
                                                 : list->filteredOrdered().size();
            if (offset >= size)
                break;
            ValuesPerField offered(fields.size());
            const auto until = std::chrono::steady_clock::now() + readBudget;
            for (; offset < size && std::chrono::steady_clock::now() < until; ++offset) {
                const MinerFields &record = everyDevice ? *list->minersService().miners().records()[offset]
                                                        : *list->filteredOrdered()[offset];
                for (const std::size_t i : read)
                    if (auto values = (*fields[i].getter)(record))
                        offered[i].insert(offered[i].end(), std::make_move_iterator(values->begin()),
                                          std::make_move_iterator(values->end()));
            }
            slices.push_back(distinctInWorker(names, std::move(offered), ValuesPerField(fields.size())));
        }
    }
    ValuesPerField merged(fields.size());
    for (const IsolateResult<ValuesPerField> &slice : slices) {
        ValuesPerField values = co_await slice;
        for (std::size_t i = 0; i < fields.size(); ++i)
            merged[i].insert(merged[i].end(), std::make_move_iterator(values[i].begin()),
                             std::make_move_iterator(values[i].end()));
    }
    // Results are named before they are awaited: GCC 12 destroys a temporary in a co_await twice.
    const auto all = distinctInWorker(std::move(names), std::move(merged), std::move(selected));
    co_return co_await all;
}

// The values of `fields` over the list, none for a field without choices.
QCoro::Task<std::vector<std::optional<FilterValues>>> valuesOverAll(std::vector<MinerFieldEnum> fields,
                                                                    QPointer<MinerListController> list)
{
    requireList(list);
    std::vector<FieldReading> readings;
    for (const MinerFieldEnum field : fields)
        if (const MinerFieldVariantsGetter *getter = MinerFieldFilters::variantsGetter(field))
            readings.push_back({field, getter, selectedOf(list->filters().find(field))});
    std::vector<std::optional<FilterValues>> out(fields.size());
    if (readings.empty())
        co_return out;
    // Tasks are named before they are awaited: GCC 12 destroys a temporary in a co_await twice.
    auto reading = offeredOver(readings, list);
    ValuesPerField values = co_await std::move(reading);
    for (std::size_t i = 0, next = 0; i < fields.size(); ++i)
        if (next < readings.size() && readings[next].field == fields[i])
            out[i] = std::move(values[next++]);
    co_return out;
}

} // namespace

const std::vector<MinerFieldEnum> &filterableFields()
{
    static const std::vector<MinerFieldEnum> fields = [] {
        std::vector<MinerFieldEnum> filterable;
        for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
            if (MinerFieldFilters::getFilterType(field) != FilterTypeEnum::none)
                filterable.push_back(field);
        return filterable;
    }();
    return fields;
}

FilterValues distinctValues(MinerFieldEnum field, const FilterValues &offered, const FilterValues &selected)
{
    // Each value once, in the order first met, before the few that remain are sorted.
    FilterValues values;
    QSet<QString> seen;
    for (const FilterValues *part : {&selected, &offered})
        for (const MinerFieldValue &value : *part)
            if (const QString key = plainText(value); !seen.contains(key)) {
                seen.insert(key);
                values.push_back(value);
            }
    const bool texts = MinerFieldFilters::getFilterType(field) == FilterTypeEnum::string;
    const auto &compare = MinerFieldDescriptions::describe(field).comparator();
    std::stable_sort(values.begin(), values.end(), [&](const MinerFieldValue &a, const MinerFieldValue &b) {
        if (texts)
            return QString::compare(plainText(a), plainText(b), Qt::CaseSensitive) < 0;
        return compare(a, b) < 0;
    });
    return values;
}

std::optional<FilterValues> valuesOf(MinerFieldEnum field, const std::vector<MinerFields> &records,
                                     const FilterValues &selected)
{
    const MinerFieldVariantsGetter *getter = MinerFieldFilters::variantsGetter(field);
    if (!getter)
        return std::nullopt;
    FilterValues offered;
    for (const MinerFields &record : records)
        if (auto values = (*getter)(record))
            offered.insert(offered.end(), values->begin(), values->end());
    return distinctValues(field, offered, selected);
}

QCoro::Task<std::optional<FilterValues>> valuesOver(MinerFieldEnum field, QPointer<MinerListController> list)
{
    auto computing = valuesOverAll({field}, std::move(list));
    std::vector<std::optional<FilterValues>> values = co_await std::move(computing);
    co_return std::move(values.front());
}

QCoro::Task<FilterValuesMap> mapOver(QPointer<MinerListController> list)
{
    const std::vector<MinerFieldEnum> &fields = filterableFields();
    auto computing = valuesOverAll(fields, std::move(list));
    std::vector<std::optional<FilterValues>> values = co_await std::move(computing);
    FilterValuesMap map;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!values[i])
            map.emplace_back(fields[i], FilterValues());
        else if (values[i]->size() >= 2)
            map.emplace_back(fields[i], std::move(*values[i]));
    }
    co_return map;
}

const FilterValues *find(const FilterValuesMap &map, MinerFieldEnum field)
{
    const auto found = std::ranges::find(map, field, &FilterValuesMap::value_type::first);
    return found == map.end() ? nullptr : &found->second;
}

void logFailure(const std::exception &error)
{
    LoggingService::logger(LoggerNamesEnum::ui)
        .log(LogLevel::warning,
             QStringLiteral("The filter values were not computed: %1").arg(QString::fromUtf8(error.what())));
}

} // namespace filter_values
