/*
 * Draws the Keyboard Mapping window and carries its changes into the shared key maps, saving them
 * at once. All its state lives in one KeymapWindowRun that outlasts the frame: a click on a chord
 * button starts a capture, and a later frame takes the pressed key. A captured chord goes through
 * BindChordChecked, which either binds it or parks it as a conflict until the prompt is answered.
 * The places of the drawn controls are noted each frame, and KeymapWindowJson reports them with
 * the rest of the state.
 */
#include "ui/keymap_window.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <map>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "ui/command_pressed.h"
#include "ui/command_table.h"
#include "ui/themed_tabs.h"
#include "ui/keymap_editing.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap_file.h"
#include "ui/named_key_state.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/shell/dialog_works.h"
#include "ui/shell/waiting_box.h"
#include "ui/shortcut_label.h"
#include "ui/visual_keyboard.h"
#include "ui/visual_keyboard_view.h"
#include "settings/interface_state_store.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/escape_closes_menus.h"

namespace {

constexpr int32_t kKeyBackspace = 523;  // the named-key number (Tab 512 ... Escape 526)

// The fields fall into two kinds: what must survive between frames, such as the capture, the held
// conflict and the notice, and what each drawing rebuilds, such as `chord_rects`. A command of -1
// means no capture is running, and a `select_tab` of -1 leaves the choice of tab to the user.
struct KeymapWindowRun {
    bool open = false;
    bool focus = false;
    std::array<char, 128> filter{};
    int32_t capture_command = -1;  // waiting for a key for this command
    int32_t capture_slot = 0;
    bool confirm_reset = false;
    std::string notice;  // the last change's consequence ("Ctrl+K was taken from ...")
    int frame = -1;
    std::map<std::string, std::array<float, 4>> chord_rects;  // "<command>/<slot>" and the footer's buttons
    std::array<float, 4> window{};
    bool visual_tab = false;
    int32_t select_tab = -1;  // 0 list, 1 visual keyboard: chosen at the next drawing
    PendingChordConflict conflict;
    bool open_conflict = false;     // the prompt opens at the next drawing
    bool settings_changed = false;  // the F13-F24 row came back: session_config.json to save
    VisualKeyboardState keyboard;
};

// The one way to the window's state, also for the dialog callbacks, which capture nothing and ask
// for it here.
KeymapWindowRun& KeymapRun() {
    static KeymapWindowRun run;
    DOVRANE_MAIN_THREAD_STATIC(run);
    return run;
}

std::string ChordText(const KeyBinding& chord) {
    return FormatShortcut(chord, KeyboardLayoutTable(), ShortcutModifierNames());
}

// The key pressed in this frame with the modifiers held; key 0 when none.
KeyBinding PressedChord() {
    // Goes upward from Tab, so of two keys pressed in the same frame the lower number wins.
    // Starting there also leaves out key 0, which IsBindableKey accepts.
    for (int key = kKeyTab; key <= 631; ++key) {
        // The modifier keys are not bindable, so holding Ctrl alone yields no chord and a capture
        // goes on waiting for the key that completes it.
        if (!IsBindableKey(key) || !IsNamedKeyPressed(key, false)) continue;
        const ImGuiIO& io = ImGui::GetIO();
        return KeyBinding{key, io.KeyCtrl, io.KeyShift, io.KeyAlt};
    }
    return {};
}

// Changes the maps first and saves after, so the new chord works for this session even when the
// file cannot be written.
void SaveAndNote(KeymapWindowRun& run, int32_t command, int32_t slot, const KeyBinding& chord) {
    const ChordTaken taken = AssignChord(PrimaryKeymap(), SecondaryKeymap(), command, slot, chord);
    run.notice = taken.command >= 0 ? ChordText(chord) + " was taken from " + CommandName(taken.command) + "." : "";
    WriteInfoLog("[Keymap] " + CommandName(command) + (slot == 1 ? " (second chord)" : "") + ": " + ChordText(chord) +
                 (taken.command >= 0 ? ", taken from " + CommandName(taken.command) : ""));
    // Comes last so that a failed save replaces the message about the taken chord.
    if (!SaveKeymap("")) run.notice = "The keymap could not be saved.";
}

// Must follow its control directly, because ImGui's item rectangle is that of the last item
// submitted.
void NoteButton(KeymapWindowRun& run, const char* name) {
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    run.chord_rects[name] = {a.x, a.y, b.x, b.y};
}

void ReassignHeldChord(KeymapWindowRun& run) {
    const PendingChordConflict held = run.conflict;
    Keymap& holder = held.other_in_secondary ? SecondaryKeymap() : PrimaryKeymap();
    // Cleared in the map where FindChordConflict found the chord, and before BindChord, whose save
    // then writes both changes to the file together.
    holder[held.other] = KeyBinding{};
    BindChord(held.command, held.slot, held.chord);
    run.notice = ChordText(held.chord) + " was taken from " + CommandName(held.other) + ".";
}

// The "Shortcut Conflict" prompt for a chord another command holds.
void DrawConflictPrompt(KeymapWindowRun& run, float s) {
    // ImGui finds a popup by its title, so opening it and beginning it have to use the same text.
    constexpr const char* kTitle = "Shortcut Conflict";
    // Owed while the conflict waits for its answer: a box that takes its place gives it back.
    if (OpenBoxWhileWaiting(kTitle, run.open_conflict || run.conflict.pending)) run.open_conflict = false;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
        ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // EndPopup may be called only when BeginPopupModal returned true, hence the early return.
    if (!ImGui::BeginPopupModal(kTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // A reference to the live conflict, so it must not be read after the answer has reset
    // run.conflict below.
    const PendingChordConflict& held = run.conflict;
    ImGui::TextUnformatted(
        ChordConflictQuestion(ChordText(held.chord), CommandName(held.other), held.other_in_secondary).c_str());
    ImGui::Separator();
    const ImVec2 button(std::round(120.0f * s), 0.0f);
    // In its first frame the prompt puts the keyboard focus on the next widget, the Reassign
    // button.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    bool answered = false;
    if (ImGui::Button("Reassign", button)) {
        ReassignHeldChord(run);
        answered = true;
    }
    NoteButton(run, "reassign");
    ImGui::SameLine();
    if (ImGui::Button("Cancel##conflict", button)) answered = true;
    NoteButton(run, "cancel_conflict");
    // Either answer drops the held conflict. While it stays pending, the request at the top would
    // ask for the prompt again.
    if (answered) {
        run.conflict = PendingChordConflict{};
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Clears the chord from every binding equal to it in both maps, where AssignChord deals with one
// other holder. Entries are emptied in place and not erased, so the loop over the map stays valid.
void UnbindEverywhere(KeymapWindowRun& run, const KeyBinding& chord) {
    for (Keymap* keymap : {&PrimaryKeymap(), &SecondaryKeymap()})
        for (auto& [command, binding] : *keymap)
            if (binding == chord) binding = KeyBinding{};
    run.notice = ChordText(chord) + " does nothing now.";
    WriteInfoLog("[Keymap] " + ChordText(chord) + " unbound");
    if (!SaveKeymap("")) run.notice = "The keymap could not be saved.";
}

// The visual keyboard's choices; true when the F13-F24 row setting changed.
bool CarryOutKeyboardRequests(KeymapWindowRun& run, const VisualKeyboardRequests& requests) {
    // A command chosen on the visual keyboard gets the chord as its primary one without the
    // conflict prompt; a previous holder loses it and is named in the notice.
    if (requests.assign_command >= 0) SaveAndNote(run, requests.assign_command, 0, requests.chord);
    if (requests.unbind) UnbindEverywhere(run, requests.chord);
    return requests.row_setting_changed;
}

// Ends a capture at the first bindable key. Escape and Backspace have their special meaning only
// when pressed bare: Ctrl+Backspace, for example, is bound like any other chord.
void TakeCapturedKey(KeymapWindowRun& run) {
    if (run.capture_command < 0) return;
    const KeyBinding chord = PressedChord();
    if (chord.key == 0) return;
    const int32_t command = run.capture_command;
    // Ended before the key is judged, so cancelling, clearing, binding and raising a conflict all
    // leave the capture finished.
    run.capture_command = -1;
    if (chord.key == kKeyEscape && !chord.ctrl && !chord.shift && !chord.alt) return;
    if (chord.key == kKeyBackspace && !chord.ctrl && !chord.shift && !chord.alt) {
        SaveAndNote(run, command, run.capture_slot, KeyBinding{});
        return;
    }
    // May bind nothing yet: if another command holds the chord, the prompt decides.
    BindChordChecked(command, run.capture_slot, chord);
}

void ChordButton(KeymapWindowRun& run, int32_t command, int32_t slot, float width) {
    const KeyBinding chord = BindingOf(slot == 0 ? PrimaryKeymap() : SecondaryKeymap(), command);
    const bool waiting = run.capture_command == command && run.capture_slot == slot;
    // The part after "##" is not shown but counts towards the ImGui id. It keeps apart the many
    // buttons with the same text, such as those of empty slots.
    const std::string label = (waiting ? std::string("Press a key...") : ChordText(chord)) + "##chord" +
                              std::to_string(command) + "_" + std::to_string(slot);
    // An empty slot reads as empty: its "Unbound" in the dim text colour, not
    // in the bright colour of the chords that do something.
    const bool unbound = !waiting && chord.key == 0;
    if (unbound) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(width, 0.0f));
    if (unbound) ImGui::PopStyleColor();
    if (clicked) {
        // There is a single capture, so clicking another slot while one waits moves the wait
        // there.
        run.capture_command = command;
        run.capture_slot = slot;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Click, then press the new keys (Escape cancels, Backspace clears).");
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    // Keyed by command and slot, so the second chord of command 12 is "12/1".
    run.chord_rects[std::to_string(command) + "/" + std::to_string(slot)] = {a.x, a.y, b.x, b.y};
}

void DrawListView(KeymapWindowRun& run, float s) {
    // Space kept below the rows for DrawFooter, which needs two lines while the reset question is
    // shown and one otherwise. The visual keyboard tab uses the same factors, and the two must
    // change together.
    const float footer = ImGui::GetFrameHeightWithSpacing() * (run.confirm_reset ? 2.2f : 1.3f);
    ImGui::BeginChild("##keymap_rows", ImVec2(0, -footer), true);
    const float chord_width = std::round(180 * s);
    for (const auto& [command, name] : KeyCommandNames()) {
        const std::string keys = ShortcutLabelForCommand(command);
        // A row stays when either its name or its shortcut label matches the filter. Rows left out
        // draw no buttons and so have no entries in `chord_rects`.
        if (run.filter[0] != '\0' && !TextMatchesQuery(name, run.filter.data()) &&
            !TextMatchesQuery(keys, run.filter.data()))
            continue;
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(name.c_str());
        // Recognised by the exact command name, so a renamed command would lose its tooltip
        // without any error.
        const bool steps_b = name == "A/B: Next Version on B" || name == "A/B: Previous Version on B";
        if (steps_b && ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", StepTrackBHelp(name == "A/B: Next Version on B").c_str());
        // Places the two chord buttons against the right edge: at scale 1 with an item spacing of
        // 8, they start 2 * 180 + 8 = 368 from it.
        ImGui::SameLine(ImGui::GetContentRegionMax().x - 2 * chord_width - ImGui::GetStyle().ItemSpacing.x);
        ChordButton(run, command, 0, chord_width);
        ImGui::SameLine();
        ChordButton(run, command, 1, chord_width);
    }
    ImGui::EndChild();
}

void DrawFooter(KeymapWindowRun& run, float s) {
    // While the question is open it takes the place of the usual buttons, so Import, Export and
    // Close are out of reach until it is answered.
    if (run.confirm_reset) {
        ImGui::TextUnformatted(
            "Put every shortcut back to the built-in keys? Your mapping is kept as keymap.json.before-reset.");
        if (ImGui::Button("Yes, Reset##keymap")) {
            std::string why;
            // The call is the condition and runs before either text is built, so `why` is already
            // filled in when the failure text uses it.
            run.notice = ResetKeymapKeepingCopy(ProfileKeymapPath(), why) ? "The built-in keys are back."
                                                                          : "Not reset: " + why + ".";
            run.confirm_reset = false;
        }
        NoteButton(run, "yes_reset");
        ImGui::SameLine();
        if (ImGui::Button("Cancel##keymap_reset")) run.confirm_reset = false;
        return;
    }
    if (ImGui::Button("Reset to Defaults")) run.confirm_reset = true;
    NoteButton(run, "reset");
    ImGui::SameLine();
    if (ImGui::Button("Import...")) {
        StartDialogOffRenderThread(
            "Select Keymap File", MakeDialogWork(KeymapFileDialogRequest()), [](const DialogPaths& paths) {
                // No path means nothing was chosen: the keymap and the last notice both stay.
                if (paths.empty()) return;
                std::string why;
                KeymapRun().notice = ImportKeymap(paths[0], why) ? "The keymap was imported." : "Not imported: " + why;
            });
    }
    NoteButton(run, "import");
    ImGui::SameLine();
    if (ImGui::Button("Export...")) {
        DialogRequest request{DialogKind::SaveFile, "Export Keymap", {{"JSON Files", "*.json"}}, false, "keymap.json"};
        StartDialogOffRenderThread("Export Keymap", MakeDialogWork(request), [](const DialogPaths& paths) {
            if (paths.empty()) return;
            KeymapRun().notice =
                SaveKeymap(paths[0]) ? "The keymap was exported." : "The keymap could not be exported.";
        });
    }
    NoteButton(run, "export");
    ImGui::SameLine();
    if (ButtonAtRight("Close##keymap", std::round(80.0f * s))) run.open = false;
    NoteButton(run, "close");
}

// "valid" is constant here, since a control that was not drawn has no entry at all.
nlohmann::json CornersJson(const std::array<float, 4>& r) {
    return {{"valid", true}, {"x0", r[0]}, {"y0", r[1]}, {"x1", r[2]}, {"y1", r[3]}};
}

nlohmann::json VisualKeyboardJson(const VisualKeyboardState& keyboard) {
    // DrawKeymapWindow clears `drawn` at the start of each frame, so places from an earlier frame
    // are not reported.
    if (!keyboard.drawn) return nlohmann::json::object();
    nlohmann::json keys = nlohmann::json::object();
    for (const auto& [key, r] : keyboard.key_rects) keys[NamedKeyName(key)] = CornersJson(r);
    nlohmann::json controls = nlohmann::json::object();
    for (const auto& [name, r] : keyboard.controls) controls[name] = CornersJson(r);
    return {{"iso", keyboard.iso},
            {"top_row", keyboard.top_row},
            {"unit", keyboard.unit},
            {"ticks", {keyboard.ctrl, keyboard.shift, keyboard.alt}},
            {"assign_open", keyboard.assign_shown},
            {"keys", keys},
            {"controls", controls}};
}

}  // namespace

// Only leaves requests for the next drawing. The tab is set in both cases, so asking for the list
// works even if the visual keyboard was open last.
void OpenKeymapWindow(bool visual_keyboard) {
    KeymapWindowRun& run = KeymapRun();
    run.open = true;
    run.focus = true;
    run.select_tab = visual_keyboard ? 1 : 0;
}

void BindChordChecked(int32_t command, int32_t slot, const KeyBinding& chord) {
    KeymapWindowRun& run = KeymapRun();
    const PendingChordConflict conflict = FindChordConflict(PrimaryKeymap(), SecondaryKeymap(), command, slot, chord);
    if (!conflict.pending) {
        BindChord(command, slot, chord);
        return;
    }
    // The maps are still unchanged at this point. The chord is held with its command and slot, and
    // a later conflict replaces one that has not been answered.
    run.conflict = conflict;
    run.open_conflict = true;
    WriteInfoLog("[Keymap] " + ChordText(chord) + " is held by " + CommandName(conflict.other) + ": asking");
}

// Binds without asking, so a holder of the chord loses it; BindChordChecked is the way in that
// asks first.
void BindChord(int32_t command, int32_t slot, const KeyBinding& chord) {
    KeymapWindowRun& run = KeymapRun();
    SaveAndNote(run, command, slot, chord);
    int32_t& row = InterfaceState().keymap_f13_f24_row;
    // Only a hidden row is changed, and only for a key that belongs to it. The flag passes the
    // change on to DrawKeymapWindow's result, as nothing here saves that setting.
    if (row == kF13F24RowHidden && IsTopRowKey(chord.key)) {
        row = kF13F24RowAuto;  // the row shows itself again, with the key just bound
        run.settings_changed = true;
    }
}

bool DrawKeymapWindow(float ui_scale) {
    KeymapWindowRun& run = KeymapRun();
    // Called before the early return so that a closed window also gives the keyboard back.
    SetKeyboardTakenByWindow(run.open);
    // Emptied even when the window is closed, so no places remain from controls that are gone.
    run.chord_rects.clear();
    run.keyboard.drawn = false;
    bool settings_changed = false;
    if (!run.open) return false;
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    TakeCapturedKey(run);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The height is capped at 94 percent of the work area: at scale 1 an area 600 high gives 564
    // instead of 620. Size and position are set only as the window appears, so the user's own
    // changes hold while it is open.
    ImGui::SetNextWindowSize(ImVec2(std::round(760 * s), std::min(std::round(620 * s), viewport->WorkSize.y * 0.94f)),
                             ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x * 0.5f, viewport->WorkPos.y + viewport->WorkSize.y * 0.5f),
        ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (run.focus) {
        ImGui::SetNextWindowFocus();
        run.focus = false;
    }
    if (ImGui::Begin("Keyboard Mapping", &run.open, ImGuiWindowFlags_NoCollapse)) {
        // Escape closes the window as About's, unless it cancels a key being captured.
        if (run.capture_command < 0 && EscapeClosesFocusedWindow()) run.open = false;
        run.frame = ImGui::GetFrameCount();
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        run.window = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
        bool row_changed = false;
        // The themed tabs underline the open one, as every panel's tabs do.
        if (BeginThemedTabBar("##keymap_tabs", 0)) {
            const auto flags = [&](int32_t tab) { return run.select_tab == tab ? ImGuiTabItemFlags_SetSelected : 0; };
            const bool list = BeginThemedTabItem("Shortcuts", nullptr, flags(0));
            // Noted before the tab's contents are drawn, while the tab itself is still the last
            // item.
            NoteButton(run, "tab_list");
            if (list) {
                run.visual_tab = false;
                ImGui::SetNextItemWidth(-1.0f);
                ImGui::InputTextWithHint("##keymap_filter", "Filter commands or keys", run.filter.data(),
                                         run.filter.size());
                if (!run.notice.empty()) ImGui::TextWrapped("%s", run.notice.c_str());
                DrawListView(run, s);
                EndThemedTabItem();
            }
            const bool visual = BeginThemedTabItem("Visual Keyboard", nullptr, flags(1));
            // Dropped once both tabs have seen it. Left set, it would select the same tab again in
            // each frame and the user could not switch.
            run.select_tab = -1;
            NoteButton(run, "tab_visual");
            if (visual) {
                run.visual_tab = true;
                if (!run.notice.empty()) ImGui::TextWrapped("%s", run.notice.c_str());
                const float footer = ImGui::GetFrameHeightWithSpacing() * (run.confirm_reset ? 2.2f : 1.3f);
                ImGui::BeginChild("##keymap_visual", ImVec2(0, -footer), false);
                VisualKeyboardRequests requests;
                DrawVisualKeyboard(run.keyboard, InterfaceState().keymap_f13_f24_row, 0, s, requests);
                ImGui::EndChild();
                // Carried out after the keyboard has been drawn, so the maps do not change in the
                // middle of its drawing.
                row_changed = CarryOutKeyboardRequests(run, requests);
                EndThemedTabItem();
            }
            EndThemedTabBar();
        }
        settings_changed = row_changed;
        DrawFooter(run, s);
        DrawConflictPrompt(run, s);
    }
    // ImGui requires End after every Begin, even one that returned false, so this stands outside
    // the condition.
    ImGui::End();
    // However the window was closed, a waiting capture ends with it; otherwise the first key
    // pressed after reopening would be bound.
    if (!run.open) run.capture_command = -1;
    // Joins the change made on the visual keyboard with the one BindChord noted, then clears the
    // flag so that it is reported once.
    settings_changed = settings_changed || run.settings_changed;
    run.settings_changed = false;
    return settings_changed;
}

std::string KeymapWindowJson() {
    const KeymapWindowRun& run = KeymapRun();
    // The frame number stays at -1 until the window has been drawn once, so a window just opened
    // for the first time still gives an empty object.
    if (!run.open || run.frame < 0) return "{}";
    nlohmann::json chords = nlohmann::json::object();
    // Holds the tabs and the footer and prompt buttons under their names beside the chord buttons.
    for (const auto& [key, r] : run.chord_rects)
        chords[key] = {{"valid", true}, {"x0", r[0]}, {"y0", r[1]}, {"x1", r[2]}, {"y1", r[3]}};
    return nlohmann::json{{"frame", run.frame},
                          {"waiting", run.capture_command},
                          {"notice", run.notice},
                          {"conflict", run.conflict.pending ? nlohmann::json{{"command", run.conflict.command},
                                                                             {"other", run.conflict.other},
                                                                             {"chord", ChordText(run.conflict.chord)}}
                                                            : nlohmann::json(nullptr)},
                          {"filter", std::string(run.filter.data())},
                          {"chords", chords},
                          {"tab", run.visual_tab ? "visual" : "list"},
                          {"visual_keyboard", VisualKeyboardJson(run.keyboard)}}
        .dump();
}
