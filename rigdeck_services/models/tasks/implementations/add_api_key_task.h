#pragma once

#include "dto/kelvo/kelvo_api_key_param.h"
#include "models/tasks/base/void_result_miners_task.h"

// Adds an API key to each device; the parameter is the KelvoApiKeyParam.
class AddApiKeyTask : public VoidResultMinersTask {
public:
    AddApiKeyTask(QString key, std::optional<QString> description, Miners miners)
        : VoidResultMinersTask(
              std::move(miners), false, QStringLiteral("Add api key"),
              {.param = KelvoApiKeyParam{.key = std::move(key), .description = std::move(description)}})
    { }
};
