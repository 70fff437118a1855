/*
 * Drives the two per-tick handlers that turn finished pictures into textures: one for timeline
 * frames, one for thumbnail cards. A test puts notices in a queue, the handler takes one per call,
 * and the fake textures record uploads, direct deletes and releases through the guard. What the
 * handlers ask of the player goes through hooks, which the fixtures fill from plain fields.
 * Uploaded names count up from 100 in each fixture, so an expected 101 means the second upload.
 */
#include "app/loop/frame_notices.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/loop/main_loop_state.h"
#include "app/loop/thumbnail_strips.h"
#include "app/loop/tick_upkeep.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "tests/app/fake_thumbnail_textures.h"

namespace {

using testsupport::FakeThumbnailTextures;
using testsupport::TakeFrom;

std::shared_ptr<const std::vector<uint8_t>> Rgba8(int32_t width, int32_t height) {
    return std::make_shared<const std::vector<uint8_t>>(static_cast<size_t>(width * height * 4), 7);
}

// A notice whose buffers fit its size: 4 x 2 pixels with four bytes each to upload, and four
// floats each as the kept copy. Row, layer and strip generation stay at their defaults, so a test
// sets the ones it relies on.
FrameNotice Picture(int32_t target, const std::string& path, int32_t frame) {
    FrameNotice notice;
    notice.path = path;
    notice.target = target;
    notice.frame = frame;
    notice.width = 4;
    notice.height = 2;
    notice.pixels = Rgba8(4, 2);
    notice.kept_pixels.assign(4 * 2 * 4, 0.5f);
    notice.kept_width = 4;
    notice.kept_height = 2;
    return notice;
}

class FrameNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {"/shots/a.mov", "/shots/b.mov", "/shots/c.mov"}) {
            playlist.AppendRowAsIs(PlaylistItemForPath(path));
        }
        hooks.take_next = TakeFrom(queue);
        hooks.textures = textures.Hooks();
        // The hooks capture the fixture and read its fields when called, so a test can change the
        // shown row, layer or source after SetUp.
        hooks.current_row = [this] { return current_row; };
        hooks.track_layer = [this](int32_t track) { return track == 0 ? layer_a : layer_b; };
        hooks.track_source_at = [this](int32_t track, int32_t) { return track == 0 ? source_a : source_b; };
        hooks.store_strip_texture = [this](int32_t layer, int32_t frame, uint32_t texture) {
            return StoreStripTexture(strip, layer, frame, texture);
        };
        hooks.strip_generation = [this] { return strip.generation; };
        hooks.request_regrade = [this] { ++regrade_requests; };
    }

    bool HandleNext() { return HandleNextFrameNotice(state, playlist, hooks); }

    // Answers 0 both for a layer without textures and for a frame without one. Uploads start at
    // 100, so 0 cannot be mistaken for a picture.
    uint32_t TimelineTexture(uint64_t row, int32_t layer, int32_t frame) {
        const auto& layers = playlist.at(row).timeline_textures;
        const auto found = layers.find(layer);
        return found == layers.end() ? 0 : found->second.AtFrame(frame, 0);
    }

    // Declared first, so it is destroyed last: the texture guard's callback points at this object
    // until its destructor clears it.
    FakeThumbnailTextures textures;
    PlaylistManager playlist;
    MainLoopState state;
    TrackBTextures strip;
    std::deque<FrameNotice> queue;
    FrameNoticeHooks hooks;
    int32_t current_row = 0;
    int32_t layer_a = 0;
    int32_t layer_b = 0;
    std::string source_a = "/shots/a.mov";
    std::string source_b = "/shots/b.mov";
    int regrade_requests = 0;
};

TEST_F(FrameNoticesTest, TheTickTakesItsBudgetOfNoticesAndLeavesTheRestQueued) {
    for (int32_t frame = 0; frame < 70; ++frame) {
        FrameNotice notice;
        notice.index_only = true;
        notice.frame = frame;
        queue.push_back(notice);
    }
    int noted = 0;
    hooks.note_frame_in_cache = [&noted](const FrameNotice&) { ++noted; };
    const auto handle = [this] { return HandleNext(); };

    // 70 notices against a budget of 64 leave 6 for the next tick. The second drain stops early
    // because the handler answers false on an empty queue.
    EXPECT_EQ(DrainUpTo(handle, kFrameNoticesPerTick), 64);
    EXPECT_EQ(queue.size(), 6u);
    EXPECT_EQ(DrainUpTo(handle, kFrameNoticesPerTick), 6);
    EXPECT_EQ(noted, 70);
    EXPECT_TRUE(textures.uploads.empty());  // index-only notices carry no picture
    EXPECT_FALSE(HandleNext());
}

TEST_F(FrameNoticesTest, TrackAPictureOfTheCurrentRowIsFiledWithItsKeptPixels) {
    FrameNotice notice = Picture(kNoticeTrackA, "/shots/a.mov", 12);
    notice.row = 0;
    notice.row_path = "/shots/a.mov";
    notice.source_width = 1920;
    notice.source_height = 1080;
    queue.push_back(notice);
    float aspect = 0.0f;
    hooks.publish_aspect = [&aspect](int32_t track, float value) { aspect = track == 0 ? value : -1.0f; };

    ASSERT_TRUE(HandleNext());
    ASSERT_EQ(textures.uploads.size(), 1u);
    EXPECT_EQ(textures.uploads[0].gl_type, kGlUnsignedByte);
    EXPECT_EQ(TimelineTexture(0, 0, 12), 100u);
    EXPECT_EQ(playlist.at(0).kept_thumb_sizes[0][12], std::make_pair(4, 2));
    // 4 x 2 pixels of four floats, four bytes each, make 128 bytes.
    EXPECT_EQ(playlist.at(0).kept_thumb_bytes, 4 * 2 * 4 * 4);
    EXPECT_FLOAT_EQ(aspect, 1920.0f / 1080.0f);
    EXPECT_TRUE(textures.deleted.empty());
}

// A wrong row, a pending switch or another source stops the notice before the upload, while a
// wrong layer is caught only after it, so only the last case has a texture to free. Row 0 stays
// current throughout. Row 1 is looked at too, because a picture filed under the notice's own row
// would show up there.
TEST_F(FrameNoticesTest, StaleTrackAPicturesAreDroppedBeforeAnyUpload) {
    struct Case {
        const char* name;
        int32_t notice_row;
        int32_t switch_state;
        std::string source_a;
        int32_t layer_a;  // a mismatch uploads, then frees the texture
        bool uploads;
    };
    const Case cases[] = {
        {"the user switched to another row", 1, 0, "/shots/a.mov", 0, false},
        {"a row switch is pending", 0, 2, "/shots/a.mov", 0, false},
        {"track A shows other media", 0, 0, "/shots/other.mov", 0, false},
        {"another layer is shown", 0, 0, "/shots/a.mov", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textures.uploads.clear();
        textures.deleted.clear();
        state.switch_state = c.switch_state;
        source_a = c.source_a;
        layer_a = c.layer_a;
        FrameNotice notice = Picture(kNoticeTrackA, "/shots/a.mov", 5);
        notice.row = c.notice_row;
        notice.row_path = "/shots/a.mov";
        queue.push_back(notice);

        ASSERT_TRUE(HandleNext());
        EXPECT_EQ(textures.uploads.size(), c.uploads ? 1u : 0u);
        EXPECT_EQ(textures.deleted.size(), c.uploads ? 1u : 0u);  // never kept
        EXPECT_EQ(TimelineTexture(0, 0, 5), 0u);
        EXPECT_EQ(TimelineTexture(1, 0, 5), 0u);
    }
}

TEST_F(FrameNoticesTest, RowPictureGoesToTheRowStillShowingItsMediaOrIsFreed) {
    // Row 0 now shows other media: the picture goes to the first row with its path.
    playlist.at(0).path = "/shots/replaced.mov";
    // The target names row 0, but that row's path no longer matches the notice, so the picture
    // ends up in row 2, which has the path.
    FrameNotice moved = Picture(kNoticeRowBase + 0, "/shots/c.mov", 3);
    queue.push_back(moved);
    ASSERT_TRUE(HandleNext());
    EXPECT_EQ(TimelineTexture(2, 0, 3), 100u);
    EXPECT_EQ(TimelineTexture(0, 0, 3), 0u);

    // The second row range counts from 200.
    queue.push_back(Picture(kNoticeRowSecondBase + 1, "/shots/b.mov", 4));
    ASSERT_TRUE(HandleNext());
    EXPECT_EQ(TimelineTexture(1, 0, 4), 101u);

    // No row shows the media any more.
    queue.push_back(Picture(kNoticeRowBase + 1, "/shots/gone.mov", 3));
    ASSERT_TRUE(HandleNext());
    // This third picture was uploaded as 102 and found no row to own it, so the handler deletes it
    // directly.
    EXPECT_EQ(textures.deleted, std::vector<uint32_t>{102});
}

TEST_F(FrameNoticesTest, AlreadyPresentPicturesAndShortBuffersAreNeverUploaded) {
    hooks.picture_already_present = [](const FrameNotice& notice) { return notice.frame == 1; };
    queue.push_back(Picture(kNoticeRowBase + 1, "/shots/b.mov", 1));
    FrameNotice short_buffer = Picture(kNoticeRowBase + 1, "/shots/b.mov", 2);
    short_buffer.pixels = Rgba8(4, 1);  // half of what 4 x 2 needs
    queue.push_back(short_buffer);

    // Both notices count as handled although nothing is uploaded: a skipped notice leaves the
    // queue and uses up budget. The short one has 16 bytes where 32 are needed, so an upload could
    // read past its end.
    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kFrameNoticesPerTick), 2);
    EXPECT_TRUE(textures.uploads.empty());
    EXPECT_TRUE(playlist.at(1).timeline_textures.empty());
}

TEST_F(FrameNoticesTest, TrackBPictureEntersTheStripAndReleasesTheOneItReplaced) {
    int kept = 0;
    hooks.keep_strip_picture = [&kept](const FrameNotice&) { ++kept; };
    strip.generation = 4;
    FrameNotice first = Picture(kNoticeTrackB, "/shots/b.mov", 9);
    first.strip_generation = 4;
    FrameNotice second = first;
    second.strip_generation = 3;  // made for an older strip: the frame end re-grades
    FrameNotice other_layer = first;
    other_layer.layer = 2;
    queue = {first, second, other_layer};

    // The first picture becomes 100, the second takes frame 9 from it as 101, and the third
    // becomes 102. An older strip generation does not reject a picture: it is filed, and a
    // re-grade is asked for.
    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kFrameNoticesPerTick), 3);
    EXPECT_EQ(strip.layers[0].AtFrame(9, 0), 101u);
    EXPECT_EQ(textures.released, std::vector<uint32_t>{100});  // through the guard, as "track B"
    EXPECT_EQ(textures.deleted, std::vector<uint32_t>{102});   // B shows another layer
    // Only pictures that entered the strip are handed on for keeping, so the one for layer 2 is
    // not counted.
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(regrade_requests, 1);
}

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

// A card must match its row by path as well as by number. Row 1 has changed its path, so the
// present path is requested; row 5 does not exist, so there is nothing to ask for.
TEST_F(ThumbnailCardsTest, CardOfAReplacedRowAsksAgainAndUploadsNothing) {
    playlist.at(1).path = "/shots/new.mov";
    queue.push_back(Card(1, "/shots/b.mov"));
    queue.push_back(Card(5, "/shots/b.mov"));  // past the last row: dropped

    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kThumbnailCardsPerTick), 2);
    EXPECT_TRUE(textures.uploads.empty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(1, std::string("/shots/new.mov")));
}

TEST_F(ThumbnailCardsTest, NewCardReplacesTheRowCardAndFreesTheOldOneWhenUnshared) {
    playlist.at(0).thumb_texture = 50;
    playlist.at(1).thumb_texture = 60;
    // A third row shares texture 60 with row 1, so releasing it when row 1 gets its new card would
    // take row 2's card away.
    PlaylistItem sharing = PlaylistItemForPath("/shots/b.mov");
    sharing.thumb_texture = 60;
    playlist.AppendRowAsIs(sharing);
    queue.push_back(Card(0, "/shots/a.mov"));
    queue.push_back(Card(1, "/shots/b.mov"));
    int dump_notes = 0;
    hooks.note_thumbnail_dump_card = [&dump_notes](int32_t, uint32_t texture) {
        ++dump_notes;
        return texture;
    };

    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kThumbnailCardsPerTick), 2);
    EXPECT_EQ(playlist.at(0).thumb_texture, 100u);
    EXPECT_EQ(playlist.at(1).thumb_texture, 101u);
    EXPECT_EQ(textures.released, std::vector<uint32_t>{50});  // 60 is still row 2's card
    EXPECT_EQ(playlist.at(0).thumb_pixels.size(), 16u);
    EXPECT_EQ(playlist.at(0).thumb_width, 2);
    EXPECT_EQ(dump_notes, 2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "[Thumbs] card published for /shots/a.mov");
}

TEST(ThumbnailCardRules, TheOldCardIsReleasedOnlyWhenNothingShowsItAnyMore) {
    // The arguments are the old texture, the new one, and whether another row still shows the old
    // one.
    EXPECT_TRUE(ReleaseOldCardTexture(5, 6, false));
    EXPECT_FALSE(ReleaseOldCardTexture(0, 6, false)) << "no old card";
    EXPECT_FALSE(ReleaseOldCardTexture(6, 6, false)) << "the same texture uploaded again";
    EXPECT_FALSE(ReleaseOldCardTexture(5, 6, true)) << "another row shows it";
}

TEST_F(ThumbnailCardsTest, KeptPixelsThatDoNotFitTheirSizeClearTheRowCopy) {
    // The row starts with a fitting 1 x 2 copy of 8 floats, so the empty result below proves that
    // it was cleared and not merely never filled.
    playlist.at(0).thumb_pixels.assign(8, 1.0f);
    playlist.at(0).thumb_width = 1;
    playlist.at(0).thumb_height = 2;
    ThumbnailResult card = Card(0, "/shots/a.mov");
    // 2 x 2 pixels need 16 floats, so 5 cannot fit. Pixels, width and height are cleared together,
    // which keeps a size from outliving its pixels.
    card.kept_pixels.resize(5);
    queue.push_back(card);

    ASSERT_TRUE(HandleNext());
    EXPECT_EQ(playlist.at(0).thumb_texture, 100u);  // the card itself is still shown
    EXPECT_TRUE(playlist.at(0).thumb_pixels.empty());
    EXPECT_EQ(playlist.at(0).thumb_width, 0);
    EXPECT_EQ(playlist.at(0).thumb_height, 0);
}

TEST_F(ThumbnailCardsTest, ImportListCardReplacesTheEntryTexture) {
    // Negative rows stand for import list entries, counted as -1 - row: -2 is entry 1 and -3 is
    // entry 2. The list has two entries, so the card for -3 is dropped without an upload.
    std::vector<uint32_t> entries = {7, 8};
    hooks.import_list_size = [&entries] { return entries.size(); };
    // The swap returns the previous texture, and the handler must then dispose of it: 8 comes back
    // and is deleted directly, not through the guard.
    hooks.swap_import_texture = [&entries](size_t entry, uint32_t texture) {
        const uint32_t previous = entries[entry];
        entries[entry] = texture;
        return previous;
    };
    queue.push_back(Card(-2, "/import/b.exr"));  // entry 1
    queue.push_back(Card(-3, "/import/c.exr"));  // entry 2: not in the list

    EXPECT_EQ(DrainUpTo([this] { return HandleNext(); }, kThumbnailCardsPerTick), 2);
    EXPECT_EQ(entries, (std::vector<uint32_t>{7, 100}));
    EXPECT_EQ(textures.deleted, std::vector<uint32_t>{8});
    EXPECT_EQ(textures.uploads.size(), 1u);
}

}  // namespace
