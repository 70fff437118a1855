// Every entry of the three menus clicked where the menu drew it, in the
// running player with a clip on screen, its effect read back: the main menu
// bar (its items' places and checks come from "status"), the viewer's
// right-click menu and the playlist row's right-click menu. Entries that open
// a window come last in their table, the row menu's Clear Playlist and
// File › Quit end their suites.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/command_sweep.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::SweepRow;

// Each suite's single test builds a table of SweepRow values and hands them to RunRow in table
// order. A row names the entry for the reader, then gives the click to make, the place to read the
// effect and the value expected there. Further fields can name the key or entry that puts the
// state back and the keys to press beforehand. A row proves something only if the state before the
// click differs from the value expected, so starting states and row order matter as much as the
// rows themselves.
class MenuBarSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarSweepEndToEnd> {};
// Each suite passes itself to SweepPlayerTest as the template argument, so each derives from its
// own instantiation of that base, and a static member of the base would be separate for each suite
// rather than shared by all of them.
class MenuBarViewShowSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarViewShowSweepEndToEnd> {};
class MenuBarPlaybackSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarPlaybackSweepEndToEnd> {};
class MenuBarColourSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarColourSweepEndToEnd> {};
class MenuBarWindowsSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarWindowsSweepEndToEnd> {};
class MenuBarPanelsSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarPanelsSweepEndToEnd> {};
class MenuBarFilesSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarFilesSweepEndToEnd> {};
class ContextMenusSweepEndToEnd : public testsupport::SweepPlayerTest<ContextMenusSweepEndToEnd> {};

// The View menu's entries on the picture and the window: each toggles or
// sets what "status" reports, and the same entry (or its partner) puts it back.
TEST_F(MenuBarSweepEndToEnd, EachEntryDoesWhatItSays) {
    // The click is a path of labels split at ">", so a label renamed in the menu must be renamed
    // here too. "Fit to Window" has alt+1 as its last field because the 1:1 Scale row before it
    // ends by fitting the picture again: without leaving fit mode first, fit_mode would be true
    // before the click and the row would pass even if the entry did nothing. Rows with nullptr,
    // such as Rotation, name no definite value to compare with.
    const SweepRow rows[] = {
        {"View › 1:1 Scale", "menu:View>1:1 Scale", "/viewport/zoom", 1.0, "menu:View>Fit to Window"},
        {"View › Fit to Window", "menu:View>Fit to Window", "/viewport/fit_mode", true, "", {}, "alt+1"},
        {"View › Flip Horizontal", "menu:View>Flip Horizontal", "/viewport/flip_h", true, "x"},
        {"View › Flip Vertical", "menu:View>Flip Vertical", "/viewport/flip_v", true, "shift+x"},
        {"View › Rotation › 90°", "menu:View>Rotation>Rotation 90° (Clockwise)", "/viewport/rotation", nullptr,
         "menu:View>Rotation>Rotation 0° (Normal)"},
        {"View › Contact Sheet Layout", "menu:View>Contact Sheet Layout", "/view/layout", nullptr, "ctrl+shift+l"},
        {"View › Steps (beta)", "menu:View>Steps (beta)", "/steps/active", true, "menu:View>Steps (beta)"},
        {"View › Fullscreen", "menu:View>Fullscreen", "/window/fullscreen", true, "F11"},
        {"View › Presentation Mode", "menu:View>Presentation Mode", "/viewport/presentation", true, "shift+F11"},
    };
    // The rows share one test body. A fatal assertion inside RunRow returns from RunRow alone, so
    // the loop still goes on to the next row, and one broken entry does not hide the results of
    // those after it.
    for (const SweepRow& row : rows) RunRow(row);
}

// The View menu's entries that show or hide a part, the level and the theme.
TEST_F(MenuBarViewShowSweepEndToEnd, EachEntryDoesWhatItSays) {
    // A toggle's expected value is the opposite of its starting state: Show Audio Track, A/B Wipe
    // Line and Bilinear Image Filtering expect false because they begin checked, while Display in
    // Timecode and Paint Bar expect true because they begin off. If a default changes, the value
    // here has to change with it. Places written "check:" name the menu item whose check mark is
    // read, and those starting with "/" are JSON pointers into the status reply.
    const SweepRow rows[] = {
        {"View › Display in Timecode", "menu:View>Display in Timecode", "/timeline_ui/timecode", true,
         "menu:View>Display in Timecode"},
        {"View › Show Audio Track", "menu:View>Show Audio Track", "check:View>Show Audio Track", false,
         "menu:View>Show Audio Track"},
        {"View › Paint Bar", "menu:View>Paint Bar", "/paint_bar/shown", true, "p"},
        {"View › A/B Wipe Line", "menu:View>A/B Wipe Line", "check:View>A/B Wipe Line", false,
         "menu:View>A/B Wipe Line"},
        {"View › Bilinear Image Filtering (Smooth)", "menu:View>Bilinear Image Filtering (Smooth)",
         "check:View>Bilinear Image Filtering (Smooth)", false, "menu:View>Bilinear Image Filtering (Smooth)"},
        {"View › Info Bar Under the Image", "menu:View>Info Bar Under the Image", "/viewport/info_bar/shown", true,
         "menu:View>Info Bar Under the Image"},
        {"View › Interface › Essential", "menu:View>Interface>Essential", "/ui_level", "essential", "ctrl+shift+e"},
        {"View › Theme › Light", "menu:View>Theme>Light", "/view_control/label", "Light", "menu:View>Theme>Dark"},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The Playback and Versions menus: each entry moves the playhead or sets a
// mode that "status" reports.
TEST_F(MenuBarPlaybackSweepEndToEnd, EachEntryDoesWhatItSays) {
    // The expected frames count from a playhead at frame 0. Next Frame gives 1; Previous Frame
    // first presses Right twice to reach 2, then steps back to 1, since from 0 it would have
    // nowhere to go. Go to In Point presses Right four times to reach 4, sets the in point there
    // with bracketleft, and moves on to 5, so that landing on 4 shows a real jump; backslash then
    // puts the in point back. Out Point expects 47, the last index of a 48-frame clip that starts
    // at 0.
    const SweepRow rows[] = {
        {"Playback › Play/Pause", "menu:Playback>Play/Pause", "/playback/state", "playing", "space"},
        {"Playback › Play Reverse", "menu:Playback>Play Reverse", "/playback/reverse", true, "j"},
        {"Playback › Next Frame", "menu:Playback>Next Frame", "/playback/currentFrame", 1},
        // The menu steps as the toolbar's button does: never before the in point.
        {"Playback › Previous Frame",
         "menu:Playback>Previous Frame",
         "/playback/currentFrame",
         1,
         "",
         {},
         "Right Right"},
        {"Playback › Go to Out Point", "menu:Playback>Go to Out Point", "/playback/currentFrame", 47},
        {"Playback › Go to In Point",
         "menu:Playback>Go to In Point",
         "/playback/currentFrame",
         4,
         "backslash",
         {},
         "Right Right Right Right bracketleft Right"},
        {"Playback › Loop Playback", "menu:Playback>Loop Playback", "check:Playback>Loop Playback", false, "ctrl+l"},
        {"Playback › Continuous Playback", "menu:Playback>Continuous Playback", "/playlist_ui/continuous", true,
         "menu:Playback>Continuous Playback"},
        {"Playback › Don't wait for incomplete shots", "menu:Playback>Don't wait for incomplete shots",
         "/playlist_playback/shot_wait/dont_wait_incomplete_shots", true,
         "menu:Playback>Don't wait for incomplete shots"},
        {"Playback › Precache Whole Playlist", "menu:Playback>Precache Whole Playlist",
         "/preload_window/precache_whole_playlist", true, "ctrl+shift+p"},
        {"Versions › Version 1 (the one on screen)", "menu:Versions>Version 1",
         "none:the clip has no other version; the versions suite switches between them", nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The Color menu's entries.
TEST_F(MenuBarColourSweepEndToEnd, EachEntryDoesWhatItSays) {
    // Places beginning "none:" carry the reason why the entry has no effect to observe in this
    // setup, so the entry stays listed in the table instead of being silently left out. The
    // "chooser:" rows expect a file chooser with the given words in its title and have no step to
    // put back, as they choose no file. The panel and window toggles name their own entry as the
    // way back, which works only if they start closed.
    const SweepRow rows[] = {
        {"Color › Channels › Red", "menu:Color>Channels>Red", "/color/channel", "R", "c"},
        {"Color › Display Transform (View LUT)", "menu:Color>Display Transform (View LUT)", "/color/display_transform",
         true, "menu:Color>Display Transform (View LUT)"},
        {"Color › Load OCIO Config...", "menu:Color>Load OCIO Config...", "chooser:Load OCIO", nullptr},
        {"Color › Use Built-in Colors", "menu:Color>Use Built-in Colors",
         "none:no configuration is loaded, the built-in colours are in force; the OCIO suite loads one first", nullptr},
        {"Color › Load CDL...", "menu:Color>Load CDL...", "chooser:CDL", nullptr},
        {"Color › Scopes", "menu:Color>Scopes", "/scopes/open", true, "menu:Color>Scopes"},
        {"Color › Before / After", "menu:Color>Before / After", "/color_panel/before_after", true,
         "menu:Color>Before / After"},
        {"Color › Curves...", "menu:Color>Curves...", "/color_panel/curves/window_open", true, "menu:Color>Curves..."},
        {"Color › Hue Ranges...", "menu:Color>Hue Ranges...", "/color_panel/hue_ranges/window_open", true,
         "menu:Color>Hue Ranges..."},
        {"Color › Edit Track › Track A", "menu:Color>Edit Track>Track A",
         "none:Track A is the edit track already and Track B is offered only with a clip on B; the key row switches it",
         nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// File and Edit: the history of a drawing, files asked for through the
// chooser, the windows of export, preferences and keys.
TEST_F(MenuBarFilesSweepEndToEnd, EachEntryDoesWhatItSays) {
    // Undo needs something to take back. With no stroke drawn, the list of strokes would be empty
    // already and the Undo row would match without the entry doing anything, so a failed drawing
    // ends the test here.
    ASSERT_TRUE(DrawAStroke());
    // The first two rows depend on each other. Undo must leave the array of strokes empty, and
    // ctrl+y then brings the stroke back. Redo begins with ctrl+z, which removes that stroke again
    // so that there is something to redo, and finishes with ctrl+shift+x. Swapping them or
    // dropping the ctrl+y would leave Redo without a stroke to work on. The three note exports
    // share one chooser title, so that title alone does not tell which format was asked for.
    const SweepRow rows[] = {
        {"Edit › Undo", "menu:Edit>Undo", "/annotations/a/strokes", json::array(), "ctrl+y"},
        {"Edit › Redo", "menu:Edit>Redo", "/annotations/a/strokes", nullptr, "ctrl+shift+x", {}, "ctrl+z"},
        {"File › Open File or Sequence...", "menu:File>Open File or Sequence...", "chooser:Open File or Sequence",
         nullptr},
        {"File › Open Folder...", "menu:File>Open Folder...", "chooser:Open Folder", nullptr},
        {"File › Save Playlist", "menu:File>Save Playlist", "chooser:Save Playlist", nullptr},
        {"File › Save Playlist As...", "menu:File>Save Playlist As...", "chooser:Save Playlist As", nullptr},
        {"File › Export Playlist with Images...", "menu:File>Export Playlist with Images...",
         "chooser:Export Playlist with Images", nullptr},
        {"File › Export Notes as PDF...", "menu:File>Export Notes as PDF...", "chooser:Export notes", nullptr},
        {"File › Export Notes as CSV...", "menu:File>Export Notes as CSV...", "chooser:Export notes", nullptr},
        {"File › Export Notes as HTML...", "menu:File>Export Notes as HTML...", "chooser:Export notes", nullptr},
        {"File › Open Terminal at Current Media (no terminal here: says so)",
         "menu:File>Open Terminal at Current Media", "log:[OpenTerminalAt]", nullptr},
        {"File › Export Frames / Movie...", "menu:File>Export Frames / Movie...", "/export_ui/open", true, "Escape"},
        {"Edit › Preferences...", "menu:Edit>Preferences...", "/windows/preferences", nullptr, "Escape"},
        {"Edit › Keyboard Mapping...", "menu:Edit>Keyboard Mapping...", "/windows/keyboard_mapping", nullptr, "Escape"},
        // Last: the review's questions stay in front of the menus.
        {"File › Finish Review...", "menu:File>Finish Review...", "log:Finish Review started", nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// Window's level and panels: each switches and switches back.
TEST_F(MenuBarPanelsSweepEndToEnd, EachEntryDoesWhatItSays) {
    // The player starts at the complete level, so the Essential row changes it and Complete
    // restores it. The Complete row has to press ctrl+shift+e first to get to essential, otherwise
    // its expected value would hold before the click. Media & Session and Timeline start shown and
    // expect their check to go off, while Auto-Hide Panels starts off and expects it to come on.
    const SweepRow rows[] = {
        {"Window › Essential", "menu:Window>Essential", "/ui_level", "essential", "menu:Window>Complete"},
        {"Window › Complete", "menu:Window>Complete", "/ui_level", "complete", "", {}, "ctrl+shift+e"},
        {"Window › Auto-Hide Panels (Fullscreen)", "menu:Window>Auto-Hide Panels (Fullscreen)",
         "check:Window>Auto-Hide Panels (Fullscreen)", true, "menu:Window>Auto-Hide Panels (Fullscreen)"},
        {"Window › Media & Session", "menu:Window>Media & Session", "check:Window>Media & Session", false,
         "menu:Window>Media & Session"},
        {"Window › Inspector & Tools", "menu:Window>Inspector & Tools", "check:Window>Inspector & Tools", nullptr,
         "menu:Window>Inspector & Tools"},
        {"Window › Timeline", "menu:Window>Timeline", "check:Window>Timeline", false, "menu:Window>Timeline"},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// Window's windows and Help: each opens and closes.
TEST_F(MenuBarWindowsSweepEndToEnd, EachEntryDoesWhatItSays) {
    // Most of these entries are toggles, so the second click on the same entry closes what the
    // first one opened. Review Session runs the other way: it expects false, because that window
    // is already shown at the start, and the second click brings it back. A window left open or
    // closed by an earlier step would turn such a row's expected value around.
    const SweepRow rows[] = {
        {"Window › Contact Sheet 2D", "menu:Window>Contact Sheet 2D", "/contact_sheet_ui/window/shown", true,
         "menu:Window>Contact Sheet 2D"},
        {"Window › Review Session", "menu:Window>Review Session", "/ui_level_ui/windows/review-session/shown", false,
         "menu:Window>Review Session"},
        {"Window › Session Review", "menu:Window>Session Review", "/ui_level_ui/windows/session-review/shown", true,
         "menu:Window>Session Review"},
        {"Window › Online Review", "menu:Window>Online Review", "/online_review/open", true,
         "menu:Window>Online Review"},
        {"Window › Chat & Comms", "menu:Window>Chat & Comms", "/ui_level_ui/windows/chat/shown", true,
         "menu:Window>Chat & Comms"},
        {"Window › Console", "menu:Window>Console", "/ui_level_ui/windows/console/shown", true, "ctrl+shift+c"},
        {"Window › Scopes", "menu:Window>Scopes", "/scopes/open", true, "menu:Window>Scopes"},
        {"Help › Third-Party Notices", "menu:Help>Third-Party Notices", "/windows/notices/open", true, "Escape"},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The viewer's right-click menu, then the playlist row's.
TEST_F(ContextMenusSweepEndToEnd, EachEntryDoesWhatItSays) {
    // The three shot statuses are set one after another without being put back, and the order
    // makes each a visible change: 1 for Approved, 2 for Not Approved, then 0 for Pending, which
    // would prove little on a row still at 0. A/B Comparison Mode expects a chooser for version B,
    // and it stands before Compare as B, the row that loads one. Clear Playlist has to stay last
    // because it removes the playlist row that the "row:" entries are clicked on.
    const SweepRow rows[] = {
        {"Viewer › Play", "viewport:Play", "/playback/state", "playing", "space"},
        {"Viewer › Next Frame", "viewport:Next Frame", "/playback/currentFrame", 1},
        {"Viewer › Previous Frame", "viewport:Previous Frame", "/playback/currentFrame", 1, "", {}, "Right Right"},
        {"Viewer › Actual Size (100%)", "viewport:Actual Size (100%)", "/viewport/zoom", 1.0, "f"},
        {"Viewer › Fit to Window", "viewport:Fit to Window", "/viewport/fit_mode", true, "", {}, "alt+1"},
        {"Viewer › Reset Zoom & Pan", "viewport:Reset Zoom & Pan", "/viewport/fit_mode", true, "", {}, "alt+2"},
        {"Viewer › Flip Horizontal", "viewport:Flip Horizontal", "/viewport/flip_h", true, "x"},
        {"Viewer › Flip Vertical", "viewport:Flip Vertical", "/viewport/flip_v", true, "shift+x"},
        {"Viewer › Rotation › 90°", "viewport:Rotation>Rotation 90° (Clockwise)", "/viewport/rotation", nullptr,
         "viewport:Rotation>Rotation 0° (Normal)"},
        {"Viewer › Color Channels › Red", "viewport:Color Channels>Red Channel", "/color/channel", "R", "c"},
        {"Viewer › Enter Fullscreen", "viewport:Enter Fullscreen", "/window/fullscreen", true, "F11"},
        {"Viewer › A/B Comparison Mode", "viewport:A/B Comparison Mode", "chooser:Select Version B", nullptr},
        {"Viewer › Open Terminal Here (no terminal here: says so)", "viewport:Open Terminal Here",
         "log:[OpenTerminalAt]", nullptr},
        {"Viewer › Export Frames / Movie...", "viewport:Export Frames / Movie...", "/export_ui/open", true, "Escape"},
        {"Row › Open File or Sequence...", "row:Open File or Sequence...", "chooser:Open File or Sequence", nullptr},
        {"Row › Add Videos / Image Sequences...", "row:Add Videos / Image Sequences...", "chooser:Select media",
         nullptr},
        {"Row › Add Folder...", "row:Add Folder...", "chooser:", nullptr},
        {"Row › Set Shot to Approved", "row:Set Shot to Approved", "/playlist_ui/views/0/rows/0/status", 1},
        {"Row › Set Shot to Not Approved", "row:Set Shot to Not Approved", "/playlist_ui/views/0/rows/0/status", 2},
        {"Row › Set Shot to Pending", "row:Set Shot to Pending", "/playlist_ui/views/0/rows/0/status", 0},
        {"Row › Compare as B", "row:Compare as B", "/track_b/path", nullptr, "w"},
        {"Row › Open Terminal Here (no terminal here: says so)", "row:Open Terminal Here", "log:[OpenTerminalAt]",
         nullptr},
        {"Row › Clear Playlist", "row:Clear Playlist", "/playlist_ui/total", 0},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

}  // namespace
