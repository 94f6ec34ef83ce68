#pragma once

#include "screens/miners_list_screen/controllers/miner_rows.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class MinerController;

// The row objects of the device list that something holds now — a view's rows in view, the
// side drawer, a row menu, the clone source — by device address. A row is made when it is first
// asked for and goes with its last holder, so that a list of a hundred thousand devices costs a
// row object only for the rows in use; what must outlive a row (its selection) is the list's.
// Asked again while it lives, an address gets the same row. Main thread only.
class LiveMinerRows {
public:
    using Make = std::function<MinerController *(std::shared_ptr<Miner>)>;

    explicit LiveMinerRows(Make make);

    // The row of the record's address: the live one, following the record, or a new one.
    std::shared_ptr<MinerController> row(const std::shared_ptr<Miner> &record);
    // The live row of the address key, or null.
    std::shared_ptr<MinerController> find(qint64 key) const;
    // Each live row follows the record of its address in `records`; the rows whose address has
    // none there are handed back.
    std::vector<std::shared_ptr<MinerController>> follow(const MinerRows &records);
    std::vector<std::shared_ptr<MinerController>> all() const;
    qsizetype size() const { return _rows->size(); }

private:
    using Index = QHash<qint64, std::weak_ptr<MinerController>>;

    Make _make;
    // Shared with the rows' deleters, which take their entry out when they run.
    std::shared_ptr<Index> _rows = std::make_shared<Index>();
};
