/*
 * Builds the menu bar's columns as plain data from a snapshot of the application's state, and
 * holds the small calculations behind the bar's title, spacing and play items. BuildMainMenus
 * calls one builder per column; the builder sets a MenuWriter over its own entry vector and
 * appends entries in display order, with ready-made submenus pushed onto the same vector in
 * between. An entry carries an action and, where several entries share one, an index that tells
 * them apart; no command runs here. Apart from the record behind TitleBarLayout, nothing is kept
 * between calls.
 */
#include "app/menu_bar/model/main_menu_model.h"

#include <algorithm>
#include <cmath>

#include <array>
#include <filesystem>
#include <string_view>

#include "colour/grade_stage_texts.h"
#include "foundation/sequence_frame_digits.h"
#include "model/grading_params.h"
#include "platform/main_thread.h"
#include "ui/command_triggers.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/shortcut_label.h"
#include "viewer/small_display_helpers.h"

namespace {

// Command ids whose keys the menus show (beside those of ui/command_triggers.h).
constexpr int32_t kCommandPaintTools = 9;
// These numbers are only passed to facts.shortcut to look up the keys to show. A changed number
// asks for another command's keys, while the click still goes by the entry's MenuAction.
constexpr int32_t kCommandPlayReverse = 40;
constexpr int32_t kCommandToggleLut = 59;
constexpr int32_t kCommandLoop = 42;
constexpr int32_t kCommandUndo = 46;
constexpr int32_t kCommandRedo = 47;
constexpr int32_t kMenuCommandSavePlaylist = 61;
constexpr int32_t kCommandFit = 66;
constexpr int32_t kCommandZoomOne = 77;
constexpr int32_t kCommandConsole = 82;
constexpr int32_t kCommandPrecache = 86;
constexpr int32_t kMenuCommandOpenFile = 89;

// Appends entries to a vector the caller owns. It keeps references to that vector and to the
// facts, so both must outlive the writer. Since the vector is shared, entries pushed onto it
// directly fall into place between those written here.
class MenuWriter {
public:
    MenuWriter(const MainMenuFacts& facts, std::vector<MenuEntry>& entries) : facts_(facts), entries_(entries) {}

    // The returned reference lets the caller set the remaining fields, such as enabled, index or
    // tooltip. It holds only until the next entry goes into the same vector, because push_back may
    // move the storage.
    MenuEntry& Item(std::string label, MenuAction action, int32_t command = -1) {
        MenuEntry entry;
        entry.label = std::move(label);
        entry.action = action;
        // The default command of -1 means the entry has no keys to look up. The lookup function
        // itself may be absent too, and calling an empty std::function would throw.
        if (command >= 0 && facts_.shortcut) entry.shortcut = facts_.shortcut(command);
        entries_.push_back(std::move(entry));
        return entries_.back();
    }
    MenuEntry& Checked(std::string label, MenuAction action, bool checked, int32_t command = -1) {
        MenuEntry& entry = Item(std::move(label), action, command);
        entry.checked = checked;
        return entry;
    }
    // A submenu whose body draws its own controls; disabled while it has none.
    MenuEntry& Body(std::string label, const std::function<void()>& body) {
        MenuEntry& entry = Item(std::move(label), MenuAction::kNone);
        entry.enabled = static_cast<bool>(body);
        entry.draw_body = body;
        return entry;
    }
    // Needs at least one entry already written, as back() on an empty vector is undefined.
    MenuEntry& Last() { return entries_.back(); }
    // Counts from the end: 0 is the last entry, 1 the one before it. The vector must hold more
    // than `back` entries, or the unsigned subtraction wraps round to a huge index.
    MenuEntry& Before(size_t back) { return entries_[entries_.size() - 1 - back]; }
    // A line that only informs, never a command.
    void Note(std::string text) { Item(std::move(text), MenuAction::kNone).enabled = false; }
    void Separator() {
        MenuEntry entry;
        entry.separator = true;
        entries_.push_back(std::move(entry));
    }

private:
    const MainMenuFacts& facts_;
    std::vector<MenuEntry>& entries_;
};

// A path ending in a separator has an empty filename, so the whole path is returned and the menu
// line is not left blank.
std::string FileNameOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

// Builds the submenu for either recent list. The label shows only the file name, so path_tooltips
// adds the full path where the name alone may not tell entries apart.
MenuEntry RecentSubmenu(const std::string& title, const std::vector<std::string>& paths, MenuAction action,
                        const std::string& empty_text, bool path_tooltips) {
    MenuEntry submenu;
    submenu.label = title;
    for (size_t i = 0; i < paths.size(); ++i) {
        MenuEntry entry;
        // Two recent files may share a name in different folders. The position after "##" is not
        // displayed but gives each line its own ImGui id: shot.mov at place 2 becomes
        // "shot.mov##recent2".
        entry.label = FileNameOf(paths[i]) + "##recent" + std::to_string(i);
        entry.action = action;
        // The choice is reported as a position in `paths`, so it must be resolved against the list
        // in the same order as it was given here.
        entry.index = static_cast<int32_t>(i);
        if (path_tooltips) entry.tooltip = paths[i];
        submenu.children.push_back(std::move(entry));
    }
    // An empty list still gets one disabled line, so the submenu opens on an explanation and not
    // on nothing.
    if (submenu.children.empty()) {
        MenuEntry none;
        none.label = empty_text;
        none.enabled = false;
        submenu.children.push_back(std::move(none));
    }
    return submenu;
}

// Pairs the entries, as data, with the callback that draws them. The group has no label of its
// own; its items are its children.
MenuEntry DrawnInPlace(std::vector<MenuEntry> items, const std::function<void()>& draw) {
    MenuEntry group;
    group.children = std::move(items);
    group.draw_in_place = draw;
    return group;
}

// The three notes files; each needs a playlist to read the notes from.
void DrawExportNotesMenuItems(const MainMenuFacts& facts, MenuWriter& w) {
    const bool has_rows = facts.row_count > 0;
    w.Item("Export Notes as PDF...", MenuAction::kExportNotesPdf).enabled = has_rows;
    w.Item("Export Notes as CSV...", MenuAction::kExportNotesCsv).enabled = has_rows;
    w.Item("Export Notes as HTML...", MenuAction::kExportNotesHtml).enabled = has_rows;
}

// Entries that act on playlist rows are disabled while row_count is 0. The open and save entries,
// the frame export and the tracker entries other than Finish Review stay enabled whatever the
// count.
MenuColumn FileMenu(const MainMenuFacts& facts) {
    MenuColumn menu{"File", {}};
    MenuWriter w(facts, menu.entries);
    const bool has_rows = facts.row_count > 0;
    w.Item("Open File or Sequence...", MenuAction::kOpenFile, kMenuCommandOpenFile);
    w.Item("Open Folder...", MenuAction::kOpenFolder);
    w.Separator();
    // The writer appends to this same vector, so a direct push keeps the display order. No
    // reference returned by the writer may be used across it.
    menu.entries.push_back(
        RecentSubmenu("Open Recent Media", facts.recent_media, MenuAction::kOpenRecentMedia, "No recent media", false));
    menu.entries.push_back(RecentSubmenu("Open Recent Playlists", facts.recent_playlists,
                                         MenuAction::kOpenRecentPlaylist, "No recent playlists", true));
    menu.entries.push_back(DrawnInPlace({RelinkMenuPieceEntry(facts.rows_missing_media)}, facts.draw_relink_item));
    w.Separator();
    w.Item("Save Playlist", MenuAction::kSavePlaylist, kMenuCommandSavePlaylist);
    w.Item("Save Playlist As...", MenuAction::kSavePlaylistAs);
    w.Item("Export Playlist with Images...", MenuAction::kExportPlaylistWithImages).enabled = has_rows;
    w.Item("Clear Playlist", MenuAction::kClearPlaylist).enabled = has_rows;
    w.Item("Export Frames / Movie...", MenuAction::kExportFramesMovie);
    DrawExportNotesMenuItems(facts, w);
    w.Item("Tracker...", MenuAction::kOpenTracker);
    w.Item("Publish Notes to Tracker...", MenuAction::kPublishToTracker);
    w.Item("Finish Review...", MenuAction::kFinishReview).enabled = has_rows;
    w.Item(facts.open_tracker_playlist_label, MenuAction::kOpenTrackerPlaylist);
    w.Separator();
    w.Item("Open Terminal at Current Media", MenuAction::kOpenTerminal).enabled = has_rows;
    w.Item("Reveal Current Media in File Manager", MenuAction::kRevealMedia).enabled = has_rows;
    w.Separator();
    // The quit keys come from QuitShortcutLabel and not from facts.shortcut, so no command id is
    // passed to Item and the field is filled in afterwards.
    w.Item("Quit", MenuAction::kQuit).shortcut = QuitShortcutLabel(0, ShortcutModifierNames());
    return menu;
}

// Undo and Redo are enabled by the drawing history alone; their actions concern drawings and not
// playlist or grade changes.
MenuColumn EditMenu(const MainMenuFacts& facts) {
    MenuColumn menu{"Edit", {}};
    MenuWriter w(facts, menu.entries);
    w.Item("Undo", MenuAction::kUndoDrawings, kCommandUndo).enabled = facts.can_undo_drawings;
    w.Item("Redo", MenuAction::kRedoDrawings, kCommandRedo).enabled = facts.can_redo_drawings;
    w.Separator();
    w.Item("Preferences...", MenuAction::kOpenPreferences);
    w.Item("Keyboard Mapping...", MenuAction::kOpenKeyboardMapping);
    return menu;
}

// "Essential" and "Complete", the level in force checked; the toggle's keys
// stand beside the level it would switch to.
void AddLevelItems(const MainMenuFacts& facts, MenuWriter& w) {
    // Any level other than 0 counts as Complete. Both entries must be written before the keys are
    // placed: at Essential, Last() is the Complete entry; at Complete, Before(1) steps back to the
    // Essential one. The index of each is the level it sets.
    const bool essential = facts.interface_level == 0;
    w.Checked("Essential", MenuAction::kSetInterfaceLevel, essential).index = 0;
    w.Checked("Complete", MenuAction::kSetInterfaceLevel, !essential).index = 1;
    (essential ? w.Last() : w.Before(1)).shortcut = facts.level_toggle_keys;
}

// Offers the same two level entries that WindowMenu puts at the top of its own column, so both
// places always agree.
MenuEntry InterfaceSubmenu(const MainMenuFacts& facts) {
    MenuEntry submenu;
    submenu.label = "Interface";
    MenuWriter w(facts, submenu.children);
    AddLevelItems(facts, w);
    return submenu;
}

MenuEntry ThemeSubmenu(const MainMenuFacts& facts) {
    MenuEntry submenu;
    submenu.label = "Theme";
    MenuWriter w(facts, submenu.children);
    // The index carries the theme's id, not its place in the list. The check follows the theme the
    // user chose, which can be the one that follows the system, rather than the theme in use.
    for (const auto& [id, name] : facts.themes)
        w.Checked(name + "##theme", MenuAction::kChooseTheme, id == facts.chosen_theme).index = id;
    return submenu;
}

MenuColumn ViewMenu(const MainMenuFacts& facts) {
    MenuColumn menu{"View", {}};
    MenuWriter w(facts, menu.entries);
    w.Checked("Fit to Window", MenuAction::kFitToWindow, facts.fit_to_window, kCommandFit);
    // Checked only when the zoom is exactly 1 and fitting is off. A picture that happens to fit at
    // 1:1 keeps the check on "Fit to Window" alone.
    w.Checked("1:1 Scale", MenuAction::kZoomOneToOne, !facts.fit_to_window && facts.zoom == 1.0f, kCommandZoomOne);
    // The flip and rotation entries are built by a public function with the same shortcut lookup.
    // They are moved out of its temporary result, which lives until the loop ends.
    for (MenuEntry& entry : FlipRotateMenuEntries(facts.flip_h, facts.flip_v, facts.rotation, facts.shortcut))
        menu.entries.push_back(std::move(entry));
    w.Separator();
    w.Checked("Contact Sheet Layout", MenuAction::kToggleContactSheetLayout, facts.contact_sheet_layout,
              kCommandToggleContactSheet)
        .tooltip = "The contact sheet in the viewer, in place of the picture: every shot, playing with the playhead.";
    MenuEntry& edit = w.Checked("Edit", MenuAction::kToggleEditView, facts.edit_view, kCommandEditView);
    // A refusal blocks entering the view but never leaving it: while the edit view is on, the
    // entry stays enabled even with a refusal present. The tooltip then shows the reason in place
    // of the description. The Steps entry below follows the same rule.
    edit.enabled = facts.edit_view || facts.edit_refusal.empty();
    edit.tooltip =
        facts.edit_refusal.empty() ? "The playlist played as one film, shot after shot." : facts.edit_refusal;
    MenuEntry& steps = w.Checked("Steps (beta)", MenuAction::kToggleStepsView, facts.steps_view);
    steps.enabled = facts.steps_view || facts.steps_refusal.empty();
    steps.tooltip = facts.steps_refusal.empty()
                        ? "The same shot of every pipeline step, one playlist per step, against the playlist on screen."
                        : facts.steps_refusal;
    w.Checked("Fullscreen", MenuAction::kToggleFullScreen, facts.full_screen, kCommandToggleFullscreen);
    w.Checked("Presentation Mode", MenuAction::kTogglePresentation, facts.presentation, kCommandTogglePresentation);
    w.Separator();
    w.Checked("Display in Timecode", MenuAction::kToggleTimecodeDisplay, facts.timecode_display);
    w.Checked("Show Audio Track", MenuAction::kToggleAudioTracks, facts.audio_tracks_shown);
    // Several viewer toggles share the kViewerToolbar action, and the index says which
    // ToolbarAction is meant. Without it the choice could not be told from a flip.
    w.Checked("Paint Bar", MenuAction::kViewerToolbar, facts.paint_bar_shown, kCommandPaintTools).index =
        static_cast<int32_t>(ToolbarAction::kTogglePaintBar);
    w.Checked("A/B Wipe Line", MenuAction::kToggleWipeLine, facts.wipe_line_shown);
    w.Separator();
    w.Checked("Bilinear Image Filtering (Smooth)", MenuAction::kToggleBilinearFiltering, facts.bilinear_filtering);
    w.Separator();
    w.Checked("Info Bar Under the Image", MenuAction::kToggleInfoBar, facts.info_bar);
    w.Separator();
    w.Body("Guides", facts.draw_guides_items);
    w.Separator();
    menu.entries.push_back(InterfaceSubmenu(facts));
    // With no themes to list, the submenu is left out instead of opening empty.
    if (!facts.themes.empty()) menu.entries.push_back(ThemeSubmenu(facts));
    return menu;
}

// The bar draws these entries as the Playback menu; the two play items stay
// checked while their direction runs.
MenuColumn DrawPlaybackMenu(const MainMenuFacts& facts) {
    MenuColumn menu{"Playback", {}};
    MenuWriter w(facts, menu.entries);
    const bool has_rows = facts.row_count > 0;
    // Checked whenever playback runs, in either direction, so playing in reverse checks both this
    // entry and "Play Reverse". Playing forward checks this one only.
    w.Checked("Play/Pause", MenuAction::kPlayPause, facts.playing, kCommandPlayPause).enabled = has_rows;
    w.Checked("Play Reverse", MenuAction::kPlayReverse, facts.playing && facts.reverse, kCommandPlayReverse).enabled =
        has_rows;
    w.Separator();
    w.Item("Previous Frame", MenuAction::kPreviousFrame, kCommandPreviousFrame).enabled = has_rows;
    w.Item("Next Frame", MenuAction::kNextFrame, kCommandNextFrame).enabled = has_rows;
    // No key goes to a mark directly (the set-in and set-out keys set them), so
    // these two show none.
    w.Item("Go to In Point", MenuAction::kGoToInPoint).enabled = has_rows;
    w.Item("Go to Out Point", MenuAction::kGoToOutPoint).enabled = has_rows;
    w.Separator();
    // The loop, continuous, waiting and precache entries are settings and not moves of the
    // playhead, so they stay available with an empty playlist.
    w.Checked("Loop Playback", MenuAction::kToggleLoop, facts.loop_on, kCommandLoop);
    w.Checked("Continuous Playback", MenuAction::kToggleContinuous, facts.continuous);
    w.Checked("Don't wait for incomplete shots", MenuAction::kToggleDontWaitIncomplete, facts.dont_wait_incomplete);
    w.Separator();
    w.Checked("Precache Whole Playlist", MenuAction::kTogglePrecacheWholePlaylist, facts.precache_whole_playlist,
              kCommandPrecache);
    return menu;
}

// The display / view submenu: one submenu per display, its views as checks.
MenuEntry OcioViewSubmenu(const OcioMenuFacts& ocio) {
    MenuEntry submenu;
    submenu.label = "OCIO Display / View";
    submenu.tooltip = ocio.following ? "The session's pilot decides the view while you follow."
                                     : "The display and view every clip is shown with (one for the session).";
    // The views arrive as one flat list of (display, view) pairs, and a new group starts whenever
    // the display differs from the previous one. Pairs of one display must therefore stand
    // together, or it gets a second submenu. For (sRGB, Film), (sRGB, Raw), (P3, Film) the result
    // is two groups, sRGB with two views and P3 with one.
    for (size_t i = 0; i < ocio.views.size(); ++i) {
        const auto& [display, view] = ocio.views[i];
        if (submenu.children.empty() || submenu.children.back().label != display) {
            MenuEntry group;
            group.label = display;
            submenu.children.push_back(std::move(group));
        }
        MenuEntry entry;
        // The same view name often occurs under several displays. The number is the place in the
        // flat list, not within the group, so the third pair above becomes "Film##ocioview2" with
        // index 2.
        entry.label = view + "##ocioview" + std::to_string(i);
        entry.action = MenuAction::kChooseOcioView;
        entry.index = static_cast<int32_t>(i);
        entry.checked = ocio.view_in_force == static_cast<int32_t>(i);
        submenu.children.back().children.push_back(std::move(entry));
    }
    // Decided after the loop, since it depends on whether any group was added. A follower may not
    // choose, and a config without views offers nothing to choose.
    submenu.enabled = !ocio.following && !submenu.children.empty();
    return submenu;
}

MenuEntry OcioLookSubmenu(const OcioMenuFacts& ocio) {
    MenuEntry submenu;
    submenu.label = "OCIO Look";
    submenu.enabled = !ocio.following;
    MenuEntry own;
    own.label = "The View's Own Looks";
    own.action = MenuAction::kChooseOcioLook;
    // A negative look_in_force means that no separate look is picked. This entry sets no index,
    // while the entries after it carry their place in ocio.looks.
    own.checked = ocio.look_in_force < 0;
    submenu.children.push_back(std::move(own));
    for (size_t i = 0; i < ocio.looks.size(); ++i) {
        MenuEntry entry;
        entry.label = ocio.looks[i] + "##ociolook" + std::to_string(i);
        entry.action = MenuAction::kChooseOcioLook;
        entry.index = static_cast<int32_t>(i);
        entry.checked = ocio.look_in_force == static_cast<int32_t>(i);
        submenu.children.push_back(std::move(entry));
    }
    return submenu;
}

}  // namespace

// Appends nothing until a config is loaded, and leaves out the look submenu when the config has no
// looks. AddOcioConfigItems calls this for the Color menu.
void DrawOcioViewMenus(const OcioMenuFacts& ocio, std::vector<MenuEntry>& entries) {
    if (!ocio.loaded) return;
    entries.push_back(OcioViewSubmenu(ocio));
    if (!ocio.looks.empty()) entries.push_back(OcioLookSubmenu(ocio));
}

namespace {

// This build's OpenColorIO (2.1) has no built-in configurations, so the ACES
// 2.0 entry says why it cannot be picked.
void AddOcioConfigItems(const OcioMenuFacts& ocio, MenuWriter& w, std::vector<MenuEntry>& entries) {
    w.Item("Load OCIO Config...", MenuAction::kLoadOcioConfig).tooltip =
        "The studio's OpenColorIO config (.ocio), also by dropping it on the window. It is read, remembered, and "
        "the picture is shown through its display and view.";
    MenuEntry& aces = w.Item("ACES 2.0 (OCIO Built-in)", MenuAction::kNone);
    aces.enabled = false;
    aces.tooltip =
        "OCIO's built-in ACES 2.0 studio config: built-in configs need OpenColorIO 2.2 or later (this build has 2.1).";
    // Checked only when no config is loaded and none is pending, so the check goes away as soon as
    // a load is under way.
    w.Checked("Use Built-in Colors", MenuAction::kUseBuiltinColors, !ocio.loaded && !ocio.pending);
    DrawOcioViewMenus(ocio, entries);
    // The status is added as a disabled line, and only when there is text, so the menu never shows
    // a blank row.
    if (!ocio.status.empty()) w.Note(ocio.status);
}

MenuEntry EditTrackSubmenu(const GradeMenuFacts& grade) {
    MenuEntry submenu;
    submenu.label = "Edit Track";
    const char* labels[] = {"Track A", "Track B", "Tracks A+B"};
    for (int32_t target = 0; target < 3; ++target) {
        MenuEntry entry;
        entry.label = labels[target];
        entry.action = MenuAction::kChooseEditTrack;
        entry.index = target;
        entry.checked = grade.target == target;
        // Track A can always be edited. Track B and A+B both need a source on track B, so they are
        // disabled together.
        entry.enabled = target == 0 || grade.track_b_has_source;
        submenu.children.push_back(std::move(entry));
    }
    return submenu;
}

MenuEntry StagesSubmenu(const GradeMenuFacts& grade) {
    MenuEntry submenu;
    submenu.label = "Stages";
    for (int32_t stage = 0; stage < kGradeStageCount; ++stage) {
        MenuEntry entry;
        // The stage number indexes the label table, serves as the reported index and picks the bit
        // in stages_off. All three must keep the same order, and the table needs at least
        // kGradeStageCount rows.
        entry.label = StageRowTable()[static_cast<size_t>(stage)].label;
        entry.action = MenuAction::kFlipGradeStage;
        entry.index = stage;
        // A set bit means the stage is off, so the check is the inverse. With stages_off at 5,
        // binary 101, stages 0 and 2 are unchecked and the rest are checked.
        entry.checked = (grade.stages_off & (1 << stage)) == 0;
        submenu.children.push_back(std::move(entry));
    }
    return submenu;
}

MenuEntry GradePresetsSubmenu(const GradeMenuFacts& grade) {
    MenuEntry submenu;
    submenu.label = "Grade & Presets";
    // The writer needs facts to refer to, but no entry here passes a command, so an empty set will
    // do. It must be declared before the writer to outlive it.
    MainMenuFacts none;
    MenuWriter w(none, submenu.children);
    w.Item("Copy Grade", MenuAction::kCopyGrade).enabled = grade.has_rows;
    w.Item("Paste Grade", MenuAction::kPasteGrade).enabled = grade.has_rows && grade.grade_copied;
    w.Separator();
    // While the folder is read or written every preset entry waits, so no
    // click acts on a list about to change.
    const bool ready = !grade.presets_loading;
    // Exactly one state shows: the loading note, the empty note or the list. The loop below tests
    // `ready` as well, so names already present stay hidden while loading.
    if (!ready) w.Note("Loading presets\u2026");
    else if (grade.preset_names.empty())
        w.Note("No presets yet");
    for (size_t i = 0; ready && i < grade.preset_names.size(); ++i) {
        // An id of its own, so a preset may be named like any other entry.
        MenuEntry& item =
            w.Item(grade.preset_names[i] + "###color_preset_" + std::to_string(i), MenuAction::kApplyColorPreset);
        // The index is the preset's place in preset_names, so a preset is applied by position and
        // not by name. It needs a row to act on, hence has_rows.
        item.index = static_cast<int32_t>(i);
        item.enabled = grade.has_rows;
    }
    w.Separator();
    // Saving needs a grade to take, so it also wants a row. Importing needs only an idle folder,
    // and exporting needs at least one preset.
    w.Item("Save as Preset...", MenuAction::kSaveColorPreset).enabled = ready && grade.has_rows;
    w.Item("Import Presets...", MenuAction::kImportColorPresets).enabled = ready;
    w.Item("Export Presets...", MenuAction::kExportColorPresets).enabled = ready && !grade.preset_names.empty();
    return submenu;
}

// The grade entries close the Color menu; they act on the live grades of
// the tracks, by the edit track's rule.
void AddGradeItems(const GradeMenuFacts& grade, MenuWriter& w, std::vector<MenuEntry>& entries) {
    // `entries` must be the vector that `w` writes to, since submenus pushed directly and entries
    // written through `w` alternate here and their order is the menu's order. AddOcioConfigItems
    // relies on the same rule.
    w.Separator();
    entries.push_back(EditTrackSubmenu(grade));
    w.Checked("Before / After", MenuAction::kToggleBeforeAfter, grade.before_after).tooltip =
        "Cut the whole grade on screen, without losing it (Complete)";
    w.Body("White Balance & Offset", grade.draw_white_balance);
    entries.push_back(StagesSubmenu(grade));
    entries.push_back(GradePresetsSubmenu(grade));
    w.Checked("Curves...", MenuAction::kToggleCurvesWindow, grade.curves_open).tooltip =
        "Master and R, G, B curves, on the ACEScct axis (the Curves window)";
    w.Checked("Hue Ranges...", MenuAction::kToggleHueRangesWindow, grade.hue_ranges_open).tooltip =
        "Hue, saturation and lightness by range of hues, and the global ones (the Hue Ranges window)";
}

MenuEntry ChannelsSubmenu(const MainMenuFacts& facts) {
    MenuEntry submenu;
    submenu.label = "Channels";
    // Stands in for the real facts, as no channel entry shows a shortcut.
    MainMenuFacts none;
    MenuWriter w(none, submenu.children);
    static constexpr const char* kNames[6] = {"RGBA", "Red", "Green", "Blue", "Alpha", "Luminance"};
    // The index is the channel number compared with channel_shown, so the order of kNames is part
    // of the meaning. A channel_shown of 3 checks "Blue"; a value outside 0 to 5 checks nothing.
    for (int32_t channel = 0; channel < 6; ++channel)
        w.Checked(kNames[channel], MenuAction::kSetMenuChannel, facts.channel_shown == channel).index = channel;
    return submenu;
}

MenuColumn ColorMenu(const MainMenuFacts& facts) {
    MenuColumn menu{"Color", {}};
    MenuWriter w(facts, menu.entries);
    menu.entries.push_back(ChannelsSubmenu(facts));
    w.Separator();
    w.Checked("Display Transform (View LUT)", MenuAction::kToggleDisplayTransform, facts.display_transform_on,
              kCommandToggleLut)
        .tooltip = LutSwitchTooltip(facts.lut_loaded);
    w.Separator();
    AddOcioConfigItems(facts.ocio, w, menu.entries);
    w.Separator();
    w.Item("Load CDL...", MenuAction::kLoadCdl).tooltip =
        "An ASC CDL (.cc, .ccc, .cdl) for the shot on screen or the shots picked: a .ccc gives each shot the "
        "correction of its shot id. Applied after the grade, before the display.";
    // The two CDL entries go by different facts: applying needs a correction on the row, while
    // removing looks at the target rows. One can be enabled while the other is not.
    w.Checked("Apply CDL", MenuAction::kToggleRowCdl, facts.grade.row_cdl_on).enabled = facts.grade.row_cdl_present;
    w.Item("Remove CDL", MenuAction::kRemoveCdl).enabled = facts.grade.target_rows_have_cdl;
    w.Separator();
    w.Body("Basic Adjustments", facts.grade.draw_basic_adjustments);
    w.Body("Brightness & Contrast", facts.grade.draw_brightness_contrast);
    w.Body("Levels", facts.grade.draw_levels);
    w.Body("Hue & Saturation", facts.grade.draw_hue_saturation);
    w.Body("Color Space", facts.grade.draw_color_space);
    w.Separator();
    w.Checked("Scopes", MenuAction::kToggleScopes, facts.scopes_open);
    AddGradeItems(facts.grade, w, menu.entries);
    return menu;
}

// Complete: a check item on the board's shown flag. Essential: the board has
// no tab of its own, so a plain item that opens a copy on it.
void DrawVersionBoardMenuItem(const MainMenuFacts& facts, MenuWriter& w) {
    // Both branches use the same action and the same text after "###", which ImGui takes as the
    // whole id, so the entry keeps its identity when the level changes.
    if (facts.interface_level == 1)
        w.Checked("Versions###Version Board", MenuAction::kToggleVersionBoard, facts.version_board_shown);
    else
        w.Item("Versions###Version Board", MenuAction::kToggleVersionBoard);
}

MenuColumn WindowMenu(const MainMenuFacts& facts) {
    MenuColumn menu{"Window", {}};
    MenuWriter w(facts, menu.entries);
    AddLevelItems(facts, w);
    w.Separator();
    w.Checked("Auto-Hide Panels (Fullscreen)", MenuAction::kToggleAutoHidePanels, facts.auto_hide_panels);
    w.Separator();
    w.Checked("Media & Session", MenuAction::kToggleMediaPanel, facts.media_panel_shown);
    w.Checked("Inspector & Tools", MenuAction::kToggleInspector, facts.inspector_shown);
    w.Checked("Timeline", MenuAction::kToggleTimeline, facts.timeline_shown);
    w.Checked("Contact Sheet 2D", MenuAction::kToggleContactSheetWindow, facts.contact_sheet_window_shown);
    w.Checked("Review Session", MenuAction::kToggleReviewSession, facts.review_session_shown);
    DrawVersionBoardMenuItem(facts, w);
    w.Checked("Session Review", MenuAction::kToggleSessionReview, facts.session_review_shown);
    w.Checked("Online Review", MenuAction::kToggleOnlineReview, facts.online_review_shown);
    w.Checked("Chat & Comms", MenuAction::kToggleChat, facts.chat_open);
    w.Checked("Console", MenuAction::kToggleConsole, facts.console_open, kCommandConsole);
    w.Checked("Scopes", MenuAction::kToggleScopes, facts.scopes_open);
    w.Separator();
    // The callback supplies entries that are moved in at the end of the column. It is optional and
    // must be tested first, since calling an empty std::function throws.
    if (!facts.window_copies_and_layouts) return menu;
    for (MenuEntry& entry : facts.window_copies_and_layouts()) menu.entries.push_back(std::move(entry));
    return menu;
}

MenuColumn HelpMenu(const MainMenuFacts& facts) {
    MenuColumn menu{"Help", {}};
    MenuWriter w(facts, menu.entries);
    w.Item("User Guide", MenuAction::kUserGuide);
    w.Item("API Documentation", MenuAction::kApiDocumentation);
    w.Separator();
    menu.entries.push_back(DrawnInPlace(HelpMenuPieceEntries(), facts.draw_help_items));
    // An empty label means there is nothing to offer, so the entry is left out and not merely
    // disabled. The release notes entry works the same way.
    if (!facts.install_update_label.empty()) w.Item(facts.install_update_label, MenuAction::kInstallUpdate);
    if (!facts.release_notes_label.empty()) w.Item(facts.release_notes_label, MenuAction::kReleaseNotes);
    w.Separator();
    w.Item("Third-Party Notices", MenuAction::kThirdPartyNotices);
    w.Item("About...", MenuAction::kAbout);
    return menu;
}

// Takes the name of the folder that holds the file: "/shots/sh010/a.exr" gives "sh010". A bare
// file name, or a file directly under the root, gives an empty string.
std::string FolderNameOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().filename().string();
}

}  // namespace

// Keeps the labels and actions of these entries in one place; HelpMenu wraps them in a group with
// their drawing callback. The vector is made with three entries, so a new one needs a larger count
// as well.
std::vector<MenuEntry> HelpMenuPieceEntries() {
    std::vector<MenuEntry> entries(3);
    entries[0].label = "What's New...";
    entries[0].action = MenuAction::kWhatsNew;
    entries[1].label = "Send Log to the Dovrane Team...";
    entries[1].action = MenuAction::kSendLog;
    entries[2].label = "Open Log Folder";
    entries[2].action = MenuAction::kOpenLogFolder;
    return entries;
}

// FileMenu wraps this single entry in a drawn-in-place group. It is enabled only while some row
// misses its media.
MenuEntry RelinkMenuPieceEntry(bool rows_missing_media) {
    MenuEntry entry;
    entry.label = "Relink Missing Media...";
    entry.action = MenuAction::kRelinkMissingMedia;
    entry.enabled = rows_missing_media;
    return entry;
}

std::vector<MenuColumn> BuildMainMenus(const MainMenuFacts& facts) {
    std::vector<MenuColumn> menus = {FileMenu(facts),  EditMenu(facts),   ViewMenu(facts), DrawPlaybackMenu(facts),
                                     ColorMenu(facts), WindowMenu(facts), HelpMenu(facts)};
    if (facts.versions) {
        MenuColumn versions{"Versions", {}};
        // Only the function is stored, so building the bar does not pay for the list of versions.
        versions.open_entries = facts.versions;  // read when the menu opens
        // Position 4 falls after File, Edit, View and Playback, which puts Versions just before
        // Color. Adding or moving a column ahead of it means changing this number.
        menus.insert(menus.begin() + 4, std::move(versions));
    }
    return menus;
}

// Takes the first source that yields a name, in the order playlist, row, sequence folder, movie,
// and ends with a fixed title. A playlist saved as "/jobs/day1.json" shows "day1". A source that
// is set but gives an empty name falls through to the next one.
std::string MainTitleText(const MainTitleFacts& facts) {
    if (!facts.playlist_file.empty()) {
        const std::string stem = std::filesystem::path(facts.playlist_file).stem().string();
        if (!stem.empty()) return stem;
    }
    if (!facts.row_name.empty()) return facts.row_name;
    if (!facts.first_sequence_frame.empty()) {
        const std::string folder = FolderNameOf(facts.first_sequence_frame);
        if (!folder.empty()) return folder;
    }
    if (!facts.movie_path.empty()) return ClipNameOfFile(FileNameOf(facts.movie_path), false);
    return "Dovrane Review";
}

// Centres the title on the whole window and pushes it right when it would start before left_limit.
// With a window of 1000, a title of 200 and a limit of 300, x is 400; a limit of 500 moves it to
// 500.
float CentredTitleX(float window_width, float title_width, float left_limit, float right_reserve) {
    const float x = std::max((window_width - title_width) * 0.5f, left_limit);
    // Returns -1 when the title would touch or enter the space reserved on the right. With a
    // reserve of 130, the title above must end before 870, so a start of 700 is refused.
    if (window_width - right_reserve <= x + title_width) return -1.0f;
    return x;
}

// Finds the padding on each side of a menu title so that all titles fit in `room`. With no titles
// the natural spacing is returned, which also avoids dividing by zero.
float MenuTitleSpacing(float room, float titles_width, int count, float natural) {
    if (count <= 0) return natural;
    constexpr float kLeast = 2.0f;
    // Each title has padding on both sides, hence twice the count. A room of 400 with titles of
    // 300 in total and 7 menus leaves 100 / 14, rounded down to 7; rounding up could overflow the
    // room.
    const float fitting = std::floor((room - titles_width) / (2.0f * static_cast<float>(count)));
    // The padding never grows past the natural value and never drops below 2, even if the titles
    // then do not fit. The inner max keeps the upper bound from falling under the lower one, which
    // std::clamp does not allow.
    return std::clamp(fitting, kLeast, std::max(natural, kLeast));
}

// Returns the one record shared by all callers, by reference, so a write through it is seen by the
// next reader. TitleLeftLimit takes a record as a parameter and does not reach for this one.
TitleBarLayoutRecord& TitleBarLayout() {
    static TitleBarLayoutRecord record;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

float TitleLeftLimit(float minimum, float bar_width, const TitleBarLayoutRecord& record, int64_t frame, float scale) {
    // A layout recorded in this frame or the one before is accepted; anything else is out of date
    // and only the minimum applies.
    if (record.frame != frame && record.frame != frame - 1) return minimum;
    const float s = scale > 0.0f ? scale : 1.0f;
    // The recorded offset may come from a bar of another width, so it is held between 0 and the
    // present width. The inner max guards the clamp against a negative width.
    const float offset = std::clamp(record.offset, 0.0f, std::max(bar_width, 0.0f));
    // At scale 1.5 the margin is 12, so an offset of 300 gives 312, which wins over a minimum of
    // 200. A scale of zero or less is treated as 1.
    return std::max(minimum, std::round(8.0f * s) + offset);
}

// Works out the play state and direction after a click. Play/Pause flips the play state and keeps
// the direction. Play Reverse stops only if reverse play is already running; from a pause or from
// forward play it starts in reverse.
PlaybackMenuPlay PlaybackMenuPlayClick(bool reverse_item, bool playing, bool reverse) {
    if (!reverse_item) return {!playing, reverse};
    if (playing && reverse) return {false, true};
    return {true, true};
}

namespace {

// Passed to the shortcut lookup in FlipRotateMenuEntries, as the command ids at the top are in the
// menus.
constexpr int32_t kCommandFlipHorizontal = 67;
constexpr int32_t kCommandFlipVertical = 68;

MenuEntry ViewerEntry(std::string label, MenuAction action, int32_t index, bool checked) {
    MenuEntry entry;
    entry.label = std::move(label);
    entry.action = action;
    entry.index = index;
    entry.checked = checked;
    return entry;
}

}  // namespace

// Returns the two flips followed by the rotation submenu. `shortcut` may be empty, in which case
// the flips show no keys. The rotation entries never show any.
std::vector<MenuEntry> FlipRotateMenuEntries(bool flip_h, bool flip_v, int32_t rotation,
                                             const std::function<std::string(int32_t command)>& shortcut) {
    std::vector<MenuEntry> entries;
    entries.push_back(ViewerEntry("Flip Horizontal", MenuAction::kViewerToolbar,
                                  static_cast<int32_t>(ToolbarAction::kToggleFlipHorizontal), flip_h));
    entries.push_back(ViewerEntry("Flip Vertical", MenuAction::kViewerToolbar,
                                  static_cast<int32_t>(ToolbarAction::kToggleFlipVertical), flip_v));
    // Relies on the flips being entries 0 and 1, so it must run after both are added, and an entry
    // placed ahead of them would take their keys.
    if (shortcut) {
        entries[0].shortcut = shortcut(kCommandFlipHorizontal);
        entries[1].shortcut = shortcut(kCommandFlipVertical);
    }
    MenuEntry turns;
    turns.label = "Rotation";
    static constexpr const char* kTurns[4] = {"Rotation 0\xC2\xB0 (Normal)", "Rotation 90\xC2\xB0 (Clockwise)",
                                              "Rotation 180\xC2\xB0", "Rotation 270\xC2\xB0 (Counter-Clockwise)"};
    // The index counts quarter turns clockwise, so 3 stands for 270 degrees. `rotation` is
    // compared in the same unit, not in degrees; a value outside 0 to 3 checks nothing.
    for (int32_t turn = 0; turn < 4; ++turn)
        turns.children.push_back(ViewerEntry(kTurns[turn], MenuAction::kSetRotation, turn, rotation == turn));
    entries.push_back(std::move(turns));
    return entries;
}
