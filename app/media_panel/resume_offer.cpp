/*
 * Decides, once an interface frame, whether the viewer shows a restore in progress, the resume
 * card or neither. RunResumeOffer is the way in: it steps a running restore first, then serves a
 * reopen asked for at start-up, then draws the card and acts on the choice. A restore spans many
 * frames, so it is kept in a function static that ReopenLastSession fills and StepRowByRowRestore
 * advances and empties. The overlay is drawn into the current ImGui window, so that window must be
 * open when the step runs.
 */
#include "app/media_panel/resume_offer.h"

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/startup_facts.h"
#include "app/media_panel/player_media_panel.h"
#include "app/media_panel/player_media_panel.h"
#include "app/launch/resume_offer_standing.h"
#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "platform/main_thread.h"
#include "playlist/add_media_rows.h"
#include "playlist/playlist_manager.h"
#include "settings/last_session_object.h"
#include "settings/last_session_restore.h"
#include "settings/last_session_restore_hooks.h"
#include "settings/last_session_restore_progressive.h"
#include "foundation/main_loop_wake.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "settings/previous_session.h"
#include "settings/recent_lists.h"
#include "ui/media_panel/resume_card.h"

namespace {

// The last session comes back one row a frame, so the window answers while
// a long playlist is added; its row opens at its saved playhead, stopped,
// once every row is in. The row's clip is not probed yet, so the switch
// starts it at its first frame; the playhead is set after it.
struct RowByRowRestore {
    // Null while no restore is running, which is how the step knows it has nothing to do.
    std::unique_ptr<ProgressiveSessionRestore> restore;
    // ImGui time at the start, from which the overlay's elapsed seconds are counted.
    double started = 0.0;
};

RowByRowRestore& Restoring() {
    static RowByRowRestore restoring;
    DOVRANE_MAIN_THREAD_STATIC(restoring);
    return restoring;
}

void ReopenLastSession() {
    // The offer ends before the first row is added, so the card does not come back once the
    // restore is over.
    WithdrawResumeOffer();
    RowByRowRestore& restoring = Restoring();
    restoring.restore =
        std::make_unique<ProgressiveSessionRestore>(LastSessionObject(), CurrentLastSessionRestoreHooks());
    restoring.restore->Begin();
    restoring.started = ImGui::GetTime();
}

void DrawRestoringOverlay(float progress, double seconds, float scale) {
    const std::string caption = RestoringSessionCaption(seconds);
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 text = ImGui::CalcTextSize("Restoring session...");
    const float width = std::max(text.x + 40.0f * scale, 260.0f * scale), height = text.y + 40.0f * scale;
    // Centres the box in the current window: in a 1000 wide window a 260 wide box starts 370 from
    // its left edge.
    const ImVec2 at(window.x + (size.x - width) * 0.5f, window.y + (size.y - height) * 0.5f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColor(kThemeRaisedSurface, 235), 6.0f * scale);
    list->AddText(ImVec2(at.x + 20.0f * scale, at.y + 10.0f * scale), ThemeColor(kThemeText, 255), caption.c_str());
    const float bar_y = at.y + height - 14.0f * scale;
    // The bar keeps 20 scaled units free on both sides. At scale 1 and the 260 minimum width it is
    // 220 wide, and a progress of 0.5 fills 110 of it.
    const float bar_w = width - 40.0f * scale;
    list->AddRectFilled(ImVec2(at.x + 20.0f * scale, bar_y), ImVec2(at.x + 20.0f * scale + bar_w, bar_y + 4.0f * scale),
                        ThemeColor(kThemeSeparator, 255), 2.0f * scale);
    list->AddRectFilled(ImVec2(at.x + 20.0f * scale, bar_y),
                        ImVec2(at.x + 20.0f * scale + bar_w * std::clamp(progress, 0.0f, 1.0f), bar_y + 4.0f * scale),
                        ThemeColor(kThemeAccent, 255), 2.0f * scale);
}

// True while rows are still being added.
bool StepRowByRowRestore(const MediaPanelPlayer& player) {
    RowByRowRestore& restoring = Restoring();
    if (!restoring.restore) return false;
    if (restoring.restore->AddNext()) {
        // Asks for another frame, since the next row is added only when this runs again; a loop
        // waiting for input would otherwise leave the restore standing.
        RequestAnimation("session-restore");
        DrawRestoringOverlay(restoring.restore->Progress(), ImGui::GetTime() - restoring.started,
                             player.state.ui_scale);
        return true;
    }
    const LastSessionRestoreResult restored = restoring.restore->Finish();
    // Emptied once the result has been taken out, so the next frame does not step a finished
    // restore.
    restoring.restore.reset();
    // What came back is what was kept: nothing to save yet.
    if (const LastSessionRestoreHooks& hooks = CurrentLastSessionRestoreHooks(); hooks.mark_journal_clean)
        hooks.mark_journal_clean();
    // A negative row means there is no row to open, so the player's frame and play state are left
    // as they are.
    if (restored.row < 0) return false;
    player.reload_row(restored.row);
    // A negative saved playhead opens at frame 0.
    player.state.current_frame = std::max(restored.playhead, 0);
    player.state.playing = false;
    return false;
}

}  // namespace

namespace {

// A recent playlist opens as a dropped playlist file would; one that is
// gone, or is no longer a plain file, is refused with the reason.
void OpenRecentPlaylist(const MediaPanelPlayer& player, const std::string& path) {
    // The path itself is judged first, and the disk is asked only if it passes. The error code
    // overload does not throw, so a failed query also ends as "file not found".
    std::string refusal = MediaPathRefusalOf(path) == MediaPathRefusal::None ? "" : "not a regular file";
    std::error_code code;
    if (refusal.empty() && !std::filesystem::is_regular_file(path, code)) refusal = "file not found";
    if (!refusal.empty()) {
        WriteWarningLog("[Session] recent playlist not opened (" + refusal + "): " + path);
        PushToast("The playlist was not opened: " + refusal + ".", ToastColour{1.0f, 0.8f, 0.4f, 1.0f});
        return;
    }
    // No point is named, so the drop falls back on what the window reports.
    DropPathsOnWindow(player, {path}, std::nullopt);
}

ResumeCardFacts CardFactsOf(const RestoreOffer& offer, float scale) {
    ResumeCardFacts facts;
    facts.summary = offer.summary;
    facts.previous_session_path = PreviousSessionPlaylistPath();
    const auto& recent = CurrentRecentLists().playlists;
    facts.recent_playlists.assign(recent.begin(), recent.end());
    facts.scale = scale;
    return facts;
}

}  // namespace

void RunResumeOffer(const MediaPanelPlayer& player, FirstPlaylistResult& first, float below) {
    // While rows are being added nothing else may run: the playlist is already filling, and the
    // checks below would act on a half restored session.
    if (StepRowByRowRestore(player)) return;
    if (first.restore_pending) {
        // Cleared before the playlist is looked at, so the request is used up even when rows are
        // already there and the restore is skipped.
        first.restore_pending = false;
        if (Playlist().size() == 0) ReopenLastSession();
        return;
    }
    if (!ResumeOfferStands()) return;
    // Media that arrived another way, or a row switch under way, ends the offer for good rather
    // than hiding the card for a while.
    if (Playlist().size() != 0 || player.state.switch_state != 0) {
        WithdrawResumeOffer();
        return;
    }
    ResumeCardFacts facts = CardFactsOf(first.restore_offer, player.state.ui_scale);
    facts.below = below;
    const ResumeCardChoice choice = DrawResumeCard(facts);
    if (choice.reopen) {
        WriteInfoLog("[Session] reopen chosen on the resume card");
        ReopenLastSession();
    } else if (!choice.recent_playlist.empty()) {
        // Withdrawn before the open is tried, so a refused playlist does not bring the card back.
        WithdrawResumeOffer();
        OpenRecentPlaylist(player, choice.recent_playlist);
    } else if (choice.dismissed) {
        WithdrawResumeOffer();
    }
}
