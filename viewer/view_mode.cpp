/*
 * Holds the view mode in force and decides which modes may be chosen. Stored modes and name
 * lookups pass through KnownMode, which keeps the table indexes in range. CurrentViewAvailability
 * gathers the playlist and interface level into one value, and ViewModeRefusal, ViewModeEntriesFor
 * and ViewModeUnavailable judge a mode from their arguments alone, without reading the mode in
 * force.
 */
#include "viewer/view_mode.h"

#include <atomic>

#include "playback/playlist_rows/playlist_access.h"
#include "settings/interface_state_level.h"

namespace {

// Atomic, so a read from another thread gets a whole value; the relaxed order promises nothing
// about other data written around the store.
std::atomic<int32_t> view_mode{kViewPicture};

// Indexed by the mode constants, so the order here and in the labels must follow them.
constexpr const char* kNames[kViewModeCount] = {"picture", "contact-sheet", "edit", "steps"};
constexpr const char* kLabels[kViewModeCount] = {"Picture", "Contact Sheet", "Edit", "Steps (beta)"};

// Modes 1 to 3 pass unchanged; 0, -1 and 4 all give the picture.
int32_t KnownMode(int32_t mode) { return mode >= 1 && mode <= 3 ? mode : kViewPicture; }

// Rules 3 and 4: what the playlist allows of the edit and the steps views.
std::string PlaylistRefusal(int32_t mode, const ViewAvailability& availability) {
    if (mode != kViewEdit && mode != kViewSteps) return {};
    if (availability.row_count <= 0) return "the playlist is empty";
    if (mode == kViewSteps && !availability.shot_on_screen) return "no shot on screen";
    return {};
}

}  // namespace

int32_t ViewMode() { return view_mode.load(std::memory_order_relaxed); }

void StoreViewMode(int32_t mode) { view_mode.store(KnownMode(mode), std::memory_order_relaxed); }

const char* ViewLayoutName(int32_t mode) { return kNames[KnownMode(mode)]; }

const char* ViewModeLabel(int32_t mode) { return kLabels[KnownMode(mode)]; }

std::string ViewLayoutNamesList() {
    std::string list;
    for (int32_t mode = 0; mode < kViewModeCount; ++mode) {
        if (mode > 0) list += ", ";
        list += kNames[mode];
    }
    return list;
}

bool ParseViewLayoutName(const std::string& name, int32_t& mode, std::string& message) {
    constexpr size_t kLongestName = 32;
    if (name.empty()) {
        message = "layout is empty; expected one of: " + ViewLayoutNamesList();
        return false;
    }
    // Refused before the lookup, so the message gives the length without repeating the text. On
    // this and the other failures `mode` keeps the caller's value.
    if (name.size() > kLongestName) {
        message = "layout is too long (" + std::to_string(name.size()) + " characters, at most " +
                  std::to_string(kLongestName) + ")";
        return false;
    }
    for (int32_t candidate = 0; candidate < kViewModeCount; ++candidate) {
        if (name == kNames[candidate]) {
            mode = candidate;
            return true;
        }
    }
    message = "unknown layout \"" + name + "\"; expected one of: " + ViewLayoutNamesList();
    return false;
}

ViewAvailability CurrentViewAvailability() {
    ViewAvailability availability;
    availability.row_count = PlaylistRowCount();
    const int32_t row = CurrentRowIndex();
    availability.shot_on_screen = row >= 0 && row < availability.row_count;
    availability.essential = IsEssentialInterface();
    // Only the edit entry is set; the other modes keep their default of true.
    availability.offered[kViewEdit] = InterfaceLevel() == kInterfaceComplete;
    return availability;
}

std::string ViewModeRefusal(int32_t mode, const ViewAvailability& availability) {
    mode = KnownMode(mode);
    // An unknown mode has become the picture by now, so it is accepted here too.
    if (mode == kViewPicture || mode == kViewContactSheet) return {};
    if (!availability.offered[mode]) {
        if (mode == kViewEdit && availability.essential) return "a Complete layout: not in Essential";
        return "not in this version of the player";
    }
    return PlaylistRefusal(mode, availability);
}

ViewModeEntries ViewModeEntriesFor(int32_t current_mode, const ViewAvailability& availability) {
    ViewModeEntries entries;
    bool separator_given = false;
    for (int32_t mode = 0; mode < kViewModeCount; ++mode) {
        const bool optional = mode == kViewEdit || mode == kViewSteps;
        if (optional && !availability.offered[mode]) continue;
        ViewModeEntry& entry = entries.rows[entries.count++];
        entry.mode = mode;
        entry.label = kLabels[mode];
        entry.current = mode == current_mode;
        // The current row carries no reason, even when the playlist would refuse that mode now.
        if (!entry.current) entry.reason = PlaylistRefusal(mode, availability);
        // When edit is not offered but steps is, the rows are picture, contact sheet and steps,
        // and the separator falls on steps.
        if (optional && !separator_given) {
            entry.separator_before = true;
            separator_given = true;
        }
    }
    return entries;
}

bool ViewModeUnavailable(int32_t mode, const ViewAvailability& availability) {
    if (mode != kViewEdit && mode != kViewSteps) return false;
    if (!availability.offered[mode]) return true;
    if (mode == kViewEdit) return availability.row_count <= 0;
    // This covers an empty playlist too: with 0 rows no index passes the range check in
    // CurrentViewAvailability, so shot_on_screen is false.
    return !availability.shot_on_screen;
}
