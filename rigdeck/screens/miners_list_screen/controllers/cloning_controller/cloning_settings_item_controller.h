#pragma once

#include "app_infrastructure/app_controller.h"
#include "util/json/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class CloningSettingsItemController;
using CloningSettingsItem = std::shared_ptr<CloningSettingsItemController>;

// The optional members of a new node.
struct CloningSettingsItemOptions {
    std::optional<QString> titleParam;
    std::optional<QString> value;
    std::optional<QString> unitsKey;
    std::vector<CloningSettingsItem> subControllers;
    std::optional<bool> isSelected = true;
    bool isArray = false;
};

// One node of the tree of settings that can be cloned from a device: a section or a
// setting with its value as text. The model is the node's selection: selected, not selected,
// or none while some of its settings are selected and some not. A section follows its
// children (their common state, the sum of their counts). The node owns its children.
class CloningSettingsItemController : public AppController<std::optional<bool>> {
public:
    using Options = CloningSettingsItemOptions;

    // Keeps only the children that have a value or children of their own.
    CloningSettingsItemController(QStringList paths, QString title, Options options = {});

    const QString &title() const { return _title; }
    const std::optional<QString> &titleParam() const { return _titleParam; }
    const QStringList &paths() const { return _paths; }
    const std::optional<QString> &value() const { return _value; }
    const std::optional<QString> &unitsKey() const { return _unitsKey; }
    bool isArray() const { return _isArray; }
    const std::vector<CloningSettingsItem> &subControllers() const { return _subControllers; }
    std::optional<bool> state() const { return model(); }
    // The selected settings at and below this node, and all of them.
    int selectedCount() const { return _selectedCount; }
    int total() const { return _total; }

    // Selects or deselects the node and everything below it; the new count.
    int setSelected(bool selected);
    // A deep copy with the same selection.
    CloningSettingsItem clone() const;
    // The value as the dialog shows it.
    QString displayValue() const { return getFieldValue(_value, _unitsKey); }
    // "--" for no text; with a unit, the text and the unit's translation.
    static QString getFieldValue(const std::optional<QString> &text,
                                 const std::optional<QString> &unitsKey = {});

    // The chosen settings of `document` as a nested map, without what is never cloned (the
    // network, the password, the boot settings, the web interface's constants and the chains'
    // own tuning).
    Json toSettings(const Json &document) const;

    void dispose() override;

private:
    void subControllerChanged();

    QStringList _paths;
    QString _title;
    std::optional<QString> _titleParam;
    std::optional<QString> _value;
    std::optional<QString> _unitsKey;
    bool _isArray;
    std::vector<CloningSettingsItem> _subControllers;
    int _selectedCount = 0;
    int _total = 0;
};
