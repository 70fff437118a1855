#include "app/notes/decision_keys.h"

#include <string>

#include "app/shared_state/session/session_state.h"
#include "app/notes/earlier_notes_view.h"
#include "app/notes/shots_to_review.h"
#include "app/session/session_decision_rights.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "foundation/main_loop_wake.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "settings/interface_state_level.h"
#include "ui/command_pressed.h"
#include "ui/command_triggers.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"
#include "viewer/viewer_notice.h"

namespace {

struct DecisionKey {
    int32_t command;
    int32_t status;
};
// In the order they are looked at.
constexpr DecisionKey kDecisionKeys[] = {
    {91, 2},  // "Mark Not Approved, Then Next Shot"
    {92, 0},  // "Mark Pending, Then Next Shot"
    {93, 1},  // "Mark Approved, Then Next Shot"
};

// The first decision key that fires this frame, or null.
const DecisionKey* FiredDecisionKey() {
    for (const DecisionKey& key : kDecisionKeys)
        if (IsCommandPressed(key.command, false)) return &key;
    return nullptr;
}

}  // namespace

void HandleReviewShortcuts(const SessionState& session, const std::function<void(int32_t)>& load_row) {
    if (InterfaceLevel() != kInterfaceEssential && IsCommandPressed(kCommandEditView, false))
        NotifyViewRefused(kViewEdit);
    const DecisionKey* key = FiredDecisionKey();  // never while the interface has the keyboard
    if (key == nullptr) return;
    if (HostsOnlineReview(session)) {
        if (const std::string refusal = HostDecisionKeyRefusal(session); !refusal.empty()) {
            ShowViewerNotice(refusal);
            return;
        }
    }
    if (DecisionKeysBlocked() || PicturePreviewOpen()) return;
    const int32_t row = CurrentRowOnScreen();
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
    SetRowDecision(Playlist(), row, key->status);  // a guest that may decide sends it to the host instead
    const int32_t next = NextShotRow();
    if (next >= 0 && next != row) load_row(next);
    RequestMainLoopWake(WakeReason::Input);
}
