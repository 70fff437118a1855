/*
 * Checks that a playlist row starts with the right defaults, that copying it is deep, and that
 * moving it empties the source in a defined way. Most copy and move checks start from one filled
 * row and compare the result with an untouched original. The note tests cover a fixed edit buffer
 * beside a longer stored note: which of the two counts as the text, and how a long note is cut to
 * fit. The last test checks when a row holds its own grade, CDL or tracker links.
 */
#include "model/playlist_item.h"
#include "model/playlist_item_note.h"

#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Copies by explicit size and not as a C string, so the bytes may contain a NUL. The size must not
// exceed the buffer, since nothing is checked here.
void PutBuffer(PlaylistItem& item, const char* bytes, size_t size) {
    std::memcpy(item.note_edit_buffer.Writable(), bytes, size);
}

// Gives the row non-default values across its texts, lists, maps, numbers and held members, so
// that a member forgotten by a copy or move shows as a difference.
PlaylistItem FilledRow() {
    PlaylistItem row = PlaylistItemForPath("/show/sh010/comp_v003.mov");
    row.source_swf = "/show/anim.swf";
    row.frame_number_text = "0101";
    row.notes = "kept";
    // 3 letters, a NUL and 8 more letters make 12 bytes. The note reads as "abc", while "leftover"
    // stays in the buffer from offset 4.
    PutBuffer(row, "abc\0leftover", 12);
    row.in_frame = 3;
    row.out_frame = 90;
    row.status = kStatusApproved;
    row.decided_by_id = "seat-1";
    row.decided_status = kStatusApproved;
    row.guest_notes.push_back(GuestNote{"n1", "a1", "Ann", "hi", 1, 2, {}});
    row.attachments.push_back(NoteAttachment{"sha", "a.png", "image/png", 10, 1, 1, "/tmp/a.png"});
    row.display_name = "comp_v003";
    row.thumb_pixels = {1, 2, 3, 4};
    row.annotations[12].strokes.push_back(Stroke{});
    row.timeline_textures[0][5] = 77;
    row.kept_thumb_pixels[0][5] = {0.5f, 0.5f};
    row.kept_thumb_sizes[0][5] = {1, 1};
    row.kept_thumb_bytes = 8;
    row.waveform = {0.1f};
    // The grade, CDL and tracker links are changed through Edit() and read through -> or *.
    row.grading.Edit().exposure = 2.0f;
    row.input_space_name = "ACEScg";
    row.cdl.Edit().present = true;
    row.cdl.Edit().id = "cc1";
    row.cdl.Edit().extra = nlohmann::json{{"x", 1}};
    row.upload_url = "https://storage.example/clip";
    row.x_tracking.Edit().shot_name = "sh010";
    row.x_tracking.Edit().extra = nlohmann::json{{"ocio_context", {{"SHOT", "sh010"}}}};
    row.zoom = 2.0f;
    return row;
}

TEST(PlaylistItem, Defaults) {
    const PlaylistItem row;
    // These start at -1 but status starts at 0, so a row filled with zeros is not a default row.
    for (int32_t value : {row.in_frame, row.out_frame, row.start_frame, row.note_in, row.note_out, row.decided_status,
                          row.input_space_name_for}) {
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(row.preview_size, -1);
    EXPECT_EQ(row.target_fps_idx, 1);
    EXPECT_EQ(row.custom_fps, 24.0f);
    EXPECT_EQ(row.proxy_idx, 4);
    EXPECT_EQ(row.zoom, 1.0f);
    EXPECT_EQ(row.custom_par, 1.0f);
    EXPECT_TRUE(row.fit_mode);
    EXPECT_EQ(row.status, 0);
    EXPECT_EQ(row.decided_at, 0.0);
    EXPECT_EQ(row.input_space_name_flag, 0);
    EXPECT_EQ(row.grading, GradingParams{});
    EXPECT_EQ(row.cdl, ShotCdl{});
    // Reading through -> works on a fresh row too and shows default values, so readers need no
    // check first.
    EXPECT_EQ(row.x_tracking->studio_status_of, -1);
    EXPECT_EQ(row.x_tracking->shotgrid_version_id, 0);
    // ASSERT stops at the first stray byte, where EXPECT could report up to 16384 failures.
    for (char c : row.note_edit_buffer) ASSERT_EQ(c, '\0');
    EXPECT_EQ(row.note_edit_buffer.size(), 16384u);
}

TEST(PlaylistItem, ForPathGivesADefaultRowWithThatPath) {
    const PlaylistItem row = PlaylistItemForPath("/show/Shot.mov");
    EXPECT_EQ(row.path, "/show/Shot.mov");
    EXPECT_EQ(row.in_frame, -1);
    EXPECT_EQ(row.proxy_idx, 4);
}

TEST(PlaylistItem, CopyTakesEveryMemberAndTheWholeNoteBuffer) {
    const PlaylistItem original = FilledRow();
    const PlaylistItem copy = original;
    // Compares all the bytes, not only the text before the NUL. A copy that stopped at the NUL
    // would still read "abc" but fail here.
    EXPECT_EQ(copy.note_edit_buffer, original.note_edit_buffer) << "leftover bytes are copied too";
    EXPECT_EQ(std::string(copy.note_edit_buffer.data() + 4, 8), "leftover");
    EXPECT_EQ(PlaylistItemNoteText(copy), "abc");
    EXPECT_EQ(PlaylistItemNoteText(original), "abc");
    EXPECT_EQ(copy.path, original.path);
    EXPECT_EQ(copy.guest_notes, original.guest_notes);
    EXPECT_EQ(copy.attachments, original.attachments);
    EXPECT_EQ(copy.annotations.at(12).strokes.size(), 1u);
    EXPECT_EQ(copy.timeline_textures, original.timeline_textures);
    EXPECT_EQ(copy.kept_thumb_pixels, original.kept_thumb_pixels);
    EXPECT_EQ(copy.grading, original.grading);
    EXPECT_EQ(copy.cdl, original.cdl);
    // Checked separately because CDL equality ignores extra, so the line above would pass even if
    // it were lost.
    EXPECT_EQ(copy.cdl->extra, original.cdl->extra);
    EXPECT_EQ(copy.x_tracking, original.x_tracking);

    PlaylistItem self = original;
    PlaylistItem& alias = self;
    self = alias;
    EXPECT_EQ(self.path, original.path);
    EXPECT_EQ(self.notes, original.notes);
    EXPECT_EQ(self.x_tracking, original.x_tracking);
    EXPECT_EQ(self.note_edit_buffer, original.note_edit_buffer);
}

// Moving leaves the source's texts, lists, maps, JSON values, note buffer,
// grade and CDL empty and keeps its numbers and flags.
void ExpectMovedFrom(const PlaylistItem& source, const PlaylistItem& original) {
    // The CDL and tracker texts are read through -> on a row that was moved from, so those members
    // must stay readable after the move.
    for (const std::string* text :
         {&source.path, &source.source_swf, &source.frame_number_text, &source.notes, &source.decided_by_id,
          &source.decided_by_name, &source.display_name, &source.version_label, &source.input_space_name,
          &source.upload_url, &source.cdl->id, &source.x_tracking->shot_name}) {
        EXPECT_TRUE(text->empty()) << *text;
    }
    EXPECT_TRUE(source.guest_notes.empty() && source.attachments.empty() && source.thumb_pixels.empty() &&
                source.waveform.empty());
    EXPECT_TRUE(source.annotations.empty() && source.timeline_textures.empty() && source.kept_thumb_pixels.empty() &&
                source.kept_thumb_sizes.empty());
    EXPECT_TRUE(source.cdl->extra->is_null());
    EXPECT_TRUE(source.x_tracking->extra->is_null());
    // Moving a number copies it, so these keep their values. kept_thumb_bytes still says 8
    // although the thumbnail maps are now empty, so give a moved-from row a new value before using
    // it again.
    EXPECT_EQ(source.status, original.status);
    EXPECT_EQ(source.in_frame, original.in_frame);
    EXPECT_EQ(source.out_frame, original.out_frame);
    EXPECT_EQ(source.kept_thumb_bytes, original.kept_thumb_bytes);
    EXPECT_EQ(source.grading, GradingParams{});
    // A bare ShotCdl that is moved from keeps its present flag. In a row the CDL leaves as a
    // whole, so the source reads as the default, with present false.
    EXPECT_FALSE(source.cdl->present);
    EXPECT_EQ(source.note_edit_buffer, NoteEditBuffer{}) << "the buffer went with the move";
}

TEST(PlaylistItem, MoveConstructionAndAssignment) {
    const PlaylistItem original = FilledRow();

    PlaylistItem source = original;
    const PlaylistItem constructed(std::move(source));
    EXPECT_EQ(constructed.path, original.path);
    EXPECT_EQ(constructed.annotations.size(), 1u);
    EXPECT_EQ(constructed.cdl->extra, original.cdl->extra);
    EXPECT_EQ(constructed.note_edit_buffer, original.note_edit_buffer);
    ExpectMovedFrom(source, original);

    PlaylistItem assign_source = original;
    // The target already has a path of its own, so the assignment has to replace old content and
    // not just fill an empty row.
    PlaylistItem assigned = PlaylistItemForPath("/other.mov");
    assigned = std::move(assign_source);
    EXPECT_EQ(assigned.path, original.path);
    EXPECT_EQ(assigned.x_tracking, original.x_tracking);
    EXPECT_EQ(PlaylistItemNoteText(assigned), "abc");
    ExpectMovedFrom(assign_source, original);
}

// Any text in the buffer wins. An empty buffer falls back to notes, so clearing the buffer alone
// does not clear the note: "" with "kept" still gives "kept".
TEST(PlaylistItemNote, TextPrefersTheBufferOverNotes) {
    struct Case {
        const char* buffer;
        const char* notes;
        const char* expected;
    };
    const Case cases[] = {
        {"", "kept", "kept"},
        {"new", "kept", "new"},
        {"", "", ""},
        {"new", "", "new"},
    };
    for (const Case& c : cases) {
        PlaylistItem row;
        SetNoteEditBuffer(row, c.buffer);
        row.notes = c.notes;
        EXPECT_EQ(PlaylistItemNoteText(row), c.expected) << c.buffer << "/" << c.notes;
    }
}

std::string LongNote(size_t bytes) {
    // Two-, three- and four-byte characters, so a byte cut can land inside one.
    const std::string pattern = "Plan \xC3\xA9t\xC3\xA9, \xE2\x82\xAC 12, \xF0\x9F\x8E\xAC ok.\n";
    std::string note;
    while (note.size() + pattern.size() <= bytes) note += pattern;
    // Pads to the exact size. The pattern is 29 bytes, so a note of 20000 takes 689 copies (19981
    // bytes) and 19 letters.
    note.append(bytes - note.size(), 'x');
    return note;
}

// In UTF-8 the later bytes of a character have the form 10xxxxxx. 0xA9 & 0xC0 is 0x80, so a cut
// there would split a character, while 0xC3 & 0xC0 is 0xC0 and starts one. The end of the text
// counts as a boundary, and testing it first keeps the index in range.
bool IsCharacterBoundary(const std::string& text, size_t at) {
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

TEST(PlaylistItemNote, FillCutsALongNoteOnACharacterBoundary) {
    PlaylistItem row;
    row.notes = LongNote(20000);
    FillNoteEditBufferFromNotes(row);
    const std::string shown = NoteEditBufferText(row);
    EXPECT_LE(shown.size(), 16383u);
    // The buffer's 16384 bytes leave 16383 for text after the closing NUL. A character has at most
    // four bytes, so stepping back to its start costs at most three: 16383 - 3 = 16380.
    EXPECT_GE(shown.size(), 16380u);
    EXPECT_TRUE(IsCharacterBoundary(row.notes, shown.size()));
    EXPECT_EQ(row.notes.compare(0, shown.size(), shown), 0);
    EXPECT_EQ(row.note_edit_buffer.back(), '\0');
}

TEST(PlaylistItemNote, ABufferHoldingOnlyTheCutNeverShortensTheNote) {
    PlaylistItem row;
    row.notes = LongNote(20000);
    FillNoteEditBufferFromNotes(row);
    // The buffer has room for only the start of the 20000 bytes. Taking it as the note would drop
    // the rest the next time the text was stored, so an untouched cut must yield the full note.
    EXPECT_EQ(PlaylistItemNoteText(row), row.notes);

    // Once the user edits the buffer, the edit is the note.
    row.note_edit_buffer.Writable()[0] = 'X';
    // The note began with "P", so the buffer no longer matches its start. From here the text is
    // what the buffer holds, at most 16383 bytes, and the tail of the old note is not part of it.
    EXPECT_EQ(PlaylistItemNoteText(row), NoteEditBufferText(row));
}

TEST(PlaylistItemNote, FillLeavesAnEditedBufferAlone) {
    PlaylistItem row;
    row.notes = "committed";
    SetNoteEditBuffer(row, "typing");
    // Filling must not replace text already in the buffer, or opening the editor again would
    // discard what was typed.
    FillNoteEditBufferFromNotes(row);
    EXPECT_EQ(NoteEditBufferText(row), "typing");
}

// Returns the longest length up to max that splits no character. "a" with the euro sign is 4
// bytes: a max of 2 or 3 falls inside the sign and steps back to 1, and 4 fits it all. Five stray
// continuation bytes have no start to step back to, so the result is max itself and not 0.
TEST(PlaylistItemNote, Utf8PrefixLength) {
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    struct Case {
        std::string text;
        size_t max;
        size_t expected;
    };
    const Case cases[] = {
        {"abc", 10, 3},       {"abc", 2, 2},
        {"a" + euro, 1, 1},   {"a" + euro, 2, 1},
        {"a" + euro, 3, 1},   {"a" + euro, 4, 4},
        {"ab\xC3\xA9", 3, 2}, {"\x80\x80\x80\x80\x80", 4, 4},  // ill-formed: cut where asked
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8PrefixLength(c.text, c.max), c.expected) << c.max;
}

}  // namespace

// A row holds its grade, CDL and tracker links only while one differs from
// the default in some member, the CDL's unread saved value and refusal
// included, which its equality skips: letting that go would drop what the
// next save writes back.
TEST(PlaylistItem, HoldsOnlyTheRareMembersItSets) {
    PlaylistItem row = PlaylistItemForPath("/show/sh010/comp_v003.mov");
    EXPECT_FALSE(row.grading.Held() || row.cdl.Held() || row.x_tracking.Held());

    struct Case {
        const char* what;
        ShotCdl cdl;
        bool held;
    };
    ShotCdl unread;
    unread.extra = nlohmann::json{{"slope", "garbled"}};
    ShotCdl refused;
    refused.refusal = "slope is not three numbers";
    ShotCdl present;
    present.present = true;
    // All the cases are assigned to the same row in turn, so each must also replace what the one
    // before it left.
    for (const Case& c : {Case{"default", ShotCdl{}, false}, Case{"unread value", unread, true},
                          Case{"refusal", refused, true}, Case{"present", present, true}}) {
        row.cdl = c.cdl;
        EXPECT_EQ(row.cdl.Held(), c.held) << c.what;
        EXPECT_EQ(*row.cdl->extra, *c.cdl.extra) << c.what;
        EXPECT_EQ(row.cdl->refusal, c.cdl.refusal) << c.what;
    }

    row.grading.Edit().exposure = 1.0f;
    // The copy is taken before the row's grade is reset. If the two shared one grade, the reset
    // would show in the copy.
    const PlaylistItem copy = row;
    row.grading = GradingParams{};
    EXPECT_FALSE(row.grading.Held()) << "assigning the default lets the grade go";
    EXPECT_EQ(copy.grading->exposure, 1.0f) << "copies are deep";
    EXPECT_FALSE(copy.grading == row.grading);
}
