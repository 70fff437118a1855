#include "app/picture_colour/clip_colour_facts.h"

#include <utility>

#include "colour/input_space_guess.h"
#include "colour/track_input_space_choice.h"
#include "media/decode/clip_records/decode_records.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

// What decoding learned of the picture's own colour: the name it stores and
// whether its metadata gave a built-in space. Asked every tick for both
// tracks, so the record is read again only when the store or the path moved.
void AddPictureColourFacts(ClipColourFacts& facts) {
    struct Memo {
        std::string path;
        int64_t changes = -1;
        std::string stored_name;
        bool metadata_known = false;
    };
    static Memo memos[2];  // main thread: the last two clips asked about
    DOVRANE_MAIN_THREAD_STATIC(memos);
    static int next = 0;
    DOVRANE_MAIN_THREAD_STATIC(next);
    const int64_t changes = ClipRecords().ChangeCount();
    Memo* memo = nullptr;
    for (Memo& kept : memos)
        if (kept.path == facts.path && kept.changes == changes) memo = &kept;
    if (memo == nullptr) {
        memo = &memos[next];
        next = 1 - next;
        *memo = Memo{facts.path, changes};
        DecodeOptions record;
        if (!facts.path.empty() && ClipRecords().Get(facts.path, record)) {
            memo->stored_name = StoredInputSpaceName(record.metadata);
            memo->metadata_known = InputSpaceFromMetadata(record.metadata) >= 0;
        }
    }
    facts.stored_name = memo->stored_name;
    facts.metadata_known = memo->metadata_known;
}

// What the row on screen (track A) is settled from, read in place: rows
// change only on the main thread. Nothing without a row.
std::optional<ClipColourFacts> RowColourFacts(int32_t row, const std::string& path, int32_t builtin) {
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return std::nullopt;
    const PlaylistItem& item = std::as_const(Playlist()).at(static_cast<uint64_t>(row));
    ClipColourFacts facts{item.input_space_name, item.input_space_name_for, item.color_space_user_set, builtin, path};
    AddPictureColourFacts(facts);
    return facts;
}

ClipColourFacts TrackBColourFacts(const std::string& path, int32_t builtin) {
    const TrackBInputSpaceKeep& keep = TrackBInputSpace();
    const bool same_clip = keep.path == path;
    ClipColourFacts facts{same_clip ? keep.choice.name : std::string(),
                          keep.choice.builtin,
                          same_clip && keep.hand_set,
                          builtin,
                          path,
                          keep.choice.source};
    AddPictureColourFacts(facts);
    return facts;
}
