#include <gtest/gtest.h>

#include <filesystem>

#include "app/media_panel/window_drop.h"
#include "tests/support/temp_dir.h"

namespace {

using Paths = std::vector<std::string>;

// A drop with every service recorded; the playlist has rows unless told.
class WindowDrop : public ::testing::Test {
protected:
    WindowDrop() {
        hooks_.playlist_empty = [this] { return playlist_empty_; };
        hooks_.request_colour_config = [this](const std::string& path) { configs_.push_back(path); };
        hooks_.add_recent_playlist = [this](const std::string& path) { recent_playlists_.push_back(path); };
        hooks_.add_recent_media = [this](const std::string& path) { recent_media_.push_back(path); };
        hooks_.show_notice = [this](const std::string& text) { notices_.push_back(text); };
        hooks_.queue_list_thumbnail = [this](const std::string& path, int32_t row) {
            thumbnails_.emplace_back(path, row);
        };
        hooks_.delete_texture = [this](uint32_t texture) { deleted_.push_back(texture); };
        hooks_.track_row_rect = [](int32_t track) -> std::optional<DropRect> {
            return track == 0 ? DropRect{0, 500, 800, 520} : DropRect{0, 530, 800, 550};
        };
    }

    std::string File(const std::string& name) {
        const auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, "x");
        return path.string();
    }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }

    DropOutcome Drop(const Paths& paths, std::optional<DropPoint> point = std::nullopt) {
        std::vector<const char*> raw;
        for (const std::string& path : paths) raw.push_back(path.c_str());
        raw.push_back(nullptr);  // null entries are ignored
        context_.pending.simulated_point_set = point.has_value();
        if (point) context_.pending.simulated_point = *point;
        return HandleWindowDrop(context_, {}, static_cast<int>(raw.size()), raw.data(), hooks_);
    }

    testsupport::TempDir dir_;
    WindowDropContext context_;
    WindowDropHooks hooks_;
    bool playlist_empty_ = false;
    Paths configs_, recent_playlists_, recent_media_, notices_;
    std::vector<std::pair<std::string, int32_t>> thumbnails_;
    std::vector<uint32_t> deleted_;
};

TEST_F(WindowDrop, ColourConfigsLoadTheFirstAndLetTheRestThrough) {
    const std::string movie = File("a.mov");
    Drop({File("b.ocio"), movie, File("a.OCIOZ")});
    EXPECT_EQ(configs_, Paths{At("b.ocio")});
    EXPECT_TRUE(context_.pending.pending);
    EXPECT_EQ(context_.pending.media_paths, Paths{movie});

    WindowDropContext only_config;
    const std::string config = File("c.ocio");
    const char* one[] = {config.c_str()};
    HandleWindowDrop(only_config, {}, 1, one, hooks_);
    EXPECT_FALSE(only_config.pending.pending);
    EXPECT_TRUE(only_config.pending.media_paths.empty());
}

TEST_F(WindowDrop, RefusedPathsAreNamedAndKeptOutOfTheRecentLists) {
    const std::string movie = File("a.mov");
    const std::string text = File("notes.txt");
    const std::string gone = At("gone.mov");
    const std::string list = File("cut.otio");
    const DropOutcome outcome = Drop({movie, text, gone, list});
    EXPECT_EQ(outcome.refused, (Paths{gone, text}));
    EXPECT_EQ(context_.pending.refused_paths, outcome.refused);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_NE(notices_[0].find("gone.mov"), std::string::npos);
    EXPECT_EQ(recent_media_, Paths{movie});
    EXPECT_EQ(recent_playlists_, Paths{list});
    EXPECT_EQ(context_.pending.playlist_paths, Paths{list});

    // The next drop starts with an empty refused list, even an empty drop.
    HandleWindowDrop(context_, {}, 0, nullptr, hooks_);
    EXPECT_TRUE(context_.pending.refused_paths.empty());
}

TEST_F(WindowDrop, TextFileAloneOpensNothing) {
    Drop({File("readme.txt")});
    EXPECT_TRUE(context_.pending.media_paths.empty());
    EXPECT_TRUE(context_.pending.playlist_paths.empty());
    EXPECT_FALSE(context_.pending.pending);  // nothing to place: the drop command answers an error
    EXPECT_FALSE(context_.import_directory.open_request);
}

TEST_F(WindowDrop, FolderDropFillsTheImportListAndQueuesThumbnails) {
    File("shots/a.mov");
    const std::string loose = File("loose.mov");
    context_.import_directory.textures = {0, 7};
    context_.import_directory.paths = {"old1", "old2"};
    Drop({At("shots"), loose, File("cut.qjl")});
    const ImportDirectoryState& import = context_.import_directory;
    EXPECT_TRUE(import.open_request);
    EXPECT_FALSE(context_.pending.pending);
    EXPECT_TRUE(context_.pending.playlist_paths.empty());
    EXPECT_EQ(deleted_, std::vector<uint32_t>{7});
    ASSERT_EQ(import.paths.size(), 2u);
    EXPECT_EQ(import.selected, std::vector<bool>(2, true));
    EXPECT_EQ(import.textures, std::vector<uint32_t>(2, 0));
    ASSERT_EQ(thumbnails_.size(), 2u);
    EXPECT_EQ(thumbnails_[0], std::make_pair(import.paths[0], -1));
    EXPECT_EQ(thumbnails_[1], std::make_pair(import.paths[1], -2));
    EXPECT_EQ(recent_playlists_, Paths{At("cut.qjl")});

    std::filesystem::create_directories(At("empty"));
    Drop({At("empty")});
    EXPECT_TRUE(context_.import_directory.no_media_found);
}

TEST_F(WindowDrop, DropPointChoosesTheMode) {
    hooks_.compare_picture = [] { return ComparePictureRecord{100, 100, 200, 100, 0.5f}; };
    hooks_.wipe_axis_fraction = [](float u, float, const ComparePictureRecord&) { return u; };
    struct Case {
        std::optional<DropPoint> point;
        bool with_playlist;
        DropMode mode;
    };
    const std::vector<Case> cases = {
        {DropPoint{10, 540}, false, DropMode::LoadOnTrackB},
        {DropPoint{10, 540}, true, DropMode::Default},
        {DropPoint{800, 520}, false, DropMode::InsertAfterCurrent},  // edges count
        {DropPoint{250, 150}, false, DropMode::LoadOnTrackB},        // B side of the wipe
        {DropPoint{150, 150}, false, DropMode::Default},             // A side
        {DropPoint{900, 900}, false, DropMode::Default},
        {std::nullopt, false, DropMode::Default},
    };
    const std::string movie = File("a.mov");
    const std::string list = File("b.qjl");
    for (const Case& c : cases) {
        context_.pending = {};
        const DropOutcome outcome = Drop(c.with_playlist ? Paths{movie, list} : Paths{movie}, c.point);
        EXPECT_EQ(context_.pending.mode, c.mode);
        EXPECT_EQ(outcome.drop_mode, static_cast<int32_t>(c.mode));
    }
}

TEST_F(WindowDrop, NoteAttachmentZoneTakesAtMost32Paths) {
    uint64_t frame = 10;
    hooks_.interface_frame = [&] { return frame; };
    hooks_.note_attachment_zones = [] {
        return std::vector<NoteAttachmentZone>{{{0, 0, 50, 50}, 3, 8}, {{0, 0, 50, 50}, 4, 9}};
    };
    std::vector<std::pair<int32_t, std::string>> attached;
    hooks_.queue_note_attachment = [&](int32_t row, const std::string& path) { attached.emplace_back(row, path); };
    Paths many;
    for (int i = 0; i < 40; ++i) many.push_back(File("f" + std::to_string(i) + ".png"));
    Drop(many, DropPoint{10, 10});
    ASSERT_EQ(attached.size(), 32u);
    EXPECT_EQ(attached[0].first, 4);  // the zone of frame 8 is stale
    EXPECT_FALSE(context_.pending.pending);
    EXPECT_TRUE(recent_media_.empty());
}

TEST_F(WindowDrop, FilesDroppedOnTheChatGoToItAndNowhereElse) {
    std::vector<std::string> attached;
    hooks_.chat_takes_drop = [](std::optional<DropPoint> cursor) { return cursor.has_value() && cursor->x < 100; };
    hooks_.attach_to_chat = [&](const std::vector<std::string>& paths) { attached = paths; };
    DropWindowFacts window;
    window.has_window = true;
    window.cursor_in_window = DropPoint{5, 5};
    const char* paths[] = {"/x/a.PNG", "/x/b.mov"};
    HandleWindowDrop(context_, window, 2, paths, hooks_);
    EXPECT_EQ(attached, (std::vector<std::string>{"/x/a.PNG", "/x/b.mov"}));
    EXPECT_FALSE(context_.pending.pending);
    EXPECT_TRUE(recent_media_.empty());

    attached.clear();
    window.cursor_in_window = DropPoint{500, 5};
    HandleWindowDrop(context_, window, 2, paths, hooks_);
    EXPECT_TRUE(attached.empty()) << "outside the chat the drop is the playlist's";
}

TEST(DropPointInScreen, SimulatedPointThenCursorPlusWindowPosition) {
    PendingDropLists pending;
    DropWindowFacts window;
    EXPECT_FALSE(DropPointInScreen(pending, window).has_value());
    window.has_window = true;
    window.cursor_in_window = DropPoint{5, 6};
    window.window_position = DropPoint{100, 200};
    const std::optional<DropPoint> screen = DropPointInScreen(pending, window);
    ASSERT_TRUE(screen);
    EXPECT_FLOAT_EQ(screen->x, 105.0f);
    EXPECT_FLOAT_EQ(screen->y, 206.0f);
    pending.simulated_point_set = true;
    pending.simulated_point = DropPoint{1, 2};
    EXPECT_FLOAT_EQ(DropPointInScreen(pending, window)->x, 1.0f);
}

}  // namespace
