/*
 * Drives the playlist's autosave by hand, without a running thread, and reads back the file it
 * leaves in a private folder. With autosave_thread_on set, a change only raises a count, and
 * AutoSaveTick decides when to write: once the count has stayed still between two ticks, after 2 s
 * of constant changes, or at once when forced. With the flag off, AutoSave writes within the call.
 * The hooks on the playlist replace the clock, the row and root writers and the notice, so tests
 * can move time, change rows during a build or make it fail.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "model/framing_guides.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_manager_document.h"
#include "playlist/playlist_writer.h"
#include "tests/playlist/autosave_test_fixture.h"
#include "tests/support/manual_clock.h"

namespace {

using autosavetest::AutoSaveFixture;
using Paths = std::vector<std::string>;

class AutoSaveTickTest : public AutoSaveFixture {
protected:
    // Set in the constructor so that it holds before a derived fixture adds its first rows;
    // otherwise those would be written at once.
    AutoSaveTickTest() { playlist.autosave_thread_on.store(1); }
};

TEST_F(AutoSaveTickTest, NothingIsWrittenWithoutAChange) {
    playlist.AutoSaveTick(false);
    playlist.AutoSaveTick(false);
    // Forcing skips the wait for quiet, not the check that something changed.
    playlist.AutoSaveTick(true);
    EXPECT_FALSE(AutoSaveExists());
}

TEST_F(AutoSaveTickTest, AChangeIsWrittenByTheFirstQuietTickAndAForcedTickWritesAtOnce) {
    AddRow("/shots/a.mov");
    EXPECT_FALSE(AutoSaveExists()) << "with the thread on, a change only counts";
    // The first tick sees the count go from 0 to 1 and waits; the second sees 1 again and writes.
    playlist.AutoSaveTick(false);
    EXPECT_FALSE(AutoSaveExists()) << "the count moved since the tick before";
    playlist.AutoSaveTick(false);
    EXPECT_EQ(SavedPaths(), Paths{"/shots/a.mov"});
    // The exact text shows that no spaces or line breaks are added, and that current_idx is -1
    // while no row is current.
    EXPECT_EQ(testsupport::ReadWholeFile(AutoSavePath()), R"({"current_idx":-1,"playlist":[{"path":"/shots/a.mov"}]})");

    AddRow("/shots/b.mov");
    playlist.AutoSaveTick(true);
    EXPECT_EQ(SavedPaths(), (Paths{"/shots/a.mov", "/shots/b.mov"}));
    EXPECT_FALSE(std::filesystem::exists(AutoSavePath() + ".part"));
}

// The manual clock replaces real waiting. The first tick sees a change at 0 ms. At 1900 ms the
// count has moved again and the 2 s are not over, so nothing is written. At 2050 ms it has moved
// once more, but the limit has passed and the tick writes.
TEST_F(AutoSaveTickTest, AStreamOfChangesIsStillWrittenAfterTwoSeconds) {
    testsupport::ManualClock clock;
    playlist.autosave_hooks.now = clock.Source();
    AddRow("/shots/a.mov");
    playlist.AutoSaveTick(false);
    clock.Advance(std::chrono::milliseconds(1900));
    AddRow("/shots/b.mov");
    playlist.AutoSaveTick(false);
    EXPECT_FALSE(AutoSaveExists()) << "changes keep coming within the 2 s";
    clock.Advance(std::chrono::milliseconds(150));
    AddRow("/shots/c.mov");
    playlist.AutoSaveTick(false);
    EXPECT_EQ(SavedPaths(), (Paths{"/shots/a.mov", "/shots/b.mov", "/shots/c.mov"}));
}

// The writer hook inserts a row while the build runs, as another thread could
// between two rows; `inserted` makes it happen once.
class RowsChangeDuringBuildTest : public AutoSaveTickTest {
protected:
    RowsChangeDuringBuildTest() {
        AddRow("/shots/a.mov");
        AddRow("/shots/b.mov");
        playlist.autosave_hooks.write_row = [this](const PlaylistItem& row) {
            // The path is copied out before the insert, because row may refer into the list that
            // AddRow is about to grow.
            nlohmann::json object{{"path", row.path}};
            if (!inserted) {
                // Set before AddRow, so the insert happens once however often the hook is called.
                // AddRow itself only counts here and starts no build of its own.
                inserted = true;
                AddRow("/shots/c.mov");
            }
            return object;
        };
    }
    bool inserted = false;
};

// The first tick sees the new count, the second builds, and the hook adds c.mov halfway, so that
// build is dropped. The insert moved the count, so two more ticks follow: one to notice it and one
// to find it quiet.
TEST_F(RowsChangeDuringBuildTest, AnUnforcedTickGivesUpAndALaterTickWritesTheNewRows) {
    playlist.AutoSaveTick(false);
    playlist.AutoSaveTick(false);
    ASSERT_TRUE(inserted);
    EXPECT_FALSE(AutoSaveExists()) << "a build that saw the rows move writes nothing";
    playlist.AutoSaveTick(false);
    playlist.AutoSaveTick(false);
    EXPECT_EQ(SavedPaths(), (Paths{"/shots/a.mov", "/shots/b.mov", "/shots/c.mov"}));
}

// A forced tick cannot rely on a later one, so it has to end with a file that includes the row
// inserted during its own build.
TEST_F(RowsChangeDuringBuildTest, AForcedTickWritesTheWholePlaylistAnyway) {
    playlist.AutoSaveTick(true);
    EXPECT_EQ(SavedPaths(), (Paths{"/shots/a.mov", "/shots/b.mov", "/shots/c.mov"}));
}

TEST_F(AutoSaveTickTest, ANameThatIsNotUtf8NeverStopsTheAutosave) {
    AddRow("/shots/caf\xe9-\xff.mov");
    AddRow("/shots/b.mov");
    playlist.AutoSaveTick(true);
    EXPECT_EQ(SavedPaths(), (Paths{"/shots/caf\xEF\xBF\xBD-\xEF\xBF\xBD.mov", "/shots/b.mov"}));
    EXPECT_EQ(NoticeCount(), 0u);
}

// One way of making the autosave fail, and its repair.
struct Breakage {
    const char* name;
    std::function<bool()> apply;  // false when it cannot break the autosave here
    // Also called when apply returned false, so it must cope with a folder that was only partly
    // changed.
    std::function<void()> repair;
};

TEST_F(AutoSaveTickTest, FailuresReachTheUserOncePerRunAndASuccessRearmsTheNotice) {
    namespace fs = std::filesystem;
    // Copied before the last breakage overwrites the hook, so that its repair can put this one
    // back.
    const auto writer = playlist.autosave_hooks.write_row;
    const auto remake_profile = [&] {
        // remove_all clears a plain file as well as a folder, so one repair serves three of the
        // breakages. The old autosave goes with it, and the next write must create the file anew.
        fs::remove_all(profile);
        fs::create_directories(profile);
    };
    const std::vector<Breakage> breakages = {
        {"missing folder", [&] { return fs::remove_all(profile) > 0; }, remake_profile},
        {"folder is a file",
         [&] {
             fs::remove_all(profile);
             testsupport::WriteWholeFile(profile, "x");
             return true;
         },
         remake_profile},
        {"read-only folder",
         [&] {
             fs::permissions(profile, fs::perms::owner_read | fs::perms::owner_exec);
             return ::access(profile.c_str(), W_OK) != 0;  // root writes anyway
         },
         [&] { fs::permissions(profile, fs::perms::owner_all); }},
        {"document cannot be built",
         [&] {
             playlist.autosave_hooks.write_row = [](const PlaylistItem&) -> nlohmann::json {
                 throw std::runtime_error("a row could not be written");
             };
             return true;
         },
         [&] { playlist.autosave_hooks.write_row = writer; }},
    };

    Paths rows;
    auto add_row = [&] {
        rows.push_back("/shots/" + std::to_string(rows.size()) + ".mov");
        AddRow(rows.back());
    };
    for (const Breakage& breakage : breakages) {
        SCOPED_TRACE(breakage.name);
        add_row();
        // A good write first gives the breakage a known file and a rearmed notice to start from.
        playlist.AutoSaveTick(true);
        ASSERT_EQ(SavedPaths(), rows);
        const size_t notices_before = NoticeCount();

        // Two runs show the rearming: with n notices before, the first run's nine failing ticks
        // end at n + 1, and after a successful write the second run ends at n + 2.
        for (int run = 0; run < 2; ++run) {
            const std::string before = testsupport::ReadWholeFile(AutoSavePath());
            if (!breakage.apply()) {
                breakage.repair();
                std::cout << "[ SKIPPED  ] " << breakage.name << " cannot fail for this user\n";
                break;
            }
            for (int attempt = 0; attempt < 3; ++attempt) {
                add_row();
                playlist.AutoSaveTick(true);
                playlist.AutoSaveTick(false);  // a failed build is tried again at every tick
                playlist.AutoSaveTick(false);
            }
            EXPECT_EQ(NoticeCount(), notices_before + run + 1) << "one notice per run of failures";
            // The old file can be compared only where its folder survived; the first two breakages
            // took it away.
            if (fs::is_directory(profile)) {
                EXPECT_EQ(testsupport::ReadWholeFile(AutoSavePath()), before) << "the old autosave stays whole";
                EXPECT_FALSE(fs::exists(AutoSavePath() + ".part"));
            }
            breakage.repair();
            add_row();
            playlist.AutoSaveTick(true);
            // The rows include the three added while saving failed, so changes made during a
            // failure are not lost.
            EXPECT_EQ(SavedPaths(), rows) << "writes again once repaired";
            EXPECT_EQ(NoticeCount(), notices_before + run + 1) << "a success shows nothing";
        }
    }
}

TEST_F(AutoSaveFixture, WithoutTheThreadEachChangeIsWrittenAtOnceExceptAtTeardown) {
    AddRow("/shots/a.mov");
    EXPECT_EQ(SavedPaths(), Paths{"/shots/a.mov"});

    // The final clear at exit must not replace what another player or the last
    // session left with an empty playlist.
    playlist.shutting_down = 1;
    playlist.AutoSave();
    EXPECT_EQ(SavedPaths(), Paths{"/shots/a.mov"});
}

TEST_F(AutoSaveFixture, TheRealWriterMakesADocumentThatOpensLikeAPlaylistFile) {
    // Must come before the first AddRow, which writes within the call because the thread flag is
    // off.
    playlist.autosave_hooks = DefaultAutoSaveHooks();
    playlist.framing_guides_word = FramingGuidesWord({3, true, false, 40});
    AddRow("/shots/a.mov");
    AddRow("/shots/caf\xe9.mov");  // not UTF-8: escaped by the writer, never a failure

    const std::string text = testsupport::ReadWholeFile(AutoSavePath());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const PlaylistDocumentParse parse = ParsePlaylistDocument(text);
    ASSERT_TRUE(parse.ok()) << parse.message;
    ASSERT_EQ(parse.document.rows.size(), 2u);
    EXPECT_EQ(parse.document.rows[0].item.path, "/shots/a.mov");
    EXPECT_FALSE(parse.document.paths_relative) << "the autosave keeps paths as held";
    EXPECT_EQ(FramingGuidesFromJson(nlohmann::json{{"framing_guides", parse.document.framing_guides}}).mask, 3u);

    // The rows are written as text one at a time, into the root as its writer writes it: the same
    // document as the whole value gives, members before and after the rows (and one of a newer
    // player's that holds a list of its own called so) where they were.
    playlist.document_unknown_keys = nlohmann::json{{"zz_newer", {{"playlist", nlohmann::json::array()}}}};
    // Nothing was added since the last write; with the thread off, AutoSave writes on every call
    // until shutdown.
    playlist.AutoSave();
    // The expected text is built the plain way, with the rows gathered in one array and the root
    // turned into text in one go, to be compared byte for byte with the row-by-row output.
    nlohmann::json rows = nlohmann::json::array();
    for (uint64_t row = 0; row < playlist.size(); ++row) rows.push_back(WritePlaylistRowJson(playlist.at(row)));
    EXPECT_EQ(
        testsupport::ReadWholeFile(AutoSavePath()),
        PlaylistDocumentText(WritePlaylistRootJson(playlist, CurrentRowIndex(), rows), PlaylistTextForm::kCompact));
}

}  // namespace
