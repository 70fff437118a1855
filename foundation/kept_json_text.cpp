#include "foundation/kept_json_text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

namespace {

// The members of `object` written one by one with the kept ones among them,
// all in ascending byte order of their keys, as the whole object would be.
std::string ObjectTextWith(nlohmann::json object, std::string_view name, const std::vector<JsonMemberText>& members) {
    if (!object.is_object()) object = nlohmann::json::object();
    std::vector<std::pair<std::string, std::string>> written;
    std::vector<std::pair<std::string, std::string_view>> parts;
    for (const JsonMemberText& kept : members)
        if (kept.object == name) {
            object.erase(std::string(kept.member));
            parts.emplace_back(JsonText(nlohmann::json(std::string(kept.member))), kept.text);
        }
    written.reserve(object.size());
    for (const auto& [key, value] : object.items()) written.emplace_back(JsonText(nlohmann::json(key)), JsonText(value));
    for (const auto& [key, text] : written) parts.emplace_back(key, text);
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t size = 2;
    for (const auto& [key, text] : parts) size += key.size() + text.size() + 2;
    std::string out;
    out.reserve(size);
    out += '{';
    for (const auto& [key, text] : parts) {
        if (out.size() > 1) out += ',';
        out += key;
        out += ':';
        out += text;
    }
    out += '}';
    return out;
}

}  // namespace

std::string JsonTextWithMembers(nlohmann::json answer, const std::vector<JsonMemberText>& members) {
    std::vector<std::pair<std::string, std::string>> objects;
    for (const JsonMemberText& kept : members) {
        if (kept.object.empty()) continue;
        const std::string name(kept.object);
        bool seen = false;
        for (const auto& [done, text] : objects) seen = seen || done == name;
        if (seen) continue;
        nlohmann::json inner = answer.contains(name) ? std::move(answer[name]) : nlohmann::json::object();
        answer.erase(name);
        objects.emplace_back(name, ObjectTextWith(std::move(inner), kept.object, members));
    }
    std::vector<JsonMemberText> top;
    for (const JsonMemberText& kept : members)
        if (kept.object.empty()) top.push_back(kept);
    for (const auto& [name, text] : objects) top.push_back(JsonMemberText{"", name, text});
    return ObjectTextWith(std::move(answer), "", top);
}
