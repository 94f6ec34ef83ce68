#pragma once

#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"

// Builds the tree of settings that can be cloned from a device's settings document
// (models/miner/settings_document.h): the general,
// cooling, performance, advanced and pools sections with one node per setting the document
// holds, every node selected. A setting the document lacks is not offered, nor a section left
// without settings.
class SettingsControllerCreationHelper {
public:
    static CloningSettingsItem createFromSettings(const Json &document);
};
