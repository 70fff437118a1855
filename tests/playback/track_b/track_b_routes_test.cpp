/*
 * Runs the functions that put a chosen file or folder on track B against a table of callbacks that
 * log their calls. Comparing the whole log checks both which routes ran and their order, which
 * matters because the old clip is let go before the new one is loaded. The folder cases use real
 * files in a temporary directory, since there the choice depends on what the directory holds.
 */
#include "playback/track_b/track_b_routes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "playback/track_b/folder_media_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Routes that write down what they were asked, in order.
struct RecordedRoutes {
    // Only routes that act are logged; the questions (refuse, isMovie, currentSource, stillUsed)
    // leave no entry, so an empty log means nothing was changed.
    std::vector<std::string> calls;
    std::string current = "/old.mov";
    bool old_still_used = false;
    std::string refused_path;
    std::string unprepared_path;

    // The callbacks capture this, so the object must outlive the returned table; in return, fields
    // changed after the call still take effect.
    VersionBChooser::TrackBRoutes Routes() {
        VersionBChooser::TrackBRoutes routes;
        routes.refuse = [this](const std::string& path) { return path == refused_path; };
        routes.prepare = [this](const std::string& path) {
            calls.push_back("prepare " + path);
            // An empty result stands for a file that could not be prepared.
            return path == unprepared_path ? std::string() : path;
        };
        // The comparison is exact, so "/shots/b.MOV" reaches loadMovie only if its extension was
        // put in lower case before this was asked.
        routes.isMovie = [](const std::string& extension) { return extension == "mov"; };
        routes.currentSource = [this] { return current; };
        routes.endSelection = [this] { calls.push_back("endSelection"); };
        routes.stillUsed = [this](const std::string&) { return old_still_used; };
        routes.dropFrames = [this](const std::string& key) { calls.push_back("dropFrames " + key); };
        routes.loadMovie = [this](const std::string& path) { calls.push_back("loadMovie " + path); };
        routes.loadSequence = [this](const std::string& path) { calls.push_back("loadSequence " + path); };
        routes.forgetReadyFrames = [this] { calls.push_back("forgetReadyFrames"); };
        routes.compareOff = [this] { calls.push_back("compareOff"); };
        routes.noMediaFound = [this] { calls.push_back("noMediaFound"); };
        return routes;
    }
};

using Calls = std::vector<std::string>;

TEST(TrackBRoutes, TheFirstChosenFileGoesOnBInTheRoutesOrder) {
    RecordedRoutes recorded;
    EXPECT_TRUE(ApplyChosenFilesToTrackB({"/shots/b.MOV", "/shots/c.mov"}, recorded.Routes()));
    EXPECT_EQ(recorded.calls, (Calls{"prepare /shots/b.MOV", "endSelection", "dropFrames /old.mov",
                                     "loadMovie /shots/b.MOV", "forgetReadyFrames"}));

    // The old clip is still on screen: its frames stay; a picture is a sequence.
    recorded.calls.clear();
    recorded.old_still_used = true;
    EXPECT_TRUE(ApplyChosenFilesToTrackB({"/shots/f_1001.exr"}, recorded.Routes()));
    EXPECT_EQ(recorded.calls, (Calls{"prepare /shots/f_1001.exr", "endSelection", "loadSequence /shots/f_1001.exr",
                                     "forgetReadyFrames"}));

    // Nothing on B before: nothing to drop.
    recorded.calls.clear();
    recorded.old_still_used = false;
    recorded.current.clear();
    // Called directly, this step logs no "prepare": preparing belongs to the callers that take a
    // user's choice.
    ApplyTrackBRoutes("/shots/b.mov", recorded.Routes());
    EXPECT_EQ(recorded.calls, (Calls{"endSelection", "loadMovie /shots/b.mov", "forgetReadyFrames"}));
}

TEST(TrackBRoutes, CancelledOrRefusedPicksTurnCompareOffOrStop) {
    RecordedRoutes recorded;
    recorded.unprepared_path = "/shots/flash.swf";
    recorded.refused_path = "/shots/taken.mov";
    EXPECT_FALSE(ApplyChosenFilesToTrackB({}, recorded.Routes()));
    EXPECT_FALSE(ApplyChosenFilesToTrackB({"/shots/flash.swf"}, recorded.Routes()));
    EXPECT_FALSE(ApplyChosenFolderToTrackB("", true, recorded.Routes()));
    // One "compareOff" for each of the three picks: no files, a file that prepare turned down, and
    // an empty folder path.
    EXPECT_EQ(recorded.calls, (Calls{"compareOff", "prepare /shots/flash.swf", "compareOff", "compareOff"}));
    recorded.calls.clear();
    // A refused path stops before prepare and, unlike a cancelled pick, leaves compare on.
    EXPECT_FALSE(ApplyChosenFilesToTrackB({"/shots/taken.mov"}, recorded.Routes()));
    EXPECT_TRUE(recorded.calls.empty());

    // An empty route is a fault of the table, not a silent no.
    VersionBChooser::TrackBRoutes partial = recorded.Routes();
    partial.compareOff = nullptr;
    EXPECT_THROW(ApplyChosenFilesToTrackB({}, partial), std::bad_function_call);
}

TEST(TrackBRoutes, AFolderGivesItsFirstMediaFileOrTheNoMediaNotice) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "mixed" / "sub.exr");
    // The text file sorts first but is no media, so b_1001.exr is expected. Directory iteration
    // promises no order, so being first here must come from the names.
    testsupport::WriteWholeFile(dir / "mixed" / "a_notes.txt", "x");
    testsupport::WriteWholeFile(dir / "mixed" / "b_1001.exr", "x");
    testsupport::WriteWholeFile(dir / "mixed" / "c.mov", "x");
    std::filesystem::create_directories(dir / "kvbx");
    testsupport::WriteWholeFile(dir / "kvbx" / "shot.KVBX", "x");

    RecordedRoutes recorded;
    EXPECT_TRUE(ApplyChosenFolderToTrackB((dir / "mixed").string(), true, recorded.Routes()));
    // Entry 3 follows prepare, endSelection and dropFrames for "/old.mov"; at() throws if the log
    // is shorter.
    EXPECT_EQ(recorded.calls.at(3), "loadSequence " + (dir / "mixed" / "b_1001.exr").string());

    recorded.calls.clear();
    EXPECT_TRUE(ApplyChosenFolderToTrackB((dir / "kvbx").string(), true, recorded.Routes()));
    EXPECT_EQ(recorded.calls.front(), "prepare " + (dir / "kvbx" / "shot.KVBX").string());

    // Without .kvbx, or in a folder that cannot be read: the notice, B left as it was.
    for (const std::string& folder : {(dir / "kvbx").string(), (dir / "missing").string()}) {
        recorded.calls.clear();
        // The flag is false for the kvbx folder and true for the missing one, so each fails for
        // its own reason: a kind of file not accepted, and a folder that cannot be read.
        EXPECT_FALSE(ApplyChosenFolderToTrackB(folder, folder.find("missing") == std::string::npos ? false : true,
                                               recorded.Routes()));
        EXPECT_EQ(recorded.calls, Calls{"noMediaFound"}) << folder;
    }
    // The folder's file refused by `prepare`: the notice too.
    recorded.calls.clear();
    // A single chosen file that fails here turns compare off; one found through a folder gives the
    // notice instead.
    recorded.unprepared_path = (dir / "kvbx" / "shot.KVBX").string();
    EXPECT_FALSE(ApplyChosenFolderToTrackB((dir / "kvbx").string(), true, recorded.Routes()));
    EXPECT_EQ(recorded.calls, (Calls{"prepare " + recorded.unprepared_path, "noMediaFound"}));
}

}  // namespace
