#pragma once
// The "Session Review" panel: the session this seat is in as a standing
// panel rather than the bar's pop-ups: its id and link, whether it is
// connected, hosting or joining, the pilot's clips missing here and the
// people in the room. Drawn into the current window (the panel and its
// copies). Main thread only.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct MainLoopState;
struct SessionState;

// One line of the people list as the panel shows it.
struct SessionReviewRow {
    std::string name, initials;
    bool pilot = false;
    bool following = true;
};
std::vector<SessionReviewRow> SessionReviewRows(const SessionState& session);

// The content of "Session Review" inside the current window.
void DrawReviewSessionPanel(SessionState& session, MainLoopState& state);

// "status" › "session_review": what the panel last showed, null unless drawn lately.
nlohmann::json SessionReviewPanelJson();
