#pragma once

#include "util/json/json.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <utility>

// A document of one family's own record type (the settings document its firmware gave) that
// the device record carries without knowing the type: the family's adapter sets it and alone
// reads it back as that type; everyone else sees its JSON form. Immutable once made, and
// shared: the copies of a record hold the same document, one pointer wide, and a new reading
// replaces it whole. Its count of holders is atomic, so copies on other threads may hold it.
class FamilyDocument {
public:
    FamilyDocument() = default;

    template <JsonWritableRecord T>
    static FamilyDocument holding(T document)
    {
        return FamilyDocument(new Held<T>(std::move(document)));
    }

    explicit operator bool() const { return _held; }
    // The document as the family's record type; none when absent or of another type.
    template <typename T>
    const T *as() const
    {
        const auto *held = dynamic_cast<const Held<T> *>(_held.data());
        return held ? &held->document : nullptr;
    }
    // The document's own JSON form; null when absent.
    Json toJson() const { return _held ? _held->toJson() : Json(nullptr); }
    void reset() { _held.reset(); }

private:
    struct Holder : QSharedData {
        virtual ~Holder() = default;
        virtual Json toJson() const = 0;
    };
    template <typename T>
    struct Held final : Holder {
        explicit Held(T document) : document(std::move(document)) { }
        Json toJson() const override { return document.toJson(); }
        const T document;
    };

    explicit FamilyDocument(const Holder *held) : _held(held) { }

    QExplicitlySharedDataPointer<const Holder> _held;
};

static_assert(sizeof(FamilyDocument) == sizeof(void *), "a device record pays one pointer for its document");

// Written as its JSON form: null when absent.
inline void to_json(Json &json, const FamilyDocument &document)
{
    json = document.toJson();
}
