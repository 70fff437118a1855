#pragma once
// The main menu bar as plain data: which menus and entries the bar shows,
// with their shortcuts, checks and whether they can be chosen. Entries whose
// features this build does not have yet are shown disabled, never as a click
// that does nothing. The drawing (main_menu_bar.cpp) turns a choice into a
// MenuChoice that the main loop carries out.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/picture_colour/ocio_menu_facts.h"

enum class MenuAction : int32_t {
    kNone = 0,
    kOpenFile,
    kOpenFolder,
    kOpenRecentMedia,
    kOpenRecentPlaylist,
    kRelinkMissingMedia,
    kSavePlaylist,
    kSavePlaylistAs,
    kExportPlaylistWithImages,
    kClearPlaylist,
    kOpenTerminal,
    kRevealMedia,
    kQuit,
    kFitToWindow,
    kZoomOneToOne,
    kToggleFullScreen,
    kTogglePresentation,
    kPlayPause,
    kPlayReverse,
    kPreviousFrame,
    kNextFrame,
    kGoToInPoint,
    kGoToOutPoint,
    kToggleLoop,
    kToggleContinuous,
    kToggleDontWaitIncomplete,
    kTogglePrecacheWholePlaylist,
    kToggleAutoHidePanels,
    kToggleMediaPanel,
    kToggleTimeline,
    kToggleInspector,
    kToggleBeforeAfter,
    kLoadCdl,
    kToggleRowCdl,
    kRemoveCdl,
    kOpenLogFolder,
    kPickVersion,  // `index`: the entry of the Versions menu
    kLoadOcioConfig,
    kUseBuiltinColors,
    kChooseOcioView,
    kChooseOcioLook,
    kOpenTracker,
    kPublishToTracker,
    kOpenTrackerPlaylist,
    kFinishReview,
    kUndoDrawings,
    kRedoDrawings,
    kInstallUpdate,
    kExportFramesMovie,
    kExportNotesPdf,
    kExportNotesCsv,
    kExportNotesHtml,
    kSendLog,
    kReleaseNotes,
    kChooseEditTrack,    // `index`: 0 track A, 1 track B, 2 tracks A+B
    kFlipGradeStage,     // `index`: the stage's bit number
    kSetInterfaceLevel,  // `index`: 0 Essential, 1 Complete
    kChooseTheme,        // `index`: the theme id
    kOpenPreferences,
    kOpenKeyboardMapping,
    kWhatsNew,
    kThirdPartyNotices,
    kAbout,
    kUserGuide,
    kApiDocumentation,
    kToggleScopes,              // Window > Scopes and Color > Scopes
    kToggleConsole,             // Window > Console
    kToggleChat,                // Window > Chat & Comms
    kToggleContactSheetWindow,  // Window > Contact Sheet 2D
    kSetMenuChannel,            // `index`: the channel, on the track `ChannelMenuTrack` names
    kToggleReviewSession,
    kToggleVersionBoard,
    kToggleSessionReview,
    kToggleOnlineReview,  // Window > Online Review
    kNewPanelCopy,        // `index`: the panel kind
    kBringPanelCopyToFront,
    kClosePanelCopy,  // `index`: the open copy
    kCloseAllPanelCopies,
    kOpenProgramTerminal,
    kToggleAbMode,
    kToggleWipeLine,
    kToggleBilinearFiltering,
    kToggleInfoBar,
    kToggleAudioTracks,  // View > Show Audio Track
    kToggleTimecodeDisplay,
    kToggleDisplayTransform,
    // The viewport's menu: `index` the toolbar action, the quarter turns, the
    // channel, the row, or the track's layer (track * kLayerIndexTrackStep + layer).
    kViewerToolbar,
    kSetRotation,
    kSetChannel,
    kShowRow,
    kSelectLayer,
    kAskClearPlaylist,
    kWatermarkPlace,            // `index`: 0..4 the fixed places, 5 floating
    kToggleContactSheetLayout,  // View > Contact Sheet Layout
    kToggleStepsView,           // View > Steps (beta)
    kToggleEditView,            // View > Edit
    kCopyGrade,
    kPasteGrade,
    kApplyColorPreset,  // `index`: the preset in list order
    kSaveColorPreset,
    kImportColorPresets,
    kExportColorPresets,
    kToggleCurvesWindow,
    kToggleHueRangesWindow,
};

inline constexpr int32_t kLayerIndexTrackStep = 1 << 16;

struct MenuEntry {
    std::string label;  // "" with `separator`
    std::string shortcut;
    std::string tooltip;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    MenuAction action = MenuAction::kNone;
    int32_t index = -1;               // the entry of a recent list
    std::vector<MenuEntry> children;  // a submenu when not empty
    // A submenu whose body draws its own controls (they act at once).
    std::function<void()> draw_body;
    // Items a piece of their own draws, and acts on, inside the open menu
    // (label ""; `children` lists them for scripts and tests). Null: the
    // children are drawn as plain items.
    std::function<void()> draw_in_place;
};

struct MenuColumn {
    std::string title;
    std::vector<MenuEntry> entries;
    // Entries made only while the menu is open (they may read the disk).
    std::function<std::vector<MenuEntry>()> open_entries;
};

struct MenuChoice {
    MenuAction action = MenuAction::kNone;
    int32_t index = -1;
    bool operator==(const MenuChoice&) const = default;
};

// The Color menu's "OCIO Display / View" and "OCIO Look" submenus, appended to
// `entries` after the configuration items; nothing without a loaded config.
void DrawOcioViewMenus(const OcioMenuFacts& ocio, std::vector<MenuEntry>& entries);

// The grade entries of the Color menu.
struct GradeMenuFacts {
    int32_t target = 0;  // 0 A, 1 B, 2 A+B
    bool track_b_has_source = false;
    int32_t stages_off = 0;  // of the target's grade
    bool before_after = false;
    bool row_cdl_present = false, row_cdl_on = false;  // the row on screen's CDL
    bool target_rows_have_cdl = false;                 // a row that Remove CDL may act on has a CDL
    bool has_rows = false;
    bool grade_copied = false;
    std::span<const std::string> preset_names;          // the colour presets, in list order (a view of the kept list)
    bool presets_loading = false;                       // the presets folder is being read or written
    bool curves_open = false, hue_ranges_open = false;  // the two editor windows
    // The white-balance and offset fields; null: not offered.
    std::function<void()> draw_white_balance;
    // Exposure, gamma and the RGB multiplier; null: not offered.
    std::function<void()> draw_basic_adjustments;
    // Brightness and contrast; null: not offered.
    std::function<void()> draw_brightness_contrast;
    // The Levels submenu's fields and picker row; null: not offered.
    std::function<void()> draw_levels;
    // Hue and saturation; null: not offered.
    std::function<void()> draw_hue_saturation;
    // The Color Space submenu's input and display controls; null: not offered.
    std::function<void()> draw_color_space;
};

// What the menus show this frame.
struct MainMenuFacts {
    int32_t row_count = 0;
    bool rows_missing_media = false;
    std::vector<std::string> recent_media;
    std::vector<std::string> recent_playlists;
    bool full_screen = false;
    bool presentation = false;
    bool wipe_line_shown = true;          // the A/B wipe divider is shown in the wipe view
    bool audio_tracks_shown = true;       // either track's audio row is shown
    bool bilinear_filtering = true;       // the picture is filtered smoothly
    bool info_bar = false;                // the info bar's texts by the picture
    bool timecode_display = false;        // frame counters read as timecodes
    bool display_transform_on = false;    // the viewer's 3D LUT applies
    bool lut_loaded = false;              // a .cube LUT is loaded for it
    bool flip_h = false, flip_v = false;  // the viewer's flips
    int32_t rotation = 0;                 // the viewer's quarter turns
    bool paint_bar_shown = false;         // a drawing tool (or the selection) is in hand
    bool contact_sheet_layout = false;    // the contact sheet is in the viewer
    bool steps_view = false;              // the Steps view is in the viewer
    bool edit_view = false;               // the edit view (the playlist as one film) is in the viewer
    std::string edit_refusal;             // why the edit view cannot open now; empty when it can
    std::string steps_refusal;            // why the Steps view cannot open now; empty when it can
    bool fit_to_window = true;
    float zoom = 1.0f;
    bool playing = false;
    bool reverse = false;  // playback runs backwards while playing
    bool loop_on = false;
    bool continuous = false;
    bool dont_wait_incomplete = false;  // "dont_wait_incomplete_shots"
    bool precache_whole_playlist = false;
    bool auto_hide_panels = true;
    bool media_panel_shown = true;
    bool inspector_shown = false;
    bool timeline_shown = true;
    OcioMenuFacts ocio;
    GradeMenuFacts grade;
    // Steps of the frame on screen's drawings that Undo and Redo can take.
    bool can_undo_drawings = false;
    bool can_redo_drawings = false;
    std::string open_tracker_playlist_label = "Open Playlist from Tracker...";
    // A command's keys as the menus show them; "" when it has none. Null: no shortcuts.
    std::function<std::string(int32_t command)> shortcut;
    // The Versions menu's entries, asked while it is open; null: no Versions menu.
    std::function<std::vector<MenuEntry>()> versions;
    // The Help menu's entry that downloads and installs a found update; "": none.
    std::string install_update_label;
    std::string release_notes_label;  // "" while no newer version was found
    int32_t interface_level = 1;      // 0 Essential, 1 Complete
    // The keys of the level toggle ("Unbound" when it has none), shown beside
    // the level the toggle would choose.
    std::string level_toggle_keys;
    // The offered themes (id, display name) and the one chosen, for View > Theme.
    std::vector<std::pair<int32_t, std::string>> themes;
    int32_t chosen_theme = 1;
    bool scopes_open = false;                 // the Scopes window is open
    bool console_open = false;                // the Console window is shown
    bool chat_open = false;                   // the Chat & Comms window is shown
    bool contact_sheet_window_shown = false;  // the Contact Sheet 2D window
    int32_t channel_shown = 0;                // the channel of the track the Channels items change
    bool review_session_shown = false, session_review_shown = false, version_board_shown = false;
    bool online_review_shown = false;  // the Online review window is open
    // The Window menu from "New Window" on (copies, terminal, layouts).
    std::function<std::vector<MenuEntry>()> window_copies_and_layouts;
    // The body of View > Guides (its items act at once); null: drawn disabled.
    std::function<void()> draw_guides_items;
    // Help's release notes, log sending and log folder items, and File's
    // relinking item, each drawn by its own piece; null: plain items.
    std::function<void()> draw_help_items;
    std::function<void()> draw_relink_item;
};

// Help's "What's New...", "Send Log to the Dovrane Team..." and "Open Log
// Folder", in that order, and File's "Relink Missing Media..." (worth
// choosing only while rows miss their media): the one list the menus, their
// drawing pieces and scripts read.
std::vector<MenuEntry> HelpMenuPieceEntries();
MenuEntry RelinkMenuPieceEntry(bool rows_missing_media);

// The menus: File, Edit, View, Playback, Versions (when the facts give it),
// Color, Window, Help.
std::vector<MenuColumn> BuildMainMenus(const MainMenuFacts& facts);

// Where a click on "Play/Pause" (`reverse_item` false) or "Play Reverse" leaves
// playback: Play/Pause keeps the last direction; Play Reverse turns a forward
// run backwards and stops a backward one.
struct PlaybackMenuPlay {
    bool playing = false;
    bool reverse = false;
};
PlaybackMenuPlay PlaybackMenuPlayClick(bool reverse_item, bool playing, bool reverse);

// The title: the playlist file's stem, else the current row's name as its
// playlist row shows it, else the first frame's folder name of an image
// sequence, else the movie's name (ClipNameOfFile), else "Dovrane Review".
// Empty texts count as absent.
struct MainTitleFacts {
    std::string playlist_file;
    std::string row_name;  // the current row's name (ClipNameOfRow)
    std::string first_sequence_frame;
    std::string movie_path;
};
std::string MainTitleText(const MainTitleFacts& facts);

// The title's left edge: centred, unless the centre is left of `left_limit`,
// then at the limit; -1 when it would reach the right-hand controls
// (`right_reserve` wide).
float CentredTitleX(float window_width, float title_width, float left_limit, float right_reserve);

// The space each side of a menu title so that `count` titles, `titles_width`
// wide together, fit in `room`: the style's `natural` spacing when they fit,
// else less, down to 2 pixels a side. The bar's menus never give way; what
// stands right of them (the level switch, then the theme button) does.
float MenuTitleSpacing(float room, float titles_width, int count, float natural);

// Where the title bar's menus ended when it was last laid out, in the bar's
// own coordinates.
struct TitleBarLayoutRecord {
    int64_t frame = -2;  // the interface frame it was recorded in
    float offset = 0.0f;
};
TitleBarLayoutRecord& TitleBarLayout();

// The leftmost x of the centred title: `minimum`, or, when the title bar
// recorded its layout in this or the last interface frame, the larger of the
// minimum and round(8 s) plus the recorded offset (kept within the bar).
float TitleLeftLimit(float minimum, float bar_width, const TitleBarLayoutRecord& record, int64_t frame, float scale);

// The viewer's flip and rotation items, the same in the View menu and the
// viewer's own right-click menu.
// "Flip Horizontal" and "Flip Vertical", checked while on and showing their
// commands' keys, then the "Rotation" submenu with the current turn checked.
// The flips act through the viewer toolbar's actions; a turn is
// MenuAction::kSetRotation with its quarter turns as the index.
std::vector<MenuEntry> FlipRotateMenuEntries(bool flip_h, bool flip_v, int32_t rotation,
                                             const std::function<std::string(int32_t command)>& shortcut);
