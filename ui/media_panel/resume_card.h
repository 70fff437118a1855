#pragma once
// The card an empty viewer shows while the last session is offered back:
// "Reopen" (or Enter) brings the whole session back, or one of the recent
// playlists opens instead; a click beside the card or another key puts it away.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The two lines the card says about the offered session.
struct ResumeSummaryTexts {
    bool has_resume = false;
    std::string title;   // "Resume: " and the playlist's or the first shot's name
    std::string detail;  // "4 shots (a, b, c...), closed 5 min ago"
};

// The name of a path without its folders and its last extension; with
// `both_separators` a backslash separates folders too. A name whose only dot
// is its first character keeps it.
std::string FileStemOf(const std::string& path, bool both_separators);

// The summary of a saved session (its "playlist" rows and "playlist_path"),
// `when` telling when it was saved (may be empty).
ResumeSummaryTexts ResumeSummary(const nlohmann::json& session, const std::string& when, bool both_separators);

struct ResumeCardFacts {
    ResumeSummaryTexts summary;
    std::vector<std::string> recent_playlists;  // newest first
    std::string previous_session_path;          // labelled "Previous session" among them
    float scale = 1.0f;
    // The screen height under the empty viewer's wordmark and hint: the card
    // sits below it, so it covers neither. 0 when none is drawn.
    float below = 0.0f;
};

struct ResumeCardChoice {
    bool reopen = false;
    bool dismissed = false;       // a click beside the card or another key put it away
    std::string recent_playlist;  // the playlist picked on the card, else empty
};

// Draws the card over the middle of the current window (the viewer).
ResumeCardChoice DrawResumeCard(const ResumeCardFacts& facts);
