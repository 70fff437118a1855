/*
 * Restores kept notes through the playlist, logs each row that got some back and shows one notice.
 */
#include "app/loop/kept_notes_return.h"

#include <string>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "playlist/playlist_manager.h"
#include "playlist/relink_texts.h"
#include "viewer/viewer_notice.h"

void ReturnKeptNotes() {
    const std::vector<KeptNotesSummary> restored = Playlist().RestoreKeptNotes();
    for (const KeptNotesSummary& summary : restored) {
        WriteDebugLog("[Notes] " + KeptNotesText(summary.notes, summary.drawings) + " restored for " +
                      SanitizeUtf8(summary.shot) + " (" + SanitizeUtf8(summary.path) + ")");
    }
    if (restored.empty()) return;
    // Safe to read after the empty check; the notice names just the first row, while the log has
    // them all.
    const KeptNotesSummary& first = restored.front();
    ShowViewerNotice(KeptNotesText(first.notes, first.drawings) + " restored for " + first.shot);
}
