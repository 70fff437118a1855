/*
 * Answers questions about the local seat from the session record and keeps its name, initials and
 * e-mail in step. SetLocalIdentity hands the name to SetLocalDisplayName, so both ways of naming
 * the seat share the same cleaning and fallback.
 */
#include "app/shared_state/session/session_state.h"

#include <filesystem>

#include "foundation/text.h"
#include "foundation/toasts.h"
#include "playlist/current_playlist_file.h"
#include "settings/user_identity.h"

void SessionToast(const std::string& text) { PushToast(text, ToastColour{1.0f, 1.0f, 1.0f, 1.0f}); }

bool SeatFollowsDriver(const SessionState& session) {
    return session.session_active && session.sync_locked &&
           !LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
}

void SetLocalDisplayName(SessionState& session, const std::string& name) {
    session.local.name = SanitizeUtf8(name);
    // Tested after the cleaning, so a name of which nothing remains also becomes "Guest", and the
    // initials below are made from the name as stored.
    if (session.local.name.empty()) session.local.name = "Guest";
    session.local.initials = InitialsOf(session.local.name);
}

void SetLocalIdentity(SessionState& session, const std::string& display_name, const std::string& email) {
    if (!email.empty()) session.local.email = SanitizeUtf8(email);
    SetLocalDisplayName(session, display_name.empty() ? session.local.name : display_name);
}

bool LocalSeatHosts(const SessionState& session) {
    return session.runs_session_server || !session.local.host_token.empty();
}

std::string CurrentSessionName(const SessionState& session) {
    if (session.session_active && !session.local.session_id.empty())
        for (const SessionListEntry& entry : session.session_list)
            if (entry.session_id == session.local.session_id) {
                if (!entry.title.empty()) return entry.title;
                // The first entry with this id settles the search; if its title is empty, the
                // playlist's name is used.
                break;
            }
    const std::string playlist = CurrentPlaylistFile();
    // Only the last extension goes: "/shots/reel.v2.json" gives "reel.v2".
    return playlist.empty() ? std::string() : std::filesystem::path(playlist).stem().string();
}
