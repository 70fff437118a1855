/*
 * Walks the shared list of open panel copies and draws each as an ImGui window. For each copy,
 * placement and focus are set for the coming window, then the window is begun, the body for its
 * panel kind drawn and the window ended, and last a copy closed by its button leaves the list. The
 * modal of an earlier note's picture runs before the copies, and also in full screen, where the
 * copies are skipped.
 */
#include "app/loop/frame/floating_panel_windows.h"
#include "app/shared_state/window_full_screen.h"

#include <string>
#include <vector>

#include <imgui.h>

#include "app/inspector/inspector_player.h"
#include "app/inspector/inspector_window.h"
#include "app/windows/console_panel.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/media_panel/media_panel_window.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/notes/earlier_notes_view.h"
#include "app/session/chat/session_chat_view.h"
#include "app/session/window/session_review_panel.h"
#include "app/session/window/session_window.h"
#include "foundation/debug_log.h"
#include "ui/layout/floating_copies.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/panel_copies.h"
#include "ui/layout/panel_titles.h"
#include "ui/timeline/timeline_panel.h"

namespace {

// A kind without a case here still gets its window, but an empty one: a new kind that can be
// copied needs its body added to this switch.
void DrawCopyContent(PlayerLoop& loop, PanelKind kind, const std::string& title, PlayerContext& timeline) {
    switch (kind) {
        case PanelKind::Console: DrawConsoleCopyContent(loop.console, loop.state, title); break;
        case PanelKind::MediaSession: DrawMediaPanelCopyContent(MediaPanelFrameOf(loop)); break;
        case PanelKind::Timeline: DrawTimelineContent(timeline); break;
        case PanelKind::ContactSheet: ContactSheetTabDrawer(ContactSheetPlayerOf(loop))(); break;
        case PanelKind::Inspector: DrawInspectorContent(InspectorPlayerOf(loop), false); break;
        case PanelKind::ReviewSession: DrawReviewSessionBarCopy(loop.session, loop.state, loop.owner.outlets); break;
        case PanelKind::SessionReview: DrawReviewSessionPanel(loop.session, loop.state); break;
        case PanelKind::Chat: session_ui::DrawChatHost(loop.session, loop.state.ui_scale); break;
        default: break;
    }
}

void PlaceCopyWindow(PanelCopy& copy, float ui_scale) {
    // A pending place is applied once, without a condition, so it overrides any position ImGui
    // remembers. Clearing the flag lets the window be moved and resized afterwards.
    if (copy.place_pending) {
        ImGui::SetNextWindowPos(ImVec2(copy.rect.x, copy.rect.y));
        ImGui::SetNextWindowSize(ImVec2(copy.rect.w, copy.rect.h));
        copy.place_pending = false;
        return;
    }
    const PanelKindInfo& row = PanelKindInfoFor(copy.kind);
    // The default size counts only for a window ImGui has no stored size for. A default width of
    // 400 at a scale of 1.5 gives 600; a scale of zero or less counts as 1.
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    ImGui::SetNextWindowSize(ImVec2(row.default_width * s, row.default_height * s), ImGuiCond_FirstUseEver);
}

// A request names the title a person reads; a modal keeps the focus it has.
void TakeFocusWhenAsked(const std::string& window_name) {
    std::string& front = PanelCopyFrontRequest();
    if (front.empty() || front != VisibleWindowTitle(window_name)) return;
    // The request is used up before the popup check, so one that meets an open popup is dropped
    // and does not take the focus later.
    front.clear();
    if (!ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        ImGui::SetNextWindowFocus();
}

void DrawPanelCopyWindows(PlayerLoop& loop, PlayerContext& timeline) {
    // Every copy sits on the main window, which the picture has in full
    // screen: the copies wait for its end, still listed.
    if (WindowFullScreen().on) return;
    std::vector<PanelCopy>& copies = OpenPanelCopies();
    // A body may open or close copies: the list is read again after each one.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Kind and number are copied out because the body may change the list, after which a
        // reference to the element could dangle.
        const PanelKind kind = copies[i].kind;
        const int32_t number = copies[i].number;
        const std::string title = PanelCopyTitle(kind, number);
        // The short label as the Window menu and the automation name the window.
        const std::string window_name = PanelWindowTitle(title, PanelKindInfoFor(kind).window_name, true);
        PlaceCopyWindow(copies[i], loop.state.ui_scale);
        TakeFocusWhenAsked(window_name);
        bool open = true;
        if (ImGui::Begin(window_name.c_str(), &open, PanelCopyWindowFlags(kind)))
            DrawCopyContent(loop, kind, title, timeline);
        // ImGui wants End after every Begin, even when Begin answers false for a collapsed window
        // and the body is skipped.
        ImGui::End();
        // The copy is looked up by kind and number, not by index, since the body may have moved
        // it. If the body already removed it, nothing is logged and the index stays.
        if (open || !RemovePanelCopy(copies, kind, number)) continue;
        WriteInfoLog("[Window] closed " + title);
        // The next copy has slid into this place, so the index steps back to meet it. At index 0
        // the unsigned value wraps around and the loop's increment brings it back to 0.
        --i;
    }
}

}  // namespace

InspectorPlayer InspectorPlayerOf(PlayerLoop& loop) {
    // The cache and the pool go in as raw pointers that own nothing, so the result must not
    // outlive the loop it was made from.
    return InspectorPlayer{loop.state,
                           loop.facts,
                           loop.clock,
                           loop.session,
                           loop.shown,
                           loop.owner.ram_cache.get(),
                           loop.owner.pool.get(),
                           loop.owner.facts.decode_worker_count};
}

void DrawFloatingPanelWindows(PlayerLoop& loop, PlayerContext& timeline) {
    RunEarlierFullPictureModal();
    DrawPanelCopyWindows(loop, timeline);
}
