// Moving, removing, clearing and putting rows back: the row order, the
// generation, the autosave, the kept notes and the textures freed.
#include "playlist/playlist_row_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/cache/texture_guard.h"
#include "model/playlist_item_note.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "tests/support/temp_dir.h"

namespace {

// Fills both the stored note and its edit buffer, so that the row looks the same whichever of the
// two is read.
PlaylistItem NotedRow(const std::string& path, const std::string& note) {
    PlaylistItem row = PlaylistItemForPath(path);
    row.notes = note;
    SetNoteEditBuffer(row, note);
    return row;
}

// Records the textures the guard is asked to delete, instead of a GPU.
class DeletedTextures {
public:
    // The guard is one object for the whole process, so its settings are saved and replaced under
    // its mutex. The hook captures this object, which is why the destructor has to put the old one
    // back before ids goes away.
    DeletedTextures() {
        TextureGuard& guard = TextureGuard::Instance();
        std::lock_guard lock(guard.mutex);
        saved_on_ = guard.enabled;
        saved_hook_ = guard.delete_texture;
        guard.enabled = false;
        guard.delete_texture = [this](uint32_t texture) { ids.push_back(texture); };
    }
    ~DeletedTextures() {
        TextureGuard& guard = TextureGuard::Instance();
        std::lock_guard lock(guard.mutex);
        guard.enabled = saved_on_;
        guard.delete_texture = saved_hook_;
    }
    // Texture ids in the order they were deleted, repeats included, so a double delete shows up in
    // a comparison.
    std::vector<uint32_t> ids;

private:
    bool saved_on_ = false;
    std::function<void(uint32_t)> saved_hook_;
};

class PlaylistRowEditsTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    void SetUp() override {
        SetCurrentRowIndex(-1);
        // The record is shared by the whole process, so marks left by an earlier test would spoil
        // the checks that it stays untouched.
        PlaylistUnsavedChanges() = UnsavedChanges{};
        playlist_.autosave_thread_on = 1;  // an autosave only counts one change
    }
    void TearDown() override { SetCurrentRowIndex(-1); }

    void AddRows(std::initializer_list<const char*> paths) {
        for (const char* path : paths) playlist_.AppendRowAsIs(PlaylistItemForPath(path));
    }
    // Joins the paths without a separator; one-letter paths make the row order readable as a word.
    std::string Paths() const {
        std::string text;
        for (uint64_t i = 0; i < playlist_.size(); ++i) text += playlist_.at(i).path;
        return text;
    }
};

TEST_F(PlaylistRowEditsTest, MovePlacesTheRowAndCountsOneChange) {
    struct MoveCase {
        uint64_t from;
        uint64_t to;
        const char* order;
    };
    // The target is the row's index after the move: 0 to 1 turns abc into bac. A target past the
    // end, such as 10, means last. Moving row 1 onto itself keeps the order but still counts as a
    // change.
    const MoveCase cases[] = {{0, 10, "bca"}, {2, 0, "cab"}, {0, 1, "bac"}, {1, 1, "abc"}};
    for (const MoveCase& c : cases) {
        PlaylistManager playlist;
        for (const char* path : {"a", "b", "c"}) playlist.AppendRowAsIs(PlaylistItemForPath(path));
        playlist.autosave_thread_on = 1;
        // Cleared so that the 1 checked below can only come from the move.
        playlist.restore_pending = 0;
        const int64_t generation = playlist.generation.load();
        const int64_t saves = playlist.change_count.load();
        playlist.Move(c.from, c.to);
        std::string order;
        for (uint64_t i = 0; i < playlist.size(); ++i) order += playlist.at(i).path;
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
        EXPECT_EQ(playlist.generation.load(), generation + 1);
        EXPECT_EQ(playlist.change_count.load(), saves + 1);
        EXPECT_EQ(playlist.restore_pending, 1);
    }

    AddRows({"a", "b", "c"});
    const int64_t generation = playlist_.generation.load();
    const int64_t saves = playlist_.change_count.load();
    // Index 3 is one past the last row. Unlike the target, the source is not clamped, so the whole
    // call does nothing.
    playlist_.Move(3, 0);
    EXPECT_EQ(Paths(), "abc");
    EXPECT_EQ(playlist_.generation.load(), generation);
    EXPECT_EQ(playlist_.change_count.load(), saves) << "a move out of range does not autosave";
    // The record has not been reset since the test began, so these two checks also cover the four
    // moves made above.
    EXPECT_EQ(PlaylistUnsavedChanges().dirty, 0);
    EXPECT_EQ(PlaylistUnsavedChanges().row_change_count, 0u);
}

TEST_F(PlaylistRowEditsTest, CurrentRowFollowsTheRowItShowed) {
    struct FollowCase {
        int32_t current;
        uint64_t from;
        uint64_t to;
        int32_t after;
    };
    // Four rows a b c d.
    const FollowCase cases[] = {
        {1, 1, 3, 3},   // the current row itself moves
        {1, 1, 99, 3},  // past the end: last
        {2, 0, 3, 1},   // a row before it moves behind it
        {1, 3, 0, 2},   // a row behind it moves before it
        {0, 2, 3, 0},   // a move behind it leaves it
        {2, 4, 0, 2},   // from out of range
        {-1, 0, 3, -1},
    };
    // The last argument is the row count. For {2, 0, 3}, taking out row 0 shifts c from 2 to 1,
    // and putting a back at 3 lies behind it, so the answer is 1.
    for (const FollowCase& c : cases) {
        EXPECT_EQ(CurrentRowAfterMove(c.current, c.from, c.to, 4), c.after)
            << c.current << ": " << c.from << "->" << c.to;
    }

    AddRows({"a", "b", "c", "d"});
    SetCurrentRowIndex(2);
    MoveRowKeepingCurrent(playlist_, 0, 3);
    EXPECT_EQ(Paths(), "bcda");
    EXPECT_EQ(playlist_.at(CurrentRowIndex()).path, "c");
}

TEST_F(PlaylistRowEditsTest, EraseFreesOnlyTexturesNoOtherRowShows) {
    DeletedTextures deleted;
    PlaylistItem a = PlaylistItemForPath("a");
    a.thumb_texture = 7;
    // Texture 12 appears in both slots and must be deleted once; the 0 is an empty slot and must
    // not be deleted at all.
    a.timeline_textures[0] = FrameValueMap{{1, 11}, {2, 12}, {3, 0}};
    a.timeline_textures[1] = FrameValueMap{{1, 12}, {5, 13}};
    PlaylistItem b = PlaylistItemForPath("b");
    b.thumb_texture = 7;  // the same card
    b.timeline_textures[0] = FrameValueMap{{9, 13}};
    playlist_.AppendRowAsIs(a);
    playlist_.AppendRowAsIs(b);

    const int64_t generation = playlist_.generation.load();
    playlist_.erase(0);
    EXPECT_EQ(deleted.ids, (std::vector<uint32_t>{11, 12})) << "13 is still shown by b, card 7 too";
    EXPECT_EQ(playlist_.generation.load(), generation + 1);

    // An index past the end removes nothing and frees nothing, as the list below shows.
    playlist_.erase(5);
    EXPECT_EQ(playlist_.size(), 1u);
    playlist_.erase(0);
    // With b gone nothing else shows 13 or card 7, so both are freed now, the timeline texture
    // ahead of the card.
    EXPECT_EQ(deleted.ids, (std::vector<uint32_t>{11, 12, 13, 7}));
}

TEST_F(PlaylistRowEditsTest, TextureListsAreAscendingAndUnique) {
    // The first table holds 30, 10, 30 and an empty 0; the second holds 20 and 10. Their union is
    // 10, 20, 30, and since 10 is in both, only 30 belongs to the first alone.
    const TimelineTextureTable one = {{0, FrameValueMap{{1, 30}, {2, 10}}}, {2, FrameValueMap{{1, 30}, {4, 0}}}};
    const TimelineTextureTable two = {{0, FrameValueMap{{8, 20}, {9, 10}}}};
    // The lists hold references to the tables, not copies, so the tables must outlive the call.
    EXPECT_EQ(CollectRowTextures({std::cref(one), std::cref(two)}), (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_EQ(TexturesHeldOnlyBy(one, {std::cref(two)}), std::vector<uint32_t>{30});
    EXPECT_EQ(TexturesHeldOnlyBy(one, {}), (std::vector<uint32_t>{10, 30}));
    EXPECT_TRUE(AnyRowUsesTexture({std::cref(one), std::cref(two)}, 20));
    EXPECT_FALSE(AnyRowUsesTexture({std::cref(one), std::cref(two)}, 99));
    // An empty slot holds 0, which is never a texture in use.
    EXPECT_FALSE(AnyRowUsesTexture({std::cref(one)}, 0));
}

TEST_F(PlaylistRowEditsTest, ClearKeepsNotesFreesSharedTexturesOnceAndResetsGuides) {
    DeletedTextures deleted;
    PlaylistItem a = NotedRow("/a/one.mov", "First");
    a.thumb_texture = 5;
    a.timeline_textures[0] = FrameValueMap{{1, 21}};
    PlaylistItem b = NotedRow("/a/two.mov", "Second");
    b.thumb_texture = 5;
    b.timeline_textures[0] = FrameValueMap{{1, 21}, {2, 22}};
    playlist_.AppendRowAsIs(a);
    playlist_.AppendRowAsIs(b);
    // Differs from the starting word 0x3C00 in its low bits, so the reset by clear is visible.
    playlist_.framing_guides_word = 0x3C1F;
    playlist_.restore_pending = 0;
    SetCurrentRowIndex(1);

    const int64_t generation = playlist_.generation.load();
    playlist_.clear();
    EXPECT_TRUE(playlist_.empty());
    // Both rows show 21 and card 5, yet each is deleted once. Clearing row by row without this
    // check would free an id twice.
    EXPECT_EQ(deleted.ids, (std::vector<uint32_t>{21, 22, 5}));
    EXPECT_EQ(playlist_.KeptNotesGeneration(), 1) << "two rows with notes still count one clear";
    EXPECT_EQ(playlist_.kept_notes.size(), 2u);
    EXPECT_EQ(playlist_.framing_guides_word, 0x3C00u);
    EXPECT_EQ(playlist_.generation.load(), generation + 1);
    EXPECT_EQ(playlist_.restore_pending, 1);
    EXPECT_EQ(CurrentRowIndex(), 1) << "the loaders reset the current row, not clear";
    EXPECT_EQ(PlaylistUnsavedChanges().dirty, 0);

    // Rows without notes leave the kept-notes generation where it was.
    AddRows({"/a/three.mov"});
    playlist_.clear();
    EXPECT_EQ(playlist_.KeptNotesGeneration(), 1);
}

TEST_F(PlaylistRowEditsTest, ClearWhileShuttingDownFreesNoTexture) {
    DeletedTextures deleted;
    PlaylistItem row = NotedRow("/a/one.mov", "Note");
    row.thumb_texture = 5;
    row.timeline_textures[0] = FrameValueMap{{1, 21}};
    playlist_.AppendRowAsIs(row);
    // Shutting down skips the texture deletes but not the notes, which are still moved into
    // kept_notes.
    playlist_.shutting_down = 1;
    playlist_.clear();
    EXPECT_TRUE(deleted.ids.empty());
    EXPECT_EQ(playlist_.kept_notes.size(), 1u);
}

TEST_F(PlaylistRowEditsTest, InsertAtClampsToTheEnd) {
    AddRows({"a", "b"});
    // The new row takes index 1 and pushes b back, giving axb; index 99 is past the end, so z goes
    // last.
    playlist_.InsertAt(1, PlaylistItemForPath("x"));
    playlist_.InsertAt(99, PlaylistItemForPath("z"));
    EXPECT_EQ(Paths(), "axbz");
}

TEST_F(PlaylistRowEditsTest, UndoOfARemovalPutsRowAndKeptNotesBackWithoutRepeats) {
    const std::string key = MediaKeyOf("/a/clip.mov");
    playlist_.AppendRowAsIs(NotedRow("/a/other.mov", ""));
    playlist_.AppendRowAsIs(NotedRow("/a/clip.mov", "Fix the sky"));

    // The removal as the interface does it: copy first, then remove keeping notes.
    const KeptNotesCopy before = playlist_.CopyKeptNotes(key);
    const PlaylistItem removed = playlist_.CopyItemAt(1);
    EXPECT_FALSE(before.found);
    playlist_.EraseKeepingNotes(1);
    const int32_t generation_after_removal = playlist_.KeptNotesGeneration();
    ASSERT_EQ(playlist_.kept_notes.count(key), 1u);

    EXPECT_EQ(playlist_.KeptNotesGeneration(), generation_after_removal) << "undo is still offered";
    // Must run before the notes are restored: an entry left in place could add its text to a row
    // that already carries it.
    EXPECT_TRUE(playlist_.SetKeptNotesEntry(key, before));
    playlist_.InsertAt(1, removed);
    EXPECT_TRUE(playlist_.kept_notes.empty());
    // Nothing is waiting any more, so the row keeps the note it was copied with.
    playlist_.RestoreKeptNotes();
    EXPECT_EQ(playlist_.at(1).notes, "Fix the sky") << "the note must not come back twice";
    EXPECT_EQ(playlist_.size(), 2u);
    EXPECT_FALSE(playlist_.SetKeptNotesEntry(key, before)) << "no entry now: nothing is created";
    EXPECT_TRUE(playlist_.kept_notes.empty());
}

TEST_F(PlaylistRowEditsTest, UndoRestoresAnEntryThatExistedBefore) {
    const std::string key = MediaKeyOf("/a/clip.mov");
    playlist_.AppendRowAsIs(NotedRow("/a/clip.mov", "First"));
    playlist_.EraseKeepingNotes(0);
    playlist_.AppendRowAsIs(NotedRow("/b/clip.mov", ""));
    playlist_.AppendRowAsIs(NotedRow("/a/clip.mov", "Second"));
    playlist_.restore_pending = 0;  // leave the entry waiting, as with no matching row

    const KeptNotesCopy before = playlist_.CopyKeptNotes(key);
    ASSERT_TRUE(before.found);
    // Row 0 is /b/clip.mov, so index 1 is the second /a/clip.mov row. Its note joins the waiting
    // one after a blank line.
    playlist_.EraseKeepingNotes(1);
    EXPECT_EQ(playlist_.kept_notes.at(key).text, "First\n\nSecond");
    // Cleared again so that the 1 at the end is the work of SetKeptNotesEntry.
    playlist_.restore_pending = 0;
    // The copy was found this time, so the entry goes back to its earlier text rather than being
    // removed, and a restore is requested because notes are waiting again.
    EXPECT_TRUE(playlist_.SetKeptNotesEntry(key, before));
    EXPECT_EQ(playlist_.kept_notes.at(key).text, "First");
    EXPECT_EQ(playlist_.restore_pending, 1);
}

}  // namespace
