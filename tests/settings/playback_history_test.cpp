/*
 * Covers the playback history from its file to the close of the program. Positions are remembered
 * in a map that notes whether it changed, a background writer takes a copy of a changed map and
 * hands it to a save function, and the real save merges that copy into the JSON file. Tests of the
 * writer use a recording save in place of the file, while the fixture tests work on a real profile
 * folder and the shared history, which they empty before and after.
 */
#include "settings/playback_history.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "settings/playback_history_close.h"
#include "settings/playback_history_store.h"
#include "settings/playback_history_writer.h"
#include "tests/settings/settings_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

// Records what the writer hands over and lets a test wait for it.
struct RecordingSave {
    // Guards saves, which the writer's thread appends to while the test looks at it.
    std::mutex mutex;
    std::condition_variable written;
    std::vector<PlaybackHistoryMap> saves;

    PlaybackHistoryWriter::SaveFunction Function() {
        // Captures this, so the recorder has to outlive the writer. The tests declare it first,
        // which makes it the later of the two to be destroyed.
        return [this](const PlaybackHistoryMap& history) {
            std::lock_guard lock(mutex);
            saves.push_back(history);
            written.notify_all();
        };
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return saves.size();
    }
};

class PlaybackHistoryFileTest : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        // The shared history outlives a single test, so entries left by an earlier one would
        // otherwise be merged into this test's file.
        SharedPlaybackHistory().Replace({});
    }
    void TearDown() override {
        // The close step runs first, while the fixture's profile is still in place. Emptying the
        // map before it would lose what it has to save, and the base TearDown has to come last.
        SavePlaybackHistoryAtClose();
        SharedPlaybackHistory().Replace({});
        SettingsFileTest::TearDown();
    }
    std::string HistoryFile() const { return profile_ + "/playback_history.json"; }
};

}  // namespace

TEST(ReadPlaybackHistoryFile, ReadsEntriesAndMarksWhatDoesNotParse) {
    testsupport::TempDir dir;
    const std::string path = (dir / "history.json").string();
    struct Case {
        const char* text;
        bool damaged;
        std::size_t entries;
    };
    // Valid JSON without usable entries is not damage: "/c": 5 is skipped, and [] or 42 gives an
    // empty history. A playhead of the wrong kind is damage and stops the reading there, so the
    // fourth case keeps "/a" and never gets to "/c". Text that does not parse, the empty file
    // included, gives no entries.
    const Case cases[] = {
        {R"({"/a": {"playhead": 4, "total_frames": 10, "timestamp": 99}, "/b": {}, "/c": 5})", false, 2},
        {"[]", false, 0},
        {"42", false, 0},
        {R"({"/a": {"playhead": 1}, "/b": {"playhead": "x"}, "/c": {"playhead": 2}})", true, 1},
        {R"([{"playhead": 1}])", true, 0},
        {R"({"/a": {"playhead": 1}, )", true, 0},
        {"", true, 0},
    };
    for (const Case& c : cases) {
        WriteWholeFile(path, c.text);
        const PlaybackHistoryRead read = ReadPlaybackHistoryFile(path);
        EXPECT_EQ(read.damaged, c.damaged) << c.text;
        EXPECT_EQ(read.entries.size(), c.entries) << c.text;
        // The error text is filled exactly when the file is damaged.
        EXPECT_EQ(read.damaged, !read.error.empty()) << c.text;
    }
    WriteWholeFile(path, R"({"/a": {"playhead": 4, "total_frames": 10, "timestamp": 99}, "/b": {}})");
    const PlaybackHistoryRead read = ReadPlaybackHistoryFile(path);
    EXPECT_EQ(read.entries.at("/a"), (PlaybackHistoryEntry{4, 10, 99}));
    EXPECT_EQ(read.entries.at("/b"), PlaybackHistoryEntry{});

    fs::remove(path);
    // A file that does not exist is an empty history, not a damaged one.
    EXPECT_FALSE(ReadPlaybackHistoryFile(path).damaged);
}

TEST_F(PlaybackHistoryFileTest, ADamagedFileIsSetAsideNeverOverwrittenWithWhatWasRead) {
    const std::string damaged = R"({"/a": {"playhead": 1}, "/b": {"playhead": "x"}, "/c": {"playhead": 2}})";
    WriteWholeFile(HistoryFile(), damaged);

    // Loading renames the damaged file, so the full text survives although one entry of it could
    // be read.
    const PlaybackHistoryMap loaded = LoadPlaybackHistory();
    EXPECT_EQ(loaded.size(), 1u);  // what read before the fault still serves
    EXPECT_EQ(ReadWholeFile(HistoryFile() + ".corrupt"), damaged);
    EXPECT_FALSE(fs::exists(HistoryFile()));
    EXPECT_NE(LogText().find("playback_history.json is unreadable"), std::string::npos);

    // With the damaged file out of the way there is nothing to merge with, so the new file holds
    // "/d" alone.
    SavePlaybackHistory({{"/d", {7, 70, 1000}}});
    EXPECT_EQ(ReadWholeFile(HistoryFile() + ".corrupt"), damaged);
    EXPECT_EQ(json::parse(ReadWholeFile(HistoryFile())).size(), 1u);
}

TEST_F(PlaybackHistoryFileTest, SaveMergesWithTheFileSortedAndIndentedByFour) {
    WriteWholeFile(HistoryFile(), R"({"/z": {"playhead": 1, "total_frames": 9, "timestamp": 5},
                                      "/a": {"playhead": 2, "total_frames": 9, "timestamp": 5}})");
    // The byte 0xff is not valid UTF-8, which nlohmann's dump refuses by default by throwing. The
    // count of three below shows that such a path does not cost the save.
    SavePlaybackHistory({{"/a", {3, 9, 6}}, {"/m/\xff.mov", {4, 9, 6}}});

    const std::string text = ReadWholeFile(HistoryFile());
    // Searching backwards from position 0 makes this a test of how the text starts: "/a" comes
    // first although the file listed "/z" first.
    EXPECT_EQ(text.rfind("{\n    \"/a\": {\n        \"playhead\": 3,", 0), 0u) << text;
    const json saved = json::parse(text);
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved["/z"]["playhead"], 1);   // kept from the file
    EXPECT_EQ(saved["/a"]["timestamp"], 6);  // the map wins
    EXPECT_FALSE(fs::exists(HistoryFile() + ".tmp"));
}

TEST(PlaybackHistory, NotesOnlyRealChanges) {
    PlaybackHistory history;
    PlaybackHistoryMap copy;
    history.Remember("/a.mov", 10, 100, 1000);
    history.Remember("/a.mov", 10, 100, 2000);  // same position: first time stamp stays
    history.Remember("", 5, 100, 3000);
    history.Remember("/b.mov", 5, 0, 3000);  // no frame count: not noted
    // Taking the copy also clears the change mark, which the second take below relies on.
    ASSERT_TRUE(history.TakePlaybackHistoryIfChanged(copy));
    EXPECT_EQ(copy, (PlaybackHistoryMap{{"/a.mov", {10, 100, 1000}}}));
    // A later time stamp alone is no change, so the same position does not cause another write.
    history.Remember("/a.mov", 10, 100, 4000);
    EXPECT_FALSE(history.TakePlaybackHistoryIfChanged(copy));

    history.Remember("/c.mov", 0, 1, 5000);  // frame 0 is a position like any other
    PlaybackHistoryEntry entry;
    ASSERT_TRUE(history.Find("/c.mov", entry));
    EXPECT_EQ(entry, (PlaybackHistoryEntry{0, 1, 5000}));
}

TEST(PlaybackHistoryWriter, WritesAtMostOncePerIntervalAndOnceMoreWhenStopped) {
    PlaybackHistory history;
    RecordingSave save;
    // An hour is far longer than the test runs, so the one write seen here can only come from
    // Stop.
    PlaybackHistoryWriter writer(history, save.Function(), std::chrono::hours(1));
    writer.Start();
    EXPECT_TRUE(writer.Running());
    for (int frame = 1; frame <= 100; ++frame) history.Remember("/a.mov", frame, 200, frame);
    EXPECT_EQ(save.Count(), 0u);  // the interval has not passed
    writer.Stop();
    EXPECT_FALSE(writer.Running());
    ASSERT_EQ(save.Count(), 1u);
    // Read without the lock, since the writer is no longer running. The hundred positions of one
    // file became a single save with the last of them.
    EXPECT_EQ(save.saves[0].at("/a.mov").playhead, 100);

    // Nothing changed: nothing written, at a pass or at the stop.
    writer.Start();
    // Stop already took the last change, so neither this pass nor the second Stop has anything to
    // hand over.
    EXPECT_FALSE(writer.WriteIfChanged());
    writer.Stop();
    EXPECT_EQ(save.Count(), 1u);
}

TEST(PlaybackHistoryWriter, WritesWhileRunningOnceTheIntervalPasses) {
    PlaybackHistory history;
    RecordingSave save;
    PlaybackHistoryWriter writer(history, save.Function(), std::chrono::milliseconds(1));
    writer.Start();
    history.Remember("/a.mov", 3, 10, 1);
    {
        std::unique_lock lock(save.mutex);
        // wait_for releases the mutex while it waits, which lets the save function append. The
        // predicate covers a save made before the wait began, and the 30 seconds are an upper
        // bound, not a delay.
        EXPECT_TRUE(save.written.wait_for(lock, std::chrono::seconds(30), [&] { return !save.saves.empty(); }));
    }
    writer.Stop();
    EXPECT_EQ(save.saves.at(0).at("/a.mov").playhead, 3);
}

TEST_F(PlaybackHistoryFileTest, TheCloseWritesThePlayheadOfItsLastSave) {
    // The hooks stand in for a live session: one row, selected, with a clip of 120 frames on
    // screen. They capture nothing, so they hold no reference to this test's locals.
    LiveSessionHooks hooks;
    hooks.row_media_paths = [] { return std::vector<std::string>{"/m/shot.mov"}; };
    hooks.current_index = [] { return 0; };
    hooks.clip_on_screen = [] { return ClipOnScreenFacts{true, 120, 0}; };
    hooks.remember_clip_position = RememberClipPosition;
    SetLiveSessionHooks(hooks);
    WriteWholeFile(HistoryFile(), R"({"/m/other.mov": {"playhead": 5, "total_frames": 9, "timestamp": 1}})");

    LoadPlaybackHistoryAtStart();
    StartPlaybackHistory();
    // Position 10 is noted while the clip plays, then the close is given 42. The file must hold
    // 42, so the close has to note its own playhead before the history is written for the last
    // time.
    RememberClipPosition("/m/shot.mov", 10, 120);
    SaveSettingsAtClose(42);

    const json saved = json::parse(ReadWholeFile(HistoryFile()));
    EXPECT_EQ(saved["/m/shot.mov"]["playhead"], 42);
    EXPECT_EQ(saved["/m/shot.mov"]["total_frames"], 120);
    // The entry from the earlier file has to survive the close as well.
    EXPECT_EQ(saved["/m/other.mov"]["playhead"], 5);
    EXPECT_TRUE(fs::exists(ConfigPath()));
}
