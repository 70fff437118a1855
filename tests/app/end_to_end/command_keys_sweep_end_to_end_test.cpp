// Every command of the command table pressed by its keys (primary and
// secondary) in the running player, its effect read back: three suites, one
// player each, so each stays well under a minute. Commands whose effect needs
// a precondition set it first (a frame away from the first, a grade away from
// neutral, a drawing, compare on with a clip on B); a command whose effect is
// only a file chooser is seen by the chooser it asks for.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/command_sweep.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::SweepChordOf;
using testsupport::SweepRow;

// The reset rows send this before their key. A reset is read back as its neutral value, such as
// exposure 0.0 or gamma 1.0, and on an untouched grade that value would be there even if the key
// did nothing.
const json kApplySweepGrade = {{"cmd", "color-panel"}, {"preset_apply", "Sweep"}};

// The class passes itself to the base template, so each suite gets its own instantiation and
// static members of the base are not shared between suites. Cases within one suite do share them,
// so a case must allow for what the one before it left behind.
class CommandKeysTransportEndToEnd : public testsupport::SweepPlayerTest<CommandKeysTransportEndToEnd> {};
class CommandKeysColourEndToEnd : public testsupport::SweepPlayerTest<CommandKeysColourEndToEnd> {};

// Playback, frames, marks, the view and the files.
TEST_F(CommandKeysTransportEndToEnd, EachKeyDoesWhatItsCommandSays) {
    // Asked for by command number instead of being spelled out. The string is named here, ahead of
    // the table, because the row takes its c_str(), which is valid only while the string lives.
    const std::string flip_menu = SweepChordOf(45);
    // A row reads: label, key, where the effect is seen, expected value, keys that put it back,
    // commands sent first, keys pressed first. Set In Point presses Right twice from frame 0, so
    // the key marks frame 2, and backslash clears it. The frame rows count on starting at frame 0:
    // Next Frame gives 1, and Previous Frame wraps to 47, the last frame of the clip. Rows with no
    // fixed value to name, such as the chooser and log ones, hold nullptr.
    const SweepRow rows[] = {
        {"Play/Pause", "space", "/playback/state", "playing", "space"},
        {"Next Frame", "Right", "/playback/currentFrame", 1},
        {"Previous Frame (wraps from the first)", "Left", "/playback/currentFrame", 47},
        {"Set In Point", "bracketleft", "/playback/in_point", 2, "backslash", {}, "Right Right"},
        {"Set In Point (secondary)", "i", "/playback/in_point", 2, "backslash", {}, "Right Right"},
        {"Set Out Point", "bracketright", "/playback/out_point", 0, "backslash"},
        {"Set Out Point (secondary)", "o", "/playback/out_point", 0, "backslash"},
        {"Clear In/Out Points", "backslash", "/playback/out_point", 47, "", {}, "bracketright"},
        {"Type In Point (Frame Number)", "shift+i", "/timeline_ui/range_strip/typing", "in", "Escape"},
        {"Type Out Point (Frame Number)", "shift+o", "/timeline_ui/range_strip/typing", "out", "Escape"},
        {"Toggle Fullscreen", "F11", "/window/fullscreen", true, "F11"},
        {"Toggle Fullscreen (secondary: Escape only leaves)", "Escape", "/window/fullscreen", false, "", {}, "F11"},
        {"Toggle Presentation Mode", "shift+F11", "/viewport/presentation", true, "shift+F11"},
        {"Skip Backward (Previous Video): one row, to the in point",
         "Prior",
         "/playback/currentFrame",
         0,
         "",
         {},
         "Right Right Right"},
        {"Skip Forward (Next Video): one row, to the out point", "Next", "/playback/currentFrame", 47},
        {"Play Reverse", "j", "/playback/reverse", true, "j"},
        {"Shuttle: Play Forward", "l", "/playback/state", "playing", "k"},
        {"Shuttle: Stop", "k", "/playback/state", "paused", "", {}, "l"},
        {"Toggle Loop Playback (the Playback menu's check)", "ctrl+l", "check:Playback>Loop Playback", false, "ctrl+l"},
        {"Loop Ping-Pong", "alt+l", "/timeline_ui/loop", "Ping-Pong", "alt+l"},
        {"Toggle Audio Mute", "m", "/audio/muted", true, "m"},
        {"Zoom 1:1 (100%, Keeps the Pan)", "alt+1", "/viewport/zoom", 1.0, "f"},
        {"Zoom 1:2 (50%)", "alt+2", "/viewport/zoom", 0.5, "f"},
        {"Zoom 1:4 (25%)", "4", "/viewport/zoom", 0.25, "f"},
        {"Fit Image to Window", "f", "/viewport/fit_mode", true, "", {}, "alt+1"},
        {"Zoom / Fit Menu", "alt+f", "/viewport/fit_mode", true, "", {}, "alt+1"},
        {"Reset Pan",
         "Home",
         "/viewport/picture_rect",
         nullptr,
         "f",
         {{{"cmd", "zoom"}, {"value", 2}}, {{"cmd", "pan"}, {"x", 60}, {"y", 30}}}},
        {"Flip Horizontal", "x", "/viewport/flip_h", true, "x"},
        {"Flip Image Menu", flip_menu.c_str(), "/viewport/flip_h", true, flip_menu.c_str()},
        {"Flip Vertical", "shift+x", "/viewport/flip_v", true, "shift+x"},
        {"Precache Whole Playlist", "ctrl+shift+p", "/preload_window/precache_whole_playlist", true, "ctrl+shift+p"},
        {"Full Quality for the Clip on Screen", "ctrl+shift+f", "log:full quality forced", nullptr, "ctrl+shift+f"},
        {"Open File or Sequence", "ctrl+o", "chooser:Open File or Sequence", nullptr},
        {"Save Playlist (no playlist file yet: asks where)", "ctrl+s", "chooser:Save Playlist", nullptr},
        {"Toggle Console Window", "ctrl+shift+c", "/ui_level_ui/windows/console/shown", true, "ctrl+shift+c"},
        {"Toggle Essential / Complete", "ctrl+shift+e", "/ui_level", "essential", "ctrl+shift+e"},
    };
    // The rows run in table order on one player, so a switch left on would reach the rows after
    // it. That is why most toggles name their own key again as the one that puts them back.
    for (const SweepRow& row : rows) RunRow(row);
}

// What the flips and a channel view claim in "status" is seen on screen: the
// clip is warm on the left, cool on the right, with a near-white band on top.
TEST_F(CommandKeysTransportEndToEnd, FlipsAndAChannelViewShowOnThePicture) {
    // Red must lead blue by more than 60: red 180 with blue 60 is warm, red 120 with blue 60 is
    // not. Green is not looked at.
    const auto warm = [](const std::array<double, 3>& c) { return c[0] > c[2] + 60; };
    // The mirror of warm. A grey or black pixel satisfies neither, so a picture that is not drawn
    // yet keeps the waits below polling instead of passing them.
    const auto cool = [](const std::array<double, 3>& c) { return c[2] > c[0] + 60; };
    // All three channels must pass 200. With codes up to 255 that leaves at most 54 between red
    // and blue, so a white point can never count as warm or cool as well.
    const auto white = [](const std::array<double, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    // Red is compared with blue and with green, each within 20. Brightness plays no part, so black
    // and white pass too; the channel check below therefore also compares the two halves with each
    // other.
    const auto grey = [](const std::array<double, 3>& c) {
        return std::abs(c[0] - c[2]) < 20 && std::abs(c[0] - c[1]) < 20;
    };
    // The rows before moved the panels; the picture is found again.
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s));
    // The unflipped picture is established first, since the flips prove something only against a
    // known start. Both halves must match in the same poll. The colours in the failure message are
    // read again after the wait, so they can differ from the last ones the wait saw.
    ASSERT_TRUE(testsupport::WaitFor([&] { return warm(ColourAt(0.25, 0.6)) && cool(ColourAt(0.75, 0.6)); }, 20s))
        << ColourAt(0.25, 0.6)[0] << "," << ColourAt(0.25, 0.6)[2] << " / " << ColourAt(0.75, 0.6)[0] << ","
        << ColourAt(0.75, 0.6)[2];
    // (The top of the picture may hold a notice card: the band is looked for at the bottom.)
    ASSERT_FALSE(white(ColourAt(0.2, 0.9)));

    // The key is a toggle: this press turns the flip on, and the second one below takes it off.
    ASSERT_TRUE(Press("x"));
    // Both halves must have changed places. A picture that merely turned one colour all over would
    // satisfy one side and fail the other.
    EXPECT_TRUE(testsupport::WaitFor([&] { return cool(ColourAt(0.25, 0.6)) && warm(ColourAt(0.75, 0.6)); }, 20s))
        << "Flip Horizontal: the left of the picture should be the clip's right";
    // Taken back before going on, because the red channel check below expects the warm half on the
    // left and would fail on a mirrored picture.
    ASSERT_TRUE(Press("x"));
    ASSERT_TRUE(Press("shift+x"));
    // The same point was just asserted not to be white, so white here can only have come with the
    // flip.
    EXPECT_TRUE(testsupport::WaitFor([&] { return white(ColourAt(0.2, 0.9)); }, 20s))
        << "Flip Vertical: the pale band should be at the bottom, is " << ColourAt(0.2, 0.9)[0] << ","
        << ColourAt(0.2, 0.9)[1] << "," << ColourAt(0.2, 0.9)[2];
    // Grabbed before the next key, while the picture is still upside down.
    testsupport::KeepScreenGrab(Dir(), "flipped-vertically");
    // Upright again, so the points at height 0.6 fall on the same part of the clip as in the first
    // check.
    ASSERT_TRUE(Press("shift+x"));
    ASSERT_TRUE(Press("r"));
    // Three things must hold at once: no colour left on either side, and the left clearly
    // brighter. A blue channel view would also be grey, but with the right side brighter, so the
    // order of the halves tells red from blue.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            // Each side is read once per poll, so the grey test and the brightness test judge the
            // same reading.
            const auto left = ColourAt(0.25, 0.6), right = ColourAt(0.75, 0.6);
            // With red at 200 on the left and 60 on the right, the view shows greys of 200 and 60,
            // and 200 > 140 passes. The same halves in full colour would already fail the grey
            // test.
            return grey(left) && grey(right) && left[0] > right[0] + 80;
        },
        20s))
        << "Channel: Red shows the red channel as grey, bright where the clip is warm";
    // Back to full colour. The left side alone is enough to show it, since a grey reading can
    // never be warm.
    ASSERT_TRUE(Press("c"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return warm(ColourAt(0.25, 0.6)); }, 20s));
}

// The channels, the colour spaces, the grade resets and the grade switches.
TEST_F(CommandKeysColourEndToEnd, EachKeyDoesWhatItsCommandSays) {
    const auto key = [](int32_t command) { return SweepChordOf(command); };
    // The position in the array is the space number the row expects: input[3] is checked against
    // 3. F4 and F5 hold places 1 and 5 to keep that true, though their rows spell the key out.
    const std::string input[] = {key(16), "F4", key(18), key(19), key(20), "F5"};
    // Laid out like the input keys, with F2 in place 1. F2 is also what the other display rows
    // press to go back, so its own row presses display[0] first; otherwise sRGB would already be
    // showing.
    const std::string display[] = {key(22), "F2", key(24), key(25), key(26), key(27)};
    // In the order of the reset rows: exposure, gamma, RGB, brightness, contrast, hue, saturation,
    // levels. The rows pick by index, so a change of order here would pair a key with the wrong
    // reset.
    const std::string resets[] = {key(49), key(50), key(51), key(52), key(53), key(54), key(55), key(56)};
    const std::string edit_target = key(57), clipping = key(58), lut = key(59), load_lut = key(60), picker = key(30);
    // Reset All Grading comes ahead of the single resets because they use its key, shift+Home, to
    // clear the rest of the applied grade. It is judged by hue alone, and Reset Levels by in_white
    // alone. The RGBA row presses r first, since the channel rows before it already end on RGBA.
    const std::vector<SweepRow> rows = {
        {"Channel: Red", "r", "/color/channel", "R", "c"},
        {"Channel: Green", "g", "/color/channel", "G", "c"},
        {"Channel: Blue", "b", "/color/channel", "B", "c"},
        {"Channel: Alpha", "a", "/color/channel", "A", "c"},
        {"Channel: Luminance (Rec. 709 Luma)", "shift+l", "/color/channel", "L", "c"},
        {"Channel: RGBA (Color)", "c", "/color/channel", "RGBA", "", {}, "r"},
        {"Input Space: Linear ACEScg", input[0].c_str(), "/color/grade/input_space", 0, "F4"},
        {"Input Space: sRGB", "F4", "/color/grade/input_space", 1, "", {}, input[0].c_str()},
        {"Input Space: ACES2065-1 (AP0)", input[2].c_str(), "/color/grade/input_space", 2, "F4"},
        {"Input Space: Adobe RGB", input[3].c_str(), "/color/grade/input_space", 3, "F4"},
        {"Input Space: ProPhoto RGB", input[4].c_str(), "/color/grade/input_space", 4, "F4"},
        {"Input Space: Linear sRGB / Rec.709", "F5", "/color/grade/input_space", 5, "F4"},
        {"Display Space: Linear ACEScg", display[0].c_str(), "/color/grade/display_space", 0, "F2"},
        {"Display Space: sRGB", "F2", "/color/grade/display_space", 1, "", {}, display[0].c_str()},
        {"Display Space: Rec. 709 (Gamma 2.4)", display[2].c_str(), "/color/grade/display_space", 2, "F2"},
        {"Display Space: DCI-P3 (Gamma 2.6)", display[3].c_str(), "/color/grade/display_space", 3, "F2"},
        {"Display Space: Rec. 2020 (SDR 2.4)", display[4].c_str(), "/color/grade/display_space", 4, "F2"},
        {"Display Space: Display P3", display[5].c_str(), "/color/grade/display_space", 5, "F2"},
        {"Reset All Grading", "shift+Home", "/color/grade/hue", 0.0, "", {kApplySweepGrade}},
        {"Reset Exposure", resets[0].c_str(), "/color/grade/exposure", 0.0, "shift+Home", {kApplySweepGrade}},
        {"Reset Gamma", resets[1].c_str(), "/color/grade/gamma", 1.0, "shift+Home", {kApplySweepGrade}},
        {"Reset RGB Multiplier",
         resets[2].c_str(),
         "/color/grade/rgb",
         {1.0, 1.0, 1.0},
         "shift+Home",
         {kApplySweepGrade}},
        {"Reset Brightness", resets[3].c_str(), "/color/grade/brightness", 0.0, "shift+Home", {kApplySweepGrade}},
        {"Reset Contrast", resets[4].c_str(), "/color/grade/contrast", 1.0, "shift+Home", {kApplySweepGrade}},
        {"Reset Hue", resets[5].c_str(), "/color/grade/hue", 0.0, "shift+Home", {kApplySweepGrade}},
        {"Reset Saturation", resets[6].c_str(), "/color/grade/saturation", 1.0, "shift+Home", {kApplySweepGrade}},
        {"Reset Levels", resets[7].c_str(), "/color/grade/in_white", 1.0, "shift+Home", {kApplySweepGrade}},
        {"Toggle Edit Target (Track A/B)", edit_target.c_str(), "/track_b/edit_target", 1, edit_target.c_str()},
        {"Toggle Highlight Clipping", clipping.c_str(), "/color_panel/highlight_clipping", true, clipping.c_str()},
        {"Toggle 3D LUT", lut.c_str(), "/color/display_transform", true, lut.c_str()},
        {"Load .cube LUT...", load_lut.c_str(), "chooser:Load LUT", nullptr},
        {"Toggle Color Picker", picker.c_str(), "/paint_over/tool", nullptr, picker.c_str()},
        {"Toggle Exposure Mode (Drag L/R)", "e", "/viewport/info_line_state/banner", "EXPOSURE MODE ACTIVE [Drag L/R]",
         "e"},
        {"Toggle Gamma Mode (Drag L/R)", "y", "/viewport/info_line_state/banner", "GAMMA MODE ACTIVE [Drag L/R]", "y"},
        {"Toggle Contrast Mode (Drag L/R)", "shift+k", "/viewport/info_line_state/banner",
         "CONTRAST MODE ACTIVE [Drag L/R]", "shift+k"},
        {"Toggle Brightness Mode (Drag L/R)", "shift+b", "/viewport/info_line_state/banner",
         "BRIGHTNESS MODE ACTIVE [Drag L/R]", "shift+b"},
    };
    // The rows were given c_str() of the strings above, so those must stay in scope and unchanged
    // until this loop is done.
    for (const SweepRow& row : rows) RunRow(row);
}

}  // namespace

namespace {

// A separate suite, so the strokes, tools and clipboard these rows leave behind do not reach the
// colour or transport rows.
class CommandKeysPaintEndToEnd : public testsupport::SweepPlayerTest<CommandKeysPaintEndToEnd> {};

// The paint bar, the tools, the selection and the drawings' own commands; the
// drawing commands act on a stroke drawn first.
TEST_F(CommandKeysPaintEndToEnd, EachKeyDoesWhatItsCommandSays) {
    const auto key = [](int32_t command) { return SweepChordOf(command); };
    // The lasso and rectangle rows depend on each other. The lasso row goes back to rectangle, so
    // the rectangle row has to press the lasso key first or its mode would already be set.
    const std::string square = key(105), circle = key(106), rectangle = key(107), lasso = key(108), onion = key(109),
                      shown = key(110), lasso_then_rectangle = lasso + " " + rectangle;
    // The tool is reported as a number, with -1 for none in hand. Pressing Brush while it is held
    // puts it down, so that row presses shift+w once beforehand and expects -1 after the second
    // press. Most tools are put away with Escape; the select rows end with p instead.
    const SweepRow tools[] = {
        {"Toggle Paint Tools", "p", "/paint_bar/shown", true, "p"},
        {"Tool: Brush", "shift+w", "/paint_over/tool", 0, "Escape"},
        {"Tool: Brush again puts it down", "shift+w", "/paint_over/tool", -1, "", {}, "shift+w"},
        {"Tool: Text", "shift+y", "/paint_over/tool", 1, "Escape"},
        {"Tool: Arrow", "shift+r", "/paint_over/tool", 2, "Escape"},
        {"Tool: Shape", "shift+t", "/paint_over/tool", 3, "Escape"},
        {"Tool: Laser Pointer", "shift+u", "/paint_over/tool", 4, "Escape"},
        {"Toggle Eraser Tool", "shift+e", "/paint_over/tool", 5, "Escape"},
        {"Tool: Square", square.c_str(), "/paint_bar/tool", "Square", "Escape"},
        {"Tool: Circle", circle.c_str(), "/paint_bar/tool", "Circle", "Escape"},
        {"Tool: Select", "shift+q", "/paint_over/selection/select_tool", true, "p"},
        {"Paint: Select with a Lasso", lasso.c_str(), "/paint_bar/select_mode", "lasso", rectangle.c_str()},
        {"Paint: Select by Rectangle",
         rectangle.c_str(),
         "/paint_bar/select_mode",
         "rectangle",
         "p",
         {},
         lasso.c_str()},
        {"Paint: Onion Skin On / Off", onion.c_str(), "/paint_over/onion/on", true, onion.c_str()},
        {"Paint: Show / Hide the Drawings", shown.c_str(), "/paint_bar/drawings_shown", false, shown.c_str()},
    };
    // These run before the stroke is drawn, so trying the tools cannot disturb the drawing that
    // the second table counts on.
    for (const SweepRow& row : tools) RunRow(row);

    // An ASSERT, because it leaves the case at once: without a stroke, the undo, copy, select and
    // clear rows would have nothing to act on.
    ASSERT_TRUE(DrawAStroke()) << Status()["annotations"].dump();
    // Every row must hand the stroke on. Undo empties the list and ctrl+y refills it; Redo presses
    // ctrl+z first and is its own way back. Paste needs the clipboard filled by the Copy row just
    // before it, and ctrl+z removes the pasted copy. The nudges select with shift+q and ctrl+a,
    // then undo the move and leave with p.
    const SweepRow drawings[] = {
        {"Undo", "ctrl+z", "/annotations/a/strokes", json::array(), "ctrl+y"},
        {"Redo", "ctrl+y", "/annotations/a/strokes", nullptr, "", {}, "ctrl+z"},
        {"Paint: Copy Drawings", "ctrl+c", "/paint_bar/clipboard/copied_frame", nullptr},
        {"Paint: Paste Drawings", "ctrl+v", "/paint_bar/clipboard/pasted_frame", nullptr, "ctrl+z"},
        {"Paint: Select All Drawings on This Frame", "ctrl+a", "/paint_over/selection/count", 1, "p", {}, "shift+q"},
        {"Paint: Nudge Selection Left",
         "alt+Left",
         "/paint_over/selection/nudges",
         nullptr,
         "ctrl+z p",
         {},
         "shift+q ctrl+a"},
        {"Paint: Nudge Selection Right",
         "alt+Right",
         "/paint_over/selection/nudges",
         nullptr,
         "ctrl+z p",
         {},
         "shift+q ctrl+a"},
        {"Paint: Nudge Selection Up",
         "alt+Up",
         "/paint_over/selection/nudges",
         nullptr,
         "ctrl+z p",
         {},
         "shift+q ctrl+a"},
        {"Paint: Nudge Selection Down",
         "alt+Down",
         "/paint_over/selection/nudges",
         nullptr,
         "ctrl+z p",
         {},
         "shift+q ctrl+a"},
        {"Paint: Clear All Drawings on This Frame", "ctrl+shift+x", "/annotations/a/strokes", json::array(), "ctrl+z"},
        {"Dictation: Push to Talk (hold)", "d",
         "none:with dictation off its tick does not run; the dictation suite counts the presses", nullptr},
    };
    for (const SweepRow& row : drawings) RunRow(row);
    // Catches a row that did not clean up: a paste left in place would make the count 2, and an
    // undo or a clear that was not reverted would make it 0.
    EXPECT_EQ(Strokes(), 1u) << "each row put the stroke back";
}

class CommandKeysCompareEndToEnd : public testsupport::SweepPlayerTest<CommandKeysCompareEndToEnd> {};

// A/B compare and the views: compare asks for a clip on B while B is empty,
// then B holds a copy of the clip; the decisions, the layouts and the panels.
TEST_F(CommandKeysCompareEndToEnd, EachKeyDoesWhatItsCommandSays) {
    // Has to come before B is given a clip. Afterwards the same key switches compare on, as the
    // first row of the table expects, and no chooser is asked for.
    RunRow({"Toggle A/B Compare Mode (B empty: asks for its clip)", "w", "chooser:Select Version B", nullptr});
    const std::filesystem::path other = Dir() / "halves_b.mp4";
    // The copy has a path of its own, so "status" can tell B's clip from A's. Without
    // overwrite_existing, a file already there would make copy_file throw.
    std::filesystem::copy_file(Dir() / "halves.mp4", other, std::filesystem::copy_options::overwrite_existing);
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", other.string()}});
    // The ok answer to set-track-b is not taken as proof. The rows start only once "status" names
    // the new file as B's.
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status()["track_b"].value("path", "") == other.string(); }, 30s));
    // The first row presses w and expects compare to be on, so it has to start off; were it
    // already on, the key would turn it off. A status without the member counts as off.
    if (Status().value("/playback/ab_mode"_json_pointer, false))
        AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", false}});
    // The view rows press w to enter compare and w again to leave. Wipe goes to A first so that it
    // has something to change, while Flip starts from wipe, lands on b and returns to wipe before
    // leaving. The marks read 0 for pending, 1 for approved and 2 for not approved; the pending
    // rows press 3 first because the rows before them end on pending. The enlarge row also names a
    // panel's rectangle, as its command acts on the panel under the mouse.
    const SweepRow rows[] = {
        {"Toggle A/B Compare Mode", "w", "/playback/ab_mode", true, "w"},
        {"A/B View: A Alone", "shift+1", "/playback/ab_view", "a", "w", {}, "w"},
        {"A/B View: B Alone", "shift+2", "/playback/ab_view", "b", "w", {}, "w"},
        {"A/B View: Wipe (A and B)", "shift+3", "/playback/ab_view", "wipe", "w", {}, "w shift+1"},
        {"A/B View: Flip A / B", "s", "/playback/ab_view", "b", "shift+3 w", {}, "w shift+3"},
        {"A/B View: Difference (A in Gray, Changes in Color)",
         "shift+4",
         "/playback/ab_view",
         "difference",
         "shift+3 w",
         {},
         "w"},
        {"A/B: Previous Version on B (no earlier version: says why)",
         "Down",
         "log:[A/B] previous version",
         nullptr,
         "w",
         {},
         "w"},
        {"A/B: Next Version on B (no later version: says why)", "Up", "log:[A/B] next version", nullptr, "w", {}, "w"},
        {"Mark Approved, Then Next Shot", "3", "/playlist_ui/views/0/rows/0/status", 1, "2"},
        {"Mark Approved (secondary)", "KP_3", "/playlist_ui/views/0/rows/0/status", 1, "2"},
        {"Mark Not Approved, Then Next Shot", "1", "/playlist_ui/views/0/rows/0/status", 2, "2"},
        {"Mark Not Approved (secondary)", "KP_1", "/playlist_ui/views/0/rows/0/status", 2, "2"},
        {"Mark Pending, Then Next Shot", "2", "/playlist_ui/views/0/rows/0/status", 0, "", {}, "3"},
        {"Mark Pending (secondary)", "KP_2", "/playlist_ui/views/0/rows/0/status", 0, "", {}, "3"},
        {"Toggle Contact Sheet Layout (in the Viewer)", "ctrl+shift+l", "/view/layout", nullptr, "ctrl+shift+l"},
        {"View: Edit (the Playlist as One Film)", "ctrl+shift+m", "/view/layout", "edit", "ctrl+shift+m"},
        {"Toggle Timeline (Fullscreen)", "t", "/viewport/timeline_reveal", nullptr, "t F11", {}, "F11"},
        {"Toggle Media & Session Panel", "F3", "/viewport/picture_rect", nullptr, "F3"},
        {"Toggle Inspector Panel", "F1", "/color_panel/inspector_shown", true, "F1"},
        {"Enlarge Panel Under the Mouse (or Put It Back)",
         "ctrl+shift+space",
         "/density_ui/enlarged",
         nullptr,
         "ctrl+shift+space",
         {},
         "",
         "/density_ui/panels/0/window_rect"},
    };
    // Order matters here too: the timeline row hides the timeline with t before F11 leaves full
    // screen, so the panel rows after it begin in the ordinary window.
    for (const SweepRow& row : rows) RunRow(row);
}

}  // namespace
