#pragma once
// The player's "views" inside the layout text: which optional windows are
// switched on and which panel copies are open. They are a section of their
// own ("[DovraneReview][Views]") written and read through a settings handler
// of the interface library, so every layout text (a saved layout file,
// "imgui.ini") carries them and loading it shows the same windows again.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/layout/panel_table.h"

namespace saved_layout {

enum class View : int32_t {
    ContactSheet = 0,
    SessionReview,
    Chat,
    Console,
    VersionBoard,
    MediaSessionOff,
    InspectorOff,
};
inline constexpr int32_t kViewCount = 7;

struct SavedViews {
    // -1 unset, 0 off, 1 on, in View order.
    std::array<int32_t, kViewCount> views = {-1, -1, -1, -1, -1, -1, -1};
    bool copies_listed = false;  // read from a section: the copy list stands
    std::vector<std::pair<PanelKind, int32_t>> copies;
    bool operator==(const SavedViews&) const = default;
};

// The keys of the section, in View order.
const std::array<const char*, kViewCount>& ViewKeys();

inline constexpr char kViewsHeader[] = "[DovraneReview][Views]";

// The section's text: the header, a line per known view, a line per copy,
// an empty line.
std::string ViewsSectionText(const SavedViews& views);

// One line of the section; malformed lines change nothing.
void ParseViewsLine(SavedViews& views, const std::string& line);

// Reads the section of `text` into `views` (reset when the header is first
// met); false when the text has no section.
bool ParseViewsSection(const std::string& text, SavedViews& views);

struct Hooks {
    std::function<SavedViews()> capture;
    std::function<void(const SavedViews&)> apply;
};

// The section text of what the capture hook gives; empty without the hook.
std::string LoadViews();

// Hands `views` to the apply hook, as loading a layout text does; false
// without the hook.
bool ApplyViews(const SavedViews& views);

}  // namespace saved_layout

// `text` without its views section, then `section` on a line of its own.
std::string ReplaceViewsSection(const std::string& text, const std::string& section);

// Keeps the two hooks and registers the settings handler with the current
// interface context (once). Right after the context is created.
void InstallSavedViewsHooks(std::function<saved_layout::SavedViews()> capture,
                            std::function<void(const saved_layout::SavedViews&)> apply);
