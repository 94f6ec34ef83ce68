/*
 * Looks up pool pattern variables in the `entries` table and splits them into worker and URL lists
 * by their place before or after protoStr.
 */
#include "app_dto/change_pool_pattern_enum.h"

#include "app_infrastructure/localization/translator.h"

namespace change_pool_pattern {

namespace {

std::vector<ChangePoolPatternEnum> membersWhere(bool (*keep)(int index))
{
    std::vector<ChangePoolPatternEnum> members;
    for (const Entry &e : entries) {
        if (keep(int(e.member)))
            members.push_back(e.member);
    }
    return members;
}

} // namespace

std::vector<ChangePoolPatternEnum> workerVariables()
{
    return membersWhere([](int index) { return index < int(ChangePoolPatternEnum::protoStr); });
}

std::vector<ChangePoolPatternEnum> urlVariables()
{
    // Both comparisons are strict, so protoStr itself lands in neither list.
    return membersWhere([](int index) { return index > int(ChangePoolPatternEnum::protoStr); });
}

bool endsMenuGroup(ChangePoolPatternEnum member)
{
    return member == ChangePoolPatternEnum::worker || member == ChangePoolPatternEnum::ip4;
}

const Entry &entry(ChangePoolPatternEnum member)
{
    // The member's value is the index, so `entries` must hold the members in enum order, starting
    // from 0.
    return entries[std::size_t(member)];
}

QString token(ChangePoolPatternEnum member)
{
    // The braces are added here: a placeholder stored as abc comes out as {abc}.
    return QLatin1Char('{') + QLatin1String(entry(member).placeholder) + QLatin1Char('}');
}

QString tr(ChangePoolPatternEnum member)
{
    return i18n::tr(QStringLiteral("enum.change_pool_pattern.") + QLatin1String(entry(member).labelKey));
}

} // namespace change_pool_pattern
