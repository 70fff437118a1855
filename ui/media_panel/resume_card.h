#pragma once
// The card an empty viewer shows while the last session is offered back:
// "Reopen" brings the whole session back, or one of the recent playlists
// opens instead.
#include <cstdint>
#include <string>
#include <vector>

struct ResumeCardFacts {
    int32_t shot_count = 0;         // shots of the last session
    std::string closed_label;       // "closed 5 min ago"; empty when unknown
    std::vector<std::string> recent_playlists;  // newest first
    float scale = 1.0f;
};

struct ResumeCardChoice {
    bool reopen = false;
    std::string recent_playlist;  // the playlist picked on the card, else empty
};

// The one-line summary of the offered session: "3 shots, closed 5 min ago".
std::string ResumeCardSummary(int32_t shot_count, const std::string& closed_label);

// Draws the card in the middle of the current window (the viewer).
ResumeCardChoice DrawResumeCard(const ResumeCardFacts& facts);
