/*
 * Holds the texts of one pool slot while they are edited and turns them into a PoolChange. Edits
 * and finished inputs lead to changed(), directly or through validate(), so a listener can read
 * the new state from the getters. The base keeps the texts, start values and message; the
 * subclasses differ in where the start values come from and in what createPoolChange() writes:
 * differences for device slots, everything for preset slots.
 */
#include "screens/common/controllers/single_pool_change_controller.h"

#include "app_infrastructure/localization/translator.h"
#include "models/miner/variable_builder.h"

// The inputs read _initial, not the parameter, which has been moved from by then. This works
// because _initial is declared before them.
SinglePoolChangeController::SinglePoolChangeController(UiThemePtr theme, int index, MinerPool initial,
                                                       QObject *parent)
    : AppChangeNotifier(parent), _theme(std::move(theme)), _index(index), _initial(std::move(initial)),
      _url(new UiInputController({.text = _initial.url}, this)),
      _worker(new UiInputController({.text = _initial.worker}, this)),
      _password(new UiInputController({.isPassword = true, .text = _initial.password}, this))
{
    for (UiInputController *input : {_url, _worker, _password}) {
        connect(input, &UiInputController::changed, this, &SinglePoolChangeController::validate);
        // A message shown goes as soon as the texts are mended, not only when the input is left.
        connect(input->controller(), &UiTextEditingController::textChanged, this, [this] {
            // validate() emits changed() itself, so each branch notifies once.
            if (_validationMessage)
                validate();
            else
                emit changed();
        });
    }
}

SinglePoolChangeController::~SinglePoolChangeController()
{
    // The inputs are children, deleted only later by the base class, so their signals are cut off
    // before this class's members go.
    for (UiInputController *input : {_url, _worker, _password}) {
        disconnect(input, nullptr, this, nullptr);
        disconnect(input->controller(), nullptr, this, nullptr);
    }
}

void SinglePoolChangeController::validate()
{
    // Blanks count as empty here: a URL with a worker of two spaces gives the message, while both
    // blank or both filled give none. The password plays no part.
    const bool urlEmpty = _url->text().trimmed().isEmpty();
    const bool workerEmpty = _worker->text().trimmed().isEmpty();
    _validationMessage = urlEmpty != workerEmpty
                             ? std::optional(i18n::tr(QStringLiteral("validation.url_or_worker_empty")))
                             : std::nullopt;
    emit changed();
}

bool SinglePoolChangeController::hasChanges() const
{
    return isUrlChanged() || isWorkerChanged() || isPasswordChanged();
}

// Untrimmed, unlike validate(): a slot holding a single space is not cleared.
bool SinglePoolChangeController::isCleared() const
{
    return _url->text().isEmpty() && _worker->text().isEmpty() && _password->text().isEmpty();
}

void SinglePoolChangeController::setTexts(const MinerPool &texts)
{
    _url->controller()->setText(texts.url);
    _worker->controller()->setText(texts.worker);
    _password->controller()->setText(texts.password);
    // The texts go in one by one, so URL and worker may disagree on the way; this call judges the
    // finished set.
    validate();
}

void SinglePoolChangeController::reset()
{
    setTexts(_initial);
}

void SinglePoolChangeController::clear()
{
    setTexts({});
}

void SinglePoolChangeController::insertPattern(UiInputController &input, ChangePoolPatternEnum member)
{
    UiTextEditingController &editing = *input.controller();
    const QString token = change_pool_pattern::token(member);
    QString text = editing.text();
    const UiTextSelection range =
        editing.selection().value_or(UiTextSelection{int(text.size()), int(text.size())});
    // A selection may run backwards, hence the smaller end and the absolute length. In "abcdef",
    // with a selection from 5 to 2 and a token of 4 characters, start is 2, 3 characters go and
    // the cursor lands at 6. The fallback range is empty and lies at the text's end, so nothing is
    // removed.
    const int start = std::min(range.start, range.end);
    text.replace(start, std::abs(range.end - range.start), token);
    const int after = start + int(token.size());
    editing.setText(text, UiTextSelection{after, after});
    input.validate();
    validate();
}

UiTextStyle SinglePoolChangeController::urlStyleGetter() const
{
    const UiColorScheme &scheme = _theme->colorScheme();
    return {.color = isUrlChanged() ? scheme.text().secondary() : scheme.accent().main};
}

UiTextStyle SinglePoolChangeController::workerStyleGetter() const
{
    const UiColorScheme &scheme = _theme->colorScheme();
    return {.color = isWorkerChanged() ? scheme.accent().main : scheme.text().secondary()};
}

// The getter runs while the spans are built, so the captured pointer is not used after the call.
UiTextSpan SinglePoolChangeController::urlSpans(const QString &text) const
{
    return styleable_text::buildTextSpan(
        text, {{VariableBuilder::urlVariablesExpression(), [this] { return urlStyleGetter(); }}});
}

UiTextSpan SinglePoolChangeController::workerSpans(const QString &text) const
{
    return styleable_text::buildTextSpan(
        text, {{VariableBuilder::workerVariablesExpression(), [this] { return workerStyleGetter(); }}});
}

EditSinglePoolController::EditSinglePoolController(UiThemePtr theme, int index, std::optional<MinerPool> pool,
                                                   QObject *parent)
    : SinglePoolChangeController(std::move(theme), index, pool.value_or(MinerPool{}), parent)
{ }

PoolChange EditSinglePoolController::createPoolChange() const
{
    PoolChange change{.poolIndex = index()};
    // The change then carries the index alone; a password typed into such a slot is left out too.
    if (urlController().text().trimmed().isEmpty() && workerController().text().trimmed().isEmpty())
        return change;
    // An emptied input gives an empty text, not an unset one: with only the password emptied, pass
    // is "" while url and worker stay unset.
    const auto ifChanged = [](bool changed, const UiInputController &input) {
        return changed ? std::optional(input.text()) : std::nullopt;
    };
    change.url = ifChanged(isUrlChanged(), urlController());
    change.worker = ifChanged(isWorkerChanged(), workerController());
    change.pass = ifChanged(isPasswordChanged(), passwordController());
    return change;
}

namespace {

MinerPool textsOf(const std::optional<PoolChange> &entry)
{
    if (!entry)
        return {};
    return {entry->url.value_or(QString()), entry->worker.value_or(QString()),
            entry->pass.value_or(QString())};
}

} // namespace

// textsOf() reads the entry before it is moved, as the base is initialised ahead of _entry.
EditPresetSinglePoolController::EditPresetSinglePoolController(UiThemePtr theme, int index,
                                                               std::optional<PoolChange> entry,
                                                               QObject *parent)
    : SinglePoolChangeController(std::move(theme), index, textsOf(entry), parent), _entry(std::move(entry))
{ }

bool EditPresetSinglePoolController::hasChanges() const
{
    return _entry && SinglePoolChangeController::hasChanges();
}

// Each field is set, even when empty, so one that the entry had left unset comes back as "".
PoolChange EditPresetSinglePoolController::createPoolChange() const
{
    return {.poolIndex = index(),
            .url = urlController().text(),
            .worker = workerController().text(),
            .pass = passwordController().text()};
}
