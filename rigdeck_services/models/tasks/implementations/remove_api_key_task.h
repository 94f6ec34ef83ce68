#pragma once

#include "dto/kelvo/kelvo_api_key_param.h"
#include "models/tasks/base/void_result_miners_task.h"

// Removes an API key from each device; the parameter is the KelvoApiKeyParam (key only).
class RemoveApiKeyTask : public VoidResultMinersTask {
public:
    RemoveApiKeyTask(QString key, Miners miners)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Remove api key"),
                               {.param = KelvoApiKeyParam{.key = std::move(key)}})
    { }
};
