#pragma once
// What the start-up decided, kept for the loop and the close.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/media_panel/resume_card.h"

enum class StartupOpen : int32_t { Nothing = 0, LaunchFiles = 1, Restore = 2, OfferReopen = 3 };

// What the reopen prompt shows of the last session.
struct RestoreOffer {
    int32_t shot_count = 0;      // entries of its "playlist" that name a path
    std::string closed_label;    // "closed 5 min ago" and the like; empty without a saved time
    ResumeSummaryTexts summary;  // what the resume card says about it
};

struct FirstPlaylistResult {
    StartupOpen choice = StartupOpen::Nothing;
    // The launch files as opened: absolute, one path per picture sequence.
    std::vector<std::string> opened_paths;
    bool last_session_set_aside = false;
    std::vector<std::string> missing;  // launch files that do not exist: reported, not added
    std::vector<std::string> refused;  // playlist or edit files that could not be opened
    bool first_row_loaded = false;
    // Restore: the paths to reopen in the loop; offer: the prompt is pending.
    bool restore_pending = false;
    bool restore_offer_pending = false;
    RestoreOffer restore_offer;  // filled when the offer is pending
};

// What the start-up decided, read by the loop and the close.
struct StartupFacts {
    std::vector<std::string> launch_files;  // distinct, in order
    FirstPlaylistResult first_playlist;
    // A launch with files plays once its first clip is on screen (when
    // start_playback_on_open); the media switch starts playback for it.
    bool play_after_switch = false;
    bool audio_device_open = false;
    int32_t decode_worker_count = 0;
    bool singleshot_child = false;
    bool fullscreen_test = false;
    bool automation_port_given = false;
    std::string review_dir;
    bool crash_report_offered = false;
};
