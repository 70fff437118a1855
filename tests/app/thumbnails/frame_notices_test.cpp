#include "app/thumbnails/frame_notices.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/loop/tick_upkeep.h"
#include "model/thumbnail_acceptance.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "tests/app/fake_thumbnail_textures.h"

namespace {

using testsupport::FakeThumbnailTextures;
using testsupport::TakeFrom;

// ---- Thumbnail cards ----------------------------------------------------------

ThumbnailResult Card(int32_t row, const std::string& path) {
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
        hooks.take_next = TakeFrom(queue);
        hooks.textures = textures.Hooks();
        hooks.queue_row_path_request = [this](int32_t row, const std::string& path) {
            requests.emplace_back(row, path);
        };
        hooks.verbose_log = [this](const std::string& line) { log.push_back(line); };
    }

    bool HandleNext() { return HandleNextThumbnailCard(playlist, hooks); }

    FakeThumbnailTextures textures;
    PlaylistManager playlist;
    std::deque<ThumbnailResult> queue;
    ThumbnailCardHooks hooks;
    std::vector<std::pair<int32_t, std::string>> requests;
    std::vector<std::string> log;
};

TEST_F(ThumbnailCardsTest, CardOfAReplacedRowAsksAgainAndUploadsNothing) {
    playlist.at(1).path = "/shots/new.mov";
    queue.push_back(Card(1, "/shots/b.mov"));
    queue.push_back(Card(5, "/shots/b.mov"));  // past the last row: dropped

    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kThumbnailResultsPerTick), 2);
    EXPECT_TRUE(textures.uploads.empty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(1, std::string("/shots/new.mov")));
}

TEST_F(ThumbnailCardsTest, NewCardReplacesTheRowCardAndFreesTheOldOneWhenUnshared) {
    playlist.at(0).thumb_texture = 50;
    playlist.at(1).thumb_texture = 60;
    PlaylistItem sharing = PlaylistItemForPath("/shots/b.mov");
    sharing.thumb_texture = 60;
    playlist.AppendRowAsIs(sharing);
    queue.push_back(Card(0, "/shots/a.mov"));
    queue.push_back(Card(1, "/shots/b.mov"));

    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kThumbnailResultsPerTick), 2);
    EXPECT_EQ(playlist.at(0).thumb_texture, 100u);
    EXPECT_EQ(playlist.at(1).thumb_texture, 101u);
    EXPECT_EQ(textures.released, std::vector<uint32_t>{50});  // 60 is still row 2's card
    EXPECT_EQ(playlist.at(0).thumb_pixels.size(), 16u);
    EXPECT_EQ(playlist.at(0).thumb_width, 2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "[Thumbs] card published for /shots/a.mov");
}

TEST_F(ThumbnailCardsTest, CardsTakenBetweenFramesAskForAFrameOnlyWhenOneIsOnScreen) {
    playlist.at(1).path = "/shots/new.mov";  // row 1's cards are stale: asked again
    hooks.import_list_size = [] { return size_t{1}; };
    hooks.swap_import_texture = [](size_t, uint32_t) { return uint32_t{0}; };
    const auto row_zero_shown = [](int32_t row) { return row == 0; };
    struct Case {
        const char* name;
        std::vector<int32_t> rows;  // rows of the waiting cards; -1 is import entry 0
        bool frame;
    };
    const Case cases[] = {
        {"nothing waiting: another picture maker woke the loop", {}, true},
        {"a card of a row on screen", {0}, true},
        {"off screen, asked again or dropped", {2, 1, 9}, false},
        {"off screen then on screen", {2, 0}, true},
        {"an import list entry", {-1}, true},
    };
    playlist.AppendRowAsIs(PlaylistItemForPath("/shots/c.mov"));
    const std::string paths[] = {"/shots/a.mov", "/shots/b.mov", "/shots/c.mov"};
    for (const Case& c : cases) {
        for (const int32_t row : c.rows)
            queue.push_back(Card(row, row >= 0 && row < 3 ? paths[row] : std::string("/import/x.exr")));
        EXPECT_EQ(TakeWaitingCardsQuietly(playlist, hooks, row_zero_shown, 16), c.frame) << c.name;
        EXPECT_TRUE(queue.empty()) << c.name << ": every card is taken";
    }
    EXPECT_NE(playlist.at(2).thumb_texture, 0u) << "an off-screen card still reaches its row";

    queue.push_back(Card(2, "/shots/c.mov"));
    queue.push_back(Card(2, "/shots/c.mov"));
    EXPECT_FALSE(TakeWaitingCardsQuietly(playlist, hooks, row_zero_shown, 1));
    EXPECT_EQ(queue.size(), 1u) << "the limit holds";
}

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
    card.kept_pixels.resize(5);
    queue.push_back(card);

    ASSERT_TRUE(HandleNext());
    EXPECT_EQ(playlist.at(0).thumb_texture, 100u);  // the card itself is still shown
    EXPECT_TRUE(playlist.at(0).thumb_pixels.empty());
    EXPECT_EQ(playlist.at(0).thumb_width, 0);
    EXPECT_EQ(playlist.at(0).thumb_height, 0);
}

TEST_F(ThumbnailCardsTest, ImportListCardReplacesTheEntryTexture) {
    std::vector<uint32_t> entries = {7, 8};
    hooks.import_list_size = [&entries] { return entries.size(); };
    hooks.swap_import_texture = [&entries](size_t entry, uint32_t texture) {
        const uint32_t previous = entries[entry];
        entries[entry] = texture;
        return previous;
    };
    queue.push_back(Card(-2, "/import/b.exr"));  // entry 1
    queue.push_back(Card(-3, "/import/c.exr"));  // entry 2: not in the list

    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kThumbnailResultsPerTick), 2);
    EXPECT_EQ(entries, (std::vector<uint32_t>{7, 100}));
    EXPECT_EQ(textures.deleted, std::vector<uint32_t>{8});
    EXPECT_EQ(textures.uploads.size(), 1u);
}

}  // namespace
