/*
 * Keeps dictated text as drafts per shot until a user edits, discards or validates them, and
 * remembers which frame was on screen at which time. New text is cleaned and stored by
 * DraftList::Add; ValidateDraft moves it into the note of the shot's first playlist row and
 * removes the draft. Separately, RecordShownFrame fills a time-ordered ring that ShownFrameAt
 * searches, so a moment of speech can be matched to a frame. The drafts are main-thread data
 * without a lock, while the ring has its own mutex and playlist rows are read under RowMutex.
 */
#include "dictation/dictated_drafts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/note_commit.h"

namespace {

struct ShownEntry {
    int64_t time = 0;
    int32_t row = -1;
    int32_t media_frame = 0;
    int32_t shown_frame = 0;
};

// `next` is the slot to write and `count` the filled slots, at most 4096. Times never decrease
// from oldest to newest, which the binary search in ShownFrameAt relies on. The mutex guards all
// the other fields.
struct ShownHistory {
    std::mutex mutex;
    std::array<ShownEntry, 4096> ring{};
    size_t next = 0;
    size_t count = 0;
    int64_t generation = -1;
};

ShownHistory& History() {
    static ShownHistory history;
    DOVRANE_MAIN_THREAD_STATIC(history);
    return history;
}

// Decodes one UTF-8 code point of clean text (SanitizeUtf8 made it valid).
uint32_t CodePointAt(const std::string& text, size_t at, size_t& length) {
    // The lead byte gives the length and the high bits, and following bytes add six bits each: C2
    // B7 gives (2 << 6) | 0x37 = 0xB7.
    const auto c = static_cast<unsigned char>(text[at]);
    length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    length = std::min(length, text.size() - at);
    uint32_t point = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return point;
}

// Covers control characters, the no-break space, zero-width characters, direction marks and the
// byte order mark. Invisible characters therefore separate words like a space does.
bool IsBlank(uint32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202F) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Several rows may hold the same path; the lowest one stands for the shot, and -1 means it is in
// no row. Takes RowMutex itself, so callers here do not hold it.
int32_t FirstRowOf(const std::string& shot) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    for (uint64_t row = 0; row < playlist.size(); ++row)
        if (playlist.at(row).path == shot) return static_cast<int32_t>(row);
    return -1;
}

// A state other than accepted or discarded reads as "proposed".
const char* StateWord(int32_t state) {
    return state == kDraftAccepted ? "accepted" : state == kDraftDiscarded ? "discarded" : "proposed";
}

// Erasing the map entry destroys its DraftList, so iterators and draft pointers for this shot must
// not be used after this call.
void DropShotIfEmpty(const std::string& shot) {
    const auto found = DraftsByShot().find(shot);
    if (found != DraftsByShot().end() && found->second.drafts.empty()) DraftsByShot().erase(found);
}

}  // namespace

// Keyed by the clip path, the same string FirstRowOf compares with the rows.
std::map<std::string, DraftList>& DraftsByShot() {
    static std::map<std::string, DraftList> drafts;
    DOVRANE_MAIN_THREAD_STATIC(drafts);
    return drafts;
}

size_t TotalDraftCount() {
    size_t total = 0;
    for (const auto& [shot, list] : DraftsByShot()) total += list.drafts.size();
    return total;
}

DraftCounters& TheDraftCounters() {
    static DraftCounters counters;
    DOVRANE_MAIN_THREAD_STATIC(counters);
    return counters;
}

// A space is written only when a visible character follows, so blanks at both ends vanish and runs
// shrink to one: "  a \n b " becomes "a b". An empty result means there is nothing worth keeping.
std::string CleanDictatedText(const std::string& raw) {
    const std::string text = SanitizeUtf8(raw);
    std::string out;
    bool blank_before = false;
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        const uint32_t point = CodePointAt(text, at, length);
        if (IsBlank(point)) {
            blank_before = true;
        } else {
            if (blank_before && !out.empty()) out += ' ';
            blank_before = false;
            out.append(text, at, length);
        }
        at += length;
    }
    // Text that is wholly one bracketed remark, such as "[music]", counts as no speech. "[a] b
    // [c]" is kept, because brackets remain inside the outer pair.
    if (out.size() > 1 && ((out.front() == '[' && out.back() == ']') || (out.front() == '(' && out.back() == ')')) &&
        out.substr(1, out.size() - 2).find_first_of("[]()") == std::string::npos)
        return "";
    // The limit counts bytes, so the cut goes back to the last whole code point that fits; a plain
    // resize could split a character.
    if (out.size() > kDraftTextLimit) {
        size_t cut = 0;
        for (size_t at = 0; at < out.size();) {
            size_t length = 1;
            CodePointAt(out, at, length);
            if (at + length > kDraftTextLimit) break;
            at += length;
            cut = at;
        }
        out.resize(cut);
        while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    return out;
}

// Ids are unique only within one shot's list. Drafts starting at 1500 ms get d1500, then d1500-2,
// then d1500-3.
std::string MakeDraftId(const DraftList& list, int64_t start_unix_ms) {
    const std::string base = "d" + std::to_string(std::max<int64_t>(start_unix_ms, 0));
    std::string id = base;
    for (int n = 2;; ++n) {
        const bool taken = std::any_of(list.drafts.begin(), list.drafts.end(),
                                       [&](const DictatedDraft& draft) { return draft.id == id; });
        if (!taken) return id;
        id = base + "-" + std::to_string(n);
    }
}

// Returns the new id, or an empty string with nothing stored when an argument is refused or the
// shot is full. Adding may move the vector's storage, so pointers from Find do not outlive it.
std::string DraftList::Add(int32_t media_frame, int32_t shown_frame, int64_t start_unix_ms, const std::string& text,
                           const std::string& language, const std::string& engine) {
    DictatedDraft draft;
    draft.text = CleanDictatedText(text);
    if (draft.text.empty() || media_frame < 0 || shown_frame < 0 || start_unix_ms < 0) return "";
    if (engine.size() > 64 || std::any_of(engine.begin(), engine.end(), [](char c) { return c < 32 || c > 126; }))
        return "";
    // Only drafts still proposed count towards the limit.
    const auto proposed =
        std::count_if(drafts.begin(), drafts.end(), [](const DictatedDraft& d) { return d.state == kDraftProposed; });
    if (static_cast<size_t>(proposed) >= kDraftsPerShot) return "";
    draft.id = MakeDraftId(*this, start_unix_ms);
    // An unsuitable language is dropped without refusing the draft: "en" is kept, "en-US" is
    // stored as empty.
    const bool letters = language.size() >= 2 && language.size() <= 8 &&
                         std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    draft.language = letters ? language : "";
    draft.media_frame = media_frame;
    draft.shown_frame = shown_frame;
    draft.start_unix_ms = start_unix_ms;
    draft.engine = engine;
    drafts.push_back(draft);
    return draft.id;
}

// The pointer holds only until the list is next added to or erased from.
DictatedDraft* DraftList::Find(const std::string& id) {
    for (DictatedDraft& draft : drafts)
        if (draft.id == id) return &draft;
    return nullptr;
}

std::string AppendDraftToNote(const std::string& note, const std::string& text) {
    // The draft starts on its own line, and a note already ending in a newline gets no second one.
    if (note.empty()) return text;
    return note + (note.back() == '\n' ? "" : "\n") + text;
}

std::string DraftLabel(const DictatedDraft& draft) {
    std::string label = "AI draft \xc2\xb7 frame " + std::to_string(draft.shown_frame);
    if (!draft.language.empty()) label += " \xc2\xb7 " + draft.language;
    return label;
}

// The row is looked up at each call, so it follows playlist changes and is -1 once the shot has
// left the playlist.
nlohmann::json DraftJson(const std::string& shot, const DictatedDraft& draft) {
    return {{"row", FirstRowOf(shot)},
            {"id", draft.id},
            {"media_frame", draft.media_frame},
            {"shown_frame", draft.shown_frame},
            {"start_unix_ms", draft.start_unix_ms},
            {"text", draft.text},
            {"language", draft.language},
            {"engine", draft.engine},
            {"state", StateWord(draft.state)}};
}

// `seen` is the text the caller was looking at; a mismatch refuses the action, so a draft changed
// meanwhile is not overwritten or lost. Returns an empty string on success, else the reason.
std::string EditOrDiscardDraft(bool discard, const std::string& shot, const std::string& id, const std::string& seen,
                               const std::string& new_text) {
    const auto list = DraftsByShot().find(shot);
    DictatedDraft* draft = list == DraftsByShot().end() ? nullptr : list->second.Find(id);
    if (draft == nullptr || draft->text != seen) return "no such draft (it changed or is gone)";
    if (draft->state != kDraftProposed) return "the draft cannot be changed";
    if (discard) {
        // Discarding removes the entry instead of marking it, which leaves `draft` dangling from
        // here on.
        auto& drafts = list->second.drafts;
        drafts.erase(std::find_if(drafts.begin(), drafts.end(), [&](const DictatedDraft& d) { return d.id == id; }));
    } else {
        const std::string cleaned = CleanDictatedText(new_text);
        if (cleaned.empty()) return "the new text is empty";
        draft->text = cleaned;
    }
    DropShotIfEmpty(shot);
    WriteInfoLog("[Dictation] draft " + id + (discard ? " discarded" : " edited"));
    return "";
}

// Every refusal comes before the first change, so an error leaves both draft and note as they
// were. Returns an empty string on success, else the reason.
std::string ValidateDraft(const std::string& shot, const std::string& id, const std::string& seen) {
    const auto list = DraftsByShot().find(shot);
    DictatedDraft* draft = list == DraftsByShot().end() ? nullptr : list->second.Find(id);
    if (draft == nullptr || draft->text != seen) return "no such draft (it changed or is gone)";
    PlaylistManager& playlist = Playlist();
    const int32_t row = FirstRowOf(shot);
    if (row < 0) return "the draft's shot is not in the playlist";
    std::string note;
    int32_t in = -1, out = -1;
    {
        std::lock_guard lock(playlist.RowMutex);
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // Text in the edit buffer wins over the stored note, so the draft is appended to what is
        // being typed.
        note = item.note_edit_buffer[0] != '\0' ? std::string(item.note_edit_buffer.data()) : item.notes;
        in = item.note_in;
        out = item.note_out;
    }
    // A note without text or a usable range takes the draft's frame as both ends: frame 120 gives
    // 120 to 120. Otherwise the row's own in and out are carried through.
    const bool valid_range = in >= 0 && out >= in && out <= 10000000;
    if (note.empty() && !valid_range && draft->media_frame >= 0 && draft->media_frame <= 10000000)
        in = out = draft->media_frame;
    if (draft->state != kDraftProposed || draft->text.empty()) return "the draft cannot be validated";
    // Built before the erase below, which destroys the draft's text.
    const std::string joined = AppendDraftToNote(note, draft->text);
    // The extra byte is the terminating zero.
    if (joined.size() + 1 > kNoteLimit) return "the note would be too long with this draft";
    auto& drafts = list->second.drafts;
    drafts.erase(std::find_if(drafts.begin(), drafts.end(), [&](const DictatedDraft& d) { return d.id == id; }));
    DropShotIfEmpty(shot);
    SetNoteEditTarget(playlist, row);
    {
        std::lock_guard lock(playlist.RowMutex);
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // Leaves room in the buffer for the terminating zero.
        const size_t length = std::min(joined.size(), item.note_edit_buffer.size() - 1);
        char* bytes = item.note_edit_buffer.Writable();
        std::memcpy(bytes, joined.data(), length);
        bytes[length] = '\0';
    }
    SyncNoteRangeWithText(playlist, row, NoteTimelineFacts{});
    {
        std::lock_guard lock(playlist.RowMutex);
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // Written after SyncNoteRangeWithText, so the range worked out above is the one that
        // stands.
        item.note_in = in;
        item.note_out = out;
    }
    PlaylistUnsavedChanges().MarkItem(static_cast<uint64_t>(row));
    PlaylistUnsavedChanges().dirty = 1;
    WriteInfoLog("[Dictation] draft " + id + " validated into row " + std::to_string(row + 1) + "'s note");
    return "";
}

void RecordShownFrame(int32_t row, int32_t media_frame, int64_t steady_ns) {
    const std::optional<int32_t> first = PlaylistRowFirstFrameNumber(row);
    // Added in 64 bits and then clamped, so a large first frame number cannot overflow. A first
    // frame of 1001 and media frame 24 give 1025; an unknown first frame counts as 0.
    const int64_t shown = static_cast<int64_t>(media_frame) + first.value_or(0);
    const auto shown_frame = static_cast<int32_t>(std::clamp<int64_t>(shown, INT32_MIN, INT32_MAX));
    ShownHistory& history = History();
    std::lock_guard lock(history.mutex);
    const int64_t generation = Playlist().generation.load();
    // Row numbers belong to one playlist generation, so a new generation empties the ring.
    if (generation != history.generation) {
        history.next = 0;
        history.count = 0;
        history.generation = generation;
    }
    if (history.count > 0) {
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping: with `next`
        // at 0 the last entry is slot 4095.
        const ShownEntry& last = history.ring[(history.next + history.ring.size() - 1) % history.ring.size()];
        // Late arrivals are dropped to keep the ring sorted. Repeats are skipped too, so an
        // entry's time is when its frame first appeared, and a held frame uses one slot.
        if (steady_ns < last.time) return;
        if (last.row == row && last.media_frame == media_frame && last.shown_frame == shown_frame) return;
    }
    history.ring[history.next] = {steady_ns, row, media_frame, shown_frame};
    history.next = (history.next + 1) % history.ring.size();
    // Once the ring is full the count stays put and each write replaces the oldest entry.
    history.count = std::min(history.count + 1, history.ring.size());
}

// Leaves the generation alone; resetting the two indexes is enough, as slots outside the count are
// not read.
void ClearShownFrameHistory() {
    ShownHistory& history = History();
    std::lock_guard lock(history.mutex);
    history.next = 0;
    history.count = 0;
}

bool ShownFrameAt(int64_t steady_ns, ShownFrame& out) {
    ShownHistory& history = History();
    std::lock_guard lock(history.mutex);
    if (history.count == 0) return false;
    const size_t size = history.ring.size();
    // With 3 entries and `next` at 3 the oldest is slot 0; in a full ring it is the slot to be
    // written next.
    const size_t oldest = (history.next + size - history.count) % size;
    const auto entry = [&](size_t i) -> const ShownEntry& { return history.ring[(oldest + i) % size]; };
    // The frame shown before the oldest entry is unknown. A time after the newest entry yields
    // that entry, however much later it is.
    if (steady_ns < entry(0).time) return false;
    size_t low = 0, high = history.count;  // the last entry at or before the time lies in [low, high)
    while (high - low > 1) {
        // For times 10, 20, 30 and a query of 25, `low` moves to 1, then `high` to 2, and the
        // entry at 20 is returned. Among equal times the latest entry wins.
        const size_t middle = (low + high) / 2;
        if (entry(middle).time <= steady_ns) low = middle;
        else
            high = middle;
    }
    out = {entry(low).row, entry(low).media_frame, entry(low).shown_frame};
    return true;
}
