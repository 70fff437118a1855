#include "foundation/kept_json_text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

namespace {

using nlohmann::json;

// A value's compact text appended to `out`, written as JsonText writes it
// (ill-formed UTF-8 replaced), without a string of its own.
void AppendJsonText(std::string& out, const json& value) {
    nlohmann::detail::serializer<json> writer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                              json::error_handler_t::replace);
    writer.dump(value, /*pretty_print=*/false, /*ensure_ascii=*/false, /*indent_step=*/0);
}

// One member of an object as it is written: a value of the tree, a kept
// text, or an object that holds kept members of its own.
struct Entry {
    std::string_view key;
    const json* value = nullptr;
    std::string_view text;
    bool holds_kept = false;
};

bool IsPlainKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
}

void AppendKey(std::string& out, std::string_view key) {
    if (IsPlainKey(key)) {
        out += '"';
        out += key;
        out += '"';
    } else {
        AppendJsonText(out, json(std::string(key)));
    }
    out += ':';
}

bool HasKey(const std::vector<Entry>& entries, std::string_view key) {
    return std::any_of(entries.begin(), entries.end(), [key](const Entry& entry) { return entry.key == key; });
}

// `object` (the empty object when it is none) written with the kept members
// named for it (`name`) and, at the top level, the objects those name, in
// ascending byte order of their keys, as the whole object would be written.
void WriteObject(std::string& out, const json& object, std::string_view name,
                 const std::vector<JsonMemberText>& members, bool top) {
    std::vector<Entry> entries;
    for (const JsonMemberText& kept : members) {
        if (kept.object == name && !HasKey(entries, kept.member)) entries.push_back({kept.member, nullptr, kept.text});
        else if (top && !kept.object.empty() && !HasKey(entries, kept.object))
            entries.push_back({kept.object, nullptr, {}, true});
    }
    const std::size_t kept_count = entries.size();
    if (object.is_object()) {
        for (const auto& member : object.get_ref<const json::object_t&>()) {
            const std::string& key = member.first;
            const auto kept_end = entries.begin() + static_cast<std::ptrdiff_t>(kept_count);
            if (std::none_of(entries.begin(), kept_end, [&key](const Entry& entry) { return entry.key == key; }))
                entries.push_back({key, &member.second});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    static const json kEmptyObject = json::object();
    out += '{';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (i > 0) out += ',';
        AppendKey(out, entry.key);
        if (entry.value != nullptr) {
            AppendJsonText(out, *entry.value);
        } else if (entry.holds_kept) {
            const auto inner = object.is_object() ? object.find(entry.key) : object.end();
            WriteObject(out, object.is_object() && inner != object.end() ? *inner : kEmptyObject, entry.key, members,
                        false);
        } else {
            out += entry.text;
        }
    }
    out += '}';
}

}  // namespace

void WriteJsonTextWithMembers(std::string& out, const nlohmann::json& answer,
                              const std::vector<JsonMemberText>& members) {
    std::size_t kept_bytes = 0;
    for (const JsonMemberText& kept : members) kept_bytes += kept.text.size();
    out.clear();
    // The tree's own text is small beside the kept texts; room for it and
    // the newline that ends the answer's line, so the kept texts are copied once.
    out.reserve(kept_bytes + 64 * 1024);
    WriteObject(out, answer, "", members, true);
}

std::vector<std::pair<std::string, std::string>> MemberTexts(const nlohmann::json& value) {
    std::vector<std::pair<std::string, std::string>> members;
    if (!value.is_object()) return members;
    for (const auto& [name, member] : value.items()) members.emplace_back(name, JsonText(member));
    return members;
}

std::string JsonTextWithMembers(const nlohmann::json& answer, const std::vector<JsonMemberText>& members) {
    std::string text;
    WriteJsonTextWithMembers(text, answer, members);
    return text;
}
