#include "app/loop/resume_offer.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/loop/player_loop.h"
#include "app/loop/player_media_panel.h"
#include "app/startup/session_keeping.h"
#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "playlist/add_media_rows.h"
#include "playlist/playlist_manager.h"
#include "settings/last_session_restore.h"
#include "settings/previous_session.h"
#include "settings/recent_lists.h"
#include "ui/media_panel/resume_card.h"

namespace {

// Opens the restored row at its saved playhead, stopped. The row's clip is
// not probed yet, so the switch starts it at its first frame; the playhead
// is set after it (the switch keeps it through the media swap).
void ReopenLastSession(PlayerLoop& loop) {
    const LastSessionRestoreResult restored = RestoreLastSession();
    WithdrawResumeOffer();
    if (restored.row < 0) return;
    LoadPlaylistItem(loop, restored.row, true);
    loop.state.current_frame = std::max(restored.playhead, 0);
    loop.state.playing = false;
}

// A recent playlist opens as a dropped playlist file would; one that is
// gone, or is no longer a plain file, is refused with the reason.
void OpenRecentPlaylist(PlayerLoop& loop, const std::string& path) {
    std::string refusal = MediaPathRefusalOf(path) == MediaPathRefusal::None ? "" : "not a regular file";
    std::error_code code;
    if (refusal.empty() && !std::filesystem::is_regular_file(path, code)) refusal = "file not found";
    if (!refusal.empty()) {
        WriteDebugLog("[Session] recent playlist not opened (" + refusal + "): " + path);
        PushToast("The playlist was not opened: " + refusal + ".", ToastColour{1.0f, 0.8f, 0.4f, 1.0f});
        return;
    }
    DropPathsOnWindow(loop, {path}, std::nullopt);
}

ResumeCardFacts CardFactsOf(const PlayerLoop& loop) {
    const RestoreOffer& offer = loop.owner.facts.first_playlist.restore_offer;
    ResumeCardFacts facts;
    facts.summary = offer.summary;
    facts.previous_session_path = PreviousSessionPlaylistPath();
    const auto& recent = CurrentRecentLists().playlists;
    facts.recent_playlists.assign(recent.begin(), recent.end());
    facts.scale = loop.state.ui_scale;
    return facts;
}

}  // namespace

void RunResumeOffer(PlayerLoop& loop) {
    FirstPlaylistResult& first = loop.owner.facts.first_playlist;
    if (first.restore_pending) {
        first.restore_pending = false;
        if (Playlist().size() == 0) ReopenLastSession(loop);
        return;
    }
    if (!ResumeOfferStands()) return;
    if (Playlist().size() != 0 || loop.state.switch_state != 0) {
        WithdrawResumeOffer();
        return;
    }
    const ResumeCardChoice choice = DrawResumeCard(CardFactsOf(loop));
    if (choice.reopen) {
        WriteDebugLog("[Session] reopen chosen on the resume card");
        ReopenLastSession(loop);
    } else if (!choice.recent_playlist.empty()) {
        WithdrawResumeOffer();
        OpenRecentPlaylist(loop, choice.recent_playlist);
    } else if (choice.dismissed) {
        WithdrawResumeOffer();
    }
}
