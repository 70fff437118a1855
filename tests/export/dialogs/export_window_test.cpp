// The Export window's header line, the blocker that keeps an export from
// starting, and the presets list: a click loads a preset's settings but keeps
// this export's own clip, range, output and watermark.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>

#include "export/dialogs/export_grid_rules.h"
#include "export/dialogs/export_dialog_json.h"
#include "export/dialogs/export_window.h"
#include "tests/ui/headless_frame.h"

#include <imgui_internal.h>
#include <nlohmann/json.hpp>

namespace export_window_test {

// The separator between the parts of a line: a UTF-8 middle dot with a space on either side.
const std::string kDot = " \xC2\xB7 ";

// Builds a form as the window would hold it, with the output placed only in the text buffer and
// not in job.output. The blocker is therefore judged by what stands in the field. Sequence formats
// get codec 0 in place of the one a new form starts with.
ExportForm FormWith(int32_t format, const char* output, bool whole_playlist) {
    ExportForm form = NewExportForm();
    form.job.format = format;
    if (format != kExportMov && format != kExportMp4) form.job.codec = 0;
    form.whole_playlist = whole_playlist;
    std::snprintf(form.output_text.data(), form.output_text.size(), "%s", output);
    return form;
}

TEST(ExportRunBlocker, EachClipOfAPlaylistNeedsItsOwnName) {
    // Movies and sequences have their own wording, because a sequence may also be saved into a
    // folder, where no name has to be given.
    const std::string movie_rule =
        "A playlist export needs <clip> in the file name, so that each clip gets its own file.";
    const std::string pattern_rule =
        "A playlist export needs <clip> in the pattern, or a folder, so that each clip gets its own files.";
    struct Case {
        int32_t format;
        const char* output;
        bool whole_playlist;
        std::string blocker;
    };
    // An empty blocker means the export may start. The clip token is demanded only for a playlist,
    // since one fixed name would be shared by all its clips. Both ways of writing frame numbers,
    // #### and %04d, leave that rule in force: they tell frames apart, not clips.
    const Case cases[] = {
        {kExportMov, "/out/review.mov", true, movie_rule},
        {kExportMov, "/out/<clip>.mov", true, ""},
        {kExportMp4, "/out/<CLIP>.mp4", true, movie_rule},  // the token is case-sensitive
        {kExportMov, "/out/review.mov", false, ""},
        {kExportExr, "/out/shot.####.exr", true, pattern_rule},
        {kExportExr, "/out/shot.%04d.exr", true, pattern_rule},
        {kExportExr, "/out/", true, ""},
        {kExportExr, "/out/<clip>.####.exr", true, ""},
        {kExportExr, "/out/shot.####.exr", false, ""},
        {kExportMov, "", true, "Choose where to save: a folder and a file name (Browse...)."},
    };
    for (const Case& c : cases) {
        const ExportForm form = FormWith(c.format, c.output, c.whole_playlist);
        EXPECT_EQ(ExportRunBlocker(form, 3, true), c.blocker) << c.output << " playlist " << c.whole_playlist;
    }
}

TEST(ExportRunBlocker, TheEnginesProblemReadsAsASentence) {
    ExportForm form = FormWith(kExportMov, "/out/a.mov", false);
    // An out point before the in point is a problem that the window's own naming rules do not
    // cover, so the text has to come from the check behind them.
    form.job.in = 10;
    form.job.out = 9;
    const std::string blocker = ExportRunBlocker(form, 1, true);
    ASSERT_FALSE(blocker.empty());
    // The cast is needed because isupper is undefined for a negative char, which a byte of UTF-8
    // text can be.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(blocker.front()))) << blocker;
    EXPECT_EQ(blocker.back(), '.') << blocker;
    // The ending is checked twice: there must be a full stop, and a message that already had one
    // must not get a second.
    EXPECT_NE(blocker.substr(blocker.size() - 2), "..") << blocker;
}

// In and out points of -1 mean that none are set. The numbering starts at 1001, so index 5 is
// shown as 1006.
ExportClipInfo Clip(int32_t frames, int32_t in_point, int32_t out_point, double fps) {
    ExportClipInfo clip;
    clip.present = true;
    clip.name = "sh010_comp";
    clip.width = 1920;
    clip.height = 1080;
    clip.fps = fps;
    clip.frame_count = frames;
    clip.in_point = in_point;
    clip.out_point = out_point;
    clip.first_frame_number = 1001;
    return clip;
}

TEST(ExportHeaderSummary, NamesWhatTheExportCovers) {
    ExportClipInfo named;  // a clip named by path: nothing more is known
    named.name = "sh020.mov";
    ExportJob range;
    // The out point lies far past the 100 frames of the clip it is used with, so the summary has
    // to cap it at index 99, shown as 1100.
    range.in = 10;
    range.out = 500;
    ExportJob exr;
    exr.format = kExportExr;
    ExportJob mov;
    mov.format = kExportMov;
    struct Case {
        const char* what;
        ExportClipInfo clip;
        ExportJob job;
        bool whole_playlist;
        int32_t clips;
        std::string summary;
    };
    // The frame range and size literals are split because a hex escape in C++ takes every hex
    // digit that follows: "\x93" directly before 1100 would be read as one overlong escape. The
    // job's 10 to 500 replaces the clip's 5 to 20, and 24.0 is shown without decimals. A playlist
    // names no clip, only the count and what each clip becomes.
    const Case cases[] = {
        {"the clip's own range", Clip(100, -1, -1, 23.976), ExportJob{}, false, 1,
         "sh010_comp" + kDot +
             "1001\xE2\x80\x93"
             "1100" +
             kDot +
             "1920\xC3\x97"
             "1080" +
             kDot + "23.976 fps"},
        {"its in and out points", Clip(100, 5, 20, 24.0), ExportJob{}, false, 1,
         "sh010_comp" + kDot +
             "1006\xE2\x80\x93"
             "1021" +
             kDot +
             "1920\xC3\x97"
             "1080" +
             kDot + "24 fps"},
        {"the job's range capped at the clip", Clip(100, 5, 20, 29.97), range, false, 1,
         "sh010_comp" + kDot +
             "1011\xE2\x80\x93"
             "1100" +
             kDot +
             "1920\xC3\x97"
             "1080" +
             kDot + "29.97 fps"},
        {"a named clip", named, ExportJob{}, false, 1, "sh020.mov"},
        {"nothing on screen", ExportClipInfo{}, ExportJob{}, false, 1, "no clip on screen"},
        {"a playlist of movies", Clip(100, -1, -1, 24.0), mov, true, 1, "1 clip" + kDot + "one file each"},
        {"a playlist of sequences", Clip(100, -1, -1, 24.0), exr, true, 12, "12 clips" + kDot + "one sequence each"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportHeaderSummary(c.clip, c.job, c.whole_playlist, c.clips), c.summary) << c.what;
}

// The whole window in a headless frame, clicked through the rectangles it reports.
class ExportWindowPresets : public ::testing::Test {
protected:
    ExportWindowPresets() : frames_(ImVec2(1280.0f, 900.0f)) {
        view_.presets = BuiltInExportPresets();
        // The count marks where the built-in presets end in the list; entries after it are the
        // studio's.
        view_.builtin_presets = static_cast<int32_t>(view_.presets.size());
        view_.clip = Clip(100, -1, -1, 24.0);
        view_.clip_count = 2;
        view_.clip_on_screen = true;
        view_.viewport = {0.0f, 0.0f, 1280.0f, 900.0f};
        // These values belong to this one export and not to a preset. Each is set to something
        // recognisable, so a preset that overwrote one of them would be noticed.
        form_.job.source = "/show/sh010_comp.mov";
        form_.job.in = 4;
        form_.job.out = 40;
        form_.job.watermark.text = "For Ana";
        std::snprintf(form_.output_text.data(), form_.output_text.size(), "/out/<clip>.mov");
    }

    // The window takes open_ and form_ by reference, so a frame can close the window or change the
    // form, and the next frame carries on from there.
    ExportWindowLayout Frame(ImVec2 mouse = ImVec2(-100, -100), bool down = false) {
        ExportWindowLayout layout;
        frames_.Step(mouse, down, [&] { layout = DrawExportWindow(open_, form_, view_, hooks_); });
        return layout;
    }

    // Takes a rectangle from a layout the caller already has, so nothing may have moved since that
    // frame. The mouse arrives, presses and releases in three frames.
    ExportWindowLayout Click(const ControlRect& rect) {
        EXPECT_TRUE(rect.valid);
        const ImVec2 middle((rect.box[0] + rect.box[2]) / 2, (rect.box[1] + rect.box[3]) / 2);
        Frame(middle, false);
        Frame(middle, true);
        // Checks that the click did not close the window. The layout handed back comes from one
        // frame later, when the whole window has been drawn with the new form.
        const ExportWindowLayout released = Frame(middle, false);
        EXPECT_TRUE(released.drawn);
        return Frame();
    }

    // Finds an entry by name, so the tests do not depend on the order in which the window lists
    // its presets. The result points into the layout passed in, which has to stay alive while it
    // is used.
    const PresetEntryLayout& Entry(const ExportWindowLayout& layout, int32_t index) {
        const std::string& name = view_.presets.at(static_cast<std::size_t>(index)).name;
        for (const PresetEntryLayout& entry : layout.presets)
            if (entry.name == name) return entry;
        // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so the
        // failure is recorded here and the first entry is returned only to let the test go on.
        ADD_FAILURE() << name << " is not listed";
        return layout.presets.front();
    }

    testsupport::HeadlessFrames frames_;
    bool open_ = true;
    ExportForm form_ = NewExportForm();
    ExportSettingsView view_;
    ExportHooks hooks_;
};

TEST_F(ExportWindowPresets, AClickedPresetKeepsThisExportsClipRangeOutputAndWatermark) {
    ASSERT_GE(view_.presets.size(), 2u);
    // A preset whose format differs from the form's, so the click visibly loads it.
    int32_t chosen = -1;
    for (std::size_t i = 0; i < view_.presets.size() && chosen < 0; ++i)
        if (view_.presets[i].job.format != form_.job.format) chosen = static_cast<int32_t>(i);
    ASSERT_GE(chosen, 0);
    ExportWindowLayout layout = Frame();
    // The summary follows the job's own range: in 4 and out 40 are shown as 1005 and 1041.
    EXPECT_EQ(layout.header_summary, "sh010_comp" + kDot +
                                         "1005\xE2\x80\x93"
                                         "1041" +
                                         kDot +
                                         "1920\xC3\x97"
                                         "1080" +
                                         kDot + "24 fps");
    // The entry's rectangle lies inside the old layout. Click has finished with it by the time the
    // new layout is assigned over it.
    layout = Click(Entry(layout, chosen).rect);
    EXPECT_EQ(form_.preset_index, chosen);
    EXPECT_EQ(form_.job.format, view_.presets[static_cast<std::size_t>(chosen)].job.format);
    EXPECT_EQ(form_.job.source, "/show/sh010_comp.mov");
    EXPECT_EQ(form_.job.in, 4);
    EXPECT_EQ(form_.job.out, 40);
    EXPECT_EQ(form_.job.watermark.text, "For Ana");
    EXPECT_EQ(std::string(form_.output_text.data()), "/out/<clip>.mov");
    EXPECT_EQ(layout.preset_label, ExportPresetLabel(view_.presets[static_cast<std::size_t>(chosen)].name));
    // The JSON carries the preset's own name as its id, while the window shows a label made from
    // it.
    EXPECT_EQ(ExportDialogJson(layout, 0)["preset"], view_.presets[static_cast<std::size_t>(chosen)].name);
    EXPECT_EQ(ExportDialogJson(layout, 0)["scope"], "clip");

    // The range belongs to this export: the choice stays. A setting does not.
    const ExportJob before = form_.job;
    // Range, output and watermark text change together, so a single call shows that none of the
    // three counts as a departure from the preset.
    form_.job.in = 8;
    form_.job.output = "/elsewhere/<clip>.mov";
    form_.job.watermark.text = "For Bo";
    SettleExportPresetChoice(form_, before, view_.presets, -1);
    EXPECT_EQ(form_.preset_index, chosen) << "range, output and watermark are this export's own";
    // The codec is switched to whichever of the two it is not, so the job differs from the earlier
    // copy whatever the clicked preset had set.
    form_.job.codec = form_.job.codec == kCodecH264 ? kCodecProresHq : kCodecH264;
    // The same earlier copy is used again. The codec is now a difference that belongs to the
    // preset, so the choice is dropped: the index becomes -1, the label "Custom" and the JSON
    // value null.
    SettleExportPresetChoice(form_, before, view_.presets, -1);
    EXPECT_EQ(form_.preset_index, -1);
    layout = Frame();
    EXPECT_EQ(layout.preset_label, "Custom");
    EXPECT_TRUE(ExportDialogJson(layout, 0)["preset"].is_null()) << "no preset is null, not an empty name";
    form_.whole_playlist = true;
    EXPECT_EQ(ExportDialogJson(Frame(), 0)["scope"], "playlist");
}

// Each entry says what it writes under its label, on a line of its own, and
// a studio's preset says whose it is.
TEST_F(ExportWindowPresets, EachEntryDescribesItsPresetOnASecondLine) {
    ExportPreset studio;
    studio.name = "grey dailies";
    studio.job.format = kExportDpx;
    studio.job.bit_depth = 12;
    // The count is taken before the new preset is added. Taken after it, the count would make the
    // studio's preset pass for a built-in one.
    view_.builtin_presets = static_cast<int32_t>(view_.presets.size());
    view_.presets.push_back(studio);
    const ExportWindowLayout layout = Frame();
    // The map holds pointers into layout.presets, which is why that layout is const and kept to
    // the end of the test.
    std::map<std::string, const PresetEntryLayout*> by_name;
    for (const PresetEntryLayout& entry : layout.presets) by_name[entry.name] = &entry;
    // Each format names what matters for it: depth and compression for EXR, video and audio codecs
    // for MP4, quality for JPEG, depth for DPX.
    const std::pair<std::string, std::string> expected[] = {
        {"plates_exr_half_zip", "EXR" + kDot + "half" + kDot + "ZIP"},
        {"client_h264", "MP4" + kDot + "H.264" + kDot + "AAC"},
        {"jpg_review", "JPEG" + kDot + "q92"},
        {"grey dailies", "DPX" + kDot + "12-bit"},
    };
    for (const auto& [name, description] : expected) {
        // This has to stop the test: operator[] on a missing name would insert a null pointer, and
        // the next line would follow it.
        ASSERT_TRUE(by_name.count(name)) << name;
        EXPECT_EQ(by_name[name]->description, description) << name;
    }
    const nlohmann::json groups = ExportDialogJson(layout, 0)["groups"];
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0]["title"], layout.presets[0].group);
    EXPECT_EQ(groups[0]["presets"][0]["name"], layout.presets[0].name);
    // Two lines tall, and the entries do not overlap.
    const ControlRect& first = layout.presets[0].rect;
    const ControlRect& second = layout.presets[1].rect;
    // The lower limit is given in font heights, so it holds for another font size: 16 of fixed
    // space and at least one and a half lines of text.
    EXPECT_GE(first.box[3] - first.box[1], 16.0f + 1.5f * ImGui::GetFontSize());
    EXPECT_LE(first.box[3], second.box[1]);

    struct TooltipCase {
        std::string name;
        bool studio;
        std::string tooltip;
    };
    const TooltipCase tooltips[] = {
        {"jpg_review", false, "Review stills \xC2\xB7 JPEG"},  // the name a user reads, never the id
        {"grey dailies", true, "grey dailies (the studio's preset)"},
    };
    for (const TooltipCase& c : tooltips) EXPECT_EQ(ExportPresetTooltip(c.name, c.studio), c.tooltip);
}

// The geometry is plain arithmetic on the work area and the scale, so it is tested without
// drawing. When height runs short, the body gives way first, then the header, and the footer with
// its buttons last.
TEST(ExportWindowGeometry, HeaderBodyAndFooterShareTheHeightAndSqueezeInALowWorkArea) {
    struct Case {
        const char* what;
        std::array<float, 4> viewport;
        float scale;
        ExportWindowGeometry expected;  // x, y, width, height, header, body, footer
    };
    // Laptop: the width is 1080, centred at (1280 - 1080) / 2 = 100; the height is 900 - 2 x 16 =
    // 868, and the body gets 868 - 64 - 72 = 732. On the large screen the height stops at 880, and
    // scale 2 doubles that limit, so there the margins decide: 1440 - 64 = 1376. At 120 high the
    // vertical margin is gone, the footer keeps 72, the header gets the remaining 48 and the body
    // 0.
    const Case cases[] = {
        {"a laptop screen", {0, 0, 1280, 900}, 1.0f, {100, 16, 1080, 868, 64, 732, 72}},
        {"capped on a large screen", {0, 0, 2560, 1440}, 1.0f, {740, 280, 1080, 880, 64, 744, 72}},
        {"twice the scale", {0, 0, 2560, 1440}, 2.0f, {200, 32, 2160, 1376, 128, 1104, 144}},
        {"no scale counts as one", {0, 0, 1280, 900}, 0.0f, {100, 16, 1080, 868, 64, 732, 72}},
        {"too low for the body", {0, 0, 800, 120}, 1.0f, {16, 0, 768, 120, 48, 0, 72}},
        {"too low for the header", {10, 20, 300, 50}, 1.0f, {26, 20, 268, 50, 0, 0, 50}},
    };
    for (const Case& c : cases) {
        const ExportWindowGeometry g = ExportWindowGeometryFor(c.viewport, c.scale);
        const ExportWindowGeometry& e = c.expected;
        // The seven numbers are compared as arrays, so one check covers them all and a failure
        // prints both sets. The extra parentheses keep the commas in the braces from being read as
        // more macro arguments.
        EXPECT_EQ((std::array<float, 7>{g.x, g.y, g.width, g.height, g.header, g.body, g.footer}),
                  (std::array<float, 7>{e.x, e.y, e.width, e.height, e.header, e.body, e.footer}))
            << c.what;
    }
}

// The drawn window follows the geometry, and comes back inside the work area
// when it was left sticking out.
TEST_F(ExportWindowPresets, TheWindowKeepsItsShareOfTheWorkArea) {
    // The work area is the laptop case of the geometry test, so the same 868 and 732 are expected,
    // this time measured from the window as drawn.
    ExportWindowLayout layout = Frame();
    EXPECT_FLOAT_EQ(layout.window.box[3] - layout.window.box[1], 868.0f);
    EXPECT_FLOAT_EQ(layout.body_height, 732.0f);
    EXPECT_LE(layout.main_button.box[3], layout.window.box[3]) << "the footer's buttons are inside";
    EXPECT_GE(layout.settings_column.box[1], layout.window.box[1] + 64.0f) << "the body starts below the header";
    // Header, body and footer follow one another down the window, as drawn.
    EXPECT_FLOAT_EQ(layout.height, 868.0f);
    // Neighbouring parts are compared with each other and not with fixed positions. The header
    // must meet the body exactly, while a gap is allowed between body and footer.
    EXPECT_FLOAT_EQ(layout.header.box[1], layout.window.box[1]);
    EXPECT_FLOAT_EQ(layout.header.box[3], layout.body.box[1]);
    EXPECT_LE(layout.body.box[3], layout.footer.box[1]);
    EXPECT_LE(layout.footer.box[3], layout.window.box[3]);
    EXPECT_LE(layout.footer.box[1], layout.main_button.box[1]);
    EXPECT_GE(layout.presets_column.box[1], layout.body.box[1]);
    EXPECT_LE(layout.presets_column.box[3], layout.body.box[3]);
    EXPECT_LE(layout.presets_column.box[2], layout.settings_column.box[0]) << "presets left of the settings";

    frames_.Step(ImVec2(-100, -100), false, [&] {
        // The window is moved inside the frame, before it is drawn, because ImGui calls need a
        // running frame. It is found by its full name, including the part after ##. At 900 + 1080
        // = 1980 it would stick out on the right, so it must be pulled back until its edges meet
        // 1280 and 900.
        ImGui::SetWindowPos("Export##export_window", ImVec2(900.0f, 600.0f));
        layout = DrawExportWindow(open_, form_, view_, hooks_);
    });
    EXPECT_FLOAT_EQ(layout.window.box[2], 1280.0f);
    EXPECT_FLOAT_EQ(layout.window.box[3], 900.0f);

    // A low work area: both columns scroll, by what the next frame measured.
    view_.viewport = {0.0f, 0.0f, 1280.0f, 400.0f};
    Frame();
    layout = Frame();
    EXPECT_GT(layout.settings_scroll_max, 0.0f) << "the grid is taller than its column";
    EXPECT_GT(layout.presets_scroll_max, 0.0f) << "so is the presets list";
    // The JSON must report the same scroll range as the layout, so that a reader of it can tell
    // that a column has more below.
    EXPECT_EQ(ExportDialogJson(layout, 0)["settings_scroll_max"], layout.settings_scroll_max);
    EXPECT_LE(layout.main_button.box[3], layout.window.box[3]) << "the footer's tallest button is not cut";
    EXPECT_LE(layout.footer.box[3], layout.window.box[3]);

    // The drawn counterpart of the "too low for the body" case: a body of height 0 must still draw
    // without trouble, with 48 + 72 filling the 120.
    view_.viewport = {0.0f, 0.0f, 800.0f, 120.0f};
    layout = Frame();
    EXPECT_TRUE(layout.drawn);
    EXPECT_FLOAT_EQ(layout.window.box[3] - layout.window.box[1], 120.0f);
    EXPECT_FLOAT_EQ(layout.header_height, 48.0f);
    EXPECT_FLOAT_EQ(layout.body_height, 0.0f);
    EXPECT_FLOAT_EQ(layout.footer_height, 72.0f);
}

// Every detail is filled in whatever the state, so a test can show which of them a state makes use
// of. The 3.26 seconds check the rounding to one decimal, 3.3.
ExportTask Task(int32_t id, int32_t state) {
    ExportTask task;
    task.id = id;
    task.name = "sh010.mov";
    task.preset = "Dailies";
    task.state = state;
    task.frames_done = 12;
    task.frames_total = 48;
    task.seconds = 3.26;
    task.written = "/out/sh010.mov";
    task.folder = "/out";
    return task;
}

TEST(ExportQueueTexts, EachStateReadsItsProgressDetailAndAction) {
    // A failed task without an error text must still say something, so the wording falls back to a
    // general one.
    ExportTask failed_silently = Task(4, kTaskFailed);
    ExportTask failed = Task(5, kTaskFailed);
    failed.error = "disk full";
    ExportTask one_frame = Task(6, kTaskCancelled);
    one_frame.frames_done = 1;
    ExportTask silent = Task(7, kTaskDone);
    // A finished task can carry a warning. It is placed between the time taken and the path, and
    // the task still counts as done.
    silent.warnings = "no audio track in the source: the movie is silent";
    struct Case {
        ExportTask task;
        // Tells apart the queued task that starts next from those behind it. Only a queued task's
        // text depends on it.
        bool next;
        std::string state, detail, action;
    };
    // A running task shows its frame count as the state, the others a word. The path appears only
    // for finished tasks, although every task here has one. A count of 1 drops the plural.
    const Case cases[] = {
        {Task(1, kTaskQueued), true, "queued", "Next", "Remove"},
        {Task(1, kTaskQueued), false, "queued", "Waits for the exports above", "Remove"},
        {Task(2, kTaskRunning), false, "12 / 48", "Exporting", "Cancel"},
        {Task(3, kTaskDone), false, "done", "Finished in 3.3 s" + kDot + "/out/sh010.mov", "Show in Folder"},
        {failed_silently, false, "failed", "Failed: the export stopped", "Retry"},
        {failed, false, "failed", "Failed: disk full", "Retry"},
        {Task(6, kTaskCancelled), false, "cancelled", "Canceled after 12 frames", "Retry"},
        {one_frame, false, "cancelled", "Canceled after 1 frame", "Retry"},
        {silent, false, "done",
         "Finished in 3.3 s" + kDot + "no audio track in the source: the movie is silent" + kDot + "/out/sh010.mov",
         "Show in Folder"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportTaskStateText(c.task), c.state) << c.task.id;
        EXPECT_EQ(ExportTaskDetailText(c.task, c.next), c.detail) << c.task.id;
        EXPECT_EQ(ExportTaskActionLabel(c.task.state), c.action) << c.task.id;
    }
}

// The queue window drawn headless: each row's button calls its state's action
// with the task's id; a done task whose folder is gone offers nothing.
TEST(ExportQueueWindow, RowButtonsCallTheirStatesActionWithTheTasksId) {
    testsupport::HeadlessFrames frames(ImVec2(1280.0f, 900.0f));
    std::vector<ExportTask> tasks = {Task(1, kTaskQueued), Task(2, kTaskQueued), Task(3, kTaskRunning),
                                     Task(4, kTaskDone),   Task(5, kTaskFailed), Task(6, kTaskDone)};
    // The last task is done but has no folder, so its button has nothing to open and must be
    // disabled.
    tasks[5].folder.clear();
    std::vector<std::string> calls;
    ExportQueueActions actions;
    // The callbacks only note their name and the id and leave the tasks as they are, so the rows
    // keep their states while the buttons are clicked one after another.
    actions.remove = [&](int32_t id) { calls.push_back("remove " + std::to_string(id)); };
    actions.cancel = [&](int32_t id) { calls.push_back("cancel " + std::to_string(id)); };
    actions.retry = [&](int32_t id) { calls.push_back("retry " + std::to_string(id)); };
    actions.show_in_folder = [&](int32_t id) { calls.push_back("show " + std::to_string(id)); };
    actions.clear_finished = [&] { calls.push_back("clear"); };
    bool open = true;
    auto frame = [&](ImVec2 mouse, bool down) {
        ExportQueueLayout layout;
        frames.Step(mouse, down, [&] { layout = DrawExportQueue(open, tasks, actions); });
        return layout;
    };
    const ExportQueueLayout layout = frame(ImVec2(-100, -100), false);
    ASSERT_TRUE(layout.drawn);
    ASSERT_EQ(layout.rows.size(), tasks.size());
    EXPECT_EQ(layout.rows[0].detail, "Next");
    EXPECT_EQ(layout.rows[1].detail, "Waits for the exports above");
    EXPECT_EQ(layout.rows[0].title, "sh010.mov" + kDot + "Dailies");
    EXPECT_TRUE(layout.clear_enabled);
    // The window sits 16 from the right and top edges and is 740 wide, so its left edge is at 1280
    // - 16 - 740 = 524.
    EXPECT_FLOAT_EQ(layout.window.box[2], 1280.0f - 16.0f) << "at the top right of the work area";
    EXPECT_FLOAT_EQ(layout.window.box[1], 16.0f);
    EXPECT_FLOAT_EQ(layout.window.box[2] - layout.window.box[0], 740.0f);
    EXPECT_FALSE(layout.rows[5].action_enabled);
    // Each button found where the window draws it now, then pressed and released.
    for (std::size_t i = 0; i <= tasks.size(); ++i) {
        const ExportQueueLayout now = frame(ImVec2(-100, -100), false);
        // The loop makes one round more than there are rows, and that last round clicks the clear
        // button. The test on i must therefore come before each use of rows[i], which would
        // otherwise read past the end.
        if (i < tasks.size() && !now.rows[i].action_enabled) continue;
        const ControlRect rect = i < tasks.size() ? now.rows[i].action_rect : now.clear_finished;
        ASSERT_TRUE(rect.valid);
        const ImVec2 middle((rect.box[0] + rect.box[2]) / 2, (rect.box[1] + rect.box[3]) / 2);
        frame(middle, false);
        frame(middle, true);
        frame(middle, false);
    }
    // The list is compared whole, so an extra call or a wrong id fails as well. There is no call
    // for task 6, whose button was skipped.
    EXPECT_EQ(calls, (std::vector<std::string>{"remove 1", "remove 2", "cancel 3", "show 4", "retry 5", "clear"}));

    // The tasks are cleared and the same window is drawn again, which checks that it copes with
    // losing all its rows between two frames.
    const ExportQueueLayout empty = [&] {
        tasks.clear();
        return frame(ImVec2(-100, -100), false);
    }();
    EXPECT_FALSE(empty.clear_enabled);
    EXPECT_TRUE(empty.rows.empty());
}

// As long as anything runs or waits, the finished tasks are left out of the line, as in the case
// with six states. Only when the queue is at rest does it count them, in the order done, failed,
// canceled, with counts of zero left out.
TEST(ExportQueueHeader, TellsWhatIsRunningOrWaitingElseHowTheQueueEnded) {
    struct Case {
        std::vector<int32_t> states;
        std::string summary;
    };
    const Case cases[] = {
        {{}, "Exports"},
        {{kTaskQueued, kTaskQueued}, "Exports" + kDot + "2 queued"},
        {{kTaskDone, kTaskQueued, kTaskRunning, kTaskCancelled, kTaskFailed, kTaskQueued},
         "Exports" + kDot + "1 running, 2 queued"},
        {{kTaskDone, kTaskQueued, kTaskFailed}, "Exports" + kDot + "1 queued"},
        {{kTaskRunning}, "Exports" + kDot + "1 running"},
        {{kTaskDone, kTaskDone, kTaskDone, kTaskFailed}, "Exports" + kDot + "3 done, 1 failed"},
        {{kTaskCancelled, kTaskFailed}, "Exports" + kDot + "1 failed, 1 canceled"},
    };
    for (const Case& c : cases) {
        std::vector<ExportTask> tasks;
        // The id is taken from the size before the task is added, so the tasks are numbered 1, 2,
        // 3 and so on.
        for (int32_t state : c.states) tasks.push_back(Task(static_cast<int32_t>(tasks.size()) + 1, state));
        EXPECT_EQ(ExportQueueHeader(tasks), c.summary);
    }
}

TEST(ExportQueueGeometry, HeightFollowsTheRowsAndTheWindowStaysInTheWorkArea) {
    struct HeightCase {
        std::size_t rows;
        float work_height, height;
    };
    // Rows 60 high: the header 56, 16 of padding, rows 4 apart.
    const HeightCase heights[] = {
        {0, 900.0f, 120.0f},   // the empty note's 48
        {3, 900.0f, 260.0f},   // shrinks to three rows
        {20, 900.0f, 540.0f},  // 60% of the work area, the rest scrolls
        {20, 100.0f, 116.0f},  // never below the header and the empty note
    };
    // Three rows need 56 + 16 + 3 x 60 + 2 x 4 = 260, with gaps only between rows. Twenty rows
    // would need 1348, so the limit of 0.6 x 900 = 540 applies.
    for (const HeightCase& c : heights)
        EXPECT_FLOAT_EQ(ExportQueueWindowHeight(c.rows, 60.0f, c.work_height), c.height) << c.rows;

    struct ClampCase {
        std::array<float, 2> pos, size, clamped;
    };
    // Left, top, width and height, not the far corner: the bottom edge is at 20 + 600 = 620. A
    // window 100 high placed at y 590 therefore moves up to 520.
    const std::array<float, 4> work = {0.0f, 20.0f, 800.0f, 600.0f};
    // The far edges are corrected first in effect, and the near ones have the last word. A window
    // of 900 x 700 cannot fit, so it starts at 0, 20 and runs over on the right and at the bottom,
    // which keeps its top left corner in view.
    const ClampCase clamps[] = {
        {{100, 100}, {200, 100}, {100, 100}},
        {{700, 590}, {200, 100}, {600, 520}},
        {{-50, 0}, {200, 100}, {0, 20}},
        {{300, 300}, {900, 700}, {0, 20}},  // too big: the near edge wins
    };
    for (const ClampCase& c : clamps) EXPECT_EQ(ClampIntoWorkArea(c.pos, c.size, work), c.clamped) << c.pos[0];
}

// The window's own header: the summary, the close button, its height from the
// rows, pulled back into the work area and taking focus when asked.
TEST(ExportQueueWindow, HeaderSummaryCloseFocusAndPlacement) {
    testsupport::HeadlessFrames frames(ImVec2(1280.0f, 900.0f));
    std::vector<ExportTask> tasks = {Task(1, kTaskRunning), Task(2, kTaskQueued), Task(3, kTaskQueued)};
    bool open = true;
    // The optional function runs within the frame and before the queue is drawn, so it may call
    // ImGui and its effect is seen by the same draw. No callbacks are passed to the queue, since
    // this test never presses a row's button.
    auto frame = [&](ImVec2 mouse, bool down, bool focus = false, std::function<void()> before = {}) {
        ExportQueueLayout layout;
        frames.Step(mouse, down, [&] {
            if (before) before();
            layout = DrawExportQueue(open, tasks, {}, focus);
        });
        return layout;
    };
    ExportQueueLayout layout = frame(ImVec2(-100, -100), false);
    ASSERT_TRUE(layout.drawn);
    EXPECT_EQ(layout.header, "Exports" + kDot + "1 running, 2 queued");
    EXPECT_EQ(ExportQueueWindowJson(layout)["header"], layout.header);
    const float height = layout.window.box[3] - layout.window.box[1];
    EXPECT_LT(height, 0.6f * 900.0f) << "three rows need less than the floor of 60%";
    EXPECT_LE(layout.rows.back().action_rect.box[3], layout.window.box[3]) << "the last row fits";
    // Each row holds its button and its bar; rows follow one another down the window.
    const auto inside = [](const ControlRect& inner, const ControlRect& outer) {
        // Touching edges count as inside. Both rectangles must also be valid, so a part that was
        // not drawn cannot pass.
        return inner.valid && outer.valid && inner.box[0] >= outer.box[0] && inner.box[1] >= outer.box[1] &&
               inner.box[2] <= outer.box[2] && inner.box[3] <= outer.box[3];
    };
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        const ExportQueueRowLayout& row = layout.rows[i];
        EXPECT_TRUE(inside(row.row_rect, layout.window)) << i;
        EXPECT_TRUE(inside(row.action_rect, row.row_rect)) << i;
        EXPECT_TRUE(inside(row.bar_rect, row.row_rect)) << i;
        EXPECT_GT(row.bar_rect.box[1], row.action_rect.box[1]) << "the bar under the title line, " << i;
        if (i > 0) {
            EXPECT_GE(row.row_rect.box[1], layout.rows[i - 1].row_rect.box[3]) << i;
        }
    }
    // The bar is written to the JSON as four numbers, its box.
    EXPECT_EQ(ExportQueueWindowJson(layout)["rows"][0]["bar"].size(), 4u);
    ASSERT_TRUE(layout.close.valid);
    EXPECT_FLOAT_EQ(layout.close.box[2], layout.window.box[2] - 18.0f);
    EXPECT_LT(layout.clear_finished.box[2], layout.close.box[0]);

    // Another window takes focus; the request gives it back.
    frame(ImVec2(100, 800), true);
    // The press and release at x 100 are well to the left of the queue window, so they land on the
    // window behind it and move the focus there.
    frame(ImVec2(100, 800), false);
    // NavWindow is ImGui's internal record of the focused window. It can be null, so it is checked
    // before its name is read.
    ASSERT_NE(GImGui->NavWindow, nullptr);
    EXPECT_STREQ(GImGui->NavWindow->Name, "host");
    // The request is made for a single frame. The frame after it asks for nothing, which shows
    // that the focus stays once given.
    frame(ImVec2(-100, -100), false, true);
    frame(ImVec2(-100, -100), false);
    ASSERT_NE(GImGui->NavWindow, nullptr);
    EXPECT_STREQ(GImGui->NavWindow->Name, "Exports##export_queue");

    // Moved partly out of the work area, it comes back inside at once.
    layout = frame(ImVec2(-100, -100), false, false,
                   [] { ImGui::SetWindowPos("Exports##export_queue", ImVec2(1100.0f, 850.0f)); });
    // At x 1100 the 740 wide window would end at 1840. The box reported by the very frame that
    // moved it already ends at 1280 and 900, so the correction is not a frame late.
    EXPECT_FLOAT_EQ(layout.window.box[2], 1280.0f);
    EXPECT_FLOAT_EQ(layout.window.box[3], 900.0f);

    // The button's position is taken from the layout after the move; the rectangle from the first
    // frame would miss it.
    const ImVec2 middle((layout.close.box[0] + layout.close.box[2]) / 2,
                        (layout.close.box[1] + layout.close.box[3]) / 2);
    frame(middle, false);
    frame(middle, true);
    frame(middle, false);
    // The close button clears the caller's own flag. A later call with that flag cleared must draw
    // nothing and say so in its layout.
    EXPECT_FALSE(open);
    EXPECT_FALSE(frame(ImVec2(-100, -100), false).drawn);
}

}  // namespace export_window_test
