/*
 * Drives the Tracker window without a screen, from the model it is given to the actions it
 * returns. A frame of DrawTrackerPanel reads a TrackerPanelModel and a TrackerPanelState and
 * returns TrackerPanelActions; ApplyTrackerPanelActions then carries such actions out on a
 * TrackerController. Some tests fill the actions by hand and look at the controller and its file,
 * others draw frames and look at popups, rectangles or the text Dear ImGui logs. State lives on
 * between frames while the actions are new on each, so a request such as open_replace_question
 * stays in the state until a frame has dealt with it.
 */
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_media_cache.h"
#include "tracker/ui/row_link_state.h"
#include "tracker/ui/tracker_window.h"

namespace {

// Walks one form through refusal, saving, replacing and renaming, with the same actions object
// changed step by step. What a step does not set is carried over from the one before.
TEST(TrackerWindow, SiteFormChecksSavesWithoutTheSecretAndConnects) {
    testsupport::TempDir folder;
    TrackerController tracker;
    // There is no such file yet, so the list starts empty. The path is also where a later save
    // writes.
    tracker.LoadSites((folder / "trackers.json").string());
    TrackerPanelState state;
    state.form_open = true;

    // Stands for the form's button being pressed, so no frame has to be drawn.
    TrackerPanelActions actions;
    actions.save_form = true;
    actions.form_site.id = "studio";
    actions.form_site.kind = "kitsu";
    actions.form_site.base_url = "http://kitsu.example.com";
    // The secret travels beside form_site and not inside it, which is how the site can be written
    // to the file without it.
    actions.secret = "typed-secret-99";
    ApplyTrackerPanelActions(tracker, state, actions);
    // The errors are gathered in one pass, so the user sees both at once. The form stays open with
    // them and no site is saved.
    EXPECT_EQ(state.form_errors.size(), 2u);  // plain http to another machine, no e-mail
    EXPECT_TRUE(state.form_open);
    EXPECT_TRUE(tracker.Sites().empty());

    // The slash at the end is dropped on saving, as it is on reading the file.
    actions.form_site.base_url = "https://kitsu.example.com/";
    actions.form_site.user = "ann@example.com";
    ApplyTrackerPanelActions(tracker, state, actions);
    EXPECT_TRUE(state.form_errors.empty());
    EXPECT_FALSE(state.form_open);
    ASSERT_EQ(tracker.Sites().size(), 1u);
    EXPECT_EQ(tracker.Sites()[0].base_url, "https://kitsu.example.com");
    // The file is read as raw text: the e-mail proves the site was written, and the typed secret
    // must not appear anywhere in it.
    const std::string file = testsupport::ReadWholeFile(folder / "trackers.json");
    EXPECT_NE(file.find("ann@example.com"), std::string::npos);
    EXPECT_EQ(file.find("typed-secret-99"), std::string::npos);
    // A save also starts a connection to the saved site; no separate connect action is given here.
    EXPECT_EQ(tracker.ConnectingSite(), "studio");

    // A new site saved under the first one's name takes its place; renaming
    // another site onto that name is refused.
    actions.editing_id.clear();
    // The user is the one value that differs from the saved site, so it shows that the new entry
    // replaced the old one.
    actions.form_site.user = "bo@example.com";
    ApplyTrackerPanelActions(tracker, state, actions);
    EXPECT_TRUE(state.form_errors.empty());
    ASSERT_EQ(tracker.Sites().size(), 1u);
    EXPECT_EQ(tracker.Sites()[0].user, "bo@example.com");
    // editing_id is still empty, so a name not yet in the list adds a second site.
    actions.form_site.id = "second";
    ApplyTrackerPanelActions(tracker, state, actions);
    ASSERT_EQ(tracker.Sites().size(), 2u);
    // editing_id names the site being changed and form_site.id the name it is to have. Here
    // "second" would become "studio" and two sites would share a name, so it is refused.
    actions.editing_id = "second";
    actions.form_site.id = "studio";
    ApplyTrackerPanelActions(tracker, state, actions);
    ASSERT_EQ(state.form_errors.size(), 1u);
    EXPECT_EQ(state.form_errors[0], "Name: another site is already named studio");
    actions.form_site.id = "bad name";
    ApplyTrackerPanelActions(tracker, state, actions);
    // One error again and not two: each attempt starts with an empty list of errors.
    ASSERT_EQ(state.form_errors.size(), 1u);
    EXPECT_EQ(state.form_errors[0], "the name: letters, digits, '-' and '_' only");
    // A save starts a connection attempt, so the controller is shut down before the test ends.
    tracker.Shutdown();
}

// The form lists every field, decision and rule it knows; a save keeps only
// the filled-in ones, trimmed, so a blank never stands in for a site's name.
TEST(TrackerWindow, SavingTheFormKeepsOnlyFilledEntries) {
    testsupport::TempDir folder;
    TrackerController tracker;
    tracker.LoadSites((folder / "trackers.json").string());
    TrackerPanelState state;
    TrackerPanelActions actions;
    actions.save_form = true;
    actions.form_site.id = "studio";
    actions.form_site.kind = "kitsu";
    actions.form_site.base_url = "https://kitsu.example.com";
    actions.form_site.user = "ann@example.com";
    // Three entries, one survivor: the blank one goes, " show_cs " loses its spaces, and
    // first_frame does not come through although it has a value.
    actions.form_site.field_map = {{"media_path", ""}, {"colorspace", " show_cs "}, {"first_frame", "fstart"}};
    // A single space counts as blank, so "pending" goes. "maybe" has a value but is dropped too,
    // which leaves "approved".
    actions.form_site.status_map = {{"pending", " "}, {"approved", "done"}, {"maybe", "wip"}};
    // A rule without a source path cannot match anything, so the first is dropped even though its
    // targets are filled in. The second keeps its place, with the spaces around its source
    // removed.
    actions.form_site.path_map = {{"", "S:\\", "/mnt/", ""}, {" /mnt/show/ ", "S:\\show\\", "/mnt/show/", ""}};
    ApplyTrackerPanelActions(tracker, state, actions);
    // The text after << is built only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(state.form_errors.empty()) << state.form_errors.front();
    ASSERT_EQ(tracker.Sites().size(), 1u);
    const TrackerSiteConfig& saved = tracker.Sites()[0];
    EXPECT_EQ(saved.field_map, (std::map<std::string, std::string>{{"colorspace", "show_cs"}}));
    EXPECT_EQ(saved.status_map, (std::map<std::string, std::string>{{"approved", "done"}}));
    ASSERT_EQ(saved.path_map.size(), 1u);
    EXPECT_EQ(saved.path_map[0].from, "/mnt/show/");
    tracker.Shutdown();
}

// Dear ImGui asserts when begin and end or push and pop calls do not pair up, so drawing a state
// is itself the test. The same state and model are filled further from frame to frame, from a lone
// site to a publication under way with a link waiting.
TEST(TrackerWindow, DrawsEveryStateWithoutUnbalancedScopes) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    TrackerPanelState state;
    TrackerPanelModel model;
    TrackerSiteConfig site;
    site.id = "studio";
    site.kind = "kitsu";
    site.base_url = "https://k.example";
    site.user = "ann@example.com";
    model.sites.push_back({site, true, false});
    model.store_encrypted = false;
    model.job_text = "idle";
    frames.Step(ImVec2(0, 0), false, [&] { DrawTrackerPanel(state, model); });
    // The form stays open from here on, so the later frames draw it together with the connected
    // sections.
    state.form_open = true;
    frames.Step(ImVec2(0, 0), false, [&] { DrawTrackerPanel(state, model); });
    model.connected = true;
    model.site_id = "studio";
    model.publishing = true;
    model.job_text = "publishing";
    model.projects = {{"p1", "Demo"}};
    model.playlists = {{"pl1", "Dailies", "2026-12-01"}};
    model.loaded = {{0, "SQ01_0010", false, true, true, kNotePublished, "Published to k.example"},
                    {1, "SQ01_0020", true, false, false, kNoteNothingToPublish, ""}};
    model.summary.connected = true;
    model.summary.site = "studio";
    model.summary.publishing = true;
    // Two results are expected and one is there, which is the look of a publication halfway
    // through, here with a failed row.
    model.summary.results_total = 2;
    model.summary.results = {{"SQ01_0010", "failed: export_failed: frame 1013: not flattened", false, true}};
    state.focus_publish = true;
    state.playlist_id = "pl1";
    // A link that waits for the user's choice is drawn at the same time as the publication.
    model.link_state = "waiting";
    model.link_message = "Replace or Append in the Tracker window";
    model.link_waiting = true;
    model.link_rows = 2;
    for (int i = 0; i < 2; ++i) frames.Step(ImVec2(0, 0), false, [&] { DrawTrackerPanel(state, model); });
    // The request to bring the publish section into view is used up by drawing. If it stayed set,
    // the window would keep jumping back to that section.
    EXPECT_FALSE(state.focus_publish);
    // The menu names the kind of tracker, or says "Tracker" when no kind is given.
    EXPECT_EQ(OpenPlaylistMenuText(TrackerKindLabel("kitsu")), "Open Playlist from Kitsu...");
    EXPECT_EQ(OpenPlaylistMenuText(""), "Open Playlist from Tracker...");
}

// Replace warns only about rows the user opened, never about tracker rows.
TEST(TrackerWindow, ReplaceWarnsAboutTheRowsTheUserOpened) {
    // Builds the user's own rows first and the tracker's after them; a shot id is what makes a row
    // count as the tracker's. rows(1, 2) leaves row 0 plain and marks rows 1 and 2.
    const auto rows = [](int opened, int tracked) {
        std::vector<PlaylistItem> list(static_cast<std::size_t>(opened + tracked));
        for (int i = opened; i < opened + tracked; ++i)
            list[static_cast<std::size_t>(i)].x_tracking.Edit().shot_id = "s";
        return list;
    };
    struct Case {
        int opened, tracked;
        bool warn;
        const char* text;
    };
    // The wording follows the number of own rows, with "Its notes" for one and "Their notes" for
    // more. Without own rows there is no text, so Replace need not ask.
    const Case cases[] = {
        {0, 3, false, ""},
        {1, 2, true, "1 row you opened yourself will be removed. Its notes stay with the media."},
        {3, 1, true, "3 rows you opened yourself will be removed. Their notes stay with the media."},
    };
    for (const Case& c : cases) {
        const ReplaceWarning warning = TrackerReplaceWarning(rows(c.opened, c.tracked));
        EXPECT_EQ(warning.warn, c.warn) << c.opened;
        // The count covers the user's own rows, not the whole playlist: 3 for the last case, which
        // has 4 rows.
        EXPECT_EQ(warning.count, c.opened);
        EXPECT_EQ(warning.text, c.text);
    }
}

// With rows of the user's own in the playlist, Replace asks first; Escape
// closes the question and loads nothing.
TEST(TrackerWindow, ReplaceQuestionEscapeLoadsNothing) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    ImGuiIO& io = frames.Io();
    // Ties Dear ImGui's Escape to slot 27 of KeysDown, the slot the test presses below. Without it
    // the press would mean nothing to the popup.
    io.KeyMap[ImGuiKey_Escape] = 27;
    TrackerPanelState state;
    state.focus_playlist = true;
    state.project_id = "p1";
    state.playlist_id = "pl1";
    TrackerPanelModel model;
    model.connected = true;
    model.projects = {{"p1", "Demo"}};
    model.playlists = {{"pl1", "Dailies", ""}};
    // One row to load is needed, because Replace stands only while there is something to load and
    // an open question closes without it.
    model.preview_rows.resize(1);
    // Two rows without tracking count as the user's own, so the warning is on.
    model.replace_confirm = TrackerReplaceWarning(std::vector<PlaylistItem>(2));
    model.job_text = "idle";
    bool question_open = false;
    TrackerPanelActions actions;
    // Draws one frame and keeps its actions and whether a popup is open. Each call overwrites
    // both, so the checks speak of the latest frame.
    const auto step = [&] {
        frames.Step(ImVec2(0, 0), false, [&] {
            actions = DrawTrackerPanel(state, model);
            // The two flags together ask for any popup at any level, so the test need not know the
            // question's id. The call belongs inside the frame, where Dear ImGui has a current
            // window.
            question_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        });
    };
    step();
    // Set from outside after a first plain frame, as a request the window has yet to answer.
    state.open_replace_question = true;
    step();
    step();
    EXPECT_TRUE(state.open_replace_question) << "owed until answered";
    EXPECT_TRUE(question_open);
    // -1 means that no load was asked for; 0 stands for Replace and 1 for Append.
    EXPECT_EQ(actions.load_mode, -1);
    // Held for one frame and let go on the next, so Dear ImGui sees a single key press.
    io.KeysDown[27] = true;
    step();
    io.KeysDown[27] = false;
    step();
    EXPECT_FALSE(question_open);
    // Closing the popup must also clear the request. Otherwise the next frame would open the
    // question again.
    EXPECT_FALSE(state.open_replace_question) << "Escape answered it";
    EXPECT_EQ(actions.load_mode, -1);
    EXPECT_TRUE(actions.playlist_id.empty());
}

// The filter looks for a part of the name anywhere in it and takes ASCII letters in either case.
// The accented letters are written as UTF-8 bytes: the small one is found at the end of the third
// name, and the capital one is not found in "Edit".
TEST(TrackerWindow, PlaylistFilterAndEntryLabels) {
    struct Case {
        const char* name;
        const char* filter;
        bool shown;
    };
    const Case cases[] = {{"xabcx", "ABC", true},
                          {"Dailies", "", true},
                          {"Dailies", "DAIL", true},
                          {"Dailies", "dailiesX", false},
                          {"\xc3\x89t\xc3\xa9", "\xc3\xa9", true},
                          {"Edit", "\xc3\x89", false}};
    for (const Case& c : cases)
        EXPECT_EQ(PlaylistMatchesFilter(c.name, c.filter), c.shown) << c.name << " / " << c.filter;
    // The date follows the name after three spaces, and a playlist without a date gets no spaces
    // at its end.
    EXPECT_EQ(PlaylistEntryLabel({"pl1", "Dailies", "2026-12-01"}), "Dailies   2026-12-01");
    EXPECT_EQ(PlaylistEntryLabel({"pl1", "Dailies", ""}), "Dailies");
}

// Covers the word shown for a row's media, first for rows already in the playlist and then for
// rows of a tracker playlist not loaded yet, and after that the size texts.
TEST(TrackerWindow, LoadedRowMediaStates) {
    // A cached file is known by its name alone: 64 hex digits and an ending.
    const std::string hex(64, 'a');
    struct Case {
        std::string path;
        int32_t duration;
        bool pending;
        const char* word;
    };
    // The order of the checks matters: a row still pending reads "checking" before its media is
    // judged, and a duration of 0 reads "not local" even with a path. The name is cut out after
    // either kind of slash. The case with "g" is 64 characters long as well, so what rules it out
    // is the letter and not the length.
    const Case cases[] = {
        {"", 10, false, "not local"},
        {"/media/a.mov", 10, true, "checking"},
        {"/media/a.mov", 0, false, "not local"},
        {"/cache/" + hex + ".mp4", 10, false, "cached"},
        {"C:\\cache\\" + hex + ".mp4", 10, false, "cached"},
        {"/cache/" + hex + ".", 10, false, "local"},  // an extension needs a character
        {"/cache/" + hex.substr(1) + "g.mp4", 10, false, "local"},
        {"/media/a.mov", 10, false, "local"},
    };
    for (const Case& c : cases) {
        PlaylistItem row;
        row.path = c.path;
        row.duration = c.duration;
        // The words are C strings, so their text is compared and not their addresses.
        EXPECT_STREQ(LoadedMediaWord(LoadedRowMedia(row, c.pending)), c.word) << c.path;
    }
    struct PreviewCase {
        int32_t state;
        const char* cached;
        const char* word;
    };
    // State 0 is local and 1 is mapped. State 2 is not local unless a cached copy is known, and a
    // number outside these, such as 7, reads as not local too.
    const PreviewCase previews[] = {
        {0, "", "local"}, {1, "", "mapped"}, {2, "", "not local"}, {2, "/c/x.mp4", "cached"}, {7, "", "not local"}};
    for (const PreviewCase& c : previews) {
        TrackerPlaylistRow row;
        row.media_state = c.state;
        row.cached_path = c.cached;
        EXPECT_STREQ(PreviewMediaWord(row), c.word) << c.state << " " << c.cached;
    }
    // A negative size means unknown: there is no number to show, and the button's label says so in
    // words.
    EXPECT_EQ(FormatMegabytes(-1), "");
    // A megabyte is 2^20 bytes here. 50 is shown with one decimal and 150 without.
    EXPECT_EQ(FormatMegabytes(int64_t{50} << 20), "50.0 MB");
    EXPECT_EQ(FormatMegabytes(int64_t{150} << 20), "150 MB");
    EXPECT_EQ(DownloadPreviewLabel(-1), "Download preview (size unknown)");
    // 3 << 30 is 3221225472 bytes, too much for a 32-bit int, hence the int64_t. It is shown as
    // 3072 MB and not in gigabytes.
    EXPECT_EQ(DownloadPreviewLabel(int64_t{3} << 30), "Download preview (3072 MB)");
}

// The texts the window draws, read through the interface's text log.
TEST(TrackerWindow, PlaylistAndLoadedSectionsReadAsTheUserSeesThem) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    ImGuiIO& io = frames.Io();
    io.KeyMap[ImGuiKey_Escape] = 27;
    TrackerPanelState state;
    state.project_id = "p1";
    TrackerPanelModel model;
    model.connected = true;
    model.busy = true;
    model.job_text = "listing";
    model.last_error = "the site did not answer";
    model.projects = {{"p1", "Demo"}};
    model.playlists = {{"pl1", "Dailies", "2026-12-01"}, {"pl2", "Lighting", ""}};
    // Rows are numbered from 0 in the model and from 1 on screen, so this one reads "1.
    // SQ01_0010". Its media is set to cached, while the row after it keeps the default and reads
    // "not local".
    TrackerLoadedRow cached{0, "SQ01_0010", true, false, false, kNoteNothingToPublish, ""};
    cached.media = kLoadedCached;
    TrackerLoadedRow missing{1, "SQ01_0020", false, true, false, kNoteNothingToPublish, ""};
    // The known size ends up in the label of the row's download button, as "(150 MB)".
    missing.preview_size = int64_t{150} << 20;
    model.loaded = {cached, missing};
    model.downloads_queued = 2;
    const auto preview = [](const char* shot, int32_t state, const char* cached) {
        TrackerPlaylistRow row;
        row.item.display_name = shot;
        row.item.version_label = "v003";
        row.media_state = state;
        row.cached_path = cached;
        return row;
    };
    // One row for each word in the media column: local, mapped, cached through its path, and not
    // local.
    model.preview_rows = {preview("SH010", 0, ""), preview("SH020", 1, ""), preview("SH030", 2, "/c/x.mp4"),
                          preview("SH040", 2, "")};
    model.preview_items.resize(3);  // the last row has no item: its status stays empty
    model.preview_items[0].status = "wfa";
    std::string text;
    TrackerPanelActions actions;
    bool question_open = false;
    const auto step = [&] {
        frames.Step(ImVec2(0, 0), false, [&] {
            ImGui::LogToBuffer();
            actions = DrawTrackerPanel(state, model);
            // The log buffer is copied before LogFinish, which empties it.
            text = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
            question_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        });
    };
    step();
    // The texts are looked for one by one in the whole log, so their order is not tested. "4
    // items" counts the preview rows, and "listing  0 / 0" joins the job's name with a progress
    // the model has not set.
    for (const char* expected : {"Load a playlist from your production tracker",
                                 "listing  0 / 0",
                                 "the site did not answer",
                                 "Demo",
                                 "Dailies   2026-12-01",
                                 "Lighting",
                                 "4 items",
                                 "Shot",
                                 "Version",
                                 "Status",
                                 "Media",
                                 "SH010",
                                 "v003",
                                 "wfa",
                                 "local",
                                 "mapped",
                                 "cached",
                                 "not local",
                                 "2 more to download, one at a time, while nothing plays",
                                 "1. SQ01_0010  -  cached",
                                 "2. SQ01_0020  -  not local",
                                 "Download preview (150 MB)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
    EXPECT_EQ(text.find("No playlist in this project."), std::string::npos);

    // The filter is a fixed character buffer, as a Dear ImGui input field needs, so the text is
    // written with its size as the bound. "LIGHT" keeps "Lighting" and hides "Dailies".
    std::snprintf(state.filter.data(), state.filter.size(), "LIGHT");
    step();
    EXPECT_EQ(text.find("Dailies"), std::string::npos) << text;
    EXPECT_NE(text.find("Lighting"), std::string::npos) << text;
    // A filter that matches nothing gives the same sentence as a project without playlists.
    std::snprintf(state.filter.data(), state.filter.size(), "zzz");
    step();
    EXPECT_NE(text.find("No playlist in this project."), std::string::npos) << text;

    // The download question is a modal; Escape answers Later.
    model.download_question = "2 shots are not on this machine (at least 60 MB).";
    step();
    step();
    EXPECT_TRUE(question_open);
    // 0 means no answer yet: an open question must not decide anything by itself.
    EXPECT_EQ(actions.download_answer, 0);
    io.KeysDown[27] = true;
    step();
    // Letting go takes effect on the next frame. The actions checked below are still those of the
    // frame that saw the press.
    io.KeysDown[27] = false;
    EXPECT_EQ(actions.download_answer, 2);  // Later
    // The window does not clear the question, since it belongs to the model. Here the test takes
    // it away and the popup closes on the next frame.
    model.download_question.clear();
    step();
    EXPECT_FALSE(question_open);
}

TEST(TrackerWindow, MenusOpenTheWindowOnTheAskedSection) {
    // This state is shared by the whole program, so the test works on a reference and keeps a copy
    // to put back at the end. Otherwise later tests would start with the window open and requests
    // pending.
    TrackerPanelState& state = TheTrackerPanelState();
    const TrackerPanelState before = state;

    ShowTrackerPlaylists();
    EXPECT_TRUE(state.open && state.focus_request && state.focus_playlist);
    EXPECT_FALSE(state.focus_publish);

    state.focus_request = false;  // the window answered on its frame
    // true asks for the publish section. The two sections exclude each other here: the playlist
    // request from before is withdrawn.
    ShowTrackerWindow(true);
    EXPECT_TRUE(state.open && state.focus_request && state.focus_publish);
    EXPECT_FALSE(state.focus_playlist);  // a plain show withdraws the playlist request

    state.focus_request = false;
    // false asks for no section of its own, so the window comes to the front while the publish
    // request stays.
    ShowTrackerWindow(false);
    EXPECT_TRUE(state.open && state.focus_request);
    EXPECT_TRUE(state.focus_publish);  // an earlier publish request still waits
    state = before;
}

}  // namespace

namespace tracker_sites_drawn {

// What one frame of the panel (or the site list alone) reads.
std::string DrawnText(testsupport::HeadlessFrames& frames, const std::function<void()>& draw) {
    std::string text;
    frames.Step(ImVec2(0, 0), false, [&] {
        // Logging starts before the drawing and the text is taken before LogFinish empties the
        // buffer. The caller's function must therefore draw inside this frame.
        ImGui::LogToBuffer();
        draw();
        text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
    });
    return text;
}

TrackerSiteRow SiteRow(const std::string& id, const std::string& kind, std::optional<bool> kept,
                       bool from_environment) {
    TrackerSiteConfig site;
    site.id = id;
    site.kind = kind;
    site.base_url = "https://" + id + ".example";
    site.user = "ann@example.com";
    return {site, kept, from_environment};
}

// Looks for plain parts of the text, with case counting. A short expected word can also be found
// inside a longer one, and an absent word must not occur anywhere.
void ExpectReads(const std::string& text, std::initializer_list<const char*> present,
                 std::initializer_list<const char*> absent) {
    for (const char* expected : present)
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
    for (const char* unexpected : absent)
        EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << " in:\n" << text;
}

// Each site reads its state; the connect button says Test in the window and
// Connect in the notes panel.
TEST(TrackerSiteList, EachSiteReadsItsStateAndOffersItsButtons) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    TrackerPanelState state;
    TrackerPanelModel model;
    TrackerPanelActions actions;
    ExpectReads(DrawnText(frames, [&] { DrawTrackerSites(state, model, actions, false); }),
                {"No site yet: Add one.", "Add"}, {});

    // Each site stands for one state: studio is connected, vendor has no secret and a failed
    // attempt, night takes its secret from the environment, and odd has an unknown kind, an
    // unasked store and an attempt under way.
    model.sites = {SiteRow("studio", "kitsu", true, false), SiteRow("vendor", "ftrack", false, false),
                   SiteRow("night", "flow", false, true), SiteRow("odd", "other", std::nullopt, false)};
    model.connected = true;
    model.site_id = "studio";
    model.user_name = "Alice Reviewer";
    // The result belongs to one site by its id, so the error is drawn with vendor while studio
    // stays connected.
    model.result_site = "vendor";
    model.connection_text = "auth_failed: wrong API key";
    model.connecting_site = "odd";
    const std::string full = DrawnText(frames, [&] { DrawTrackerSites(state, model, actions, false); });
    // The connected site shows its user in place of its address. "Connect" may be listed as absent
    // because the search minds the case: "connected", "connecting..." and "Disconnect" do not
    // contain it.
    ExpectReads(
        full,
        {"studio  (Kitsu)", "connected as Alice Reviewer", "Test Again", "Disconnect", "vendor  (ftrack)",
         "https://vendor.example", "no secret kept: Edit to type it", "auth_failed: wrong API key", "night  (Flow)",
         "secret from the environment", "odd  (other)", "connecting...", "Test", "Edit", "Forget"},
        {"No site yet", "https://studio.example", "Connect"});
    // The environment's secret is never reported missing; a store not asked yet says nothing.
    EXPECT_EQ(full.find("secret from the environment\nno secret kept"), std::string::npos) << full;
    // The last argument picks the short form used in the notes panel. "Test Again" on the
    // connected site is the same in both.
    const std::string compact = DrawnText(frames, [&] { DrawTrackerSites(state, model, actions, true); });
    ExpectReads(compact, {"Connect", "Test Again"}, {});

    // A successful attempt on the connected site shows no message under it.
    model.result_site = "studio";
    // Written with a capital, unlike the list's own "connected as", so finding it would mean the
    // message was drawn a second time.
    model.connection_text = "Connected as Alice Reviewer";
    model.result_ok = true;
    const std::string connected = DrawnText(frames, [&] { DrawTrackerSites(state, model, actions, false); });
    EXPECT_EQ(connected.find("Connected as Alice Reviewer"), std::string::npos) << connected;
}

// The form's labels follow the kind; an unknown kind keeps Kitsu's combo
// entry and the generic labels.
TEST(TrackerSiteList, TheFormNamesItsFieldsByKind) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    struct Case {
        const char* kind;
        std::initializer_list<const char*> reads;
    };
    // The label of the address, the user and the secret depend on the kind. The last case mixes
    // two rules: the combo falls back to "Kitsu", but the address is labelled "Site address" and
    // not "Web address".
    const Case cases[] = {
        {"kitsu", {"Kitsu", "Web address", "E-mail", "Password", "The site's web address: \"/api\" is added."}},
        {"ftrack", {"ftrack", "Site address", "API user", "API key"}},
        {"flow", {"Flow", "Site address", "Script name", "Script key"}},
        {"other", {"Kitsu", "Site address", "E-mail", "Password"}},
    };
    for (const Case& c : cases) {
        // A fresh state for each kind, so nothing typed or opened in one case reaches the next.
        TrackerPanelState state;
        state.form_open = true;
        state.form_site.kind = c.kind;
        TrackerPanelModel model;
        TrackerPanelActions actions;
        const std::string text = DrawnText(frames, [&] { DrawTrackerSites(state, model, actions, false); });
        // While the form is open the list's Add button is gone. The line break in the search text
        // ties the match to a line that ends in "Add".
        ExpectReads(text, c.reads, {"Add\n"});
        ExpectReads(text, {"Connection options", "Fields", "Status map", "Path map", "Remember", "Save & Test"}, {});
        // Drawing must not write the combo's fallback into the form, or merely opening a site of
        // an unknown kind would change it to Kitsu.
        EXPECT_EQ(state.form_site.kind, c.kind);
    }
    // The notes panel's form sends the rest to the window; a store without
    // encryption is said when Remember is ticked.
    TrackerPanelState state;
    // Everything that brings a warning is set at once: Remember with a store that does not
    // encrypt, an http address to another machine, and an error from an earlier save. Their texts
    // must stand side by side.
    state.form_open = true;
    state.remember = true;
    state.form_site.kind = "kitsu";
    state.form_site.base_url = "http://kitsu.example";
    // The error has no opening word of its own; the form puts "Check" before it.
    state.form_errors = {"the name: letters, digits, '-' and '_' only"};
    TrackerPanelModel model;
    model.store_encrypted = false;
    TrackerPanelActions actions;
    const std::string compact = DrawnText(frames, [&] { DrawTrackerSites(state, model, actions, true); });
    ExpectReads(
        compact,
        {"Proxy, fields, status map and path map: File > Tracker...",
         "stored without encryption: no system credential store here",
         "http:// would send the password or key in clear", "Check the name: letters, digits, '-' and '_' only"},
        {"Connection options"});
}

TEST(TrackerSiteList, TheEnvironmentsSecretIsNamedWhileTheNameIsTyped) {
    // The variable carries the site's id in capitals, so it belongs to a site named "night" and to
    // no form without that name.
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_NIGHT_SECRET", "from-env-1234");
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    TrackerPanelState state;
    state.form_open = true;
    state.form_site.kind = "flow";
    TrackerPanelModel model;
    TrackerPanelActions actions;
    const auto draw = [&] { DrawTrackerSites(state, model, actions, false); };
    // No name is typed yet, so there is no variable to look for and nothing is said.
    EXPECT_EQ(DrawnText(frames, draw).find("secret from the environment"), std::string::npos);
    // The lambda holds the state by reference, so the next frame sees the new name. The hint comes
    // from the name in the form and not from a saved site: the model has none.
    state.form_site.id = "night";
    EXPECT_NE(DrawnText(frames, draw).find("secret from the environment: it wins over this one"), std::string::npos);
}

// The form's buttons stand where every dialog keeps them: at the right edge,
// Save & Test rightmost, in both the window's form and the notes panel's.
TEST(TrackerSiteList, TheFormsButtonsStandAtTheRightWithSaveRightmost) {
    const float width = 560.0f;
    testsupport::HeadlessFrames frames(ImVec2(width, 900.0f));
    for (const bool compact : {false, true}) {
        TrackerPanelState state;
        state.form_open = true;
        state.form_site.kind = "kitsu";
        TrackerPanelModel model;
        TrackerPanelActions actions;
        float right_edge = 0.0f;
        // The mouse is kept off the window so that no button is hovered or pressed.
        frames.Step(ImVec2(-100, -100), false, [&] {
            // Read inside the frame, in the window the form is drawn into. The content region is
            // measured from the window's corner, so the window's position is added to get screen
            // coordinates like those of the buttons.
            right_edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            DrawTrackerSites(state, model, actions, compact);
        });
        // Names the form in a failure message, since both go through the same checks.
        SCOPED_TRACE(compact ? "compact" : "full");
        const ItemRect& save = actions.form_save_rect;
        const ItemRect& cancel = actions.form_cancel_rect;
        // A rectangle means something only if its button was drawn, so this is settled before the
        // positions are compared.
        ASSERT_TRUE(save.drawn && cancel.drawn);
        EXPECT_NEAR(save.max_x, right_edge, 1.0f);
        EXPECT_LT(cancel.max_x, save.min_x);
        EXPECT_FLOAT_EQ(cancel.min_y, save.min_y);
        // Being left of Save is not enough: Cancel must also lie wholly in the right half, beyond
        // 280 of 560.
        EXPECT_GT(cancel.min_x, width / 2);
    }
}

}  // namespace tracker_sites_drawn
