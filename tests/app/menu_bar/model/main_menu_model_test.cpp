/*
 * Tests the menu bar as plain data: a test fills MainMenuFacts, BuildMainMenus turns them into
 * columns of entries, and the test looks entries up by menu and label to read their enabled,
 * checked, shortcut, action and index values. The built menus are a snapshot, so a changed fact
 * shows only after another build. Callbacks in the facts supply key names, submenu bodies and
 * late-read entries. The remaining tests cover the small pure functions around the bar: title text
 * and placement, title spacing, play clicks and the full-screen test steps.
 */
#include "app/menu_bar/model/main_menu_model.h"

#include <gtest/gtest.h>

#include <tuple>

#include "app/layout/full_screen_test_step.h"
#include "ui/shell/playback_toolbar.h"

namespace {

// Looks through the named column's entries, and one level deeper only below an entry without a
// label, so an item inside a named submenu has to be reached through that submenu's children.
// Returns null when nothing matches. The result points into the given menus and holds only as long
// as they live and stay unchanged.
const MenuEntry* Find(const std::vector<MenuColumn>& menus, const std::string& menu, const std::string& label) {
    for (const MenuColumn& column : menus) {
        if (column.title != menu) continue;
        for (const MenuEntry& entry : column.entries) {
            if (entry.label == label) return &entry;
            if (!entry.label.empty()) continue;  // a group drawn in place by its own piece
            for (const MenuEntry& item : entry.children)
                if (item.label == label) return &item;
        }
    }
    return nullptr;
}

// Every entry that can be chosen does something: a click never goes nowhere.
void ExpectNoDeadClicks(const std::vector<MenuEntry>& entries) {
    // An entry with children is judged by its children, since choosing it only opens the submenu.
    // A leaf may lack an action as long as it is disabled.
    for (const MenuEntry& entry : entries) {
        if (entry.separator) continue;
        if (!entry.children.empty()) {
            ExpectNoDeadClicks(entry.children);
            continue;
        }
        if (entry.enabled) EXPECT_NE(entry.action, MenuAction::kNone) << entry.label;
    }
}

// Every entry the menus hold is in this build: none says it is not.
void ExpectNoEntryAwaitsALaterBuild(const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        EXPECT_EQ(entry.tooltip.find("Not in this build yet."), std::string::npos) << entry.label;
        ExpectNoEntryAwaitsALaterBuild(entry.children);
    }
}

TEST(MainMenuModelTest, SevenMenusInOrderWithoutDeadClicks) {
    MainMenuFacts facts;
    // Rows and a recent file enable entries that are greyed in an empty player, so the dead-click
    // check below, which looks at enabled leaves only, covers more of them.
    facts.row_count = 2;
    facts.recent_media = {"/shots/a.mov"};
    const std::vector<MenuColumn> menus = BuildMainMenus(facts);
    std::vector<std::string> titles;
    for (const MenuColumn& menu : menus) {
        titles.push_back(menu.title);
        ExpectNoDeadClicks(menu.entries);
        ExpectNoEntryAwaitsALaterBuild(menu.entries);
    }
    const MenuEntry* keyboard = Find(menus, "Edit", "Keyboard Mapping...");
    EXPECT_TRUE(keyboard->enabled);
    EXPECT_EQ(keyboard->action, MenuAction::kOpenKeyboardMapping);
    // The editor windows open from the Color menu, checked while open.
    const MenuEntry* curves = Find(menus, "Color", "Curves...");
    EXPECT_TRUE(curves->enabled);
    EXPECT_EQ(curves->tooltip, "Master and R, G, B curves, on the ACEScct axis (the Curves window)");
    EXPECT_FALSE(curves->checked);
    facts.grade.hue_ranges_open = true;
    // Built into a second variable because the checks further down still read the first menus,
    // which the changed fact does not touch.
    const std::vector<MenuColumn> open_menus = BuildMainMenus(facts);
    const MenuEntry* hue = Find(open_menus, "Color", "Hue Ranges...");
    EXPECT_TRUE(hue->checked);
    EXPECT_EQ(hue->action, MenuAction::kToggleHueRangesWindow);
    // Seven titles come out because no versions callback is set; with one there are eight.
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Playback", "Color", "Window", "Help"}));
    EXPECT_TRUE(Find(menus, "File", "Export Frames / Movie...")->enabled);
    EXPECT_TRUE(Find(menus, "File", "Export Notes as PDF...")->enabled);
    EXPECT_FALSE(Find(BuildMainMenus(MainMenuFacts{}), "File", "Export Notes as CSV...")->enabled) << "no rows";
    EXPECT_TRUE(Find(menus, "File", "Finish Review...")->enabled);
    EXPECT_FALSE(Find(BuildMainMenus(MainMenuFacts{}), "File", "Finish Review...")->enabled) << "no rows";
    EXPECT_FALSE(Find(menus, "Edit", "Undo")->enabled);
}

TEST(MainMenuModelTest, ColorMenuOffersTheConfigsViewsAndLooks) {
    MainMenuFacts facts;
    std::vector<MenuColumn> menus = BuildMainMenus(facts);
    EXPECT_TRUE(Find(menus, "Color", "Use Built-in Colors")->checked);
    EXPECT_EQ(Find(menus, "Color", "OCIO Display / View"), nullptr);
    const MenuEntry* aces = Find(menus, "Color", "ACES 2.0 (OCIO Built-in)");
    // The entry stays in the menu though it cannot be chosen, and its tooltip carries the reason.
    EXPECT_FALSE(aces->enabled);
    EXPECT_NE(aces->tooltip.find("need OpenColorIO 2.2 or later (this build has 2.1)"), std::string::npos);

    facts.ocio.loaded = true;
    // The views are one flat list, while the menu groups them by display: sRGB holds views 0 and
    // 1, P3 holds view 2. The view in force is a position in the flat list, so 2 is the first
    // child of the second submenu, and its index must be 2 rather than its place 0 in that
    // submenu.
    facts.ocio.views = {{"sRGB", "Film"}, {"sRGB", "Raw"}, {"P3", "Film"}};
    facts.ocio.view_in_force = 2;
    facts.ocio.looks = {"warm"};
    facts.ocio.status = "OCIO: studio.ocio (3 color spaces, 2 displays, 3 views, 1 look)";
    menus = BuildMainMenus(facts);
    EXPECT_FALSE(Find(menus, "Color", "Use Built-in Colors")->checked);
    const MenuEntry* views = Find(menus, "Color", "OCIO Display / View");
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->children.size(), 2u);  // one submenu per display
    EXPECT_EQ(views->children[0].label, "sRGB");
    ASSERT_EQ(views->children[1].children.size(), 1u);
    const MenuEntry& p3_film = views->children[1].children[0];
    EXPECT_TRUE(p3_film.checked);
    EXPECT_EQ(p3_film.action, MenuAction::kChooseOcioView);
    EXPECT_EQ(p3_film.index, 2);
    const MenuEntry* looks = Find(menus, "Color", "OCIO Look");
    ASSERT_NE(looks, nullptr);
    // The first child stands for the view's own looks, which shifts the config's looks down by
    // one: "warm" is child 1 but carries index 0, its place in the facts.
    EXPECT_TRUE(looks->children[0].checked);  // the view's own looks
    EXPECT_EQ(looks->children[1].index, 0);
    // The status line is itself a label in the Color menu, there to be read and not chosen.
    EXPECT_FALSE(Find(menus, "Color", facts.ocio.status)->enabled);
    EXPECT_TRUE(views->enabled);
    EXPECT_TRUE(looks->enabled);

    // A follower sees the pilot's choice but cannot change it.
    facts.ocio.following = true;
    menus = BuildMainMenus(facts);
    EXPECT_FALSE(Find(menus, "Color", "OCIO Display / View")->enabled);
    EXPECT_EQ(Find(menus, "Color", "OCIO Display / View")->tooltip,
              "The session's pilot decides the view while you follow.");
    EXPECT_FALSE(Find(menus, "Color", "OCIO Look")->enabled);

    // No looks in the config: no look submenu.
    facts.ocio.following = false;
    facts.ocio.looks.clear();
    menus = BuildMainMenus(facts);
    EXPECT_NE(Find(menus, "Color", "OCIO Display / View"), nullptr);
    EXPECT_EQ(Find(menus, "Color", "OCIO Look"), nullptr);
}

// The timecode display and the display transform are toggles checked as the
// player holds them; the transform shows the LUT key and says when no LUT is loaded.
TEST(MainMenuModelTest, TimecodeAndDisplayTransformAreTogglesTrueToTheirState) {
    MainMenuFacts facts;
    // Only command 59 has a key here, so an "L" beside the display transform shows that the entry
    // asked for that command.
    facts.shortcut = [](int32_t command) { return command == 59 ? std::string("L") : std::string(); };
    // Both toggles have to stay enabled in either state, or a switched-off display could not be
    // switched on again from the menu.
    for (const bool on : {false, true}) {
        facts.timecode_display = on;
        facts.display_transform_on = on;
        facts.lut_loaded = on;
        const std::vector<MenuColumn> menus = BuildMainMenus(facts);
        const MenuEntry* timecode = Find(menus, "View", "Display in Timecode");
        const MenuEntry* lut = Find(menus, "Color", "Display Transform (View LUT)");
        ASSERT_NE(timecode, nullptr);
        ASSERT_NE(lut, nullptr);
        EXPECT_TRUE(timecode->enabled && lut->enabled);
        EXPECT_EQ(timecode->action, MenuAction::kToggleTimecodeDisplay);
        EXPECT_EQ(lut->action, MenuAction::kToggleDisplayTransform);
        EXPECT_EQ(timecode->checked, on);
        EXPECT_EQ(lut->checked, on);
        EXPECT_EQ(lut->shortcut, "L");
        // Compares two booleans: the notice has to be absent exactly when a LUT is loaded. With on
        // false the text is found, the left side is false, and the two agree.
        EXPECT_EQ(lut->tooltip.find("No LUT loaded") == std::string::npos, on) << lut->tooltip;
    }
}

// The Essential level keeps the whole Playback menu, precache included.
// The View menu carries the viewer's flips with their keys and its rotation,
// as the viewer's own menu does.
TEST(MainMenuModelTest, ViewMenuFlipsAndTurnsThePicture) {
    MainMenuFacts facts;
    // Only one of the two flips is set, so entries reading each other's fact would fail the
    // checks.
    facts.flip_v = true;
    facts.rotation = 1;
    facts.shortcut = [](int32_t command) { return command == 67 ? std::string("X") : std::string("Shift+X"); };
    const std::vector<MenuColumn> menus = BuildMainMenus(facts);
    const MenuEntry* horizontal = Find(menus, "View", "Flip Horizontal");
    const MenuEntry* vertical = Find(menus, "View", "Flip Vertical");
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_FALSE(horizontal->checked);
    EXPECT_TRUE(vertical->checked);
    EXPECT_EQ(horizontal->shortcut, "X");
    EXPECT_EQ(vertical->shortcut, "Shift+X");
    EXPECT_EQ(horizontal->action, MenuAction::kViewerToolbar);
    // The flips share one action with the viewer's toolbar; the index says which toolbar action is
    // meant, so it must be the enum's value and not a place in the menu.
    EXPECT_EQ(horizontal->index, static_cast<int32_t>(ToolbarAction::kToggleFlipHorizontal));
    const MenuEntry* turns = Find(menus, "View", "Rotation");
    ASSERT_NE(turns, nullptr);
    ASSERT_EQ(turns->children.size(), 4u);
    // A rotation entry's index is the value the rotation fact takes, so with rotation 1 the second
    // entry alone is checked.
    for (int32_t turn = 0; turn < 4; ++turn) {
        EXPECT_EQ(turns->children[turn].action, MenuAction::kSetRotation);
        EXPECT_EQ(turns->children[turn].index, turn);
        EXPECT_EQ(turns->children[turn].checked, turn == 1);
    }
}

TEST(MainMenuModelTest, EssentialPlaybackMenuOffersTheWholePlaylistPrecache) {
    MainMenuFacts facts;
    facts.interface_level = 0;
    facts.precache_whole_playlist = true;
    const MenuEntry* precache = Find(BuildMainMenus(facts), "Playback", "Precache Whole Playlist");
    ASSERT_NE(precache, nullptr);
    EXPECT_TRUE(precache->enabled && precache->checked);
    EXPECT_EQ(precache->action, MenuAction::kTogglePrecacheWholePlaylist);
}

TEST(MainMenuModelTest, ChecksEnablesAndShortcutsFollowTheFacts) {
    MainMenuFacts facts;
    // Two commands have keys and the others get an empty string, which an entry must take as no
    // shortcut to show.
    facts.shortcut = [](int32_t command) {
        return command == 61 ? std::string("Ctrl+S") : command == 46 ? std::string("Ctrl+Z") : std::string();
    };
    facts.fit_to_window = false;
    facts.zoom = 1.0f;
    facts.full_screen = true;
    facts.presentation = true;
    std::vector<MenuColumn> menus = BuildMainMenus(facts);
    EXPECT_EQ(Find(menus, "File", "Save Playlist")->shortcut, "Ctrl+S");
    // The lookup above has no Ctrl+Q to give, so this text does not come from it.
    EXPECT_EQ(Find(menus, "File", "Quit")->shortcut, "Ctrl+Q");
    // No key goes to a mark: the set-in keys would be a wrong promise.
    EXPECT_EQ(Find(menus, "Playback", "Go to In Point")->shortcut, "");
    EXPECT_EQ(Find(menus, "Playback", "Go to Out Point")->shortcut, "");
    // With the fit off, a zoom of exactly 1.0 checks this entry; the rebuild at 1.5 further down
    // has to uncheck it.
    EXPECT_TRUE(Find(menus, "View", "1:1 Scale")->checked);
    EXPECT_FALSE(Find(menus, "View", "Fit to Window")->checked);
    EXPECT_TRUE(Find(menus, "View", "Fullscreen")->checked);
    const MenuEntry* presentation = Find(menus, "View", "Presentation Mode");
    EXPECT_TRUE(presentation->enabled && presentation->checked);
    EXPECT_EQ(presentation->action, MenuAction::kTogglePresentation);
    // Without rows nothing can be cleared, played or revealed.
    EXPECT_FALSE(Find(menus, "File", "Clear Playlist")->enabled);
    EXPECT_FALSE(Find(menus, "Playback", "Play/Pause")->enabled);
    EXPECT_FALSE(Find(menus, "File", "Reveal Current Media in File Manager")->enabled);
    EXPECT_FALSE(Find(menus, "File", "Relink Missing Media...")->enabled);
    EXPECT_EQ(Find(menus, "Edit", "Undo")->shortcut, "Ctrl+Z");

    facts.zoom = 1.5f;
    // Only redo is set, so the pair must follow two separate facts: Redo comes on while Undo stays
    // grey.
    facts.can_redo_drawings = true;
    menus = BuildMainMenus(facts);
    EXPECT_FALSE(Find(menus, "View", "1:1 Scale")->checked);
    // Undo and Redo are offered only while the frame's drawings have such a step.
    EXPECT_FALSE(Find(menus, "Edit", "Undo")->enabled);
    EXPECT_TRUE(Find(menus, "Edit", "Redo")->enabled);
    EXPECT_EQ(Find(menus, "Edit", "Redo")->action, MenuAction::kRedoDrawings);

    // Both Scopes entries open and close the one Scopes window, checked while it is open.
    facts.scopes_open = true;
    menus = BuildMainMenus(facts);
    for (const char* menu : {"Window", "Color"}) {
        const MenuEntry* scopes = Find(menus, menu, "Scopes");
        ASSERT_NE(scopes, nullptr) << menu;
        EXPECT_TRUE(scopes->enabled && scopes->checked) << menu;
        EXPECT_EQ(scopes->action, MenuAction::kToggleScopes) << menu;
    }
}

TEST(MainMenuModelTest, EditTrackAndStagesFollowTheGradeFacts) {
    MainMenuFacts facts;
    // The bits mark stages that are off, so a check mark is the inverse of its bit. Here the mask
    // is 16: bit 4 is set and entry 4 is unchecked, bit 3 is clear and entry 3 is checked.
    facts.grade.stages_off = 1 << 4;  // Levels off
    // Hands back a copy of the children, so a list taken from one build stays usable after the
    // menus are built anew.
    const auto children = [](const std::vector<MenuColumn>& menus, const std::string& label) {
        return Find(menus, "Color", label)->children;
    };
    std::vector<MenuColumn> menus = BuildMainMenus(facts);
    std::vector<MenuEntry> tracks = children(menus, "Edit Track");
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_TRUE(tracks[0].checked && tracks[0].enabled);
    EXPECT_FALSE(tracks[1].enabled) << "track B is empty";
    EXPECT_FALSE(tracks[2].enabled);
    const std::vector<MenuEntry> stages = children(menus, "Stages");
    ASSERT_EQ(stages.size(), 10u);
    EXPECT_EQ(stages[4].label, "Levels");
    EXPECT_FALSE(stages[4].checked);
    EXPECT_TRUE(stages[3].checked);
    EXPECT_EQ(stages[4].action, MenuAction::kFlipGradeStage);
    // The index is the stage's bit number, the same number the flip takes, so entry order and bit
    // order must stay in step.
    EXPECT_EQ(stages[4].index, 4);
    EXPECT_FALSE(Find(menus, "Color", "White Balance & Offset")->enabled) << "no fields to draw";
    EXPECT_FALSE(Find(menus, "Color", "Color Space")->enabled) << "no controls to draw";
    for (const char* label : {"Basic Adjustments", "Brightness & Contrast", "Levels", "Hue & Saturation"})
        EXPECT_FALSE(Find(menus, "Color", label)->enabled) << label << ": no fields to draw";

    facts.grade.track_b_has_source = true;
    facts.grade.target = 2;
    // Empty bodies are enough: these submenus are enabled by having something to draw with,
    // whatever it draws.
    facts.grade.draw_white_balance = [] {};
    facts.grade.draw_color_space = [] {};
    // Each body writes its own number and -1 means none ran, so a submenu wired to its neighbour's
    // body shows up as a wrong number in the loop below.
    int32_t drawn = -1;
    facts.grade.draw_basic_adjustments = [&drawn] { drawn = 0; };
    facts.grade.draw_brightness_contrast = [&drawn] { drawn = 1; };
    facts.grade.draw_levels = [&drawn] { drawn = 2; };
    facts.grade.draw_hue_saturation = [&drawn] { drawn = 3; };
    menus = BuildMainMenus(facts);
    tracks = children(menus, "Edit Track");
    EXPECT_TRUE(tracks[2].enabled && tracks[2].checked);
    EXPECT_EQ(tracks[2].label, "Tracks A+B");
    EXPECT_EQ(MenuChoice({tracks[2].action, tracks[2].index}), (MenuChoice{MenuAction::kChooseEditTrack, 2}));
    EXPECT_TRUE(Find(menus, "Color", "White Balance & Offset")->enabled);
    EXPECT_TRUE(Find(menus, "Color", "Color Space")->enabled);
    EXPECT_TRUE(static_cast<bool>(Find(menus, "Color", "Color Space")->draw_body));
    // Each adjustment submenu draws its own body, in menu order.
    const char* const adjustments[4] = {"Basic Adjustments", "Brightness & Contrast", "Levels", "Hue & Saturation"};
    for (int32_t i = 0; i < 4; ++i) {
        const MenuEntry* entry = Find(menus, "Color", adjustments[i]);
        ASSERT_TRUE(entry->enabled && entry->draw_body) << adjustments[i];
        EXPECT_TRUE(entry->tooltip.empty()) << adjustments[i];
        entry->draw_body();
        EXPECT_EQ(drawn, i) << adjustments[i];
    }
}

TEST(MainMenuModelTest, RecentListsBecomeItemsOrADisabledNotice) {
    MainMenuFacts facts;
    facts.recent_playlists = {"/reviews/day1.qjl", "/reviews/day2.qjl"};
    const std::vector<MenuColumn> menus = BuildMainMenus(facts);
    const MenuEntry* playlists = Find(menus, "File", "Open Recent Playlists");
    ASSERT_EQ(playlists->children.size(), 2u);
    // The suffix holds the place in the list, so two playlists with the same file name in
    // different folders still get different labels. The tooltip gives the full path that the label
    // shortens.
    EXPECT_EQ(playlists->children[1].label, "day2.qjl##recent1");
    EXPECT_EQ(playlists->children[1].index, 1);
    EXPECT_EQ(playlists->children[1].tooltip, "/reviews/day2.qjl");
    const MenuEntry* media = Find(menus, "File", "Open Recent Media");
    // An empty list still yields one child, a disabled notice, so the submenu does not open onto
    // nothing.
    ASSERT_EQ(media->children.size(), 1u);
    EXPECT_EQ(media->children[0].label, "No recent media");
    EXPECT_FALSE(media->children[0].enabled);
}

TEST(MainMenuModelTest, TitleTakesTheFirstNameThatApplies) {
    // Each row fills the facts in order of precedence: the playlist's path, the row's name, then
    // the two media paths. The first that is not empty gives the title. A numbered frame such as
    // f.0001.exr takes its folder's name, "plate", and with nothing set the program's own name is
    // used.
    struct Case {
        MainTitleFacts facts;
        std::string title;
    };
    const Case cases[] = {
        {{"/reviews/day1.qjl", "sq010_sh020_comp_v001", "", ""}, "day1"},
        // The row's own name: a sequence's without its frame number.
        {{"", "sq010_sh030_plate_v001", "/seq/plate/sq010_sh030_plate_v001.1001.exr", ""}, "sq010_sh030_plate_v001"},
        {{"", "", "/seq/plate/f.0001.exr", "/m/b.mov"}, "plate"},
        {{"", "", "", "/m/b.mov"}, "b"},  // a movie as its row names it, without the extension
        {{}, "Dovrane Review"},
    };
    for (const Case& c : cases) EXPECT_EQ(MainTitleText(c.facts), c.title);
}

TEST(MainMenuModelTest, TitleIsCentredUnlessLeftOfItsLimitAndNeverReachesTheButtons) {
    // The arguments are bar width, title width, left limit and the room kept at the right. The
    // centre is (1280 - 200) / 2 = 540, which lies right of the limit 400, and the title ends at
    // 740, before the controls at 1280 - 230 = 1050.
    EXPECT_FLOAT_EQ(CentredTitleX(1280, 200, 400, 230), 540.0f);
    // Here the centre would be (1280 - 500) / 2 = 390, so the limit 400 takes over.
    EXPECT_FLOAT_EQ(CentredTitleX(1280, 500, 400, 230), 400.0f);  // the centre is left of the limit
    // Centred at 440 the title would end at 840, past the controls that begin at 1280 - 450 = 830.
    // A negative position is the sign that there is no room for it.
    EXPECT_LT(CentredTitleX(1280, 400, 300, 450), 0.0f);          // would reach the right-hand controls
}

TEST(MainMenuModelTest, TitleLeftLimitUsesOnlyAFreshLayoutRecord) {
    // The record holds the frame it was made in and the x position reached then. While it is fresh
    // the limit is that position plus a gap of 8 pixels times the scale: 300 + 8 = 308, or 300 +
    // 16 = 316 at scale 2.
    const TitleBarLayoutRecord record{100, 300.0f};
    EXPECT_FLOAT_EQ(TitleLeftLimit(50.0f, 1280.0f, record, 100, 1.0f), 308.0f);
    EXPECT_FLOAT_EQ(TitleLeftLimit(50.0f, 1280.0f, record, 101, 2.0f), 316.0f);   // recorded in the last frame
    EXPECT_FLOAT_EQ(TitleLeftLimit(50.0f, 1280.0f, record, 102, 1.0f), 50.0f);    // stale: the minimum
    EXPECT_FLOAT_EQ(TitleLeftLimit(400.0f, 1280.0f, record, 100, 1.0f), 400.0f);  // the minimum is larger
    // The recorded 300 lies beyond a bar only 200 wide, so it is cut to 200 before the gap of 8 is
    // added.
    EXPECT_FLOAT_EQ(TitleLeftLimit(0.0f, 200.0f, record, 100, 1.0f), 208.0f);     // the offset stays in the bar
}

TEST(FullScreenTestStepTest, StepsAtFixedTicks) {
    // Tick 49 pins the edge: the step into full screen must not come one tick early.
    EXPECT_EQ(FullScreenTestStepAt(49), FullScreenTestStep::kNothing);
    EXPECT_EQ(FullScreenTestStepAt(50), FullScreenTestStep::kEnter);
    EXPECT_EQ(FullScreenTestStepAt(150), FullScreenTestStep::kLeave);
    EXPECT_EQ(FullScreenTestStepAt(250), FullScreenTestStep::kFinish);
}

TEST(MainMenuModelTest, TheVersionsMenuAsksForItsEntriesOnlyWhenOpen) {
    MainMenuFacts facts;
    int asked = 0;
    // The callback counts its calls, which tells reading the entries apart from merely passing the
    // callback on.
    facts.versions = [&asked] {
        ++asked;
        MenuEntry entry;
        entry.label = "v002";
        entry.action = MenuAction::kPickVersion;
        entry.index = 1;
        return std::vector<MenuEntry>{entry};
    };
    const std::vector<MenuColumn> menus = BuildMainMenus(facts);
    ASSERT_EQ(menus.size(), 8u);
    // Without versions, place 4 belongs to Color; the new menu comes in right after Playback and
    // moves the later ones along, so a fixed column number is not a stable way to find a menu.
    EXPECT_EQ(menus[4].title, "Versions");
    EXPECT_EQ(asked, 0) << "building the bar reads no folder";
    ASSERT_TRUE(menus[4].open_entries);
    EXPECT_EQ(menus[4].open_entries().front().action, MenuAction::kPickVersion);
    EXPECT_EQ(asked, 1);
}

}  // namespace

TEST(MainMenuModelTest, TheLevelItemsCheckTheLevelAndShowTheToggleBesideTheOther) {
    MainMenuFacts facts;
    facts.level_toggle_keys = "Ctrl+E";
    // The themes are numbered from 1, so an entry's index is the theme's number and not its place:
    // the second child carries 2, which is also the value compared with the chosen theme.
    facts.themes = {{1, "Dark"}, {2, "Light"}};
    facts.chosen_theme = 2;
    for (const int32_t level : {0, 1}) {
        facts.interface_level = level;
        const std::vector<MenuColumn> menus = BuildMainMenus(facts);
        const MenuEntry* essential = Find(menus, "Window", "Essential");
        const MenuEntry* complete = Find(menus, "Window", "Complete");
        ASSERT_TRUE(essential && complete);
        EXPECT_EQ(essential->checked, level == 0);
        EXPECT_EQ(complete->checked, level == 1);
        // The toggle's key stands beside the level it would switch to. At level 1 that is
        // Essential, and Complete, being current, shows no key.
        EXPECT_EQ(essential->shortcut, level == 1 ? "Ctrl+E" : "");
        EXPECT_EQ(complete->shortcut, level == 0 ? "Ctrl+E" : "");
        EXPECT_EQ(essential->action, MenuAction::kSetInterfaceLevel);
        EXPECT_EQ(complete->index, 1);
    }
    const std::vector<MenuColumn> menus = BuildMainMenus(facts);
    const MenuEntry* theme = Find(menus, "View", "Theme");
    ASSERT_TRUE(theme != nullptr);
    ASSERT_EQ(theme->children.size(), 2u);
    EXPECT_TRUE(theme->children[1].checked);
    EXPECT_EQ(theme->children[1].index, 2);
    EXPECT_TRUE(Find(menus, "Help", "About...")->enabled);
    EXPECT_EQ(Find(menus, "Help", "User Guide")->action, MenuAction::kUserGuide);
    EXPECT_EQ(Find(menus, "Help", "API Documentation")->action, MenuAction::kApiDocumentation);
}

namespace {

// View › Edit and View › Steps (beta): checked while current, greyed with
// the rule's reason while it refuses, still choosable (to leave) while current.
TEST(MainMenuModelTest, TheEditAndStepsViewEntriesFollowTheSwitchRule) {
    struct Case {
        bool current;
        std::string refusal;
        bool enabled;
    } cases[] = {{false, "", true}, {false, "the playlist is empty", false}, {true, "the playlist is empty", true}};
    for (const Case& c : cases) {
        MainMenuFacts facts;
        // Both views get the same facts, so one table of cases tests the two entries; an entry
        // reading the other view's fact would pass here.
        facts.edit_view = facts.steps_view = c.current;
        facts.edit_refusal = facts.steps_refusal = c.refusal;
        const std::vector<MenuColumn> menus = BuildMainMenus(facts);
        for (const char* label : {"Edit", "Steps (beta)"}) {
            const MenuEntry* entry = Find(menus, "View", label);
            ASSERT_NE(entry, nullptr) << label;
            EXPECT_EQ(entry->enabled, c.enabled) << label << " " << c.refusal;
            EXPECT_EQ(entry->checked, c.current) << label;
            // The reason is shown even where the entry is enabled, as in the third case, where the
            // current view can still be left.
            if (!c.refusal.empty()) EXPECT_EQ(entry->tooltip, c.refusal) << label;
        }
        EXPECT_EQ(Find(menus, "View", "Edit")->action, MenuAction::kToggleEditView);
    }
}

}  // namespace

TEST(MainMenuModelTest, PlaybackMenuChecksTheRunningDirectionAndSeparatesTransportFromMarks) {
    MainMenuFacts facts;
    facts.row_count = 1;
    facts.playing = true;
    facts.reverse = true;
    const std::vector<MenuColumn> menus = BuildMainMenus(facts);
    EXPECT_TRUE(Find(menus, "Playback", "Play/Pause")->checked);
    EXPECT_TRUE(Find(menus, "Playback", "Play Reverse")->checked);
    // Copies the column, so its entries can be read by position; the lookup by label cannot show
    // order or find a separator.
    const MenuColumn playback =
        *std::find_if(menus.begin(), menus.end(), [](const MenuColumn& m) { return m.title == "Playback"; });
    ASSERT_GE(playback.entries.size(), 3u);
    EXPECT_EQ(playback.entries[1].label, "Play Reverse");
    EXPECT_TRUE(playback.entries[2].separator);
    facts.reverse = false;
    EXPECT_FALSE(Find(BuildMainMenus(facts), "Playback", "Play Reverse")->checked);
    facts.playing = false;
    // The direction is remembered while playback is stopped, so reverse alone must not check Play
    // Reverse; it takes playing and reverse together.
    facts.reverse = true;
    EXPECT_FALSE(Find(BuildMainMenus(facts), "Playback", "Play Reverse")->checked);
}

TEST(MainMenuModelTest, PlayItemsKeepOrTurnTheDirection) {
    // The first three values are the clicked item and the state before the click; the last pair is
    // the expected playing and reverse. Play/Pause turns playing over and keeps the direction.
    // Play Reverse stops only a run already in reverse, and otherwise starts or turns to reverse.
    struct Case {
        bool reverse_item, playing, reverse;
        PlaybackMenuPlay next;
    };
    const Case cases[] = {
        {false, false, true, {true, true}},  // Play/Pause resumes the last direction
        {false, true, true, {false, true}},  // and stops without forgetting it
        {true, true, false, {true, true}},   // Play Reverse turns a forward run around
        {true, true, true, {false, true}},   // a second click stops
        {true, false, false, {true, true}},
    };
    for (const Case& c : cases) {
        const PlaybackMenuPlay next = PlaybackMenuPlayClick(c.reverse_item, c.playing, c.reverse);
        EXPECT_EQ(next.playing, c.next.playing) << c.reverse_item << c.playing << c.reverse;
        EXPECT_EQ(next.reverse, c.next.reverse) << c.reverse_item << c.playing << c.reverse;
    }
}

namespace {

// The Grade & Presets entries a click acts on (a preset's entry as "apply"),
// and the notes shown.
std::pair<std::vector<std::string>, std::vector<std::string>> PresetEntries(const MainMenuFacts& facts) {
    // The first list takes enabled entries and the second disabled ones, both in menu order, so a
    // test can check order and availability in one comparison.
    std::pair<std::vector<std::string>, std::vector<std::string>> seen;
    const std::vector<MenuColumn> menus = BuildMainMenus(facts);
    for (const MenuEntry& entry : Find(menus, "Color", "Grade & Presets")->children) {
        if (entry.separator) continue;
        if (!entry.enabled) seen.second.push_back(entry.label);
        else
            seen.first.push_back(entry.action == MenuAction::kApplyColorPreset ? "apply" : entry.label);
    }
    return seen;
}

TEST(MainMenuModelTest, GradePresetsWaitWhileThePresetsLoad) {
    MainMenuFacts facts;
    facts.grade.has_rows = true;
    const std::vector<std::string> names = {"Warm"};
    facts.grade.preset_names = names;
    facts.grade.presets_loading = true;
    auto [acting, quiet] = PresetEntries(facts);
    // A preset name is already in the facts, yet while loading neither it nor the save, import and
    // export entries can be chosen; the notice stands among the disabled entries.
    EXPECT_EQ(acting, std::vector<std::string>{"Copy Grade"});
    EXPECT_EQ(quiet.front(), "Paste Grade");
    EXPECT_EQ(quiet[1], "Loading presets\u2026");

    facts.grade.presets_loading = false;
    // Names from a structured binding cannot be declared again, so the second result is assigned
    // into them.
    std::tie(acting, quiet) = PresetEntries(facts);
    EXPECT_EQ(acting, (std::vector<std::string>{"Copy Grade", "apply", "Save as Preset...", "Import Presets...",
                                                "Export Presets..."}));
}

}  // namespace

namespace {

TEST(MenuTitleSpacing, TitlesCloseUpOnlyAsFarAsTheRoomNeeds) {
    // The spare room is shared over both sides of each title, then held between 2 and the style's
    // spacing. With 8 titles, 480 - 400 = 80 over 16 sides gives 5; 200 over 16 would be 12.5 and
    // is cut to 10; 10 over 16 is 0.625 and is raised to 2. A count of zero has no sides to divide
    // by and gets the style's spacing.
    struct Case {
        float room, titles;
        int count;
        float spacing;
    } const cases[] = {
        {600.0f, 400.0f, 8, 10.0f},  // room to spare: the style's own
        {480.0f, 400.0f, 8, 5.0f},   // 80 pixels for 16 sides
        {410.0f, 400.0f, 8, 2.0f},   // never below 2 a side
        {300.0f, 0.0f, 0, 10.0f},    // no menu
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MenuTitleSpacing(c.room, c.titles, c.count, 10.0f), c.spacing) << c.room;
}

}  // namespace
