#pragma once

#include "screens/common/rows_list/app_rows_list_view.h"

// A rows list of items of type T (controllers that notify their changes), shown in order with
// the rows the four builders make. A row's key identifies it across re-orderings: by default the
// item itself; the device list uses the device's address.
template <typename T>
class AppRowsList : public AppRowsListView {
public:
    using KeyOf = typename AppRowsListItems<T>::KeyOf;

    static QString identityKey(const T &item)
    {
        return QString::number(reinterpret_cast<quintptr>(&item), 16);
    }

    AppRowsList(UiThemePtr theme, std::vector<T *> items, RowBuildInfo<T> buildInfo,
                KeyOf keyOf = identityKey, Options options = {}, QWidget *parent = nullptr)
        : AppRowsListView(std::move(theme), new AppRowsListItems<T>(std::move(buildInfo), std::move(keyOf)),
                          std::move(options), parent)
    {
        setItems(std::move(items));
    }

    void setItems(std::vector<T *> items) { itemsModel().setItems(std::move(items)); }
    const std::vector<T *> &items() const { return static_cast<AppRowsListItems<T> *>(model())->items(); }

private:
    AppRowsListItems<T> &itemsModel() { return *static_cast<AppRowsListItems<T> *>(model()); }
};
