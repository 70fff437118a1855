#pragma once
// What the main viewer shows, the view mode: the picture, the contact sheet of
// every shot, the edit (the playlist played as one film) or the steps of a
// shot; its names and labels, and the rules that make a mode available or
// refuse it with a reason.
#include <array>
#include <cstdint>
#include <string>

inline constexpr int32_t kViewPicture = 0;
inline constexpr int32_t kViewContactSheet = 1;
inline constexpr int32_t kViewEdit = 2;
inline constexpr int32_t kViewSteps = 3;
inline constexpr int32_t kViewModeCount = 4;

// The mode in force; the picture at every start (never saved). Only the main
// thread stores it, and only through the paths that then call SwitchViewMode.
int32_t ViewMode();
void StoreViewMode(int32_t mode);

// "picture", "contact-sheet", "edit", "steps"; any value outside 1 to 3 reads
// as the picture.
const char* ViewLayoutName(int32_t mode);
// "Picture", "Contact Sheet", "Edit", "Steps (beta)"; outside 1 to 3, "Picture".
const char* ViewModeLabel(int32_t mode);
// The four names joined by ", ", for the automation's error messages.
std::string ViewLayoutNamesList();
// A layout name as the automation gives it, compared exactly (case matters,
// no trimming): true with its mode, or false with a message that names the
// allowed values. Names of 33 bytes or more are refused as too long.
bool ParseViewLayoutName(const std::string& name, int32_t& mode, std::string& message);

// The inputs of the availability rules.
struct ViewAvailability {
    int32_t row_count = 0;
    bool shot_on_screen = false;  // the current row lies in 0 .. row count - 1
    int32_t reserved = 0;
    std::array<bool, kViewModeCount> offered{true, true, true, true};
    bool essential = false;  // the interface level is Essential

    bool operator==(const ViewAvailability&) const = default;
};

// From the playlist, the current row and the interface level: the edit view is
// offered only at the Complete level.
ViewAvailability CurrentViewAvailability();

// Why the mode cannot be chosen now; empty when it can.
std::string ViewModeRefusal(int32_t mode, const ViewAvailability& availability);

// One row of a view menu.
struct ViewModeEntry {
    int32_t mode = kViewPicture;
    std::string label;
    bool current = false;
    std::string reason;  // empty when the mode can be chosen now
    bool separator_before = false;

    bool operator==(const ViewModeEntry&) const = default;
};

struct ViewModeEntries {
    std::array<ViewModeEntry, kViewModeCount> rows{};
    int32_t count = 0;
};

// The menu rows in the order picture, contact sheet, edit, steps; modes not
// offered are left out; the first of edit and steps carries a separator.
ViewModeEntries ViewModeEntriesFor(int32_t current_mode, const ViewAvailability& availability);

// True when the current mode can no longer be shown: edit or steps not
// offered, edit without rows, steps without a shot on screen.
bool ViewModeUnavailable(int32_t mode, const ViewAvailability& availability);
