#include "foundation/kept_json_text.h"

#include <algorithm>
#include <deque>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

namespace {

// An answer's text as pieces written one after another: the kept texts are
// copied once, into the answer itself.
using Pieces = std::vector<std::string_view>;

struct Member {
    std::string key;  // as written, quoted
    Pieces value;
};

// The members of `object` with the kept ones named for it (`name`) and the
// `nested` objects added, in ascending byte order of their keys, as the whole
// object would be written. `arena` owns the texts written here.
Pieces ObjectPieces(nlohmann::json object, std::string_view name, const std::vector<JsonMemberText>& members,
                    std::vector<Member> nested, std::deque<std::string>& arena) {
    if (!object.is_object()) object = nlohmann::json::object();
    std::vector<Member> written = std::move(nested);
    for (const JsonMemberText& kept : members) {
        if (kept.object != name) continue;
        object.erase(std::string(kept.member));
        written.push_back({JsonText(nlohmann::json(std::string(kept.member))), {kept.text}});
    }
    for (const auto& [key, value] : object.items())
        written.push_back({JsonText(nlohmann::json(key)), {arena.emplace_back(JsonText(value))}});
    std::sort(written.begin(), written.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
    Pieces pieces{"{"};
    for (const Member& member : written) {
        if (pieces.size() > 1) pieces.push_back(",");
        pieces.push_back(arena.emplace_back(member.key + ":"));
        pieces.insert(pieces.end(), member.value.begin(), member.value.end());
    }
    pieces.push_back("}");
    return pieces;
}

}  // namespace

std::string JsonTextWithMembers(nlohmann::json answer, const std::vector<JsonMemberText>& members) {
    std::deque<std::string> arena;
    std::vector<Member> objects;
    for (const JsonMemberText& kept : members) {
        if (kept.object.empty()) continue;
        const std::string name(kept.object);
        const std::string key = JsonText(nlohmann::json(name));
        if (std::any_of(objects.begin(), objects.end(), [&key](const Member& done) { return done.key == key; }))
            continue;
        nlohmann::json inner = answer.contains(name) ? std::move(answer[name]) : nlohmann::json::object();
        answer.erase(name);
        objects.push_back({key, ObjectPieces(std::move(inner), kept.object, members, {}, arena)});
    }
    const Pieces pieces = ObjectPieces(std::move(answer), "", members, std::move(objects), arena);
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size + 1);  // room for the newline that ends the answer's line
    for (const std::string_view piece : pieces) text += piece;
    return text;
}
