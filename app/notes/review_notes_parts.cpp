// The record of what the Review Notes tab drew last, one for all its pieces,
// and the row check they share.
#include "app/notes/review_notes_parts.h"

#include <cstdint>

#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"

namespace review_notes {

LastNotesView& Last() {
    static LastNotesView last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    return last;
}

}  // namespace review_notes
