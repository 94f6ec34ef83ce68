#pragma once

#include "screens/common/controllers/preset_controller.h"

#include <QSet>
#include <QStringList>
#include <stdexcept>

// One tab of the presets centre: the presets of one kind, which of them are ticked, and the
// edits a manager makes (rename, redescribe, delete, delete the ticked ones). Ticks name
// presets, so they stay on the same rows whatever goes, and only rows still listed stay ticked.
// It notifies after every change of the presets or the ticks.
template <typename P>
class PresetCenterTabController : public AppChangeNotifier {
public:
    using Presets = NamedMap<P>;
    using Store = typename PresetController<P>::StorePresets;

    PresetCenterTabController(Presets presets, Store store, bool creationOffered, QObject *parent = nullptr)
        : AppChangeNotifier(parent), _creationOffered(creationOffered),
          _presets(new PresetController<P>(
              std::move(presets),
              [](const QString &, const QString &) -> P {
                  throw std::logic_error("Preset creation is not supported for manager");
              },
              std::move(store), this))
    {
        QObject::connect(_presets, &AppChangeNotifier::changed, this, &PresetCenterTabController::pruned);
    }
    ~PresetCenterTabController() override { _presets->dispose(); }

    PresetController<P> &presetController() const { return *_presets; }
    const Presets &presets() const { return _presets->presets(); }
    bool creationOffered() const { return _creationOffered; }

    bool isSelected(const QString &name) const { return _selection.contains(name); }
    bool hasSelection() const { return !_selection.isEmpty(); }
    // "New preset" in place of "delete selected".
    bool showsNewPreset() const { return _creationOffered && _selection.isEmpty(); }
    // The ticked presets in list order.
    QStringList selectedNames() const
    {
        QStringList names;
        for (const auto &entry : presets()) {
            if (_selection.contains(entry.first))
                names << entry.first;
        }
        return names;
    }

    void toggle(const QString &name)
    {
        if (!_selection.remove(name))
            _selection.insert(name);
        emit changed();
    }
    void selectAll()
    {
        _selection.clear();
        for (const auto &entry : presets())
            _selection.insert(entry.first);
        emit changed();
    }
    void deselectAll()
    {
        _selection.clear();
        emit changed();
    }

    void deletePreset(const P &preset)
    {
        _presets->deletePreset(preset);
        pruned();
    }
    // Deletes the ticked presets in one store.
    void bunchDelete()
    {
        if (_selection.isEmpty())
            return;
        _presets->bunchDelete(selectedNames());
        pruned();
    }

private:
    void pruned()
    {
        for (auto it = _selection.begin(); it != _selection.end();) {
            if (presets().find(*it) == presets().end())
                it = _selection.erase(it);
            else
                ++it;
        }
        emit changed();
    }

    bool _creationOffered;
    PresetController<P> *_presets;
    QSet<QString> _selection;
};
