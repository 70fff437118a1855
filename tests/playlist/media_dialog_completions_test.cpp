/*
 * Drives the completions that receive the paths chosen in a media dialog, and checks what they do
 * to the playlist and in what order. The fixture hands them hooks that write to one list of event
 * strings, so most tests compare that list, or its first and last entries, with an expected
 * sequence. Completions that cannot finish at once leave their outcome in an OpenMediaQuestion or
 * PendingDropLists owned by the caller, and the tests read those as well. The plain TEST cases
 * need no fixture and pin down titles, filters and the extension rule.
 */
#include "playlist/media_dialog_completions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/row_load_probe.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

// A fake playlist and services that write what was done to one event list.
class MediaDialogCompletionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One byte is enough content, since these tests accept or refuse a file by its name and by
        // whether it exists. Names such as gone.mov are left out on purpose, to stand for a choice
        // that is no longer on disk.
        for (const char* name : {"a.mov", "b.mov", "c.exr", "notes.txt", "cut.qjl", "edit.otio"})
            testsupport::WriteWholeFile(dir_ / name, "x");
        // A directory with a playlist's extension, so that a completion going by the name alone
        // would be caught.
        std::filesystem::create_directory(dir_ / "folder.qjl");
    }

    std::string P(const std::string& name) const { return (dir_ / name).string(); }

    // Each call returns a new set of hooks, but all sets work on the fixture's fields through
    // this. The fields are read when a hook runs, so a test changes an outcome by setting a field
    // before the call, and no hook may outlive the fixture.
    MediaDialogHooks Hooks() {
        MediaDialogHooks hooks;
        hooks.playlist_empty = [this] { return rows_.empty(); };
        hooks.rows_hold_review_work = [this] { return review_work_; };
        // Refuses by name only and matches .txt anywhere in the path. gone.mov and folder.qjl pass
        // here, so their refusal has to come from the completion's own look at the disk.
        hooks.is_supported_media = [](const std::string& path) { return path.find(".txt") == std::string::npos; };
        hooks.add_recent_media = [this](const std::string& path) { events_.push_back("recent media " + Name(path)); };
        hooks.add_recent_playlist = [this](const std::string& path) {
            events_.push_back("recent playlist " + Name(path));
        };
        // Changes rows_ as well as the event list, so playlist_empty answers correctly in the
        // middle of a completion.
        hooks.add_media = [this](const std::string& path) {
            rows_.push_back(path);
            events_.push_back("add " + Name(path));
        };
        hooks.clear_playlist = [this] {
            rows_.clear();
            events_.push_back("clear");
        };
        hooks.load_row = [this](int32_t row) { events_.push_back("load " + std::to_string(row)); };
        hooks.start_playing = [this] { events_.push_back("play"); };
        hooks.drop_folder = [this](const std::string& path) { events_.push_back("drop " + path); };
        hooks.current_playlist_file = [this] { return current_file_; };
        // The attempt is logged before the result is returned, so a failed save still leaves its
        // "save" event. Nothing is written to disk, which is why tests can use paths such as
        // /r/review.
        hooks.save_playlist = [this](const std::string& path) {
            events_.push_back("save " + path);
            return save_works_;
        };
        // Reports before returning, so the status event directly follows its export event.
        hooks.export_with_images = [this](const std::string& folder, const std::function<void(int32_t)>& report) {
            events_.push_back("export " + folder);
            report(missing_images_);
        };
        hooks.post_notes_status = [this](const std::string& text, int32_t level) {
            events_.push_back("status " + std::to_string(level) + " " + text);
        };
        hooks.show_notice = [this](const std::string& text) { events_.push_back("notice " + text); };
        return hooks;
    }

    // Events built from temporary files carry only the file name, because the directory differs
    // from run to run.
    static std::string Name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

    testsupport::TempDir dir_;
    std::vector<std::string> rows_;
    std::vector<std::string> events_;
    bool review_work_ = false;
    bool save_works_ = true;
    // Empty means the playlist has no file yet.
    std::string current_file_;
    int32_t missing_images_ = 0;
};

TEST(MediaDialogRequests, TitlesKindsAndFiltersOfEveryDialog) {
    struct Case {
        MediaDialog dialog;
        const char* title;
        DialogKind kind;
        const char* first_filter;
        bool many;
    };
    const Case cases[] = {
        {MediaDialog::SelectMedia, "Select media", DialogKind::OpenFile, "Media Files", true},
        {MediaDialog::OpenFileOrSequence, "Open File or Sequence", DialogKind::OpenFile, "Media Files", true},
        {MediaDialog::MainOpenFile, "Open File or Sequence", DialogKind::OpenFile, "Media Files", true},
        {MediaDialog::SelectFolderToAdd, "Select Folder to Add", DialogKind::ChooseFolder, "", false},
        {MediaDialog::OpenFolder, "Open Folder", DialogKind::ChooseFolder, "", false},
        {MediaDialog::ImportPlaylist, "Import Playlist", DialogKind::OpenFile, "Playlists", false},
        {MediaDialog::SavePlaylistAs, "Save Playlist As", DialogKind::SaveFile, "Dovrane Playlist", false},
        {MediaDialog::SavePlaylist, "Save Playlist", DialogKind::SaveFile, "Dovrane Playlist", false},
        {MediaDialog::ExportWithImages, "Export Playlist with Images", DialogKind::ChooseFolder, "", false},
    };
    for (const Case& c : cases) {
        // Names the failing dialog by its title. The two "Open File or Sequence" rows share one,
        // so a failure there needs the compared values to tell them apart.
        SCOPED_TRACE(c.title);
        const DialogRequest request = MediaDialogRequest(c.dialog);
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.kind, c.kind);
        // Folder choosers have no filters, and front() on an empty vector is undefined, so an
        // empty list is compared as an empty label.
        EXPECT_EQ(request.filters.empty() ? std::string() : request.filters.front().label, c.first_filter);
        EXPECT_EQ(MediaDialogPicksMany(c.dialog), c.many);
    }
    const DialogRequest import = MediaDialogRequest(MediaDialog::ImportPlaylist);
    // Stops the test here if the count is wrong, because the next lines index both filters.
    ASSERT_EQ(import.filters.size(), 2u);
    EXPECT_EQ(import.filters[0].patterns, "*.qjl *.otio *.csv *.json *.edl");
    EXPECT_EQ(import.filters[1].label, "All Files");
    EXPECT_EQ(MediaDialogRequest(MediaDialog::SavePlaylist).filters.front().patterns, "*.qjl");
    // The panel's filter offers the Flash and older movie kinds the File menu leaves out.
    EXPECT_NE(MediaFileFilters().front().patterns.find("*.swf"), std::string::npos);
    EXPECT_EQ(MainMenuMediaFileFilters().front().patterns.find("*.swf"), std::string::npos);
    // With "*" any file can be chosen, so the completions must still sort out what cannot be
    // opened.
    EXPECT_EQ(MainMenuMediaFileFilters().back().patterns, "*");
}

// The filters are read from the readers' declarations; these are the kinds they
// have always offered, so a declaration that loses its place in one shows here.
TEST(MediaDialogRequests, TheMediaFiltersOfferTheDeclaredKinds) {
    // Compares as sets, so the order of the patterns does not matter but a missing or extra kind
    // fails. The expected words are written bare and get the prefix: "mp4" becomes "*.mp4", the
    // form the filter already has.
    const auto words_of = [](const std::string& text, const std::string& prefix) {
        std::istringstream words(text);
        std::set<std::string> found;
        for (std::string word; words >> word;) found.insert(prefix + word);
        return found;
    };
    EXPECT_EQ(words_of(MediaFileFilters().front().patterns, ""),
              words_of("png jpg jpeg exr kvbx dpx r3d braw ari tiff tif mp4 mov avi mkv webm mpg mpeg wmv flv ts m4v "
                       "mxf vob 3gp ogv swf",
                       "*."));
    EXPECT_EQ(words_of(MainMenuMediaFileFilters().front().patterns, ""),
              words_of("mp4 mov avi mkv webm mxf exr kvbx dpx r3d braw ari jpg png jpeg tif tiff", "*."));
}

// The extension is appended unless a lower-case .qjl is already in the name, even before another
// ending: cut.qjl.old stays as it is, while review.QJL gains a second extension. The name "qj",
// shorter than the extension itself, must work too.
TEST(MediaDialogRequests, PlaylistExtensionRule) {
    EXPECT_EQ(WithPlaylistExtension("/r/review"), "/r/review.qjl");
    EXPECT_EQ(WithPlaylistExtension("/r/review.qjl"), "/r/review.qjl");
    EXPECT_EQ(WithPlaylistExtension("/r/review.QJL"), "/r/review.QJL.qjl");
    EXPECT_EQ(WithPlaylistExtension("/r/cut.qjl.old"), "/r/cut.qjl.old");
    EXPECT_EQ(WithPlaylistExtension("qj"), "qj.qjl");
}

TEST_F(MediaDialogCompletionsTest, AddedMediaAreRememberedAndAddedInOrderAndOnlyAcceptedOnesCount) {
    AddChosenMediaDone({P("b.mov"), P("gone.mov"), P("notes.txt"), P("a.mov")}, Hooks());
    // Two accepted files give two events each, and the two refused ones share a single notice: 2 *
    // 2 + 1 = 5. The assertion also protects the indexing below.
    ASSERT_EQ(events_.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(events_.begin(), events_.begin() + 4),
              (std::vector<std::string>{"recent media b.mov", "add b.mov", "recent media a.mov", "add a.mov"}));
    // rfind with position 0 matches only at the start of the string, so this is a "begins with"
    // check that leaves the rest of the wording free.
    EXPECT_EQ(events_[4].rfind("notice 2 chosen item(s) not opened", 0), 0u) << events_[4];
    EXPECT_NE(events_[4].find("gone.mov, notes.txt"), std::string::npos) << events_[4];
}

TEST_F(MediaDialogCompletionsTest, OpenAndPlayLoadsTheFirstOpenableFileAndNamesTheRest) {
    // This completion fills the playlist behind Playlist(), not the fixture's rows_. That playlist
    // outlives the test, so it is cleared here and again at the end.
    Playlist().clear();
    OpenAndPlayDone({P("notes.txt"), P("b.mov"), P("a.mov")}, Hooks());
    // b.mov is the first choice that can be opened, and it alone becomes a row, although a.mov
    // exists too.
    ASSERT_EQ(Playlist().size(), 1u);
    EXPECT_EQ(Playlist().at(0).path, P("b.mov"));
    EXPECT_EQ(events_.front().rfind("notice 1 chosen item(s) not opened", 0), 0u) << events_.front();
    EXPECT_EQ(std::vector<std::string>(events_.end() - 2, events_.end()), (std::vector<std::string>{"load 0", "play"}));
    // Probe entries are also kept outside the fixture, so the one for this path is removed before
    // its file goes away.
    PendingClipProbes().Erase(P("b.mov"));
    events_.clear();
    OpenAndPlayDone({P("notes.txt")}, Hooks());
    // Counts only "play", since a notice about the text file may still be in the list.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "play"), 0) << "nothing chosen plays nothing";
    Playlist().clear();
}

TEST_F(MediaDialogCompletionsTest, CancelledDialogsChangeNothing) {
    PendingDropLists pending;
    OpenMediaQuestion question;
    // A row is present so that a wrong clear would show.
    rows_ = {"kept.mov"};
    const SavePlaylistCallbacks callbacks{
        [this] { events_.push_back("saved"); },
        [this](bool saved) { events_.push_back(saved ? "result true" : "result false"); }};
    AddChosenMediaDone({}, Hooks());
    OpenChosenMediaDone({}, question, Hooks());
    QueueChosenMediaDone({}, pending, Hooks());
    AddChosenFolderDone({}, Hooks());
    ImportPlaylistDone({}, pending, Hooks());
    SavePlaylistAsDone({}, Hooks());
    ExportWithImagesDone({}, Hooks());
    SavePlaylistDone({}, callbacks, Hooks());
    // An empty choice means the dialog was cancelled. Only SavePlaylistDone speaks up, because its
    // caller waits for a result; the "saved" callback stays silent, and no completion shows a
    // notice.
    EXPECT_EQ(events_, std::vector<std::string>{"result false"});
    EXPECT_EQ(rows_, std::vector<std::string>{"kept.mov"});
    EXPECT_FALSE(pending.pending);
    EXPECT_TRUE(pending.media_paths.empty() && pending.playlist_paths.empty());
    EXPECT_FALSE(question.open_request);
}

TEST_F(MediaDialogCompletionsTest, OpenReplacesThePlaylistAndLoadsTheFirstRow) {
    rows_ = {"old.mov", "older.mov"};
    OpenMediaQuestion question;
    OpenChosenMediaDone({P("a.mov"), P("b.mov"), P("c.exr")}, question, Hooks());
    EXPECT_FALSE(question.open_request);
    EXPECT_EQ(rows_, (std::vector<std::string>{P("a.mov"), P("b.mov"), P("c.exr")}));
    // The clear has to come before the adds and the load after it, or row 0 would still be
    // old.mov.
    EXPECT_EQ(events_.front(), "clear");
    EXPECT_EQ(events_.back(), "load 0");
}

TEST_F(MediaDialogCompletionsTest, OpenAsksBeforeClearingReviewWorkEvenOnOneRow) {
    rows_ = {"reviewed.mov"};
    review_work_ = true;
    OpenMediaQuestion question;
    OpenChosenMediaDone({P("a.mov"), P("notes.txt")}, question, Hooks());
    EXPECT_TRUE(question.open_request);
    // Files that cannot be opened are sorted out before the question is stored, so the answer
    // later works on a.mov alone.
    EXPECT_EQ(question.paths, std::vector<std::string>{P("a.mov")});
    EXPECT_EQ(rows_, std::vector<std::string>{"reviewed.mov"});
    ASSERT_EQ(events_.size(), 1u);  // only the notice for the text file

    CarryOutOpenMediaAnswer(OpenMediaAnswer::Cancel, question, Hooks());
    EXPECT_EQ(rows_, std::vector<std::string>{"reviewed.mov"});
    EXPECT_FALSE(question.open_request);
    EXPECT_TRUE(question.paths.empty());

    OpenChosenMediaDone({P("a.mov")}, question, Hooks());
    // review_work_ is still true here, so the answer must go ahead without asking a second time.
    CarryOutOpenMediaAnswer(OpenMediaAnswer::ClearAndOpen, question, Hooks());
    EXPECT_EQ(rows_, std::vector<std::string>{P("a.mov")});
    EXPECT_EQ(events_.back(), "load 0");
    EXPECT_TRUE(question.paths.empty());
}

TEST_F(MediaDialogCompletionsTest, OpenWithNothingOpenableKeepsThePlaylist) {
    rows_ = {"old.mov"};
    OpenMediaQuestion question;
    // One path is missing and the other is of a refused kind. The playlist may be cleared only
    // once something openable is left, otherwise a bad choice would empty it.
    OpenChosenMediaDone({P("gone.mov"), P("notes.txt")}, question, Hooks());
    EXPECT_EQ(rows_, std::vector<std::string>{"old.mov"});
    EXPECT_FALSE(question.open_request);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].rfind("notice ", 0), 0u);
}

TEST_F(MediaDialogCompletionsTest, MainMenuOpenQueuesADefaultDropAndRemembersWhetherThePlaylistWasEmpty) {
    PendingDropLists pending;
    // Starts from another mode so that the reset to Default can be seen.
    pending.mode = DropMode::LoadOnTrackB;
    QueueChosenMediaDone({P("a.mov"), P("b.mov")}, pending, Hooks());
    EXPECT_TRUE(pending.pending);
    EXPECT_TRUE(pending.playlist_was_empty);
    EXPECT_EQ(pending.mode, DropMode::Default);
    EXPECT_EQ(pending.media_paths, (std::vector<std::string>{P("a.mov"), P("b.mov")}));
    EXPECT_TRUE(rows_.empty()) << "the main loop places the drop";

    PendingDropLists later;
    rows_ = {"old.mov"};
    // folder.qjl gets past the media hook but is a directory, so only c.exr is queued.
    QueueChosenMediaDone({P("c.exr"), P("folder.qjl")}, later, Hooks());
    EXPECT_FALSE(later.playlist_was_empty);
    EXPECT_EQ(later.media_paths, std::vector<std::string>{P("c.exr")});
}

TEST_F(MediaDialogCompletionsTest, FolderChoiceGoesThroughTheDropWithTheFirstPathOnly) {
    AddChosenFolderDone({"/shots/plates", "/other"}, Hooks());
    // An empty path counts as no choice and adds no second drop event.
    AddChosenFolderDone({""}, Hooks());
    EXPECT_EQ(events_, std::vector<std::string>{"drop /shots/plates"});
}

TEST_F(MediaDialogCompletionsTest, ImportTakesPlaylistFilesOnly) {
    PendingDropLists pending;
    rows_ = {"old.mov"};
    ImportPlaylistDone({P("edit.otio"), P("cut.qjl")}, pending, Hooks());
    EXPECT_TRUE(pending.pending);
    EXPECT_FALSE(pending.playlist_was_empty);
    // Both files are valid playlists, but only the first is taken; the single event below shows
    // that the second is passed over without a notice.
    EXPECT_EQ(pending.playlist_paths, std::vector<std::string>{P("edit.otio")});
    EXPECT_EQ(events_, std::vector<std::string>{"recent playlist edit.otio"});

    // A directory, a missing file and a media file: each must be refused with one notice and leave
    // the lists untouched.
    for (const std::string& refused : {P("folder.qjl"), P("gone.csv"), P("a.mov")}) {
        SCOPED_TRACE(refused);
        PendingDropLists untouched;
        events_.clear();
        ImportPlaylistDone({refused}, untouched, Hooks());
        EXPECT_FALSE(untouched.pending);
        EXPECT_TRUE(untouched.playlist_paths.empty());
        ASSERT_EQ(events_.size(), 1u);
        EXPECT_NE(events_[0].find("are not playlists"), std::string::npos) << events_[0];
    }
}

TEST_F(MediaDialogCompletionsTest, SaveAsAppliesTheExtensionAndRemembersOnlyASavedFile) {
    SavePlaylistAsDone({"/r/review"}, Hooks());
    // The extension is added before saving, and the recent list gets that same final path, not the
    // one typed.
    EXPECT_EQ(events_, (std::vector<std::string>{"save /r/review.qjl", "recent playlist review.qjl"}));

    events_.clear();
    save_works_ = false;
    SavePlaylistAsDone({"/r/cut.qjl.old"}, Hooks());
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0], "save /r/cut.qjl.old");
    EXPECT_EQ(events_[1].rfind("notice The playlist could not be saved to /r/cut.qjl.old", 0), 0u);
}

TEST_F(MediaDialogCompletionsTest, SaveCallbacksFollowTheOutcome) {
    std::vector<std::string> calls;
    const SavePlaylistCallbacks callbacks{[&] { calls.push_back("saved"); },
                                          [&](bool saved) { calls.push_back(saved ? "true" : "false"); }};
    SavePlaylistDone({"/r/review"}, callbacks, Hooks());
    // On success both callbacks run, "saved" first and then the result.
    EXPECT_EQ(calls, (std::vector<std::string>{"saved", "true"}));

    calls.clear();
    save_works_ = false;
    SavePlaylistDone({"/r/review"}, callbacks, Hooks());
    EXPECT_EQ(calls, std::vector<std::string>{"false"}) << "a failed save is never reported as saved";

    // Calling an empty std::function throws std::bad_function_call, so each callback has to be
    // tested before use.
    SavePlaylistDone({"/r/review"}, SavePlaylistCallbacks{}, Hooks());  // empty callbacks are skipped
}

TEST_F(MediaDialogCompletionsTest, SaveWithoutAskingOnlyWithACurrentFileAndNoForcedChoice) {
    std::vector<bool> results;
    const SavePlaylistCallbacks callbacks{nullptr, [&](bool saved) { results.push_back(saved); }};
    // False tells the caller that nothing was done and a dialog is still needed, so neither the
    // save hook nor the result callback may have run.
    EXPECT_FALSE(TrySaveWithoutAsking(false, callbacks, Hooks()));  // no current file
    current_file_ = "/r/current.qjl";
    EXPECT_FALSE(TrySaveWithoutAsking(true, callbacks, Hooks()));
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(results.empty());

    // True means the save was carried out and its result already reported. The "saved" callback is
    // null here and must be skipped.
    EXPECT_TRUE(TrySaveWithoutAsking(false, callbacks, Hooks()));
    EXPECT_EQ(events_, std::vector<std::string>{"save /r/current.qjl"});
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(MediaDialogCompletionsTest, ExportReportsFoundAndMissingNoteImages) {
    ExportWithImagesDone({"/out/review"}, Hooks());
    missing_images_ = 3;
    ExportWithImagesDone({"/out/review"}, Hooks());
    // The number of missing images picks the level: 0 gives level 0 and names the folder, 3 gives
    // level 1 and puts the count in the text.
    EXPECT_EQ(events_, (std::vector<std::string>{
                           "export /out/review", "status 0 Playlist exported with its images to /out/review",
                           "export /out/review", "status 1 Playlist exported; 3 note image(s) missing (not found)"}));
}

}  // namespace
