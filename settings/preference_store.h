#pragma once
// The live preferences: one process-wide value per preference, each at its
// static default until the settings file is read. The main thread owns them;
// a preference that worker threads read is kept in an atomic member. Those the
// Preferences window shows are the shared ShownPreferences; the members here
// are the ones it does not show.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/atomic_preference.h"
#include "settings/contact_sheet_preferences.h"
#include "settings/ocio_preferences.h"
#include "settings/onion_skin.h"
#include "settings/shown_preferences.h"

struct LivePreferences : ShownPreferences {
    // The program version that wrote the file as loaded; empty when absent.
    // The release notes compare it with the running version.
    std::string saved_by_version;
    // Frame counters show timecode.
    bool display_in_timecode = false;
    // The "Lock In/Out" option: in and out points locked.
    bool lock_in_out = false;

    // ---- Start and updates ----
    std::string update_ignored_version;

    // ---- Playback and frames ----
    bool align_start_frames = true;

    // ---- Watermark, laser and paint ----
    OnionSkinSettings onion_skin;
    // The paint tools and their presets, kept as the file gave them until the
    // paint tools read them.
    nlohmann::json paint_tools;
    float laser_size = 4.0f;
    AtomicPreference<bool> laser_sound{false};
    std::array<float, 4> laser_color{1.0f, 77.0f / 255.0f, 77.0f / 255.0f, 1.0f};  // red, green, blue, alpha

    // ---- Decoding, caches and display ----
    bool ram_limit_chosen = false;
    bool dont_wait_incomplete_shots = false;
    OcioConfigChoice ocio_config;
    OcioViewChoice ocio_view;

    // ---- Interface, notifications and panels ----
    std::string notes_export_dir;
    // The studio's OpenID Connect server for the enterprise sign-in; empty for none.
    std::string enterprise_sso_issuer;
    std::string enterprise_sso_client_id;
    AtomicPreference<uint32_t> dismissed_notices{0};  // bits of DismissedNoticeNames
    bool timeline_close_notice_seen = false;
    bool timeline_pinned = false;
    // The timeline is visible. Presentation mode hides it at drawing time and
    // leaves this alone, so a save during it writes the user's own choice.
    bool timeline_shown = true;
    bool left_panel_pinned = false;
    bool right_panel_pinned = false;
    bool top_bar_pinned = false;
    ContactSheetCardPositions contact_sheet_positions;
    bool contact_sheet_reflow_grid = false;
    ContactSheetSettings contact_sheet;
};

LivePreferences& Preferences();
