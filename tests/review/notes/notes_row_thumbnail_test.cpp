// The picture at the head of a notes card: which frame a movie is shown at,
// what comes back while a frame is missing, and that each frame is asked for
// once per run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "review/notes/notes_row_thumbnail.h"

namespace {

// Checks which frame stands for a row in the notes list and when that frame is requested.
// NotesRowThumbnailFrame snaps a movie frame to a coarser position; NotesRowThumbnailOf looks for
// a texture there, returns another picture while it is missing and hands a request to the queue.
// Requests are remembered for the whole run, beyond a single playlist, so the tests that ask for
// frames use different paths.
struct NotesRowThumbnailCase {
    int32_t frame;
    bool movie;
    int32_t frame_count;
    int32_t shown;
};

TEST(NotesRowThumbnail, MoviesAreSampledAtAboutAHundredPositionsNeverCloserThanThree) {
    const std::vector<NotesRowThumbnailCase> cases = {
        {537, true, 1000, 530},                      // step 10
        {249, true, 250, 249},                       // 250 / 100 is below 4: step 3
        {250, true, 250, 249},                       // past the end: the last frame
        {5, true, 250, 3},      {5, false, 250, 5},  // a sequence is not snapped
        {7, true, 0, 7},                             // nothing known of the clip
    };
    // A movie frame is rounded down to a multiple of the step: 537 with step 10 gives 530, and 5
    // with step 3 gives 3. Frame 250 of 250 is first held to the last index, 249, which is 83
    // times 3 and so stays.
    for (const NotesRowThumbnailCase& c : cases)
        EXPECT_EQ(NotesRowThumbnailFrame(c.frame, c.movie, c.frame_count), c.shown)
            << c.frame << " of " << c.frame_count << (c.movie ? " (movie)" : "");
}

class NotesRowThumbnailRows : public ::testing::Test {
protected:
    void AddRow(const std::string& path, int32_t frames, bool movie, uint32_t own_texture) {
        PlaylistItem row = PlaylistItemForPath(path);
        row.duration = frames;
        row.is_video = movie;
        row.thumb_texture = own_texture;
        playlist_.AppendRowAsIs(row);
    }
    // Stands in for the thumbnail maker: it records each request and reports it as accepted, but
    // makes no texture, so the frame stays missing until a test writes one.
    FrameThumbnailQueue Queue() {
        return [this](TimelineThumbnailRequest&& request) {
            asked_.push_back(std::move(request));
            return true;
        };
    }
    PlaylistManager playlist_;
    std::vector<TimelineThumbnailRequest> asked_;
};

TEST_F(NotesRowThumbnailRows, AMissingFrameShowsTheRowsOwnPictureAndIsAskedForOnce) {
    AddRow("/shots/notes_thumb_a.mov", 1000, true, 77);
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 0, 537, Queue()), 77u);
    // 531 snaps to 530 just as 537 did, so this second miss must not add a request.
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 0, 531, Queue()), 77u);  // the same position
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].frame, 530);
    EXPECT_EQ(asked_[0].path, "/shots/notes_thumb_a.mov");
    EXPECT_EQ(asked_[0].row_index, kNotesRowThumbnailTarget);
    EXPECT_EQ(asked_[0].movie, 1);
    EXPECT_EQ(asked_[0].layer, 0);

    {
        // Textures are written under the row lock, which is released before the lookups below.
        std::lock_guard<std::recursive_mutex> lock(playlist_.RowMutex);
        playlist_.at(0).timeline_textures[0][530] = 9;
        playlist_.at(0).timeline_textures[0][540] = 10;
    }
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 0, 533, Queue()), 9u);
    // 545 snaps to 540 and finds texture 10; the lookup before it went from 533 to 530 and found
    // 9.
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 0, 545, Queue()), 10u);
    EXPECT_EQ(asked_.size(), 1u) << "frames that are there are not asked for";
}

TEST_F(NotesRowThumbnailRows, RowsWithoutPathOrOutsideThePlaylistAskForNothing) {
    AddRow("", 100, true, 5);
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 0, 10, Queue()), 5u);
    // Index 1 is just past the single row and -1 is before it; both give texture 0 instead of
    // reading a row.
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 1, 10, Queue()), 0u);
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, -1, 10, Queue()), 0u);
    EXPECT_TRUE(asked_.empty());
}

TEST_F(NotesRowThumbnailRows, AFrameAskedWithoutAMakerIsNotAskedAgainLater) {
    AddRow("/shots/notes_thumb_b.mov", 300, true, 0);
    // The counter runs on across tests, so only its growth is compared.
    const int64_t before = NotesRowThumbnailRequests();
    // An empty queue still uses up the frame's one request: the counter rises by one, and the call
    // with a working queue afterwards receives nothing.
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 0, 30, FrameThumbnailQueue()), 0u);
    EXPECT_EQ(NotesRowThumbnailOf(playlist_, 0, 30, Queue()), 0u);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(NotesRowThumbnailRequests(), before + 1);
}

}  // namespace
