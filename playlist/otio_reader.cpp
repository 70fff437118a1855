/*
 * Collects media paths from a parsed OTIO document by visiting its objects and arrays and
 * recognising clips by their schema text, wherever they are nested. OtioMediaPaths drives the
 * walk, drops skipped items with all they contain, and asks ActiveMediaReference for the media of
 * each clip. Members are looked up through MemberOf and type-checked before use, so an unexpected
 * shape is passed over. The pointers handed around lead into the caller's document, which must
 * outlive them.
 */
#include "playlist/otio_reader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/file_url.h"
#include "playlist/csv_playlist_reader.h"

namespace {

const nlohmann::json* MemberOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool IsClip(const nlohmann::json& object) {
    const std::string schema = OtioSchemaOf(object);
    // A substring match, so the version suffix does not matter: "Clip.1" and "Clip.2" both count.
    return schema.size() >= 4 && schema.find("Clip") != std::string::npos;
}

void AppendClipPath(const nlohmann::json& clip, std::vector<std::string>& paths) {
    const nlohmann::json* reference = ActiveMediaReference(clip);
    if (reference == nullptr) return;
    const nlohmann::json* url = MemberOf(*reference, "target_url");
    if (url == nullptr || !url->is_string()) return;
    paths.push_back(TextAsUtf8(FileUrlToPath(url->get_ref<const std::string&>())));
}

}  // namespace

std::string OtioSchemaOf(const nlohmann::json& object) {
    for (const char* key : {"OTIO_SCHEMA", "schema_name"}) {
        const nlohmann::json* value = MemberOf(object, key);
        if (value != nullptr && value->is_string()) return value->get<std::string>();
    }
    return {};
}

bool IsSkippedOtioItem(const nlohmann::json& value) {
    const nlohmann::json* enabled = MemberOf(value, "enabled");
    // Only a boolean false disables an item; a missing member, null or 0 leaves it enabled.
    if (enabled != nullptr && enabled->is_boolean() && !enabled->get<bool>()) return true;
    const nlohmann::json* kind = MemberOf(value, "kind");
    return kind != nullptr && kind->is_string() && kind->get_ref<const std::string&>() == "Audio" &&
           OtioSchemaOf(value).find("Track") != std::string::npos;
}

const nlohmann::json* ActiveMediaReference(const nlohmann::json& clip) {
    const nlohmann::json* single = MemberOf(clip, "media_reference");
    // A null or otherwise non-object "media_reference" falls through to the keyed references
    // below.
    if (single != nullptr && single->is_object()) return single;
    const nlohmann::json* many = MemberOf(clip, "media_references");
    if (many == nullptr || !many->is_object()) return nullptr;
    const nlohmann::json* key = MemberOf(clip, "active_media_reference_key");
    const std::string name = key != nullptr && key->is_string() ? key->get<std::string>() : "DEFAULT_MEDIA";
    const nlohmann::json* chosen = MemberOf(*many, name.c_str());
    // A key that names no entry gives null; no other entry is tried in its place.
    return chosen != nullptr && chosen->is_object() ? chosen : nullptr;
}

std::vector<std::string> OtioMediaPaths(const nlohmann::json& root) {
    std::vector<std::string> paths;
    std::vector<const nlohmann::json*> stack{&root};
    while (!stack.empty()) {
        const nlohmann::json& value = *stack.back();
        stack.pop_back();
        if (value.is_object()) {
            // Nothing of the item has been pushed yet, so this drops its whole subtree.
            if (IsSkippedOtioItem(value)) continue;
            if (IsClip(value)) AppendClipPath(value, paths);
        } else if (!value.is_array()) {
            // Needed for the walk to end: the JSON library iterates a number, string or boolean as
            // one element, itself, which would be pushed again forever.
            continue;
        }
        // Pushed last to first, so the first member or element is visited next.
        const std::size_t before = stack.size();
        for (const nlohmann::json& child : value) stack.push_back(&child);
        // Only the new children are reversed: [x] with children a, b, c becomes [x, c, b, a], so a
        // is popped first and x waits until they are done.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(before), stack.end());
    }
    return paths;
}
