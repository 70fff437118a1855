#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "media/cache/texture_guard.h"
#include "playlist/delete_rows.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "playlist/pregeneration_keys.h"
#include "playlist/row_thumbnail_cache.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A row whose thumbnails' input space is settled, so its pictures can be graded.
PlaylistItem SettledRow(const std::string& path) {
    PlaylistItem row = PlaylistItemForPath(path);
    row.input_space_resolved = true;
    return row;
}

// Rows with a waveform and one kept 1 x 1 picture on layer 0, frame 4.
PlaylistItem CachedRow(const std::string& path, float shade) {
    PlaylistItem row = SettledRow(path);
    row.waveform = {shade, shade / 2};
    row.waveform_ready = true;
    row.kept_thumb_pixels[0][4] = {shade, shade, shade, 1.0f};
    row.kept_thumb_sizes[0][4] = {1, 1};
    row.timeline_textures[0][4] = 900;
    return row;
}

// A row whose lists are long enough that a sampling fingerprint would not see
// every value: 17 waveform values and a 4 x 4 picture on layer 0, frame 4.
PlaylistItem LongRow(const std::string& path) {
    PlaylistItem row = CachedRow(path, 0.3f);
    row.waveform.assign(17, 0.25f);
    row.kept_thumb_pixels[0][4].assign(64, 0.5f);
    row.kept_thumb_sizes[0][4] = {4, 4};
    row.kept_thumb_bytes = 64 * 4;
    return row;
}

// The bytes the row's file holds when written from the row as it stands.
std::string FileOfRow(const PlaylistItem& row) {
    std::ostringstream out(std::ios::binary);
    WriteRowThumbnailCacheFile(out, row.path, row.waveform, row.kept_thumb_pixels, row.kept_thumb_sizes);
    return out.str();
}

// When the file's inode last changed: a save that wrote it moves it.
int64_t ChangedNs(const fs::path& path) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) return -1;
    return int64_t{facts.st_ctim.tv_sec} * 1000000000 + facts.st_ctim.tv_nsec;
}

// What the texture hook was handed.
struct Upload {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

class RowThumbnailCacheStoreTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    std::string anchor_ = (temp_ / "day3.qjl").string();
    fs::path folder_ = temp_ / "day3_cache";
    uint32_t next_texture_ = 100;
    std::vector<uint32_t> deleted_;
    std::vector<Upload> uploads_;

    void SetUp() override {
        // Each created texture gets a new id.
        TextureGuard& guard = TextureGuard::Instance();
        std::lock_guard lock(guard.mutex);
        guard.create_texture = [this](int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
            uploads_.push_back({width, height, rgba});
            return next_texture_++;
        };
        guard.delete_texture = [this](uint32_t texture) { deleted_.push_back(texture); };
    }

    void TearDown() override {
        // What the case made goes back, so no later case's budget counts it.
        for (uint32_t texture = 100; texture < next_texture_; ++texture) ReleaseGuardedTexture(texture, "test");
        TextureGuard& guard = TextureGuard::Instance();
        std::lock_guard lock(guard.mutex);
        guard.create_texture = nullptr;
        guard.delete_texture = nullptr;
    }

    static void AddRows(PlaylistManager& playlist, const std::vector<PlaylistItem>& rows) {
        for (const PlaylistItem& row : rows) playlist.AppendRowAsIs(row);
    }

    static RowThumbnailCacheThumbnail Thumbnail(int32_t frame, int32_t width, int32_t height, size_t values) {
        return {frame, width, height, true, std::vector<float>(values, 0.5f)};
    }
};

TEST_F(RowThumbnailCacheStoreTest, SavedRowsComeBackIntoAFreshPlaylist) {
    PlaylistManager saved;
    PlaylistItem bare = PlaylistItemForPath("/media/bare.mov");  // nothing to keep: no file
    AddRows(saved, {CachedRow("/media/a.mov", 0.2f), bare, CachedRow("/media/c.mov", 0.6f)});
    saved.SaveThumbnailCache(anchor_);
    EXPECT_TRUE(fs::exists(folder_ / "item_0.bin"));
    EXPECT_FALSE(fs::exists(folder_ / "item_1.bin"));
    EXPECT_TRUE(fs::exists(folder_ / "item_2.bin"));

    PlaylistManager opened;
    AddRows(opened, {SettledRow("/media/a.mov"), bare, SettledRow("/media/c.mov")});
    const auto textures_before = static_cast<uint64_t>(AdoptedTextureBytes());
    opened.LoadThumbnailCache(anchor_);
    for (uint64_t i : {0u, 2u}) {
        const PlaylistItem& row = opened.at(i);
        const PlaylistItem& original = saved.at(i);
        EXPECT_EQ(row.waveform, original.waveform);
        EXPECT_TRUE(row.waveform_ready);
        EXPECT_EQ(row.kept_thumb_pixels, original.kept_thumb_pixels);
        EXPECT_EQ(row.kept_thumb_sizes, original.kept_thumb_sizes);
        EXPECT_EQ(row.kept_thumb_bytes, 16);
        EXPECT_NE(row.timeline_textures.at(0).at(4), 0u);
    }
    EXPECT_TRUE(opened.at(1).waveform.empty());
    uint64_t uploaded = 0;
    for (const Upload& upload : uploads_) uploaded += upload.rgba.size();
    ASSERT_GT(uploaded, 0u);
    EXPECT_EQ(opened.ThumbnailBytesHeld() - textures_before, 32u + uploaded)
        << "two rows keep 16 bytes each, and the budget counts their textures too";

    // What was read counts as written: saving the opened rows rewrites nothing.
    const int64_t read_at = ChangedNs(folder_ / "item_2.bin");
    opened.SaveThumbnailCache(anchor_);
    EXPECT_EQ(ChangedNs(folder_ / "item_2.bin"), read_at);
}

TEST_F(RowThumbnailCacheStoreTest, OnlyChangedOrMissingFilesAreWrittenAgain) {
    PlaylistManager playlist;
    AddRows(playlist, {CachedRow("/media/a.mov", 0.2f), CachedRow("/media/b.mov", 0.4f)});
    playlist.SaveThumbnailCache(anchor_);

    const int64_t first_written = ChangedNs(folder_ / "item_0.bin");
    const std::string second_before = testsupport::ReadWholeFile(folder_ / "item_1.bin");
    playlist.SetRowAudioWaveform(1, {0.4f, 0.2f, 0.9f});
    playlist.SaveThumbnailCache(anchor_);
    EXPECT_EQ(ChangedNs(folder_ / "item_0.bin"), first_written);
    EXPECT_NE(testsupport::ReadWholeFile(folder_ / "item_1.bin"), second_before);

    // Another player saving the same playlist wrote its own file: this one's row is written again.
    testsupport::WriteWholeFile(folder_ / "item_0.bin", "another player's row");
    playlist.SaveThumbnailCache(anchor_);
    EXPECT_NE(testsupport::ReadWholeFile(folder_ / "item_0.bin"), "another player's row");

    fs::remove(folder_ / "item_0.bin");
    playlist.SaveThumbnailCache(anchor_);
    EXPECT_TRUE(fs::exists(folder_ / "item_0.bin"));

    // A row that lost everything loses its file.
    playlist.at(0).waveform.clear();
    playlist.at(0).timeline_textures.clear();
    playlist.SaveThumbnailCache(anchor_);
    EXPECT_FALSE(fs::exists(folder_ / "item_0.bin"));
}

// Whatever the change of what a row's file holds, the next save writes that
// file again, however little of the pictures or the waveform changed, and
// leaves the other row's file alone.
TEST_F(RowThumbnailCacheStoreTest, EachChangeOfWhatAFileHoldsIsWrittenOnTheNextSave) {
    std::vector<float> one_value_between(17, 0.25f);
    one_value_between[1] = 0.75f;  // where a sampling of nine values does not look
    std::vector<float> picture_between(64, 0.5f);
    picture_between[1] = 0.9f;
    const std::vector<std::pair<const char*, std::function<void(PlaylistManager&)>>> changes = {
        {"a waveform landed, one value between the samples",
         [&](PlaylistManager& p) { p.SetRowAudioWaveform(1, one_value_between); }},
        {"a longer waveform landed",
         [](PlaylistManager& p) { p.SetRowAudioWaveform(1, std::vector<float>(18, 0.25f)); }},
        {"a picture made again, one value between the samples",
         [&](PlaylistManager& p) {
             p.AddCachedThumbnail(1, 0, {4, 4, 4, true, picture_between});
         }},
        {"a picture of another size", [](PlaylistManager& p) { p.AddCachedThumbnail(1, 0, Thumbnail(4, 8, 2, 64)); }},
        {"a picture of a new frame", [](PlaylistManager& p) { p.AddCachedThumbnail(1, 0, Thumbnail(9, 1, 1, 4)); }},
        {"a picture of another layer", [](PlaylistManager& p) { p.AddCachedThumbnail(1, 2, Thumbnail(4, 1, 1, 4)); }},
        {"the row relinked to other media",
         [](PlaylistManager& p) { p.RelinkRow(1, "/media/c.mov", ClipProbeFacts{}); }},
        {"the row put back without its pictures by an undo of its removal",
         [](PlaylistManager& p) { p.AppendRowAsIs(RemoveRowWithNotice(p, 1, DeleteRowsHooks{}).removed); }},
    };
    for (const auto& [name, change] : changes) {
        PlaylistManager playlist;
        AddRows(playlist, {LongRow("/media/a.mov"), LongRow("/media/b.mov")});
        playlist.SaveThumbnailCache(anchor_);
        const int64_t other_written = ChangedNs(folder_ / "item_0.bin");
        const std::string before = testsupport::ReadWholeFile(folder_ / "item_1.bin");

        change(playlist);
        ASSERT_NE(FileOfRow(playlist.at(1)), before) << name << ": the change changes the file";
        playlist.SaveThumbnailCache(anchor_);
        EXPECT_EQ(testsupport::ReadWholeFile(folder_ / "item_1.bin"), FileOfRow(playlist.at(1))) << name;
        EXPECT_EQ(ChangedNs(folder_ / "item_0.bin"), other_written) << name << ": the unchanged row";
    }
}

// The take holds the rows' lock only to find what changed and to copy it: the
// copies' memory is made in between, when another thread may change a row,
// and a row changed then is left for the next take.
TEST_F(RowThumbnailCacheStoreTest, TheCopiesMemoryIsMadeWithoutTheRowsLock) {
    PlaylistManager playlist;
    AddRows(playlist, {LongRow("/media/a.mov"), LongRow("/media/b.mov")});
    const std::vector<float> landed(20, 0.5f);
    bool lock_was_free = false;
    playlist.thumbnail_files_sized_hook = [&] {
        std::thread other([&] {
            std::unique_lock lock(playlist.RowMutex, std::try_to_lock);
            lock_was_free = lock.owns_lock();
            if (lock_was_free) playlist.SetRowAudioWaveform(1, landed);
        });
        other.join();
    };
    const ThumbnailCacheWrites first = playlist.TakeThumbnailCacheWrites(anchor_);
    playlist.thumbnail_files_sized_hook = nullptr;
    ASSERT_TRUE(lock_was_free);
    ASSERT_EQ(first.files.size(), 1u);
    EXPECT_EQ(first.files[0].pictures, playlist.at(0).kept_thumb_pixels) << "row 0, untouched meanwhile, copied whole";
    EXPECT_TRUE(first.more);
    WriteThumbnailCacheFiles(first);

    const ThumbnailCacheWrites next = playlist.TakeThumbnailCacheWrites(anchor_);
    ASSERT_EQ(next.files.size(), 1u);
    EXPECT_EQ(next.files[0].waveform, landed);
    EXPECT_EQ(next.unchanged, 1);
    WriteThumbnailCacheFiles(next);
    EXPECT_EQ(testsupport::ReadWholeFile(folder_ / "item_1.bin"), FileOfRow(playlist.at(1)));
}

// The writes are taken under the rows' lock and put on disk later, without it:
// nothing reaches the folder before they are written, and a byte budget
// leaves rows for the next take, which finds the written ones unchanged.
TEST_F(RowThumbnailCacheStoreTest, WritesTakenInTurnsReachTheDiskOnlyWhenWritten) {
    PlaylistManager playlist;
    AddRows(playlist,
            {CachedRow("/media/a.mov", 0.2f), CachedRow("/media/b.mov", 0.4f), CachedRow("/media/c.mov", 0.6f)});
    const ThumbnailCacheWrites first = playlist.TakeThumbnailCacheWrites(anchor_, 1);
    ASSERT_EQ(first.files.size(), 1u);
    EXPECT_TRUE(first.more);
    EXPECT_FALSE(fs::exists(folder_ / "item_0.bin")) << "taking writes nothing";
    playlist.SetRowAudioWaveform(0, {0.2f, 0.1f, 0.9f});  // changed after the take: written as it was taken
    EXPECT_EQ(WriteThumbnailCacheFiles(first), 1);
    EXPECT_TRUE(fs::exists(folder_ / "item_0.bin"));

    int turns = 1;
    for (ThumbnailCacheWrites next = first; next.more; ++turns) {
        next = playlist.TakeThumbnailCacheWrites(anchor_, 1);
        WriteThumbnailCacheFiles(next);
    }
    EXPECT_EQ(turns, 4) << "row 0 again (changed since), then rows 1 and 2, one a turn";
    for (const char* name : {"item_0.bin", "item_1.bin", "item_2.bin"}) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
    const ThumbnailCacheWrites after = playlist.TakeThumbnailCacheWrites(anchor_);
    EXPECT_TRUE(after.files.empty());
    EXPECT_EQ(after.unchanged, 3);

    PlaylistManager reopened;
    AddRows(reopened, {PlaylistItemForPath("/media/a.mov")});
    reopened.LoadThumbnailCache(anchor_);
    EXPECT_EQ(reopened.at(0).waveform, playlist.at(0).waveform) << "the last turn wrote the row as it stands";
}

TEST_F(RowThumbnailCacheStoreTest, FilesOfRowsPastTheEndAreRemovedAndOtherFilesStay) {
    PlaylistManager five;
    for (int i = 0; i < 5; ++i) AddRows(five, {CachedRow("/media/" + std::to_string(i) + ".mov", 0.1f * i)});
    five.SaveThumbnailCache(anchor_);
    testsupport::WriteWholeFile(folder_ / "notes.txt", "keep");

    PlaylistManager three;
    for (int i = 0; i < 3; ++i) AddRows(three, {five.at(i)});
    three.SaveThumbnailCache(anchor_);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"item_0.bin", "item_1.bin", "item_2.bin", "notes.txt"}));
}

TEST_F(RowThumbnailCacheStoreTest, MovedRowsSkipFilesOfOtherMediaUntilTheNextSave) {
    PlaylistManager before;
    AddRows(before, {CachedRow("/media/a.mov", 0.2f), CachedRow("/media/b.mov", 0.4f)});
    before.SaveThumbnailCache(anchor_);

    // Row 0 moved to the end.
    PlaylistManager moved;
    AddRows(moved, {PlaylistItemForPath("/media/b.mov"), PlaylistItemForPath("/media/a.mov")});
    moved.LoadThumbnailCache(anchor_);
    EXPECT_TRUE(moved.at(0).waveform.empty());
    EXPECT_TRUE(moved.at(1).kept_thumb_pixels.empty());

    // Saved after the move with their data, each row file holds its own key again.
    PlaylistManager resaved;
    AddRows(resaved, {before.at(1), before.at(0)});
    resaved.SaveThumbnailCache(anchor_);
    PlaylistManager reopened;
    AddRows(reopened, {PlaylistItemForPath("/media/b.mov"), PlaylistItemForPath("/media/a.mov")});
    reopened.LoadThumbnailCache(anchor_);
    EXPECT_EQ(reopened.at(0).waveform, before.at(1).waveform);
    EXPECT_EQ(reopened.at(1).waveform, before.at(0).waveform);
}

TEST_F(RowThumbnailCacheStoreTest, BackslashKeysMatchAndDamagedFilesAreSkipped) {
    fs::create_directories(folder_);
    {
        std::ofstream out(folder_ / "item_0.bin", std::ios::binary);
        WriteRowThumbnailCacheFile(out, "//server/media/a.mov", {0.3f}, {}, {});
    }
    testsupport::WriteWholeFile(folder_ / "item_1.bin", "QJLC\x04");
    PlaylistManager playlist;
    AddRows(playlist, {PlaylistItemForPath("//server/media/a.mov"), PlaylistItemForPath("/media/b.mov")});
    playlist.LoadThumbnailCache(anchor_);
    EXPECT_EQ(playlist.at(0).waveform, std::vector<float>{0.3f});
    EXPECT_TRUE(playlist.at(1).waveform.empty());
    EXPECT_FALSE(playlist.at(1).waveform_ready);
}

TEST_F(RowThumbnailCacheStoreTest, CachedPicturesMustMatchTheirSize) {
    PlaylistManager playlist;
    AddRows(playlist, {SettledRow("/media/a.mov"), PlaylistItemForPath("/media/a.mov")});
    playlist.AddCachedThumbnail(0, 1, Thumbnail(7, 4, 2, 31));
    RowThumbnailCacheThumbnail torn = Thumbnail(8, 4, 2, 32);
    torn.whole_words = false;
    playlist.AddCachedThumbnail(0, 1, torn);
    EXPECT_TRUE(playlist.at(0).kept_thumb_pixels.empty());
    EXPECT_TRUE(playlist.at(0).timeline_textures.empty());

    playlist.AddCachedThumbnail(0, 1, Thumbnail(7, 4, 2, 32));
    EXPECT_EQ(playlist.at(0).kept_thumb_pixels.at(1).at(7).size(), 32u);
    EXPECT_EQ(playlist.at(0).kept_thumb_sizes.at(1).at(7), std::make_pair(4, 2));
    EXPECT_EQ(playlist.at(0).timeline_textures.at(1).at(7), 100u);

    // While the row's colour is not settled the picture is kept but gets no
    // texture: graded now it would show the wrong colours.
    playlist.AddCachedThumbnail(1, 1, Thumbnail(9, 1, 1, 4));
    EXPECT_EQ(playlist.at(1).kept_thumb_pixels.at(1).count(9), 1u);
    EXPECT_TRUE(playlist.at(1).timeline_textures.empty());
    EXPECT_EQ(uploads_.size(), 1u);
}

// A cached picture becomes the texture a fresh strip picture would: graded
// to 8 bits, mirrored by the row's flip and widened by its pixel aspect.
TEST_F(RowThumbnailCacheStoreTest, ACachedPictureIsUploadedAsTheRowsGradedPicture) {
    PlaylistItem row = SettledRow("/media/a.mov");
    row.flip_h = true;
    row.par_idx = 4;  // 2.0
    PlaylistManager playlist;
    AddRows(playlist, {row});
    playlist.AddCachedThumbnail(0, 0, {3, 2, 1, true, {1, 0, 0, 1, 0, 0, 1, 1}});  // red, then blue

    ASSERT_EQ(uploads_.size(), 1u);
    const Upload& upload = uploads_.front();
    EXPECT_EQ(upload.width, 4);
    EXPECT_EQ(upload.height, 1);
    ASSERT_EQ(upload.rgba.size(), 16u);
    for (int x = 0; x < 4; ++x) {
        const uint8_t* pixel = &upload.rgba[static_cast<size_t>(x) * 4];
        const bool blue = x < 2;  // the flip put blue on the left
        EXPECT_EQ(pixel[blue ? 2 : 0], 255) << x;
        EXPECT_EQ(pixel[blue ? 0 : 2], 0) << x;
        EXPECT_EQ(pixel[3], 255) << x;
    }
    EXPECT_EQ(playlist.at(0).timeline_textures.at(0).at(3), 100u);
    EXPECT_EQ(playlist.at(0).kept_thumb_sizes.at(0).at(3), std::make_pair(2, 1)) << "the picture is kept as read";
}

// A layer the cache filled is not made again by the strip workers; one whose
// pictures got no texture still is.
TEST_F(RowThumbnailCacheStoreTest, ALayerTheCacheFilledIsNotDecodedAgain) {
    const std::string filled = "/media/cache_filled.mov";
    const std::string unsettled = "/media/cache_unsettled.mov";
    PlaylistManager saved;
    AddRows(saved, {CachedRow(filled, 0.2f), CachedRow(unsettled, 0.4f)});
    saved.SaveThumbnailCache(anchor_);

    PlaylistManager opened;
    AddRows(opened, {SettledRow(filled), PlaylistItemForPath(unsettled)});
    opened.LoadThumbnailCache(anchor_);
    const uint64_t document = opened.document.load();
    EXPECT_TRUE(PreGenerationKeyHeld(RowStripKey(document, filled, 0)));
    EXPECT_FALSE(PreGenerationKeyHeld(RowStripKey(document, unsettled, 0)));
    EXPECT_FALSE(opened.at(1).kept_thumb_pixels.empty()) << "the picture is kept though it got no texture";
    ReleasePreGenerationKey(RowStripKey(document, filled, 0));
}

TEST_F(RowThumbnailCacheStoreTest, TexturesAreStoredOnlyForTheSameMediaAndFreedWhenUnused) {
    PlaylistManager playlist;
    AddRows(playlist, {PlaylistItemForPath("/media/a.mov"), PlaylistItemForPath("/media/a.mov"),
                       PlaylistItemForPath("/media/b.mov")});
    EXPECT_FALSE(playlist.AddTimelineThumbnail(2, "/media/a.mov", 0, 1, 5, 0));
    EXPECT_TRUE(playlist.at(2).timeline_textures.empty());
    EXPECT_FALSE(playlist.AddTimelineThumbnail(3, "/media/a.mov", 0, 1, 5, 0));

    // The same media twice shares texture 5: replacing it in one row keeps it.
    ASSERT_TRUE(playlist.AddTimelineThumbnail(0, "/media/a.mov", 0, 1, 5, 0));
    ASSERT_TRUE(playlist.AddTimelineThumbnail(1, "/media/a.mov", 0, 1, 5, 0));
    ASSERT_TRUE(playlist.AddTimelineThumbnail(0, "/media/a.mov", 0, 1, 6, 0));
    EXPECT_TRUE(deleted_.empty());
    ASSERT_TRUE(playlist.AddTimelineThumbnail(1, "/media/a.mov", 0, 1, 7, 0));
    EXPECT_EQ(deleted_, std::vector<uint32_t>{5});
    EXPECT_EQ(playlist.at(1).timeline_textures.at(0).at(1), 7u);

    playlist.ReleaseTextureIfUnused(0, "test");
    playlist.ReleaseTextureIfUnused(6, "test");  // row 0 holds it
    EXPECT_EQ(deleted_, std::vector<uint32_t>{5});

    PlaylistManager empty;
    empty.ReleaseTextureIfUnused(0, "test");
    empty.ReleaseTextureIfUnused(8, "test");
    EXPECT_EQ(deleted_, (std::vector<uint32_t>{5, 8}));
}

TEST_F(RowThumbnailCacheStoreTest, AnUnusableCacheFolderLeavesTheSaveSilent) {
    testsupport::WriteWholeFile(folder_, "a file where the folder belongs");
    PlaylistManager playlist;
    AddRows(playlist, {CachedRow("/media/a.mov", 0.2f)});
    playlist.SaveThumbnailCache(anchor_);
    playlist.LoadThumbnailCache(anchor_);
    EXPECT_EQ(testsupport::ReadWholeFile(folder_), "a file where the folder belongs");
}

TEST_F(RowThumbnailCacheStoreTest, ALinkPlantedUnderAFileNameIsNeverWrittenThrough) {
    const fs::path outside = temp_ / "someone_elses_file";
    testsupport::WriteWholeFile(outside, "keep me");
    fs::create_directories(folder_);
    fs::create_symlink(outside, folder_ / "item_0.bin");
    PlaylistManager playlist;
    AddRows(playlist, {CachedRow("/media/a.mov", 0.2f)});
    playlist.SaveThumbnailCache(anchor_);
    EXPECT_EQ(testsupport::ReadWholeFile(outside), "keep me");
}

}  // namespace
