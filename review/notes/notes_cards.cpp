/*
 * Turns the playlist's rows into the cards of the notes view, with the totals shown beside them.
 * BuildNotesShotCards walks the rows under the playlist's lock, counts each one, and lets CardOf
 * fill a card for those to be shown. Titles are compared once all cards exist, because where a
 * title becomes distinct depends on the others. Fields the host fills, such as picture textures
 * and tracker texts, keep their defaults here.
 */
#include "review/notes/notes_cards.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

#include "foundation/text.h"
#include "model/playlist_item_note.h"
#include "model/timecode.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_frame_numbering.h"
#include "review/annotations/notes_publishing.h"
#include "review/notes/note_texts.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

std::string Counted(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

int64_t ShownNumber(int32_t first_number, int32_t frame) {
    // Added in 64 bits and then clamped, so a large first number cannot overflow.
    return std::clamp<int64_t>(static_cast<int64_t>(first_number) + frame, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}

// A guest note with pictures but only blank text still counts, the same test CardOf uses when it
// lists guest notes.
bool HasGuestContent(const PlaylistItem& item) {
    return std::any_of(item.guest_notes.begin(), item.guest_notes.end(),
                       [](const GuestNote& note) { return HasNonSpace(note.text) || !note.attachments.empty(); });
}

std::vector<int32_t> DrawingFrames(const PlaylistItem& item) {
    std::vector<int32_t> frames;
    // A frame whose strokes were all removed may still have an entry, and does not count as drawn.
    for (const auto& [frame, drawings] : item.annotations)
        if (!drawings.strokes.empty()) frames.push_back(frame);
    // CardOf takes the front element as the first drawing, so the order matters.
    std::sort(frames.begin(), frames.end());
    return frames;
}

// The timeline thumbnail nearest to the frame (the earlier one on a tie),
// else the row's own thumbnail.
uint32_t PictureNear(const PlaylistItem& item, int32_t frame) {
    const auto layer = item.timeline_textures.find(0);
    const uint32_t near = layer == item.timeline_textures.end() ? 0 : layer->second.Nearest(frame, 0);
    return near != 0 ? near : item.thumb_texture;
}

// The texture of each entry stays 0 until the host fills it in.
std::vector<NotePictureEntry> PictureEntries(const std::vector<NoteAttachment>& attachments) {
    std::vector<NotePictureEntry> entries;
    for (const NoteAttachment& attachment : attachments)
        entries.push_back({attachment.sha256, attachment.name, attachment.width, attachment.height});
    return entries;
}

// Expects `frames` to be DrawingFrames of this same item, with the row lock still held: each frame
// is looked up with at(), which throws for a missing one.
NotesShotCard CardOf(int32_t row, PlaylistItem& item, const NotesCardsInput& input,
                     const std::vector<int32_t>& frames) {
    NotesShotCard card;
    card.row = row;
    char number[16];
    // Row 0 becomes "01" and row 99 becomes "100"; the buffer has room for any 32-bit number.
    std::snprintf(number, sizeof number, "%02d", row + 1);
    card.number = number;
    card.current = row == input.current_row;
    const std::string shot = ShotNameOf(item.display_name, item.x_tracking->shot_name);
    // JoinWithMiddleDot only drops the dot for an empty first part, so an empty version label has
    // to be caught here or the title would end in a dot.
    card.title = shot.empty() || item.version_label.empty() ? shot + item.version_label
                                                            : JoinWithMiddleDot(shot, item.version_label);
    card.display_name = item.display_name;
    card.picture = item.thumb_texture;
    card.status = item.status;
    card.frame_count = item.duration;
    card.movie = item.is_video;
    card.passage = NotePassage{item.note_in, item.note_out};
    RowFrameNumbering numbering;  // as the viewer numbers the row's frames
    numbering.start_frame = item.start_frame;
    numbering.single_picture = item.single_frame;
    numbering.first_number_text = item.frame_number_text;
    numbering.default_start = input.default_start_number;
    card.passage_text = NotePassageText(card.passage, numbering);
    // A note exactly as long as the buffer size already counts as long.
    card.long_note = item.notes.size() >= kNoteEditBufferSize;

    const int32_t first_number = RowFrameNumbering::FirstFrameNumber(numbering);
    // Rows without a rate of their own are timed at 24 frames per second.
    const double fps = item.custom_fps > 0.0f ? item.custom_fps : 24.0;
    const std::string first_timecode =
        frames.empty() ? "" : FormatTimecode(ShownNumber(first_number, frames.front()), fps, false);
    card.summary = DrawingSummaryText(item.duration, static_cast<int32_t>(frames.size()), first_timecode);
    for (const int32_t frame : frames) {
        PaintOverThumb thumb;
        thumb.frame = frame;
        const int64_t shown = ShownNumber(first_number, frame);
        // The timecode counts from the shown number, not the 0-based frame. With first number
        // 1001, frame 3 is shown as 1004, which at 24 fps is 41 seconds and 20 frames: "frame 1004
        // · 00:00:41:20".
        thumb.label = PaintOverLabel(shown, FormatTimecode(shown, fps, false));
        const std::vector<Stroke>& strokes = item.annotations.at(frame).strokes;
        thumb.versions = DrawingVersionsLabel(strokes);
        thumb.track = static_cast<int8_t>(DrawingsTrackOf(strokes));
        thumb.picture = PictureNear(item, frame);
        card.paint_overs.push_back(std::move(thumb));
    }
    for (size_t g = 0; g < item.guest_notes.size(); ++g) {
        const GuestNote& note = item.guest_notes[g];
        if (!HasNonSpace(note.text) && note.attachments.empty()) continue;
        // The index is the place in the row's full list, so skipped notes leave gaps: with the
        // second of three blank, the lines carry 0 and 2.
        card.guest_notes.push_back({static_cast<int32_t>(g), note.author_name.empty() ? "Guest" : note.author_name,
                                    note.text, PictureEntries(note.attachments)});
    }
    card.pictures = PictureEntries(item.attachments);
    return card;
}

}  // namespace

std::vector<NotesShotCard> BuildNotesShotCards(PlaylistManager& playlist, const NotesCardsInput& input,
                                               NotesCounts* counts) {
    std::vector<NotesShotCard> cards;
    // Held to the end because the loop works on references into the playlist.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const int32_t rows = static_cast<int32_t>(playlist.size());
    for (int32_t row = 0; row < rows; ++row) {
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // Has to come before the note text is read below. It may write to the row, which is why
        // the playlist is not const.
        FillNoteEditBufferFromNotes(item);
        const bool has_note =
            HasNonSpace(PlaylistItemNoteText(item)) || HasGuestContent(item) || !item.attachments.empty();
        const std::vector<int32_t> frames = DrawingFrames(item);
        // Counted before the filter, so hidden rows are included. The numbers are added to what
        // `counts` holds, so the caller passes it zeroed. A row with its own note, guest notes and
        // pictures adds one note.
        if (counts != nullptr) {
            counts->notes += has_note ? 1 : 0;
            counts->drawings += static_cast<int32_t>(frames.size());
        }
        const bool empty = !has_note && frames.empty();
        const bool current = row == input.current_row;
        // The current row keeps its card even when empty, so the filter never hides the shot being
        // viewed.
        if (empty && input.only_annotated && !current) continue;
        NotesShotCard card = CardOf(row, item, input, frames);
        // True only for that current row, as other empty rows were skipped above.
        card.no_notes_yet = empty && input.only_annotated;
        cards.push_back(std::move(card));
    }
    std::vector<std::string> titles;
    titles.reserve(cards.size());
    for (const NotesShotCard& card : cards) titles.push_back(card.title);
    const std::vector<std::size_t> starts = DistinctNameStarts(titles);
    // Relies on one start per title, in the order of the cards.
    for (std::size_t i = 0; i < cards.size(); ++i) cards[i].title_distinct_start = starts[i];
    return cards;
}

// 120 frames with 2 drawings and no timecode give "120 frames · 2 drawings"; an unknown length of
// 0 leaves out the first part.
std::string DrawingSummaryText(int32_t frame_count, int32_t drawing_frames, const std::string& first_timecode) {
    std::string text;
    const auto add = [&text](const std::string& part) { text = text.empty() ? part : JoinWithMiddleDot(text, part); };
    if (frame_count > 0) add(Counted(frame_count, " frame", " frames"));
    if (drawing_frames > 0) add(Counted(drawing_frames, " drawing", " drawings"));
    if (drawing_frames > 0 && !first_timecode.empty()) add("first at " + first_timecode);
    return text;
}

std::string NoteCountsText(const NotesCounts& counts) {
    if (counts.notes + counts.drawings <= 0) return "No notes yet";
    std::string text;
    if (counts.notes > 0) text = Counted(counts.notes, " note", " notes");
    // With no notes the text is still empty here, and the join then gives "4 drawings" without a
    // leading dot.
    if (counts.drawings > 0) text = JoinWithMiddleDot(text, Counted(counts.drawings, " drawing", " drawings"));
    return text;
}

EarlierThumbView EarlierThumbLookup(EarlierThumbFunction function, const std::string& path) {
    return function != nullptr ? function(path) : EarlierThumbView{};
}
