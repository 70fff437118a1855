#pragma once
// A JSON value held by a record without bringing nlohmann/json.hpp into the
// record's header: playlist rows carry the keys a reader did not know, and
// every file that sees a row would otherwise parse the whole JSON library.
// An empty holder is JSON null; copies are deep.
#include <memory>

#include <nlohmann/json_fwd.hpp>

class JsonValue {
public:
    JsonValue();
    JsonValue(const nlohmann::json& value);  // NOLINT: stands in for the value it holds
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    // The value; null when nothing was set or after a move.
    const nlohmann::json& Get() const;
    nlohmann::json& Get();
    const nlohmann::json& operator*() const { return Get(); }
    nlohmann::json& operator*() { return Get(); }
    const nlohmann::json* operator->() const { return &Get(); }
    nlohmann::json* operator->() { return &Get(); }
    operator const nlohmann::json&() const { return Get(); }  // NOLINT: reads like the value

    bool operator==(const JsonValue& other) const;
    bool operator==(const nlohmann::json& other) const;

private:
    std::unique_ptr<nlohmann::json> value_;
};
