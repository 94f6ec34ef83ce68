#pragma once

#include "services/miners_service/list_modifiers/miner_list_modifiers.h"

#include <QString>
#include <optional>
#include <vector>

class MinerFieldDescription;
class MinerFields;

// Whether a device record passes every filter and the search text of a set of modifiers.
class MinerFitsPredicate {
public:
    explicit MinerFitsPredicate(const MinerListModifiers &modifiers);

    bool operator()(const MinerFields &record) const;
    // Asks for the texts that the filters compare in place, which lie apart from the record:
    // called a few records before the record's turn, they arrive by then.
    void prefetchFilterTexts(const MinerFields &record) const;

private:
    bool passesFilter(const MinerFilter &filter, const MinerFields &record) const;
    bool matchesSearch(const MinerFields &record) const;
    bool containsSearch(const QString &text) const;

    // Those that read a value first, then those that make choice texts.
    std::vector<const MinerFilter *> _filters;
    // The fields whose stored texts the filters compare in place.
    std::vector<const MinerFieldDescription *> _filteredTextFields;
    // Lower-cased; absent when the search text is absent or empty.
    std::optional<QString> _search;
    // The fields whose display texts may hold the search text: those that show their stored
    // text, looked at first, and those whose text is made. A match in any field is a match, so
    // the order changes only how soon a matching device is found.
    std::vector<const MinerFieldDescription *> _storedTextFields;
    std::vector<const MinerFieldDescription *> _madeTextFields;
};
