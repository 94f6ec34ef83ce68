#include "screens/miners_list_screen/menu/filter_values.h"

#include "models/miner/miner_field_descriptions.h"
#include "models/miner/miner_field_filters.h"
#include "models/miner/miner_fields.h"
#include "screens/miners_list_screen/controllers/frame_scheduler.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_environment.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miners_service/miners_service.h"
#include "util/overloaded.h"

#include <algorithm>
#include <stdexcept>

namespace filter_values {

namespace {

// Records copied on the main thread between two frames.
constexpr std::size_t copySlice = 1500;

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

// The detached records of the devices the field's values come from, copied a slice per frame;
// the source is looked up anew for each slice, as the list may have been republished.
QCoro::Task<std::vector<MinerFields>> copySource(MinerFieldEnum field, QPointer<MinerListController> list)
{
    std::vector<MinerFields> copies;
    for (std::size_t offset = 0;;) {
        requireList(list);
        const bool everyDevice = list->filters().find(field) && list->hasMinersService();
        const std::size_t size =
            everyDevice ? std::size_t(list->minersService().miners().size()) : list->filteredOrdered().size();
        if (offset >= size)
            break;
        const std::size_t end = std::min(size, offset + copySlice);
        for (; offset < end; ++offset)
            copies.push_back(everyDevice ? list->minersService().miners().records()[offset]->copy()
                                         : list->filteredOrdered()[offset]->miner()->copy());
        FrameScheduler &frames = list->environment().frames();
        co_await frames.endOfFrame();
    }
    co_return copies;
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

std::optional<FilterValues> valuesOf(MinerFieldEnum field, const std::vector<MinerFields> &records,
                                     const FilterValues &selected)
{
    const MinerFieldVariantsGetter *getter = MinerFieldFilters::variantsGetter(field);
    if (!getter)
        return std::nullopt;
    FilterValues values = selected;
    for (const MinerFields &record : records)
        if (auto offered = (*getter)(record))
            values.insert(values.end(), offered->begin(), offered->end());
    const bool texts = MinerFieldFilters::getFilterType(field) == FilterTypeEnum::string;
    const auto &compare = MinerFieldDescriptions::describe(field).comparator();
    std::stable_sort(values.begin(), values.end(), [&](const MinerFieldValue &a, const MinerFieldValue &b) {
        if (texts)
            return QString::compare(plainText(a), plainText(b), Qt::CaseSensitive) < 0;
        return compare(a, b) < 0;
    });
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

QCoro::Task<std::optional<FilterValues>> valuesOver(MinerFieldEnum field, QPointer<MinerListController> list)
{
    if (!MinerFieldFilters::variantsGetter(field))
        co_return std::nullopt;
    requireList(list);
    FilterValues selected = selectedOf(list->filters().find(field));
    // Tasks are named before they are awaited: GCC 12 destroys a temporary in a co_await twice.
    auto copying = copySource(field, list);
    std::vector<MinerFields> records = co_await std::move(copying);
    auto work = IsolateService::instance().runIsolated(
        [field, records = std::move(records), selected = std::move(selected)](
            IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<std::optional<FilterValues>> {
            co_return valuesOf(field, records, selected);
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

} // namespace filter_values
