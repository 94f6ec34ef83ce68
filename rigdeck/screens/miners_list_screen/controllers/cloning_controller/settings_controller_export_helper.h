#pragma once

#include "util/json/json.h"

#include <QString>

class CloningSettingsItemController;

// Turns the chosen part of a settings tree back into settings: the values of a device's settings
// document (models/miner/settings_document.h) under the chosen nodes' paths, as a nested map.
class SettingsControllerExportHelper {
public:
    // The chosen settings of `document`, without what is never cloned.
    static Json getSelectedSettings(const CloningSettingsItemController &root, const Json &document);
    // The value at a dotted path ("miner.cooling.mode"); none where a part is missing, is met
    // where there is no map, or holds null.
    static const Json *valueAt(const Json &json, const QString &path);
    // Drops the network, the password and the boot settings, the web interface's constants and
    // the chains' own tuning.
    static void cleanSettingsMap(Json &settings);

private:
    static void build(const CloningSettingsItemController &node, const Json &document, Json &settings);
    static void setAt(Json &settings, const QString &path, const Json &value);
};
