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
#include <stdexcept>

namespace filter_values {

namespace {

// Devices read on the main thread between two frames.
constexpr std::size_t readSlice = 1500;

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

// What the devices offer the field, read a slice of devices per frame; the source is looked
// up anew for each slice, as the list may have been republished meanwhile.
QCoro::Task<FilterValues> offeredOver(MinerFieldEnum field, const MinerFieldVariantsGetter &getter,
                                      QPointer<MinerListController> list)
{
    FilterValues offered;
    for (std::size_t offset = 0;;) {
        requireList(list);
        const bool everyDevice = list->filters().find(field) && list->hasMinersService();
        const std::size_t size =
            everyDevice ? std::size_t(list->minersService().miners().size()) : list->filteredOrdered().size();
        if (offset >= size)
            break;
        for (const std::size_t end = std::min(size, offset + readSlice); offset < end; ++offset) {
            const MinerFields &record = everyDevice ? *list->minersService().miners().records()[offset]
                                                    : *list->filteredOrdered()[offset]->miner();
            if (auto values = getter(record))
                offered.insert(offered.end(), std::make_move_iterator(values->begin()),
                               std::make_move_iterator(values->end()));
        }
        FrameScheduler &frames = list->environment().frames();
        co_await frames.endOfFrame();
    }
    co_return offered;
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
    const MinerFieldVariantsGetter *getter = MinerFieldFilters::variantsGetter(field);
    if (!getter)
        co_return std::nullopt;
    requireList(list);
    FilterValues selected = selectedOf(list->filters().find(field));
    // Tasks are named before they are awaited: GCC 12 destroys a temporary in a co_await twice.
    auto reading = offeredOver(field, *getter, list);
    FilterValues offered = co_await std::move(reading);
    auto work = IsolateService::instance().runIsolated(
        [field, offered = std::move(offered), selected = std::move(selected)](
            IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<std::optional<FilterValues>> {
            co_return distinctValues(field, offered, selected);
        });
    co_return co_await std::move(work);
}

QCoro::Task<FilterValuesMap> mapOver(QPointer<MinerListController> list)
{
    FilterValuesMap map;
    for (MinerFieldEnum field : filterableFields()) {
        auto computing = valuesOver(field, list);
        std::optional<FilterValues> values = co_await std::move(computing);
        if (!values)
            map.emplace_back(field, FilterValues());
        else if (values->size() >= 2)
            map.emplace_back(field, std::move(*values));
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
