#pragma once

#include "app_dto/change_pool_pattern_enum.h"
#include "app_infrastructure/app_controller.h"
#include "dto/miner/common/miner_pool.h"
#include "models/tasks/types/pool_change.h"
#include "screens/common/controllers/styleable_text.h"
#include "theme/ui_theme.h"
#include "ui_components/input/ui_input_controller.h"

#include <QWidget> // the inputs' focus nodes point at widgets
#include <optional>

// One pool slot of the pool change dialog: the URL, worker and password inputs, the texts they
// started with, and whether URL and worker are given together (checked when an input is left
// or submitted, and again on every change while a message shows). It notifies on every text
// change and every (re)validation. Texts compare exactly, untrimmed.
class SinglePoolChangeController : public AppChangeNotifier {
    Q_OBJECT

public:
    ~SinglePoolChangeController() override;

    const UiThemePtr &theme() const { return _theme; }
    int index() const { return _index; }
    UiInputController &urlController() const { return *_url; }
    UiInputController &workerController() const { return *_worker; }
    UiInputController &passwordController() const { return *_password; }
    const MinerPool &initial() const { return _initial; }
    const std::optional<QString> &validationMessage() const { return _validationMessage; }

    // "validation.url_or_worker_empty" when exactly one of the trimmed URL and worker is empty.
    void validate();

    bool isUrlChanged() const { return _url->text() != _initial.url; }
    bool isWorkerChanged() const { return _worker->text() != _initial.worker; }
    bool isPasswordChanged() const { return _password->text() != _initial.password; }
    // Whether the slot offers a reset (else a clear).
    virtual bool hasChanges() const;
    bool isCleared() const;
    virtual PoolChange createPoolChange() const = 0;

    // The three inputs back to their first texts, or empty.
    void reset();
    void clear();
    // The placeholder in place of the input's cursor or selection, the cursor after it; appended
    // where the user left no cursor.
    void insertPattern(UiInputController &input, ChangePoolPatternEnum member);

    // The URL's placeholders are accented while the URL is as it was, the worker's while the
    // worker is not.
    UiTextStyle urlStyleGetter() const;
    UiTextStyle workerStyleGetter() const;
    UiTextSpan urlSpans(const QString &text) const;
    UiTextSpan workerSpans(const QString &text) const;

protected:
    SinglePoolChangeController(UiThemePtr theme, int index, MinerPool initial, QObject *parent);

private:
    void setTexts(const MinerPool &texts);

    UiThemePtr _theme;
    int _index;
    MinerPool _initial;
    UiInputController *_url;
    UiInputController *_worker;
    UiInputController *_password;
    std::optional<QString> _validationMessage;
};

// A slot of devices: it starts from the (first) device's pool, and sends only what differs.
class EditSinglePoolController : public SinglePoolChangeController {
public:
    EditSinglePoolController(UiThemePtr theme, int index, std::optional<MinerPool> pool,
                             QObject *parent = nullptr);

    // The fields that differ from the start; nothing at all for a slot without URL and worker,
    // which keeps each device's pool as it is.
    PoolChange createPoolChange() const override;
};

// A slot of a pool preset: it starts from the preset's entry, and stores its texts as they stand.
class EditPresetSinglePoolController : public SinglePoolChangeController {
public:
    EditPresetSinglePoolController(UiThemePtr theme, int index, std::optional<PoolChange> entry,
                                   QObject *parent = nullptr);

    // Only against an entry the preset had.
    bool hasChanges() const override;
    PoolChange createPoolChange() const override;

private:
    std::optional<PoolChange> _entry;
};
