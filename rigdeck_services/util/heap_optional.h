#pragma once

#include "util/json/json.h"

#include <memory>
#include <optional>
#include <utility>

// An optional value that lives on the heap: a record kept by the hundred thousand that seldom
// holds a large member pays one pointer for it instead of the member's whole size. A value
// like std::optional (a copy copies the value) with the part of its interface that records use.
template <typename T>
class HeapOptional {
public:
    HeapOptional() = default;
    HeapOptional(std::nullopt_t) { }
    HeapOptional(T value) : _value(std::make_unique<T>(std::move(value))) { }
    HeapOptional(std::optional<T> value)
    {
        if (value)
            _value = std::make_unique<T>(std::move(*value));
    }
    HeapOptional(const HeapOptional &other)
        : _value(other._value ? std::make_unique<T>(*other._value) : nullptr)
    { }
    HeapOptional(HeapOptional &&) noexcept = default;
    HeapOptional &operator=(const HeapOptional &other)
    {
        if (this != &other)
            _value = other._value ? std::make_unique<T>(*other._value) : nullptr;
        return *this;
    }
    HeapOptional &operator=(HeapOptional &&) noexcept = default;

    bool has_value() const { return _value != nullptr; }
    explicit operator bool() const { return has_value(); }
    T &operator*() { return *_value; }
    const T &operator*() const { return *_value; }
    T *operator->() { return _value.get(); }
    const T *operator->() const { return _value.get(); }
    void reset() { _value.reset(); }

    friend bool operator==(const HeapOptional &value, std::nullopt_t) { return !value; }

private:
    std::unique_ptr<T> _value;
};

// Written as the std::optional of the same value is: null when absent.
template <typename T>
void to_json(Json &json, const HeapOptional<T> &value)
{
    json = value ? Json(*value) : Json(nullptr);
}
