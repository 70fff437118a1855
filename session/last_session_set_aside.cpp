/*
 * Decides when the last session must be set aside, asking the rest of the program through hooks
 * that are looked up at each call. CheckLastSessionAside first settles a set-aside still due from
 * launch, then deals with a standing resume offer. Both paths run on the main thread, which owns
 * the hooks.
 */
#include "session/last_session_set_aside.h"

#include <utility>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "platform/path_rules.h"
#include "settings/last_session_object.h"
#include "settings/previous_session_set_aside.h"

namespace {

LastSessionSetAsideHooks& Hooks() {
    static LastSessionSetAsideHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

// Two empty paths do not match, so rows without a playlist file still get the last session set
// aside.
bool SamePlaylistFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    return NormalizePathLexically(a, kPathKeysFoldCase) == NormalizePathLexically(b, kPathKeysFoldCase);
}

}  // namespace

void SetLastSessionSetAsideHooks(LastSessionSetAsideHooks hooks) { Hooks() = std::move(hooks); }

void SetPreviousSessionAsideOnceRowsCame() {
    // Checked first because this runs every tick; the hooks are not called when nothing is due.
    if (!PreviousSessionDue()) return;
    const LastSessionSetAsideHooks& hooks = Hooks();
    const std::size_t rows = hooks.row_count ? hooks.row_count() : 0;
    const std::string open_path = hooks.open_playlist_path ? hooks.open_playlist_path() : std::string();
    SetPreviousSessionAsideIfDue(LastSessionObject(), rows, open_path);
}

void CheckLastSessionAside() {
    SetPreviousSessionAsideOnceRowsCame();
    const LastSessionSetAsideHooks& hooks = Hooks();
    const bool offer_present = hooks.resume_offer_present && hooks.resume_offer_present();
    const std::size_t rows = hooks.row_count ? hooks.row_count() : 0;
    if (!offer_present || rows == 0) return;

    // Withdrawn before the paths are compared, so the offer goes in both outcomes.
    if (hooks.withdraw_resume_offer) hooks.withdraw_resume_offer();
    const std::string open_path = hooks.open_playlist_path ? hooks.open_playlist_path() : std::string();
    const std::string previous_path = hooks.previous_session_path ? hooks.previous_session_path() : std::string();
    if (SamePlaylistFile(open_path, previous_path)) {
        WriteInfoLog("[Session] the rows come from " + open_path + " itself: it is left as it is");
        return;
    }
    if (hooks.set_aside_last_session) hooks.set_aside_last_session();
}
