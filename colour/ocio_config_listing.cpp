/*
 * Answers questions about a loaded configuration from its stored names alone, by linear searches
 * in listing order, so the first match wins. ResolveColorSpaceAt links a configuration space to a
 * built-in index; ConfigSpaceOfBuiltin runs that link backwards, and FindGradeJoinSpace builds on
 * it to choose where the grade meets the configuration. Spaces whose names fail IsValidNameText
 * are skipped throughout these lookups.
 */
#include "colour/ocio_config_listing.h"

#include "colour/ocio_builtin_twins.h"
#include "foundation/name_checks.h"

namespace {

// Both constants are compared with the results of ResolveColorSpaceAt, so they must stay equal to
// the indices the twin table gives these spaces.
constexpr int32_t kLinearAcescgTwin = 0;
constexpr int32_t kAces2065Twin = 2;

// Bytes outside A-Z pass through unchanged, which keeps UTF-8 names intact.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// The built-in colour space that the listing's space at `i` stands for: the
// one resolved when the configuration was opened when every space was, else
// found now; -1 for a position outside the list or an unusable name.
int32_t ResolveColorSpaceAt(const OcioConfigListing& listing, std::size_t i) {
    if (i >= listing.colour_spaces.size() || !IsValidNameText(listing.colour_spaces[i])) return -1;
    // A twin list of any other length is ignored as a whole, since its entries could not be
    // matched to positions.
    if (listing.builtin_twins.size() == listing.colour_spaces.size()) return listing.builtin_twins[i];
    static const std::vector<std::string> kNone;
    return BuiltinTwinOfOcioSpace(listing.colour_spaces[i], i < listing.aliases.size() ? listing.aliases[i] : kNone);
}

int32_t OcioConfigListing::ViewCount() const {
    std::size_t count = 0;
    for (const Display& display : displays) count += display.views.size();
    return static_cast<int32_t>(count);
}

bool OcioConfigListing::HasDisplayView(const std::string& display, const std::string& view) const {
    for (const Display& d : displays) {
        if (d.name != display) continue;
        for (const std::string& v : d.views)
            if (v == view) return true;
        // The first display of that name settles the answer; a later one with the same name is not
        // searched.
        return false;
    }
    return false;
}

bool OcioConfigListing::HasLook(const std::string& look) const {
    for (const std::string& l : looks)
        if (l == look) return true;
    return false;
}

std::string CountWithNoun(uint64_t count, const std::string& singular, const std::string& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string OcioConfigCountsText(const OcioConfigListing& listing) {
    std::string text = CountWithNoun(listing.colour_spaces.size(), "color space", "color spaces") + ", " +
                       CountWithNoun(listing.displays.size(), "display", "displays") + ", " +
                       CountWithNoun(static_cast<std::size_t>(listing.ViewCount()), "view", "views");
    if (!listing.looks.empty()) text += ", " + CountWithNoun(listing.looks.size(), "look", "looks");
    return text;
}

OcioViewChoice ValidOcioViewChoice(const OcioConfigListing& listing, const OcioViewChoice& asked) {
    OcioViewChoice valid;
    // Display and view are taken as a pair or replaced as a pair, so an asked display is never
    // joined with the default view.
    if (IsValidNameText(asked.display) && IsValidNameText(asked.view) &&
        listing.HasDisplayView(asked.display, asked.view)) {
        valid.display = asked.display;
        valid.view = asked.view;
    } else if (listing.HasDisplayView(listing.default_display, listing.default_view)) {
        valid.display = listing.default_display;
        valid.view = listing.default_view;
    }
    // Checked apart from the pair: a listed look survives the fall back to the default display,
    // but is dropped when no display was found.
    if (!valid.display.empty() && IsValidNameText(asked.look) && listing.HasLook(asked.look)) valid.look = asked.look;
    return valid;
}

std::string OcioViewChoiceText(const OcioViewChoice& choice) {
    if (choice.display.empty()) return {};
    std::string text = choice.display + " / " + choice.view;
    if (!choice.look.empty()) text += " + " + choice.look;
    return text;
}

int32_t FindConfigColorSpace(const OcioConfigListing& listing, const std::string& name) {
    if (name.empty()) return -1;
    const std::string wanted = LowerAscii(name);
    const std::size_t count = listing.colour_spaces.size();
    // Names get a full pass before any alias, so an alias of space 0 cannot hide space 3 that
    // really bears the name.
    for (std::size_t i = 0; i < count; ++i)
        if (IsValidNameText(listing.colour_spaces[i]) && LowerAscii(listing.colour_spaces[i]) == wanted)
            return static_cast<int32_t>(i);
    // The second bound covers a listing with fewer alias lists than colour spaces.
    for (std::size_t i = 0; i < count && i < listing.aliases.size(); ++i) {
        if (!IsValidNameText(listing.colour_spaces[i])) continue;
        for (const std::string& alias : listing.aliases[i])
            if (LowerAscii(alias) == wanted) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string ConfigSpaceOfBuiltin(const OcioConfigListing& listing, int32_t builtin_index) {
    // -1 is also the "no twin" result, so without this test asking for -1 would return the first
    // space that has no twin.
    if (builtin_index < 0) return {};
    for (std::size_t i = 0; i < listing.colour_spaces.size(); ++i)
        if (IsValidNameText(listing.colour_spaces[i]) && ResolveColorSpaceAt(listing, i) == builtin_index)
            return listing.colour_spaces[i];
    return {};
}

GradeJoinSpace FindGradeJoinSpace(const OcioConfigListing& listing) {
    const std::string acescg = ConfigSpaceOfBuiltin(listing, kLinearAcescgTwin);
    if (!acescg.empty()) return {acescg, false};
    // Only the first "aces_interchange" entry counts. If its space is unusable or not listed, the
    // search moves on to a space with the ACES2065-1 twin.
    for (const auto& [role, space] : listing.roles) {
        if (role != "aces_interchange") continue;
        if (IsValidNameText(space) && FindConfigColorSpace(listing, space) >= 0) return {space, true};
        break;
    }
    const std::string aces2065 = ConfigSpaceOfBuiltin(listing, kAces2065Twin);
    if (!aces2065.empty()) return {aces2065, true};
    return {};
}
