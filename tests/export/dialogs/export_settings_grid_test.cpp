// The Export window's settings grid: its rules for size, range, colour,
// format labels and watermarks, and the grid drawn in a headless frame,
// clicked and dragged as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "export/dialogs/export_grid_rules.h"
#include "export/dialogs/export_settings_grid.h"
#include "tests/ui/headless_frame.h"

namespace export_settings_grid_test {

// A middle dot in UTF-8 with a space on either side, the separator between the parts of the
// expected lines. It is a std::string, so a plain literal can be joined to it with +; two literals
// could not be added that way.
const std::string kDot = " \xC2\xB7 ";

// The clip's in and out points keep their defaults here, and the range test sets its own
// afterwards. Frame numbers shown to the user start at 1001, so frame index 0 reads 1001 and index
// 99 reads 1100.
ExportClipInfo ClipOnScreen(int32_t width, int32_t height, int32_t frames) {
    ExportClipInfo clip;
    clip.present = true;
    clip.clip_name = "sh010";
    clip.version = "take2";
    clip.width = width;
    clip.height = height;
    clip.frame_count = frames;
    clip.first_frame_number = 1001;
    return clip;
}

// Pins the order in which the choices are tested, since one job can match several. Width 1920 on a
// 3840 source is both the fixed width and half the source, and the fixed width wins. The custom
// flag outranks both, even on a job with no size set.
TEST(ExportGridRules, TheSizeChoiceFollowsTheJobAndTheCustomFlag) {
    struct Case {
        const char* what;
        bool custom_flag;
        int32_t w, h, source_w;
        bool whole_playlist;
        int32_t expected;
    };
    // Width 0 and height 0 mean no resize. The Half row works because 1920 / 2 = 960 with the
    // height left at 0; the same 960 turns into Custom once the playlist flag hides the source
    // size. A source 3 wide would halve to 1, yet width 1 there is Custom.
    const Case cases[] = {
        {"nothing set", false, 0, 0, 3840, false, kSizeSource},
        {"1920 wide comes before Half", false, 1920, 0, 3840, false, kSize1920Wide},
        {"half the source", false, 960, 0, 1920, false, kSizeHalf},
        {"half needs a known source", false, 960, 0, 1920, true, kSizeCustom},
        {"a height alone is custom", false, 0, 540, 1920, false, kSizeCustom},
        {"the flag keeps Custom even for nothing set", true, 0, 0, 1920, false, kSizeCustom},
        {"a source below 4 wide has no half", false, 1, 0, 3, false, kSizeCustom},
    };
    for (const Case& c : cases) {
        ExportJob job;
        job.resize_w = c.w;
        job.resize_h = c.h;
        // The source size goes through SizeSourceOf rather than being filled in by hand, so the
        // playlist column is tested through its real effect: a source width of 0.
        const ExportSizeSource source = SizeSourceOf(ClipOnScreen(c.source_w, 1080, 10), c.whole_playlist);
        EXPECT_EQ(CurrentSizeChoice(c.custom_flag, job, source), c.expected) << c.what;
    }
    EXPECT_EQ(SizeSourceOf(ClipOnScreen(3840, 2160, 10), true).width, 0) << "a playlist has no one source size";
}

// One form is carried through all the steps, so each click starts from what the one before left
// behind. The order of the steps matters when a step is added or moved.
TEST(ExportGridRules, AClickedSizeSegmentSetsTheJob) {
    ExportForm form = NewExportForm();
    const ExportSizeSource source = SizeSourceOf(ClipOnScreen(3840, 2160, 10), false);
    // Half stores a plain width, 3840 / 2 = 1920, and height 0 so that the aspect is kept. The job
    // does not remember that Half was clicked, which is why the choice is worked out again from
    // the numbers and reads as 1920 wide.
    ApplySizeChoice(kSizeHalf, form, source);
    EXPECT_EQ(form.job.resize_w, 1920);
    EXPECT_EQ(form.job.resize_h, 0);
    EXPECT_EQ(CurrentSizeChoice(form.custom_size, form.job, source), kSize1920Wide) << "3840 halved is 1920 wide";
    // A height is added by hand so that the next step can show Custom keeping both sides. Custom
    // only raises the flag, while Source lowers it and clears the two sides.
    form.job.resize_h = 700;
    ApplySizeChoice(kSizeCustom, form, source);
    EXPECT_TRUE(form.custom_size);
    EXPECT_EQ(form.job.resize_w, 1920) << "Custom keeps what is set";
    EXPECT_EQ(form.job.resize_h, 700);
    ApplySizeChoice(kSizeSource, form, source);
    EXPECT_FALSE(form.custom_size);
    EXPECT_EQ(form.job.resize_w + form.job.resize_h, 0);
    ApplySizeChoice(kSizeHalf, form, SizeSourceOf(ClipOnScreen(3840, 2160, 10), true));
    EXPECT_EQ(form.job.resize_w, 0) << "a disabled Half does nothing";
}

// The label accepts a chroma written with colons or as three bare digits and shows both in the
// colon form. Text that is neither falls back to what the codec uses by itself, just as an unset
// chroma does.
TEST(ExportGridRules, ChromaLabelTakesTheCodecsOwnWhenUnsetOrUnreadable) {
    ExportJob job;
    job.format = kExportMov;
    job.codec = kCodecH264;
    // The codec's own label is read from the unset job and only its length is checked here, so the
    // test does not fix which chroma the codec picks. The last check compares against this same
    // value.
    const std::string codec_own = ChromaLabel(job);
    EXPECT_EQ(codec_own.size(), 5u) << codec_own;  // "d:d:d"
    job.chroma = "4:2:2";
    EXPECT_EQ(ChromaLabel(job), "4:2:2");
    job.chroma = "444";
    EXPECT_EQ(ChromaLabel(job), "4:4:4");
    job.chroma = "twelve";
    EXPECT_EQ(ChromaLabel(job), codec_own);
}

TEST(ExportGridRules, RangeModesLinesAndFrameCounts) {
    struct Case {
        const char* what;
        // For in and out, -1 means not set. The job's points come first, then the clip's points,
        // and where those are unset too the range runs from the first frame to the last. All are
        // indexes from 0 with the out frame included.
        int32_t in, out, step, frames, clip_in, clip_out;
        bool whole_playlist;
        // Mode 0 is a job with neither point set, 1 is a job running exactly from 0 to the last
        // frame, and 2 is anything else.
        int32_t mode;
        std::string line;
        // The count after the step is applied: 0 to 99 with step 2 gives 50. A playlist, or a clip
        // whose length is unknown, counts as 1 here, while a range that ends before it starts
        // counts as 0.
        int32_t exported;
    };
    // Traced for "from 40 to the clip's out point": in is 40, the unset out takes the clip's 59,
    // so the line shows 1001 + 40 = 1041 to 1001 + 59 = 1060, and 59 - 40 + 1 = 20 frames. For
    // points past the end, 150 and 300 are both capped at index 99, which leaves the single frame
    // 1100.
    const Case cases[] = {
        {"the clip's own range", -1, -1, 1, 100, 0, -1, false, 0,
         "1001 \xE2\x80\x93 1100" + kDot + "100 frames" + kDot + "step 1", 100},
        {"the whole clip", 0, 99, 2, 100, 0, -1, false, 1,
         "1001 \xE2\x80\x93 1100" + kDot + "50 frames" + kDot + "step 2", 50},
        {"from 40 to the clip's out point", 40, -1, 1, 100, 0, 59, false, 2,
         "1041 \xE2\x80\x93 1060" + kDot + "20 frames" + kDot + "step 1", 20},
        {"from 40 to the end", 40, -1, 1, 100, 0, -1, false, 2,
         "1041 \xE2\x80\x93 1100" + kDot + "60 frames" + kDot + "step 1", 60},
        {"out before in", 10, 9, 1, 100, 0, -1, false, 2,
         "1011 \xE2\x80\x93 1010" + kDot + "0 frames" + kDot + "step 1", 0},
        {"points past the end are capped", 150, 300, 1, 100, 0, -1, false, 2,
         "1100 \xE2\x80\x93 1100" + kDot + "1 frame" + kDot + "step 1", 1},
        {"the playlist", -1, -1, 3, 100, 0, -1, true, 0, "each clip's own in and out" + kDot + "step 3", 1},
        {"no frames known", 5, -1, 1, 0, 0, -1, false, 2, "frames 5 \xE2\x80\x93 end" + kDot + "step 1", 1},
    };
    for (const Case& c : cases) {
        ExportJob job;
        job.in = c.in;
        job.out = c.out;
        job.step = c.step;
        ExportClipInfo clip = ClipOnScreen(1920, 1080, c.frames);
        clip.in_point = c.clip_in;
        clip.out_point = c.clip_out;
        // The mode is worked out from the job and the frame count alone. The clip's own in and out
        // points affect the line and the count below, but never which button is lit.
        EXPECT_EQ(ExportRangeMode(job, c.frames), c.mode) << c.what;
        EXPECT_EQ(ExportRangeSummary(job, clip, c.whole_playlist), c.line) << c.what;
        EXPECT_EQ(FramesOfOneClip(job, clip, c.whole_playlist), c.exported) << c.what;
    }
    // Applying a mode writes the points that the mode is later recognised by. Whole clip on 48
    // frames stores 0 and 47, and the clip's own range puts both back to -1, dropping the 10 set
    // here.
    ExportJob job;
    job.in = 10;
    ApplyRangeMode(1, job, 48);
    EXPECT_EQ(job.in, 0);
    EXPECT_EQ(job.out, 47);
    ApplyRangeMode(0, job, 48);
    EXPECT_EQ(job.in, -1);
    EXPECT_EQ(job.out, -1);
    // The controls need a known length and a single clip, so each of the two conditions is broken
    // on its own.
    EXPECT_FALSE(RangeControlsShown(ClipOnScreen(1920, 1080, 0), false));
    EXPECT_FALSE(RangeControlsShown(ClipOnScreen(1920, 1080, 10), true));
}

// The second card changes its meaning with the format: a codec for movies, chroma for JPEG, depth
// for the other stills, with the compression added for EXR. The title, the preview and the options
// summary must change together.
TEST(ExportGridRules, CardTextsAndTheFormatOptionsSummary) {
    struct Case {
        int32_t format, codec, color;
        std::string title, preview, options;  // options empty: no section
    };
    // The still formats keep a ProRes codec in the job on purpose: the texts must come from the
    // format and ignore it. The two ProRes movie rows differ only in colour, and the custom colour
    // alone is enough to bring up an options section, with the summary "CC".
    const Case cases[] = {
        {kExportMov, kCodecProresHq, kColorViewer, "Codec", "ProRes 422 HQ", ""},
        {kExportMov, kCodecProresHq, kColorCustom, "Codec", "ProRes 422 HQ", "CC"},
        {kExportMp4, kCodecH264, kColorViewer, "Codec", "H.264", "CRF 18" + kDot + "4:2:0"},
        {kExportJpg, kCodecProresHq, kColorViewer, "Chroma", "4:4:4", "q90" + kDot + "from 1001" + kDot + "4 digits"},
        {kExportExr, kCodecProresHq, kColorSource, "Depth" + kDot + "compression", "Half float" + kDot + "ZIP",
         "from 1001" + kDot + "4 digits"},
        {kExportDpx, kCodecProresHq, kColorSource, "Depth", "10-bit", "from 1001" + kDot + "4 digits"},
        {kExportPng, kCodecProresHq, kColorSource, "Depth", "8-bit", "from 1001" + kDot + "4 digits"},
    };
    for (const Case& c : cases) {
        ExportJob job;
        job.format = c.format;
        job.codec = c.codec;
        job.color = c.color;
        EXPECT_EQ(ExportSecondCardTitle(c.format), c.title) << c.format;
        EXPECT_EQ(ExportDetailPreview(job), c.preview) << c.format;
        // Whether the section exists and what its summary says are answered by two functions that
        // have to agree. The summary is compared only for jobs that have a section.
        EXPECT_EQ(HasFormatOptions(job), !c.options.empty()) << c.format;
        if (!c.options.empty()) EXPECT_EQ(FormatOptionsSummary(job), c.options) << c.format;
    }
    // A format number outside the known ones falls back to the EXR label.
    EXPECT_EQ(ExportFormatLabel(42), "EXR sequence");
    EXPECT_EQ(ExportAudioLabel(kAudioPcm, false), "None") << "a sequence has no sound whatever the job holds";
    EXPECT_FALSE(ContainerOffersCodec(kExportMp4, kCodecProresHq));
    EXPECT_TRUE(ContainerOffersCodec(kExportMov, kCodecProresHq));
}

// Walks the format numbers from kExportExr to kExportMp4, so it relies on those two being the ends
// of an unbroken run. A format added between them is expected to refuse a watermark unless it is
// also named in the review test.
TEST(ExportGridRules, OnlyReviewFormatsCarryAWatermark) {
    for (int32_t format = kExportExr; format <= kExportMp4; ++format) {
        const bool review = format == kExportJpg || format == kExportMov || format == kExportMp4;
        EXPECT_EQ(WatermarkAllowedFor(format), review) << format;
        ExportJob job;
        job.format = format;
        // The row's line must match the permission: the fixed "stay clean" text appears exactly
        // where a watermark is refused.
        EXPECT_EQ(WatermarkRowLine(job) == kPlatesStayClean, !review) << format;
    }
}

// The grid drawn in a headless frame, clicked through the rectangles it reports.
class ExportSettingsGrid : public ::testing::Test {
protected:
    // A single 3840 x 2160 clip of 100 frames is on screen by default, so Half means 1920 and the
    // last frame index is 99. The playlist has three clips, but it counts only once a test sets
    // whole_playlist.
    ExportSettingsGrid() : frames_(ImVec2(1200.0f, 1400.0f)) {
        view_.clip = ClipOnScreen(3840, 2160, 100);
        view_.clip_count = 3;
        view_.clip_on_screen = true;
    }

    // Draws one frame and returns what it reported. The layout starts out fresh each time, so a
    // control that was not drawn in this frame cannot leave a stale rectangle behind. The default
    // mouse position is outside the display, so nothing is hovered.
    ExportWindowLayout Frame(ImVec2 mouse = ImVec2(-100, -100), bool down = false) {
        ExportWindowLayout layout;
        frames_.Step(mouse, down, [&] { DrawExportSettingsGrid(form_, view_, hooks_, layout); });
        return layout;
    }

    // A box holds left, top, right and bottom, in that order.
    static ImVec2 Middle(const ControlRect& rect) {
        return ImVec2((rect.box[0] + rect.box[2]) / 2, (rect.box[1] + rect.box[3]) / 2);
    }

    // A press and a release over the control; the layout after the release.
    ExportWindowLayout Click(const std::function<ControlRect(const ExportWindowLayout&)>& control) {
        // The control is looked up in a frame drawn just now, because earlier steps may have added
        // or removed rows and moved it. The caller therefore passes a way to find the rectangle
        // and not the rectangle itself.
        const ControlRect rect = control(Frame());
        EXPECT_TRUE(rect.valid);
        // The mouse arrives, presses and releases in separate frames. ImGui sees input once per
        // frame, and a button by default fires on the release of a press that began on it.
        Frame(Middle(rect), false);
        Frame(Middle(rect), true);
        Frame(Middle(rect), false);
        // The frame that handles the release may have drawn part of the grid before the form
        // changed, so the returned layout comes from one more frame, with the mouse moved away.
        return Frame();
    }

    testsupport::HeadlessFrames frames_;
    // The form lives across frames and is edited from both sides: the grid writes clicks into it,
    // and the tests set fields directly between frames.
    ExportForm form_ = NewExportForm();
    ExportSettingsView view_;
    ExportHooks hooks_;
};

TEST_F(ExportSettingsGrid, SizeSegmentsAndTheCustomFields) {
    ExportWindowLayout layout = Frame();
    EXPECT_EQ(layout.grid.size_choice, "source");
    EXPECT_EQ(layout.size_summary, "3840 \xC3\x97 2160, as the source");
    layout = Click([](const ExportWindowLayout& l) { return l.grid.size_segments.at(kSizeHalf); });
    EXPECT_EQ(form_.job.resize_w, 1920);
    EXPECT_EQ(layout.grid.size_choice, "1920_wide") << "the 1920-wide test comes before Half";
    // The width and height fields exist only under Custom, so they report no rectangle for the
    // fixed sizes.
    EXPECT_FALSE(layout.grid.size_w.valid);

    layout = Click([](const ExportWindowLayout& l) { return l.grid.size_segments.at(kSizeCustom); });
    EXPECT_EQ(layout.grid.size_choice, "custom");
    ASSERT_TRUE(layout.grid.size_w.valid);
    EXPECT_EQ(form_.job.resize_w, 1920) << "Custom keeps the width";
    // Values are set as if typed, and the next drawn frame tidies them: -5 becomes 0, the mark for
    // "follow the aspect". With height 540 the scale is 540 / 2160 = 1/4, so the width comes out
    // at 3840 / 4 = 960.
    form_.job.resize_w = -5;
    form_.job.resize_h = 540;
    layout = Frame();
    EXPECT_EQ(form_.job.resize_w, 0) << "a width below 1 keeps the aspect";
    EXPECT_EQ(layout.size_summary, "3840 \xC3\x97 2160 \xE2\x86\x92 960 \xC3\x97 540, aspect kept");

    // The playlist case starts from a clean Source state. The disabled Half segment is still drawn
    // and still reports a rectangle, so it can be clicked and shown to do nothing.
    form_.whole_playlist = true;
    form_.custom_size = false;
    form_.job.resize_w = form_.job.resize_h = 0;
    layout = Click([](const ExportWindowLayout& l) { return l.grid.size_segments.at(kSizeHalf); });
    EXPECT_EQ(form_.job.resize_w, 0) << "no Half for a playlist";
    EXPECT_EQ(layout.size_summary, "each clip's own size");
}

TEST_F(ExportSettingsGrid, TheRangeButtonsBarAndStep) {
    ExportWindowLayout layout = Frame();
    EXPECT_TRUE(layout.grid.range_controls);
    EXPECT_EQ(layout.grid.range_mode, 0);
    layout = Click([](const ExportWindowLayout& l) { return l.grid.whole_clip; });
    EXPECT_EQ(form_.job.in, 0);
    EXPECT_EQ(form_.job.out, 99);
    EXPECT_EQ(layout.grid.range_mode, 1);

    // The in handle dragged to the middle of the track.
    const ControlRect handle = layout.grid.in_handle, track = layout.grid.track;
    // Later steps compute positions from both rectangles, so the test stops here if either is
    // missing.
    ASSERT_TRUE(handle.valid && track.valid);
    const ImVec2 from = Middle(handle);
    // The drag stays at the handle's own height and moves only sideways, to the middle of the
    // track.
    const ImVec2 to((track.box[0] + track.box[2]) / 2, from.y);
    Frame(from, false);
    Frame(from, true);
    // A stop halfway with the button held makes this a drag over several frames and not one jump.
    Frame(ImVec2((from.x + to.x) / 2, from.y), true);
    Frame(to, true);
    Frame(to, false);
    layout = Frame();
    // The middle of a track covering 0 to 99 is 49.5. One frame of slack allows for rounding and
    // for how the handle sits on the track. The out point must not move along.
    EXPECT_NEAR(form_.job.in, 50, 1);
    EXPECT_EQ(form_.job.out, 99);
    EXPECT_EQ(layout.grid.range_mode, 2);

    // The step is corrected while the grid is drawn, so the form is checked only after a frame.
    form_.job.step = -3;
    Frame();
    EXPECT_EQ(form_.job.step, 1) << "a step below 1 becomes 1";

    form_.whole_playlist = true;
    layout = Frame();
    EXPECT_FALSE(layout.grid.range_controls);
    EXPECT_FALSE(layout.grid.whole_clip.valid);
    EXPECT_FALSE(layout.grid.in_handle.valid);
    EXPECT_TRUE(layout.grid.step.valid) << "the step field stays for a playlist";
}

TEST_F(ExportSettingsGrid, ColourSegmentsSwitchesAndTheOutputLine) {
    // Segment 1 stands for the source colour and segment 0 for the viewer's. The viewer is clicked
    // second, so that its click has something to change.
    ExportWindowLayout layout = Click([](const ExportWindowLayout& l) { return l.grid.colour_segments.at(1); });
    EXPECT_EQ(form_.job.color, kColorSource);
    layout = Click([](const ExportWindowLayout& l) { return l.grid.colour_segments.at(0); });
    EXPECT_EQ(form_.job.color, kColorViewer);

    for (const char* key : {"burn_in", "annotations"}) {
        const auto rect_of = [key](const ExportWindowLayout& l) {
            for (const NamedRect& toggle : l.grid.toggles)
                if (toggle.key == key) return toggle.rect;
            // A key that is not listed gives an empty rectangle, which Click then reports as a
            // failure.
            return ControlRect{};
        };
        Click(rect_of);
    }
    EXPECT_TRUE(form_.job.burn_in);
    EXPECT_TRUE(form_.job.annotations);
    EXPECT_TRUE(form_.job.hardware) << "untouched switches keep their value";

    layout = Frame();
    EXPECT_EQ(layout.output_summary, "") << "no output, no line";
    // The text buffer is filled directly, as typing would leave it. The next frame copies it into
    // the job, so setting job.output by hand would not last.
    std::snprintf(form_.output_text.data(), form_.output_text.size(), "/out/<clip>_<version>.mov");
    layout = Frame();
    EXPECT_EQ(form_.job.output, "/out/<clip>_<version>.mov") << "the field's text is the job's output every frame";
    EXPECT_EQ(layout.output_summary, "\xE2\x86\x92 sh010_take2.mov");
    // The name is split with the folder left out. A token is stored without its angle brackets and
    // marked true, the text between tokens is marked false.
    const std::vector<NameSegment> parts = {{"clip", true}, {"_", false}, {"version", true}, {".mov", false}};
    EXPECT_EQ(layout.grid.save_to_parts, parts);

    // A click on the shown name turns it into a text field that takes the keys.
    layout = Click([](const ExportWindowLayout& l) { return l.output_field; });
    EXPECT_TRUE(form_.output_editing);
    EXPECT_FALSE(form_.output_focus) << "the focus is taken once";
    // ImGui carries out a keyboard focus request in a following frame, so one more frame passes
    // before asking whether an item is active.
    Frame();
    EXPECT_TRUE(ImGui::IsAnyItemActive());
}

TEST_F(ExportSettingsGrid, FormatOptionsOpenFromTheirHeaderAndOnlyWhereTheyApply) {
    EXPECT_FALSE(Frame().grid.format_options_shown) << "a ProRes movie graded as shown has none";
    form_.job.format = kExportJpg;
    ExportWindowLayout layout = Frame();
    ASSERT_TRUE(layout.grid.format_options_shown);
    EXPECT_EQ(layout.grid.format_options_summary, "q90" + kDot + "from 1001" + kDot + "4 digits");
    EXPECT_EQ(layout.grid.codec_label, "Chroma");
    EXPECT_EQ(layout.grid.audio_text, "None");
    layout = Click([](const ExportWindowLayout& l) { return l.grid.format_options; });
    EXPECT_TRUE(form_.format_options_open);
    EXPECT_TRUE(layout.grid.format_options_open);

    // The section was opened by the click above and stays open, since that state is kept in the
    // form. The input space field appears with this colour mode, and with no space chosen it reads
    // "as the grade".
    form_.job.color = kColorClip;
    layout = Frame();
    EXPECT_TRUE(layout.grid.in_space.valid);
    EXPECT_EQ(layout.grid.in_space_text, "In \xC2\xB7 as the grade");
}

// A movie made of a clip without sound offers none: the Audio card reads
// "None" and does not open, whatever the job holds.
TEST_F(ExportSettingsGrid, ASilentClipOffersNoSound) {
    form_.job.format = kExportMov;
    form_.job.audio = kAudioPcm;
    ExportWindowLayout layout = Frame();
    EXPECT_EQ(layout.grid.audio_text, "PCM 24-bit") << "a clip with sound offers it";
    // Only the clip changes here. The job keeps its PCM setting, so the "None" below must come
    // from the clip.
    view_.clip.silent = true;
    layout = Click([](const ExportWindowLayout& l) { return l.grid.audio; });
    EXPECT_EQ(layout.grid.audio_text, "None");
    // With this flag ImGui ignores the name it is given, so any popup left open fails the check.
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "the card stays closed";
}

TEST_F(ExportSettingsGrid, ARecipeOutputInAPlateFormatCarriesNoWatermark) {
    view_.recipe_output = true;
    form_.whole_playlist = true;
    form_.job.format = kExportExr;
    // The watermark is switched on before the first frame, and drawing the grid with a plate
    // format is what switches it off. The form is changed without any click.
    form_.job.watermark.enabled = true;
    ExportWindowLayout layout = Frame();
    EXPECT_TRUE(layout.grid.watermark_row);
    EXPECT_FALSE(layout.grid.watermark_allowed);
    EXPECT_FALSE(form_.job.watermark.enabled) << "switched off whatever it held";
    EXPECT_EQ(layout.grid.watermark_line, kPlatesStayClean);
    layout = Click([](const ExportWindowLayout& l) { return l.grid.watermark_toggle; });
    EXPECT_FALSE(form_.job.watermark.enabled) << "the disabled switch does not turn on";

    int edits = 0;
    // The hook only counts its calls. It stands in for the watermark editor, which the grid
    // reaches through this callback.
    hooks_.edit_watermark = [&edits](ExportForm&) { ++edits; };
    // Moving to a movie format allows the watermark again but does not bring back the old setting,
    // so the click below turns it on from off.
    form_.job.format = kExportMov;
    layout = Click([](const ExportWindowLayout& l) { return l.grid.watermark_toggle; });
    EXPECT_TRUE(form_.job.watermark.enabled);
    Click([](const ExportWindowLayout& l) { return l.grid.watermark_edit; });
    EXPECT_EQ(edits, 1);
    EXPECT_FALSE(layout.grid.colour_segments.size() > 0) << "a recipe output has no colour modes";
}

}  // namespace export_settings_grid_test
