/*
 * Walks a settings tree beside a settings document and copies out what the tree has chosen.
 * getSelectedSettings lets build collect the values into a fresh map through valueAt and setAt,
 * then strips it with cleanSettingsMap. The document is only read, and the tree's states decide
 * how deep the walk goes.
 */
#include "screens/miners_list_screen/controllers/cloning_controller/settings_controller_export_helper.h"

#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"

Json SettingsControllerExportHelper::getSelectedSettings(const CloningSettingsItemController &root,
                                                         const Json &document)
{
    Json settings = Json::object();
    build(root, document, settings);
    // Runs last because build copies a wholly chosen node's value as it stands, with any excluded
    // keys inside it.
    cleanSettingsMap(settings);
    return settings;
}

// The result points into `json`, so it holds only while that is alive and unchanged.
const Json *SettingsControllerExportHelper::valueAt(const Json &json, const QString &path)
{
    const Json *current = &json;
    for (const QString &part : path.split(QLatin1Char('.'))) {
        if (!current->is_object())
            return nullptr;
        const auto found = current->find(part.toStdString());
        if (found == current->end())
            return nullptr;
        current = &*found;
    }
    return current->is_null() ? nullptr : current;
}

void SettingsControllerExportHelper::setAt(Json &settings, const QString &path, const Json &value)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    Json *current = &settings;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        Json &next = (*current)[parts[i].toStdString()];
        // Anything but a map on the way is replaced: setting "a.b" over {"a": 1} gives {"a": {"b":
        // value}}.
        if (!next.is_object())
            next = Json::object();
        current = &next;
    }
    (*current)[parts.last().toStdString()] = value;
}

void SettingsControllerExportHelper::build(const CloningSettingsItemController &node, const Json &document,
                                           Json &settings)
{
    if (node.isArray()) {
        // A list keeps its positions: an element that is not chosen stays null, and the clone
        // gives that place the target's own element.
        const Json *elements = valueAt(document, node.paths().first());
        if (!elements || !elements->is_array())
            return;
        Json chosen = Json::array();
        bool any = false;
        const auto &children = node.subControllers();
        for (std::size_t i = 0; i < children.size(); ++i) {
            // With three children and only the second chosen, the list becomes [null, value,
            // null]. A child past the end of the document's list also yields null.
            const bool taken = children[i]->state() == true && i < elements->size();
            chosen.push_back(taken ? (*elements)[i] : Json());
            any = any || taken;
        }
        if (any)
            setAt(settings, node.paths().first(), chosen);
        return;
    }
    // A node without a definite state leaves the choice to its children. The root goes this way
    // even when wholly chosen, since valueAt would look for a key named "/".
    if (!node.state() || node.paths() == QStringList{QStringLiteral("/")}) {
        for (const auto &child : node.subControllers())
            build(*child, document, settings);
        return;
    }
    if (*node.state()) {
        for (const QString &path : node.paths())
            if (const Json *value = valueAt(document, path))
                setAt(settings, path, *value);
    }
}

void SettingsControllerExportHelper::cleanSettingsMap(Json &settings)
{
    for (const char *key : {"network", "password", "boot"})
        settings.erase(key);
    if (auto ui = settings.find("ui"); ui != settings.end() && ui->is_object())
        ui->erase("consts");
    // The type checks come first because erasing by key needs a map. The other keys under
    // overclock stay.
    if (auto miner = settings.find("miner"); miner != settings.end() && miner->is_object())
        if (auto overclock = miner->find("overclock"); overclock != miner->end() && overclock->is_object())
            overclock->erase("chains");
}
