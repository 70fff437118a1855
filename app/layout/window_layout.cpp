/*
 * Ties together the docked window arrangement, the layout files and which panels are open. Hooks
 * installed at start turn the panels' state into a SavedViews record for the layout text and apply
 * such a record when a text is loaded. The Window menu is built as entries with an action and an
 * index, which CarryOutWindowLayoutChoice acts on afterwards, while the Layouts body is drawn
 * directly and acts at once. While panels auto-hide, a shared stash holds the user's layout, so
 * saving, resetting and the two per-frame functions all go through it.
 */
#include "app/layout/window_layout.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/windows/console_panel.h"
#include "app/layout/session_panels_window.h"
#include "app/menu_bar/menu_body_items.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "platform/main_thread.h"
#include "ui/layout/docked_headers.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/shared_state/main_loop_state.h"
#include "app/compare/ab_compare_toggle.h"
#include "app/session/chat/session_chat_view.h"
#include "app/session/window/session_review_panel.h"
#include "app/session/window/session_window.h"
#include "app/session/window/session_windows_shown.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/profile_folder.h"
#include "foundation/shell_openers.h"
#include "platform/dialogs/dialog_runner.h"
#include "platform/file_dialogs.h"
#include "platform/folders.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "ui/command_pressed.h"
#include "ui/layout/dock_space.h"
#include "ui/toolkit/text_width_fit.h"
#include "ui/shortcut_label.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/layout_files.h"
#include "ui/layout/panels_hidden_layout.h"
#include "ui/layout/layout_text.h"
#include "ui/layout/panel_copies.h"
#include "ui/layout/panel_menu.h"
#include "ui/layout/panel_titles.h"
#include "ui/layout/panel_window_rect.h"
#include "ui/layout/saved_views.h"
#include "playback/panels/player_context.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/toolkit/not_built.h"
#include "viewer/viewer_notice.h"

namespace {

using saved_layout::SavedViews;
using saved_layout::View;

constexpr char kLayoutFilter[] = "ImGui Layout Files (.ini)";
// The View value is itself the index into the array. A reference comes back so that the snapshot
// can assign through it.
int32_t& ViewValue(SavedViews& views, View view) { return views.views[static_cast<int32_t>(view)]; }

// Values are written as 0 or 1. The two views ending in Off record a closed panel, so 1 there
// means hidden, the reverse of the other views.
SavedViews PanelVisibilitySnapshot(const FullScreenPanels& panels) {
    SavedViews views;
    ViewValue(views, View::SessionReview) = SessionReviewShown() ? 1 : 0;
    ViewValue(views, View::VersionBoard) = VersionBoardShown() ? 1 : 0;
    ViewValue(views, View::Chat) = session_ui::ChatWindowOpen() ? 1 : 0;
    ViewValue(views, View::ContactSheet) = ContactSheetWindowShown() ? 1 : 0;
    ViewValue(views, View::Console) = ConsoleShown() ? 1 : 0;
    ViewValue(views, View::MediaSessionOff) = panels.choices.media_closed ? 1 : 0;
    ViewValue(views, View::InspectorOff) = panels.choices.inspector_closed ? 1 : 0;
    for (const PanelCopy& copy : OpenPanelCopies()) views.copies.emplace_back(copy.kind, copy.number);
    return views;
}

// A view of -1 says nothing about its panel, which then stays as it is; 1 means yes and other
// values count as no. A text that names only the console, for example, leaves the chat and the
// side panels alone.
void ApplyViews(FullScreenPanels& panels, const SavedViews& views) {
    const int32_t media_off = views.views[static_cast<int32_t>(View::MediaSessionOff)];
    if (media_off != -1) ChooseMediaPanelClosed(panels, media_off == 1, PanelsAutoHideActive());
    const int32_t inspector_off = views.views[static_cast<int32_t>(View::InspectorOff)];
    if (inspector_off != -1) panels.choices.inspector_closed = inspector_off == 1;
    const int32_t console = views.views[static_cast<int32_t>(View::Console)];
    if (console != -1) ShowConsole(console == 1);
    const int32_t chat = views.views[static_cast<int32_t>(View::Chat)];
    if (chat != -1) session_ui::SetChatWindowOpen(chat == 1);
    const int32_t contact_sheet = views.views[static_cast<int32_t>(View::ContactSheet)];
    // Acts only on a change: a contact sheet already in the wanted state gets neither call, and
    // its window is left where it is.
    if (contact_sheet != -1 && (contact_sheet == 1) != ContactSheetWindowShown()) {
        ShowContactSheetWindow(contact_sheet == 1);
        KeepContactSheetWindowPlace();
    }
    const int32_t session_review = views.views[static_cast<int32_t>(View::SessionReview)];
    if (session_review != -1) ShowSessionReview(session_review == 1);
    const int32_t version_board = views.views[static_cast<int32_t>(View::VersionBoard)];
    if (version_board != -1) ShowVersionBoard(version_board == 1);
    // Without a list of copies in the record the open ones stay; a list that is there but empty
    // closes them all.
    if (!views.copies_listed) return;
    std::vector<PanelCopy>& copies = OpenPanelCopies();
    copies.clear();
    for (const auto& [kind, number] : views.copies) {
        // An entry of a kind that cannot be copied is passed over, and the rest of the list is
        // still restored.
        if (!PanelKindInfoFor(kind).copyable) continue;
        PanelCopy copy;
        copy.kind = kind;
        // The recorded number is kept, not counted afresh, because a copy's title is made from its
        // kind and number and the layout has to find the same window again.
        copy.number = number;
        copies.push_back(copy);
    }
}

// Empty without a profile: the dialogs then start where the system puts them.
std::string LayoutsFolder() {
    const std::string profile = ProfileFolder();
    return profile.empty() ? std::string() : SavedLayoutsFolder(profile).string();
}

// Empty text means there is nothing to tell, so the results of the finishing functions can be
// passed in unchecked.
void ShowLayoutNotice(const std::string& text) {
    if (!text.empty()) ShowViewerNotice(text);
}

// The layout dialogs start in the layouts folder and offer ".ini" files.
DialogRequest LayoutDialogRequest(DialogKind kind, const char* title) {
    DialogRequest request;
    request.kind = kind;
    request.title = title;
    request.filters = {{kLayoutFilter, "*.ini"}};
    // The slash at the end makes the proposal a folder with no file name in it. Without a profile
    // no path is proposed at all.
    if (const std::string folder = LayoutsFolder(); !folder.empty()) request.proposed_path = folder + "/";
    return request;
}

void RunSaveLayoutDialog() {
    const DialogRequest request = LayoutDialogRequest(DialogKind::SaveFile, "Save Layout");
    // The callback captures nothing: the layout text and the folder are read when the dialog has
    // been answered, not when the menu item was chosen. Changes made to the panels while the
    // dialog is open are therefore saved too.
    StartDialogOffRenderThread(request.title, MakeDialogWork(request), [](const DialogPaths& paths) {
        // In full screen the layout from before it is the user's, with the views of now.
        ShowLayoutNotice(FinishSaveLayout(paths, LayoutIniTextForView(TheLayoutStash()), LayoutsFolder()));
    });
}

void RunLoadLayoutDialog() {
    const DialogRequest request = LayoutDialogRequest(DialogKind::OpenFile, "Load Layout");
    StartDialogOffRenderThread(request.title, MakeDialogWork(request), [](const DialogPaths& paths) {
        ShowLayoutNotice(FinishLoadLayout(NonEmptyDialogPaths(paths)));
    });
}

void LoadSavedLayout(const std::filesystem::path& file) {
    std::string text;
    // A file that is unreadable or empty leaves a text already waiting untouched. The layout is
    // not applied here, in the middle of drawing a menu; it waits in PendingLayoutText, with its
    // window names already migrated.
    if (ReadLayoutFile(file, text) && !text.empty()) PendingLayoutText() = MigrateLayoutWindowNames(std::move(text));
}

void ChooseDefaultLayout(const std::filesystem::path& file) {
    const std::string profile = ProfileFolder();
    // Without a profile there is nowhere to record the default, and the function ends before the
    // layout is applied.
    if (profile.empty()) return ShowLayoutNotice("No default layout can be kept: the player runs without a profile.");
    SetLayoutAsDefault(profile, file);
    ShowLayoutNotice(
        "Default Layout Set: the selected layout is applied now. It opens at startup whenever no layout is "
        "saved; the layout you arrange from now on is kept from one start to the next.");
}

// An item of the Layouts body, kept with the bar's items where it was drawn.
bool BodyMenuItem(const char* label) {
    const bool chosen = ImGui::MenuItem(label);
    // Noted before anything else is drawn, while ImGui's queries about the last item still refer
    // to this entry.
    NoteMenuBodyItem(label);
    return chosen;
}

// Runs in each frame the submenu is open and lists the folder afresh each time, so a layout saved
// or deleted meanwhile shows up without a restart.
void DrawLayoutsBody(const MainLoopState& state, FullScreenPanels& panels) {
    const std::filesystem::path folder = LayoutsFolder();
    std::error_code ignored;
    // This overload reports a failure through the error code and does not throw. The menu is drawn
    // either way, also with the empty path that stands for no profile.
    std::filesystem::create_directories(folder, ignored);
    if (BodyMenuItem("Save Current Layout...")) RunSaveLayoutDialog();
    if (BodyMenuItem("Load Layout from File...")) RunLoadLayoutDialog();
    ImGui::Separator();
    const std::vector<std::string> names = SavedLayoutNames(folder);
    for (const std::string& name : names) {
        // Cuts the four characters of ".ini" off the label, so "review.ini" is shown as "review".
        // The uncut name is still needed below to form the file's path.
        if (!ImGui::BeginMenu(name.substr(0, name.size() - 4).c_str())) continue;
        if (ImGui::MenuItem("Load Layout")) LoadSavedLayout(folder / name);
        if (ImGui::MenuItem("Set as Default")) ChooseDefaultLayout(folder / name);
        ImGui::EndMenu();
    }
    if (names.empty()) {
        ImGui::MenuItem("(No saved layouts)", nullptr, false, false);
        const std::string shown = PathWithHomeAsTilde(folder.string(), UserHomeFolder({}));
        // A long folder would widen the menu past the room beside its parent,
        // and it would open over it: the line is cut, the whole folder in its tooltip.
        const float most = 320.0f * std::max(state.ui_scale, 1.0f);
        const std::string line = "Looked for in " + shown;
        ImGui::MenuItem(FitTextWithEllipsis(line, most, EllipsisForCurrentFont()).c_str(), nullptr, false, false);
        // The line is a disabled item, which ImGui does not report as hovered without this flag.
        // The "%s" keeps a percent sign in the folder's name from being read as a format.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", line.c_str());
    }
    ImGui::Separator();
    if (BodyMenuItem("Reset Layout (Factory Default)")) ResetLayoutToFactory(panels, state.current_frame);
}

// The default index of -1 marks an entry that stands for no panel kind and no copy.
MenuEntry LayoutMenuEntry(std::string label, MenuAction action, int32_t index = -1) {
    MenuEntry entry;
    entry.label = std::move(label);
    entry.action = action;
    entry.index = index;
    return entry;
}

MenuEntry LayoutMenuSeparator() {
    MenuEntry entry;
    entry.separator = true;
    return entry;
}

// Offers the kinds that can be copied. Here the index carries the PanelKind itself, which
// CarryOutWindowLayoutChoice casts back; in the Open Copies menu it is a position in a list.
MenuEntry NewWindowMenu() {
    MenuEntry menu = LayoutMenuEntry("New Window", MenuAction::kNone);
    for (const PanelKindInfo& row : PanelKindTable()) {
        if (!row.copyable) continue;
        MenuEntry item = LayoutMenuEntry(VisibleLabel(ShortPanelLabel(row.window_name, true).c_str()),
                                         MenuAction::kNewPanelCopy, static_cast<int32_t>(row.kind));
        const int32_t open = OpenCopyCount(row.kind);
        // The shortcut column serves as a counter, such as "2 open", and stays empty at zero. At
        // the limit the entry is greyed out but still shows its count.
        if (open > 0) item.shortcut = std::to_string(open) + " open";
        item.enabled = open < kMostCopiesPerPanel;
        menu.children.push_back(std::move(item));
    }
    return menu;
}

// The index of "Bring to Front" and "Close" is the copy's position in OpenPanelCopies when the
// menu is built, so a choice is good only as long as that list has not changed in between.
MenuEntry OpenCopiesMenu() {
    MenuEntry menu = LayoutMenuEntry("Open Copies", MenuAction::kNone);
    const std::vector<PanelCopy>& copies = OpenPanelCopies();
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const std::string title = PanelCopyTitle(copies[i].kind, copies[i].number);
        // ImGui hides what follows "##" but uses it in the item's identity. Two copies with the
        // same visible label thus stay separate entries, one ending in "##copy0" and the other in
        // "##copy1".
        MenuEntry copy = LayoutMenuEntry(
            VisibleLabel(PanelWindowTitle(title, PanelKindInfoFor(copies[i].kind).window_name, true).c_str()) +
                "##copy" + std::to_string(i),
            MenuAction::kNone);
        copy.children = {LayoutMenuEntry("Bring to Front", MenuAction::kBringPanelCopyToFront, static_cast<int32_t>(i)),
                         LayoutMenuEntry("Close", MenuAction::kClosePanelCopy, static_cast<int32_t>(i))};
        menu.children.push_back(std::move(copy));
    }
    // With nothing open the menu itself is disabled, and it returns before "Close All Copies" is
    // added, which would have nothing to close.
    if (copies.empty()) {
        menu.children.push_back(LayoutMenuEntry("No copy is open", MenuAction::kNone));
        menu.enabled = false;
        return menu;
    }
    menu.children.push_back(LayoutMenuSeparator());
    menu.children.push_back(LayoutMenuEntry("Close All Copies", MenuAction::kCloseAllPanelCopies));
    return menu;
}

// Switched on with nothing on track B, A/B mode asks for its file at once.
void ToggleAbModeFromMenu(MainLoopState& state) {
    if (ToggleAbCompareMode(state).wants_track_b_file) AskVersionBFile();
}

}  // namespace

void ConnectWindowLayout(FullScreenPanels& panels, const std::string& layout_path) {
    // The hooks must be in place before the layout is loaded below, as its views reach the panels
    // through them. They hold `panels` by reference, so it has to outlive them.
    InstallSavedViewsHooks([&panels] { return PanelVisibilitySnapshot(panels); },
                           [&panels](const SavedViews& views) { ApplyViews(panels, views); });
    InstallDockSpaceSettings();
    LoadInterfaceLayoutAtStart(layout_path);
}

void KeepLayoutDuringAutoHide(bool auto_hide) {
    // Static, so that the mode lasts from one frame's call to the next and a change of auto-hide
    // can be told from a steady state.
    static uint8_t previous_mode = 0;
    DOVRANE_MAIN_THREAD_STATIC(previous_mode);
    // The arrangement of panels is the factory one already; a request for
    // it only has to reach the stash.
    const bool factory_wanted = TakeFactoryPanelLayoutRequest();
    if (!TheLayoutStash().Track(previous_mode, auto_hide, factory_wanted)) return;
    // Clearing drops the window and dock settings ImGui holds in memory. Marking them dirty starts
    // its save timer, which later raises WantSaveIniSettings, the flag KeepLayoutFile answers to.
    ImGui::ClearIniSettings();
    ImGui::MarkIniSettingsDirty();
}

void KeepLayoutFile(const std::string& layout_path) {
    if (LayoutSavingHeld(TheLayoutStash())) {
        // ImGui leaves this flag set until the program clears it. A request left standing would be
        // met as soon as the hold ends, though it was raised for the temporary arrangement.
        ImGui::GetIO().WantSaveIniSettings = false;
        return;
    }
    SaveInterfaceLayoutIfWanted(layout_path);
}

int32_t OpenVersionBoardCopy(float ui_scale) {
    const int32_t number = OpenPanelCopyOf(ui_scale, PanelKind::Timeline);
    // Refused: the Version Board and the timeline's chosen tab are left as they were.
    if (number == 0) return 0;
    // The board is a tab of the timeline: the copy opens on it, even where
    // the Complete level's switch took it out of the panel.
    ShowVersionBoard(true);
    TimelinePanelKept().select_version_board = true;
    return number;
}

// Only builds the entries and carries nothing out. `draw_layouts` is stored in the Layouts entry
// and called when that submenu is drawn, after this function has returned.
std::vector<MenuEntry> WindowMenuCopiesAndLayouts(bool ab_compare_on, const std::function<void()>& draw_layouts) {
    std::vector<MenuEntry> entries;
    entries.push_back(NewWindowMenu());
    entries.push_back(OpenCopiesMenu());
    entries.push_back(LayoutMenuSeparator());
    MenuEntry terminal = LayoutMenuEntry("Open Dovrane Review CLI in a Terminal", MenuAction::kOpenProgramTerminal);
    terminal.tooltip =
        "The system's terminal in the program's folder.\nWindow > Console sends the player's commands "
        "from inside it.";
    entries.push_back(std::move(terminal));
    entries.push_back(LayoutMenuSeparator());
    MenuEntry ab_mode = LayoutMenuEntry("A/B Mode", MenuAction::kToggleAbMode);
    ab_mode.checked = ab_compare_on;
    entries.push_back(std::move(ab_mode));
    entries.push_back(LayoutMenuSeparator());
    MenuEntry layouts = LayoutMenuEntry("Layouts", MenuAction::kNone);
    layouts.draw_body = draw_layouts;
    entries.push_back(std::move(layouts));
    return entries;
}

std::vector<MenuEntry> DrawWindowMenuCopiesAndLayouts(MainLoopState& state, FullScreenPanels& panels) {
    // The function kept in the entries refers to `state` and `panels`, so both must live as long
    // as the returned entries are in use.
    return WindowMenuCopiesAndLayouts(state.ab_compare_on, [&state, &panels] { DrawLayoutsBody(state, panels); });
}

bool CarryOutWindowLayoutChoice(MainLoopState& state, const MenuChoice& choice) {
    std::vector<PanelCopy>& copies = OpenPanelCopies();
    // Serves the two actions whose index is a position in the list of copies. For kNewPanelCopy
    // the index is a panel kind, and this test says nothing about it.
    const bool copy_index = choice.index >= 0 && static_cast<std::size_t>(choice.index) < copies.size();
    switch (choice.action) {
        case MenuAction::kNewPanelCopy:
            OpenPanelCopyOf(state.ui_scale, static_cast<PanelKind>(choice.index));
            return true;
        case MenuAction::kBringPanelCopyToFront:
            // The request names the copy by its title, so it still means the same window if
            // positions shift before it is met. An index out of range does nothing, yet the choice
            // counts as carried out.
            if (copy_index)
                PanelCopyFrontRequest() = PanelCopyTitle(copies[choice.index].kind, copies[choice.index].number);
            return true;
        case MenuAction::kClosePanelCopy:
            // Later copies move down by one: with copies 0, 1 and 2 open, closing 1 puts the last
            // at position 1. Indices from a menu built earlier no longer fit.
            if (copy_index) copies.erase(copies.begin() + choice.index);
            return true;
        case MenuAction::kCloseAllPanelCopies: CloseAllPanelCopies(); return true;
        case MenuAction::kOpenProgramTerminal: OpenTerminalAt(ExecutableFolder()); return true;
        case MenuAction::kToggleAbMode: ToggleAbModeFromMenu(state); return true;
        default: return false;
    }
}

namespace {

// The panels the factory layout opens with: the side panels switched on and
// in place, the timeline and the session strip shown, every other window
// hidden, and nothing left of which panels the user hid around full screen
// (leaving full screen would otherwise hide them again).
void ShowFactoryPanels(FullScreenPanels& panels, int32_t playhead) {
    panels.choices = PanelChoices{};
    panels.saved_choices = PanelChoices{};
    panels.flags[kPanelMedia] = panels.flags[kPanelInspector] = true;
    // An amount of 1 is a panel fully slid in, so both side panels stand in place at once.
    panels.slides.amount[kPanelMedia] = panels.slides.amount[kPanelInspector] = 1.0f;
    ColourPanel().inspector_shown = true;
    panels.layout = 0;
    panels.saved_layout = 0;
    // Copied once the side panels' flags are on, so that leaving full screen brings back the same
    // set. The timeline's flag is set separately because SetTimelineShown runs only afterwards.
    panels.saved_flags = panels.flags;
    panels.saved_flags[kPanelTimeline] = true;
    SetTimelineShown(panels, true, playhead);
    ShowReviewSessionBar(true);
    ShowContactSheetWindow(false);
    ShowVersionBoard(false);
    ShowSessionReview(false);
    session_ui::SetChatWindowOpen(false);
    ShowConsole(false);
}

}  // namespace

void ResetLayoutToFactory(FullScreenPanels& panels, int32_t playhead) {
    // The stash has to hear of the reset as well: during auto-hide it holds the user's layout,
    // which would otherwise outlast what is cleared below.
    TheLayoutStash().RequestReset();
    ImGui::ClearIniSettings();
    // Without a profile there are no files to remove, and the rest of the reset still takes place.
    if (const std::string profile = ProfileFolder(); !profile.empty()) RemoveLayoutFilesForReset(profile);
    RequestFactoryPanelLayout();
    ShowFactoryPanels(panels, playhead);
    CloseAllPanelCopies();
    ResetDockSpace();
    // The call is a toggle, so it is made only while some panel is enlarged, and with that panel's
    // own name, to take it back to its normal size.
    if (!EnlargedPanel().empty()) TogglePanelEnlargement(EnlargedPanel(), true, false);
    WriteInfoLog("[Window] layout reset to the factory layout");
}
