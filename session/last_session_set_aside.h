#pragma once
// Before a save replaces the last session in the settings file with the rows
// now on screen, the session that was only offered (never restored) is kept as
// the previous-session playlist, so that building a new playlist never loses it.
#include <cstddef>
#include <functional>
#include <string>

// What the decision needs of the start screen, the playlist and the
// previous-session file; their owners fill it in at start. Empty members read
// as "no offer", "no rows", "no path" and "nothing to do".
struct LastSessionSetAsideHooks {
    std::function<bool()> resume_offer_present;
    std::function<void()> withdraw_resume_offer;
    std::function<std::size_t()> row_count;
    std::function<std::string()> open_playlist_path;
    std::function<std::string()> previous_session_path;
    // Writes the last session as the previous-session playlist.
    std::function<void()> set_aside_last_session;
};

void SetLastSessionSetAsideHooks(LastSessionSetAsideHooks hooks);

// While the resume offer stands and the playlist has rows: withdraws the offer
// and sets the last session aside, unless the open playlist file is the
// previous-session playlist itself (its rows already are that session), which
// is logged. With an empty playlist the offer stays.
void CheckLastSessionAside();

// Every tick and before a save: launch files that made a new playlist over
// the last session set it aside once the playlist has rows.
void SetPreviousSessionAsideOnceRowsCame();
