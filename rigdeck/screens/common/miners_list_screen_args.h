#pragma once

#include <QMetaType>
#include <memory>

class NetworkGroupController;

// The argument of the route "/miners_list": the group whose devices it shows.
struct MinersListScreenArgs {
    std::shared_ptr<NetworkGroupController> group;
};

Q_DECLARE_METATYPE(MinersListScreenArgs)
