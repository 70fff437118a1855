#pragma once
// The Preferences window in the running player: each frame it captures the
// live settings, lets the window edit the copy, applies it at once and writes
// the settings file at most every half second while editing, and on close (a
// change still held when the player closes goes out with the close's own save).
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class RAMCache;
struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;
struct PreferencesModel;

// What the Preferences and Watermark Settings windows draw from this frame:
// shortcut labels, memory and cache figures, GPU statuses, the tracker, the
// identity in use. Only reads. Main thread.
PreferencesModel BuildPreferencesModel(const MainLoopState& state, const ClipFacts& clip,
                                       const DisplayedFramesState& shown, RAMCache* ram_cache);
// The Ruffle exporter the pages name. Looking for it stats the configured
// path, the tools folder and every folder on PATH, too slow for every frame:
// it is looked for again when the configured path changes, and otherwise at
// most every 2 s, so a program installed while the window is open still shows.
struct KeptFlashExporter {
    static constexpr double kLookAgainSeconds = 2.0;
    std::string configured;
    double looked_at = -1.0;  // never looked
    std::string found;
};
// The exporter `look` found for `configured`, looked for again only when due.
const std::string& FoundFlashExporter(KeptFlashExporter& kept, const std::string& configured, double now,
                                      const std::function<std::string(const std::string&)>& look);
// The tier the proxy selector shows: Smart RAM-Fit (4) at the Essential level.
int32_t PreferencesShownProxyTier(int32_t chosen, bool essential_level);
// The note beside "Check for updates" when the switch keeps checks off; else empty.
std::string UpdateChecksOffNote(const char* switch_text);

// Opens the window; `section` 0..10 opens it at that page with an empty search
// (-1 keeps the page last shown).
void OpenPreferencesWindow(int32_t section);

bool PreferencesWindowOpen();
// Interface frame.
void DrawPreferencesWindow(MainLoopState& state, const ClipFacts& clip, const DisplayedFramesState& shown,
                           RAMCache* ram_cache);

// The window as last drawn, for a script's listing ("{}" while closed).
std::string PreferencesWindowJson();
// "name_field" and "email_field": the identity's fields as [x0, y0, x1, y1]
// while the window is open and drew them in this or the last two frames, else null.
nlohmann::json PreferencesIdentityFieldsJson();
