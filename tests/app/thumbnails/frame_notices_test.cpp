/*
 * Takes finished thumbnail cards off a queue and passes each to HandleThumbnailCard, which gives
 * it to a playlist row or import entry, asks for it again or drops it. The list of handled cards,
 * together with a tally of strip pictures, then goes to PicturesChangeScreen, which decides
 * whether a frame has to be drawn. Fake textures number uploads from 100 and record what was
 * released or deleted, so the checks can follow who owns each texture.
 */
#include "app/thumbnails/frame_notices.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/thumbnail_acceptance.h"
#include "model/playlist_item.h"
#include "app/thumbnails/thumbnail_intake.h"  // TakeUpTo
#include "playlist/pending_drop.h"
#include "playlist/playlist_manager.h"
#include "tests/app/fake_thumbnail_textures.h"

namespace {

using testsupport::FakeThumbnailTextures;
using testsupport::TakeFrom;

// ---- Thumbnail cards ----------------------------------------------------------

ThumbnailResult Card(int32_t row, const std::string& path) {
    // The upload pixels are 16 bytes and the kept copy 16 floats with a size of its own, so a test
    // can spoil the copy and leave the card drawable.
    ThumbnailResult card;
    card.row = row;
    card.path = path;
    card.width = 2;
    card.height = 2;
    card.pixels.assign(2 * 2 * 4, 9);
    card.kept_pixels.assign(2 * 2 * 4, 0.25f);
    card.kept_width = 2;
    card.kept_height = 2;
    return card;
}

class ThumbnailCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {"/shots/a.mov", "/shots/b.mov"}) {
            playlist.AppendRowAsIs(PlaylistItemForPath(path));
        }
    }

    // The tick's drain: up to `limit` cards off the queue, each handled.
    std::vector<HandledCard> HandleUpTo(int32_t limit) {
        std::vector<HandledCard> handled;
        // The limit counts cards taken off the queue, including those that end up dropped or asked
        // for again.
        for (ThumbnailResult& card : TakeUpTo(TakeFrom(queue), limit))
            handled.push_back(HandleThumbnailCard(card, playlist, import, textures));
        return handled;
    }
    std::vector<HandledCard> HandleTick() { return HandleUpTo(kThumbnailResultsPerTick); }

    FakeThumbnailTextures textures;
    PlaylistManager playlist;
    ImportDirectoryState import;
    std::deque<ThumbnailResult> queue;
};

TEST_F(ThumbnailCardsTest, CardOfAReplacedRowAsksAgainAndUploadsNothing) {
    playlist.at(1).path = "/shots/new.mov";
    queue.push_back(Card(1, "/shots/b.mov"));
    queue.push_back(Card(5, "/shots/b.mov"));  // past the last row: dropped

    const std::vector<HandledCard> handled = HandleTick();
    EXPECT_TRUE(textures.uploads.empty());
    ASSERT_EQ(handled.size(), 2u);
    // The new request names the path the row shows now, not the path the card was made for.
    EXPECT_EQ(handled[0], (HandledCard{CardResultUse::kRequestAgain, 1, "/shots/new.mov", false}));
    EXPECT_EQ(handled[1].use, CardResultUse::kDrop);
    EXPECT_TRUE(handled[1].ask_again_path.empty());
}

// Textures 50 and 60 stand for the cards already shown; 60 is on rows 1 and 2 at once, so
// replacing it on row 1 must leave it alive.
TEST_F(ThumbnailCardsTest, NewCardReplacesTheRowCardAndFreesTheOldOneWhenUnshared) {
    playlist.at(0).thumb_texture = 50;
    playlist.at(1).thumb_texture = 60;
    PlaylistItem sharing = PlaylistItemForPath("/shots/b.mov");
    sharing.thumb_texture = 60;
    playlist.AppendRowAsIs(sharing);
    queue.push_back(Card(0, "/shots/a.mov"));
    queue.push_back(Card(1, "/shots/b.mov"));

    const std::vector<HandledCard> handled = HandleTick();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_TRUE(handled[0].published && handled[1].published) << "both rows' cards go to the relay's page";
    EXPECT_EQ(playlist.at(0).thumb_texture, 100u);
    EXPECT_EQ(playlist.at(1).thumb_texture, 101u);
    EXPECT_EQ(textures.released, std::vector<uint32_t>{50});  // 60 is still row 2's card
    EXPECT_EQ(playlist.at(0).thumb_pixels.size(), 16u);
    EXPECT_EQ(playlist.at(0).thumb_width, 2);
}

TEST_F(ThumbnailCardsTest, PicturesTakenBetweenFramesAskForAFrameOnlyWhenOneIsOnScreen) {
    playlist.at(1).path = "/shots/new.mov";  // row 1's cards are stale: asked again
    import.paths = {"/import/x.exr"};
    import.textures = {0};
    const auto row_zero_shown = [](int32_t row) { return row == 0; };
    struct Case {
        const char* name;
        // With row 0 alone on screen, row 2 is a valid row out of sight, row 1 is stale, and 9 is
        // past the last row.
        std::vector<int32_t> rows;  // rows of the waiting cards; -1 is import entry 0
        // In order: how many strip pictures were taken, whether track B's strip got one, and the
        // rows that got the others.
        StripPicturesTaken strips;
        bool frame;
    };
    // An empty tick asks for a frame, as something else woke the loop; a tick that took only
    // unseen or refused pictures does not. The count is what tells the two apart when the row list
    // is empty.
    const Case cases[] = {
        {"nothing waiting: another picture maker woke the loop", {}, {}, true},
        {"a card of a row on screen", {0}, {}, true},
        {"off screen, asked again or dropped", {2, 1, 9}, {}, false},
        {"off screen then on screen", {2, 0}, {}, true},
        {"an import list entry", {-1}, {}, true},
        {"strip pictures of rows nobody sees", {}, {3, false, {2, 2, 1}}, false},
        {"strip pictures taken but refused", {}, {2, false, {}}, false},
        {"a strip picture of the row on screen", {2}, {2, false, {2, 0}}, true},
        {"a picture of track B's strip", {}, {1, true, {}}, true},
    };
    // Row 2 has to exist before the loop, or its cards would be dropped as past the end instead of
    // being filed off screen.
    playlist.AppendRowAsIs(PlaylistItemForPath("/shots/c.mov"));
    const std::string paths[] = {"/shots/a.mov", "/shots/b.mov", "/shots/c.mov"};
    for (const Case& c : cases) {
        for (const int32_t row : c.rows)
            queue.push_back(Card(row, row >= 0 && row < 3 ? paths[row] : std::string("/import/x.exr")));
        // Sixteen is more than any case queues, so no card is left over to affect the next case.
        EXPECT_EQ(PicturesChangeScreen(HandleUpTo(16), c.strips, row_zero_shown), c.frame) << c.name;
        EXPECT_TRUE(queue.empty()) << c.name << ": every card is taken";
    }
    EXPECT_NE(playlist.at(2).thumb_texture, 0u) << "an off-screen card still reaches its row";
    EXPECT_TRUE(PicturesChangeScreen({}, {1, false, {2}}, nullptr)) << "no shown-rows rule: every row is shown";

    // Two off-screen cards with a limit of one: the first is taken and the second waits.
    queue.push_back(Card(2, "/shots/c.mov"));
    queue.push_back(Card(2, "/shots/c.mov"));
    EXPECT_FALSE(PicturesChangeScreen(HandleUpTo(1), {}, row_zero_shown));
    EXPECT_EQ(queue.size(), 1u) << "the limit holds";
}

// The arguments are the old texture, the new one, and whether another row still shows the old one.
TEST(ThumbnailCardRules, TheOldCardIsReleasedOnlyWhenNothingShowsItAnyMore) {
    EXPECT_TRUE(ReleaseOldCardTexture(5, 6, false));
    EXPECT_FALSE(ReleaseOldCardTexture(0, 6, false)) << "no old card";
    EXPECT_FALSE(ReleaseOldCardTexture(6, 6, false)) << "the same texture uploaded again";
    EXPECT_FALSE(ReleaseOldCardTexture(5, 6, true)) << "another row shows it";
}

TEST_F(ThumbnailCardsTest, KeptPixelsThatDoNotFitTheirSizeClearTheRowCopy) {
    playlist.at(0).thumb_pixels.assign(8, 1.0f);
    playlist.at(0).thumb_width = 1;
    playlist.at(0).thumb_height = 2;
    ThumbnailResult card = Card(0, "/shots/a.mov");
    // Five floats cannot fill 2 * 2 * 4 = 16. The row's earlier 1x2 copy must go as well, since it
    // belongs to the card just replaced.
    card.kept_pixels.resize(5);
    queue.push_back(card);

    ASSERT_EQ(HandleTick().size(), 1u);
    EXPECT_EQ(playlist.at(0).thumb_texture, 100u);  // the card itself is still shown
    EXPECT_TRUE(playlist.at(0).thumb_pixels.empty());
    EXPECT_EQ(playlist.at(0).thumb_width, 0);
    EXPECT_EQ(playlist.at(0).thumb_height, 0);
}

// Negative rows address the import list as entry -row - 1, because -1 has to mean entry 0; -3
// gives entry 2, past a list of two.
TEST_F(ThumbnailCardsTest, ImportListCardReplacesTheEntryTexture) {
    import.paths = {"/import/a.exr", "/import/b.exr"};
    import.textures = {7, 8};
    queue.push_back(Card(-2, "/import/b.exr"));  // entry 1
    queue.push_back(Card(-3, "/import/c.exr"));  // entry 2: not in the list

    EXPECT_EQ(HandleTick().size(), 2u);
    EXPECT_EQ(import.textures, (std::vector<uint32_t>{7, 100}));
    // An import entry's old texture is deleted directly, while a playlist row's old card goes
    // through release.
    EXPECT_EQ(textures.deleted, std::vector<uint32_t>{8});
    // The card for the absent entry is turned away before its upload, so it leaves no texture to
    // clean up.
    EXPECT_EQ(textures.uploads.size(), 1u);
}

}  // namespace
