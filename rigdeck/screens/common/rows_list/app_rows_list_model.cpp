/*
 * Answers the display role of a valid index with its row's key.
 */
#include "screens/common/rows_list/app_rows_list_model.h"

QVariant AppRowsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return key(index.row());
}
