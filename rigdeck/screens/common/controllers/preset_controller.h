#pragma once

#include "app_infrastructure/app_controller.h"
#include "screens/common/validators/validators.h"
#include "services/presets_service/named_map.h"
#include <QWidget> // the input headers need it

#include "ui_components/input/ui_input_controller.h"
#include "util/streams/stream_subject.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <ranges>

// The named presets of one kind (filter presets of the device list, pool presets) with the
// selected one as the model, and the name and description inputs of the preset editor.
// The map is the controller's; each change of it is handed first to whoever made the controller,
// who stores it, and is refused when that store refuses it (nothing changes then).
//
// It notifies when the selection changes, when the name input notifies (a validation, a lost
// focus) and when the name turns empty or stops being empty, not for every key typed.
// `P` is a preset: `name`, `description` and `data`, and `copyWith(name, description)`.
template <typename P>
class PresetController : public AppController<std::optional<P>> {
    using Base = AppController<std::optional<P>>;

public:
    using Presets = NamedMap<P>;
    // A new preset of the name and description, holding what is to be kept.
    using CreatePreset = std::function<P(const QString &name, const QString &description)>;
    // Stores the presets as they are to be; false when they cannot be (the user was told why).
    using StorePresets = std::function<bool(const Presets &presets)>;

    static constexpr int nameMaxLength = 64;
    static constexpr int descriptionMaxLength = 128;

    PresetController(Presets presets, CreatePreset onCreatePreset, StorePresets store,
                     QObject *parent = nullptr)
        : Base(std::nullopt, parent), _presets(std::move(presets)),
          _onCreatePreset(std::move(onCreatePreset)), _store(std::move(store)),
          _nameInput(new UiInputController(
              {.maxLength = nameMaxLength, .validators = {validators::notEmptyValidator}}, this)),
          _descriptionInput(new UiInputController({.maxLength = descriptionMaxLength}, this))
    {
        QObject::connect(_nameInput, &UiInputController::changed, this, [this] { notifyListeners(); });
        QObject::connect(_nameInput->controller(), &UiTextEditingController::textChanged, this, [this] {
            if (_cachedError != hasError())
                notifyListeners();
        });
    }

    const Presets &presets() const { return _presets; }
    const std::optional<P> &selected() const { return this->model(); }
    UiInputController &nameInput() const { return *_nameInput; }
    UiInputController &descriptionInput() const { return *_descriptionInput; }
    // The editor's choice between updating the selected preset and saving a new one.
    StreamSubject<bool> &saveAsNew() { return _saveAsNew; }

    bool hasError() const { return _nameInput->text().isEmpty(); }

    // Takes the map as stored elsewhere meanwhile (another editor of the same presets). A
    // selected preset that has gone is no longer selected, so that no save brings it back.
    void replacePresets(Presets presets)
    {
        _presets = std::move(presets);
        if (selected() && _presets.find(selected()->name) == _presets.end())
            clear();
        else
            notifyListeners();
    }

    // Keeps the map the one of `kind` in what `stored` publishes after each change, whoever made
    // it (the stored presets, which every editor of them follows), until disposed. What this
    // controller stores itself comes back the same and is not taken again.
    template <typename Stored>
    void follow(const Stream<Stored> &stored, Presets Stored::*kind)
    {
        _following = stored.listen([this, kind](const Stored &presets) {
            if (!_storing)
                replacePresets(presets.*kind);
        });
    }

    // Selects the preset (none: no preset) and fills the inputs from it.
    void updateModel(std::optional<P> preset)
    {
        if (this->isDisposed())
            return;
        _nameInput->controller()->setText(preset ? preset->name : QString());
        _descriptionInput->controller()->setText(preset ? preset->description.value_or(QString())
                                                        : QString());
        _saveAsNew.add(false);
        Base::updateModel(std::move(preset));
    }
    void clear() { updateModel(std::nullopt); }
    // Selects the preset stored under `name`; an unknown name changes nothing.
    void load(const QString &name)
    {
        if (const auto found = _presets.find(name); found != _presets.end())
            updateModel(found->second);
    }

    // Stores the inputs' name and description: as `existing` renamed and redescribed in its
    // own place (the selection follows a renamed selected preset), or as a new preset, which
    // becomes the selection. A preset of the same name is replaced. Nothing with an empty name,
    // nor when the store refuses: false then.
    bool saveOrUpdate(std::optional<P> existing = std::nullopt)
    {
        const QString name = _nameInput->text();
        if (name.isEmpty())
            return false;
        const QString description = _descriptionInput->text();
        const P preset =
            existing ? existing->copyWith(name, description) : _onCreatePreset(name, description);
        Presets next = _presets;
        if (existing && existing->name != name && _presets.find(existing->name) != _presets.end())
            next = renamed(existing->name, preset);
        else
            next[preset.name] = preset;
        if (!store(std::move(next)))
            return false;
        if (!existing)
            updateModel(preset);
        else if (selected() && selected()->name == existing->name)
            Base::updateModel(preset);
        return true;
    }

    // Whether a preset other than the selected one and `edited` is stored under the name typed:
    // saving would replace it.
    bool nameTakenByAnother(const std::optional<P> &edited) const
    {
        const QString name = _nameInput->text();
        const auto isOther = [&](const QString &key) {
            return !(selected() && selected()->name == key) && !(edited && edited->name == key);
        };
        return _presets.find(name) != _presets.end() && isOther(name);
    }

    // Removes `preset`, or the selected one without; the selection goes when it was removed.
    void deletePreset(std::optional<P> preset = std::nullopt)
    {
        const std::optional<P> target = preset ? preset : selected();
        if (!target)
            return;
        Presets next = _presets;
        next.erase(target->name);
        if (!store(std::move(next)))
            return;
        if (!preset || (selected() && selected()->name == preset->name))
            clear();
    }

    // Removes the named presets at once; the selection goes unless it is still stored.
    void bunchDelete(const QStringList &names)
    {
        // One pass: erasing by name shifts the rest of the map each time.
        const QSet<QString> going(names.begin(), names.end());
        auto kept =
            _presets | std::views::filter([&](const auto &entry) { return !going.contains(entry.first); });
        Presets next(kept.begin(), kept.end());
        if (!store(std::move(next)))
            return;
        if (!selected() || _presets.find(selected()->name) == _presets.end())
            clear();
    }

    void notifyListeners() override
    {
        _cachedError = hasError();
        Base::notifyListeners();
    }

    void dispose() override
    {
        _following.cancel();
        QObject::disconnect(_nameInput, nullptr, this, nullptr);
        QObject::disconnect(_nameInput->controller(), nullptr, this, nullptr);
        _saveAsNew.close();
        Base::dispose();
    }

private:
    // The map becomes `next` once it is stored; it stays as it was when the store refuses.
    bool store(Presets next)
    {
        const QScopedValueRollback storing(_storing, true);
        if (!_store(next))
            return false;
        _presets = std::move(next);
        return true;
    }

    // The map with `preset` at the place of `oldName`, and no other entry of its name.
    Presets renamed(const QString &oldName, const P &preset) const
    {
        Presets result;
        for (const auto &[key, value] : _presets) {
            if (key == oldName)
                result[preset.name] = preset;
            else if (key != preset.name)
                result[key] = value;
        }
        return result;
    }

    Presets _presets;
    CreatePreset _onCreatePreset;
    StorePresets _store;
    UiInputController *_nameInput;
    UiInputController *_descriptionInput;
    StreamSubject<bool> _saveAsNew{false};
    bool _cachedError = true;
    Subscription _following;
    bool _storing = false;
};
