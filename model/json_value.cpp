/*
 * Holds a JSON value behind a pointer, with a missing pointer standing for null. Reads and
 * comparisons go through Get, so callers never meet the missing pointer.
 */
#include "model/json_value.h"

#include <nlohmann/json.hpp>

namespace {

// One null shared by all empty holders; it lives until the program ends, so references to it stay
// valid.
const nlohmann::json& NullJson() {
    static const nlohmann::json null_value;
    return null_value;
}

}  // namespace

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const nlohmann::json& value)
    : value_(value.is_null() ? nullptr : std::make_unique<nlohmann::json>(value)) {}
JsonValue::JsonValue(const JsonValue& other) : JsonValue(other.Get()) {}
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<nlohmann::json>(*other.value_) : nullptr;
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;

const nlohmann::json& JsonValue::Get() const { return value_ ? *value_ : NullJson(); }

// Allocates a null on first use because the caller may write through the reference.
nlohmann::json& JsonValue::Get() {
    if (!value_) value_ = std::make_unique<nlohmann::json>();
    return *value_;
}

// An empty holder therefore equals one holding an allocated null.
bool JsonValue::operator==(const JsonValue& other) const { return Get() == other.Get(); }

bool JsonValue::operator==(const nlohmann::json& other) const { return Get() == other; }
