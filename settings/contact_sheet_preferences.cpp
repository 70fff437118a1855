/*
 * Reads and writes the contact sheet's settings and card positions as members of one JSON object.
 * Reading is lenient: a setting that is missing or of the wrong kind keeps its current value, and
 * a bad position costs only its own entry. A flag stored beside the positions tells whether they
 * still need a horizontal shift. Trimming is a separate step that needs the names still in use.
 */
#include "settings/contact_sheet_preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"

namespace {

constexpr float kCentringShift = 12.0f;
constexpr double kNarrowestCard = 80.0;
constexpr double kWidestCard = 960.0;

// Gives null for a value that is no object as well, so callers need not test first. The pointer
// leads into the object and lasts only as long as that member does.
const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The kind is tested before the value is taken, because get throws on a mismatch.
template <typename T>
void TakeIf(const nlohmann::json& settings, const char* key, bool (nlohmann::json::*is_kind)() const noexcept,
            T& value) {
    const nlohmann::json* member = Member(settings, key);
    if (member != nullptr && (member->*is_kind)()) value = member->get<T>();
}

// A missing coordinate reads as 0. A wrong kind throws std::runtime_error, which the position
// reader catches; the library's own exceptions do not derive from that type, so the test has to
// come before get.
float CoordinateOf(const std::string& name, const nlohmann::json& point, const char* axis) {
    const nlohmann::json* value = Member(point, axis);
    if (value == nullptr) return 0.0f;
    if (!value->is_number())
        throw std::runtime_error(std::string(kContactSheetPositionsKey) + ": " + axis + " of \"" + name +
                                 "\" must be a number, not " + value->type_name());
    return value->get<float>();
}

}  // namespace

// A width of 40 becomes 80 and one of 2000 becomes 960; a non-finite one is ignored, since
// clamping would let NaN through. For the storyboard mode the sign is tested before the unsigned
// read, where -1 would become a huge number; -1, 2 and 1.0 all keep the current mode.
ContactSheetSettings ReadContactSheetSettings(const nlohmann::json& settings, ContactSheetSettings current) {
    if (const nlohmann::json* width = Member(settings, kContactSheetCardWidthKey);
        width != nullptr && width->is_number() && std::isfinite(width->get<double>()))
        current.card_w = static_cast<float>(std::clamp(width->get<double>(), kNarrowestCard, kWidestCard));
    TakeIf(settings, kContactSheetLabelsKey, &nlohmann::json::is_boolean, current.labels);
    TakeIf(settings, kContactSheetBadgesKey, &nlohmann::json::is_boolean, current.badges);
    TakeIf(settings, kContactSheetStoryboardKey, &nlohmann::json::is_boolean, current.storyboard);
    // Only the two storyboards there are: 0 all clips, 1 the active clip.
    if (const nlohmann::json* mode = Member(settings, kContactSheetStoryboardModeKey);
        mode != nullptr && mode->is_number_integer() && (mode->is_number_unsigned() || mode->get<int64_t>() >= 0) &&
        mode->get<uint64_t>() < 2)
        current.storyboard_mode = static_cast<int32_t>(mode->get<uint64_t>());
    return current;
}

void WriteContactSheetSettings(nlohmann::json& settings, const ContactSheetSettings& contact_sheet) {
    settings[kContactSheetCardWidthKey] = contact_sheet.card_w;
    settings[kContactSheetLabelsKey] = contact_sheet.labels;
    settings[kContactSheetBadgesKey] = contact_sheet.badges;
    settings[kContactSheetStoryboardKey] = contact_sheet.storyboard;
    // Anything but 1 is stored as 0, so the reader accepts what is written.
    settings[kContactSheetStoryboardModeKey] = contact_sheet.storyboard_mode == 1 ? 1 : 0;
}

// Entries are merged into the map: a stored name replaces its position, and names not stored stay.
void ReadContactSheetPositions(const nlohmann::json& settings, ContactSheetCardPositions& positions) {
    const nlohmann::json* stored = Member(settings, kContactSheetPositionsKey);
    if (stored == nullptr) return;
    // A damaged entry is left out alone, with one line naming it: one card's
    // bad place must not cost every other card its own. A member that is no
    // object at all is left out whole. The rest of the configuration is read
    // as usual.
    if (!stored->is_object()) {
        WriteWarningLog("[Settings] left out: " + std::string(kContactSheetPositionsKey) + " must be an object, not " +
                        stored->type_name());
        return;
    }
    // A missing flag, or one that is not a boolean, counts as not centred.
    const nlohmann::json* centred = Member(settings, kContactSheetLayoutCenteredKey);
    const bool layout_centred = centred != nullptr && centred->is_boolean() && centred->get<bool>();
    for (const auto& [name, point] : stored->items()) {
        try {
            if (!point.is_object())
                throw std::runtime_error(std::string(kContactSheetPositionsKey) + ": \"" + name +
                                         "\" must be an object, not " + point.type_name());
            // Both coordinates are read before the map is touched, so a throw leaves no half-read
            // entry.
            ContactSheetPoint position{CoordinateOf(name, point, "x"), CoordinateOf(name, point, "y")};
            // Without the flag an x of 100 becomes 88; y is never shifted.
            if (!layout_centred) position.x -= kCentringShift;
            positions[name] = position;
        } catch (const std::runtime_error& error) {
            WriteWarningLog(std::string("[Settings] left out: ") + error.what());
        }
    }
}

// Names not in use go first, and only until the limit is met, so they survive while there is room.
// If that is not enough, entries go from the end even if in use. With a limit of 2, entries a, b,
// c, d in that order and all but a in use, a goes first, then d.
void TrimContactSheetPositions(ContactSheetCardPositions& positions, const std::set<std::string>& live, size_t limit) {
    for (auto it = positions.begin(); it != positions.end() && positions.size() > limit;)
        it = live.count(it->first) == 0 ? positions.erase(it) : std::next(it);
    while (positions.size() > limit) positions.erase(std::prev(positions.end()));
}

void WriteContactSheetPositions(nlohmann::json& settings, const ContactSheetCardPositions& positions) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, position] : positions) object[name] = {{"x", position.x}, {"y", position.y}};
    // Replaces the whole member, so trimmed names vanish from the settings too.
    settings[kContactSheetPositionsKey] = std::move(object);
    // Must be written together with the positions, or the next read would shift every card by 12
    // again.
    settings[kContactSheetLayoutCenteredKey] = true;
}
