// The Export window's form: labels, the blocker, saving presets and queueing.
#include <gtest/gtest.h>

#include <filesystem>

#include "export/dialogs/export_form.h"
#include "export/export_queue.h"
#include "playlist/playlist_manager.h"
#include "tests/export/queued_export_tasks.h"
#include "tests/support/temp_dir.h"

namespace {

// Queueing cases leave nothing queued for the cases after them.
class ExportFormQueueing : public ::testing::Test {
protected:
    void TearDown() override { testsupport::DropEveryExportTask(); }
};

TEST(ExportForm, LabelsAndTheBlockerFollowTheScope) {
    ExportForm form = NewExportForm();
    EXPECT_EQ(form.job.format, kExportMov);
    EXPECT_EQ(ExportScopeClipLabel(form), "Clip on screen");
    form.job.source = "/show/a.mov";
    EXPECT_EQ(ExportScopeClipLabel(form), "One clip");
    EXPECT_EQ(ExportScopePlaylistLabel(1), "Whole playlist \xC2\xB7 1 clip");
    EXPECT_EQ(ExportScopePlaylistLabel(12), "Whole playlist \xC2\xB7 12 clips");

    form.job.source.clear();
    EXPECT_EQ(ExportRunBlocker(form, 1, false), "No clip on screen: open one, or export a clip from the playlist.");
    EXPECT_EQ(ExportRunBlocker(form, 1, true), "Choose where to save: a folder and a file name (Browse...).");
    std::snprintf(form.output_text.data(), form.output_text.size(), "/out/review.mov");
    EXPECT_EQ(ExportRunBlocker(form, 1, true), "");
    form.job.watermark.enabled = true;
    form.job.watermark.opacity = 5;
    EXPECT_EQ(ExportRunBlocker(form, 1, true), "Watermark opacity is 10 to 100 (percent).");
    form.whole_playlist = true;
    EXPECT_EQ(ExportRunBlocker(form, 0, true), "The playlist is empty.");
    EXPECT_EQ(ExportButtonLabel(form, 1), "Export 1 clip");
}

TEST(ExportForm, PresetNamesThatWouldLeaveTheFolderAreRefused) {
    testsupport::TempDir dir;
    const ExportJob job = NewExportForm().job;
    for (const std::string& name : std::vector<std::string>{"../up", "a/b", "a\\b", ".hidden", "bell\x07", ""}) {
        std::string message;
        EXPECT_FALSE(SaveFormAsPreset(name, job, dir.Path().string(), message)) << name;
        EXPECT_EQ(message.rfind("Cannot save the preset", 0), 0u) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    std::string message;
    EXPECT_TRUE(SaveFormAsPreset("Dailies review", job, dir.Path().string(), message));
    EXPECT_EQ(message, "Preset saved: Dailies review");
    EXPECT_TRUE(std::filesystem::exists(dir / "Dailies review.json"));
}

TEST_F(ExportFormQueueing, QueueingChecksEveryJobFirst) {
    PlaylistManager playlist;
    ExportForm form = NewExportForm();
    std::snprintf(form.output_text.data(), form.output_text.size(), "/out/<clip>.mov");
    int32_t queued = 0;
    std::string error;
    EXPECT_FALSE(QueueExportForm(form, "Custom", &playlist, -1, queued, error));
    EXPECT_EQ(error, "no clip on screen and no source given");
    const std::size_t before = CopyExportTasks().size();
    form.job.watermark.enabled = true;  // the default text prints the recipient, whom nobody named
    form.job.source = "/show/a.mov";
    EXPECT_FALSE(QueueExportForm(form, "Custom", &playlist, -1, queued, error));
    EXPECT_EQ(CopyExportTasks().size(), before) << "nothing is queued when a job is refused";
}

// The window numbers a sequence from the clip on screen's first exported
// frame; queueing keeps that number, and a job left to number itself counts
// from the shown number of its first exported frame as well.
TEST_F(ExportFormQueueing, TheQueuedSequenceKeepsTheNumberTheWindowShowed) {
    PlaylistManager playlist;
    playlist.AppendRowAsIs(PlaylistItemForPath("/show/sh010.1001.exr"));
    for (const bool from_clip : {true, false}) {
        ExportForm form = NewExportForm();
        form.job.format = kExportExr;
        form.job.in = 10;
        form.job.start_number = from_clip ? 1011 : 1001;
        form.start_number_from_clip = from_clip;
        std::snprintf(form.output_text.data(), form.output_text.size(), "/out/");
        int32_t queued = 0;
        std::string error;
        ASSERT_TRUE(QueueExportForm(form, "Custom", &playlist, 0, queued, error)) << error;
        EXPECT_EQ(CopyExportTasks().back().job.start_number, 1011) << from_clip;
        EXPECT_EQ(CopyExportTasks().back().job.frame_offset, 1001) << "burn-ins print the shown numbers";
    }
}

// Save to outlives the clip, so the next clip's export would land on the file
// just delivered: a file already at an output is named first and replaced
// only when Export is pressed again for the same outputs.
TEST_F(ExportFormQueueing, AFileAlreadyAtTheOutputIsReplacedOnlyOnASecondPress) {
    testsupport::TempDir dir, media;
    testsupport::WriteWholeFile(dir / "delivered.mov", "yesterday's review");
    testsupport::WriteWholeFile(dir / "b.mov", "another delivery");
    PlaylistManager playlist;
    for (const char* name : {"a.mov", "b.mov"}) {
        testsupport::WriteWholeFile(media / name, "a source");  // a playlist export takes clips that are here
        playlist.AppendRowAsIs(PlaylistItemForPath((media / name).string()));
    }
    const auto press = [&](ExportForm& form, const std::filesystem::path& output, std::string& error) {
        std::snprintf(form.output_text.data(), form.output_text.size(), "%s", output.string().c_str());
        const std::size_t before = CopyExportTasks().size();
        int32_t queued = 0;
        error.clear();
        const bool started = QueueExportForm(form, "Custom", &playlist, 0, queued, error);
        EXPECT_EQ(CopyExportTasks().size() > before, started) << error;
        return started;
    };
    ExportForm form = NewExportForm();
    std::string error;
    EXPECT_TRUE(press(form, dir / "fresh.mov", error)) << "a new file needs no word";
    EXPECT_FALSE(press(form, dir / "delivered.mov", error));
    EXPECT_EQ(error, "delivered.mov already exists: press Export again to replace it.");
    EXPECT_FALSE(press(form, dir / "b.mov", error)) << "the word was for another file";
    EXPECT_TRUE(press(form, dir / "b.mov", error));
    EXPECT_FALSE(press(form, dir / "b.mov", error)) << "the word holds for one press";

    ExportForm playlist_form = NewExportForm();
    playlist_form.whole_playlist = true;
    EXPECT_FALSE(press(playlist_form, dir / "<clip>.mov", error));
    EXPECT_EQ(error, "b.mov already exists: press Export again to replace it.");
    testsupport::WriteWholeFile(dir / "a.mov", "first of the playlist");
    EXPECT_FALSE(press(playlist_form, dir / "<clip>.mov", error)) << "one more file is a new question";
    EXPECT_EQ(error, "a.mov and 1 more already exist: press Export again to replace them.");
    EXPECT_TRUE(press(playlist_form, dir / "<clip>.mov", error));
}

// Save to takes a full path or one from the home folder; any other text is
// refused in the window, as its footer says, and queueing refuses it too, so
// nothing lands under the folder the player was started from.
TEST_F(ExportFormQueueing, SaveToTakesAFullPathOrOneFromTheHomeFolder) {
    struct Case {
        const char* typed;
        const char* in_home;  // as the field shows it once the typing ends
        bool refused;
    };
    const Case cases[] = {
        {"/out/review.mov", "/out/review.mov", false},
        {"~/exports/review.mov", "/home/ana/exports/review.mov", false},
        {"~", "/home/ana", false},
        {"ork/t105/out/fresh.mov", "ork/t105/out/fresh.mov", true},
        {"./review.mov", "./review.mov", true},
        {"~ana/review.mov", "~ana/review.mov", true},
        {"review.mov", "review.mov", true},
    };
    PlaylistManager playlist;
    playlist.AppendRowAsIs(PlaylistItemForPath("/show/a.mov"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(SaveToPathInHome(c.typed, "/home/ana"), c.in_home);
        ExportForm form = NewExportForm();
        form.job.color = kColorSource;
        std::snprintf(form.output_text.data(), form.output_text.size(), "%s", c.typed);
        const std::string blocker = ExportRunBlocker(form, 1, true);
        EXPECT_EQ(blocker, c.refused ? "Save to needs a full path, starting with / or ~/: " + std::string(c.typed) +
                                           " is relative."
                                     : "");
        if (!c.refused) continue;
        const std::size_t before = CopyExportTasks().size();
        int32_t queued = 0;
        std::string error;
        EXPECT_FALSE(QueueExportForm(form, "Custom", &playlist, 0, queued, error));
        EXPECT_EQ(error, blocker);
        EXPECT_EQ(CopyExportTasks().size(), before);
    }
    EXPECT_EQ(SaveToPathInHome("~/a.mov", ""), "~/a.mov") << "no home folder, nothing put in";
}

}  // namespace
