#pragma once
// An ordered map from text keys with a lookup that answers null instead of
// inserting or throwing.
#include <map>
#include <string>
#include <string_view>

template <typename Value>
class NameMap {
public:
    std::map<std::string, Value, std::less<>>& Items() { return items_; }
    const std::map<std::string, Value, std::less<>>& Items() const { return items_; }

    // The value stored under exactly `key`, or null.
    Value* Find(std::string_view key) {
        if (items_.empty()) return nullptr;
        const auto found = items_.find(key);
        return found == items_.end() ? nullptr : &found->second;
    }
    const Value* Find(std::string_view key) const {
        if (items_.empty()) return nullptr;
        const auto found = items_.find(key);
        return found == items_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Value, std::less<>> items_;
};
