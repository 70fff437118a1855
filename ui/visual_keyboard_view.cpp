/*
 * Draws the on-screen keyboard, its modifier and row boxes and the box that assigns an action,
 * once per frame. The boxes come first because they change the modifiers and the row setting that
 * the keys below are painted with. A click on an ordinary key stores it in the shared state and
 * marks the assign box as wanted; that box, drawn last, reports the user's choice through the
 * requests. The keymaps are only read here, so the caller has to carry out those requests.
 */
#include "ui/visual_keyboard_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui.h>

#include "ui/command_table.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shell/waiting_box.h"
#include "ui/shortcut_label.h"
#include "ui/theme_colour_lookup.h"
#include "ui/visual_keyboard.h"

namespace {

// IsArrowKey tests these as a range, so they must stay consecutive with left first and down last.
constexpr int32_t kVkArrowLeft = 513, kVkArrowRight = 514, kVkArrowUp = 515, kVkArrowDown = 516;
// The left and right key of each modifier; they must agree with the numbers the geometry gives
// those keys.
constexpr int32_t kVkCtrlKeys[2] = {527, 531}, kVkShiftKeys[2] = {528, 532}, kVkAltKeys[2] = {529, 533};
// The last id the assign box lists, inclusive; a command numbered above it would not be offered.
constexpr int32_t kLastCommandId = 110;

bool IsOneOf(int32_t key, const int32_t (&keys)[2]) { return key == keys[0] || key == keys[1]; }
bool IsArrowKey(int32_t key) { return key >= kVkArrowLeft && key <= kVkArrowDown; }
bool IsDigit(int32_t key) { return key >= kKey0 && key < kKey0 + 10; }

std::string VkChordText(const KeyBinding& chord) {
    return FormatShortcut(chord, KeyboardLayoutTable(), ShortcutModifierNames());
}

// The key a press of `physical` gives the shortcut test: on a layout key,
// what its plain character names.
int32_t DeliveredKey(const KeyboardLayout& layout, int32_t physical) {
    // Keys without a scan code do not depend on the layout, and digits keep their own number
    // whatever character the layout prints on them.
    if (ScanCodeOfKey(physical) == 0 || IsDigit(physical)) return physical;
    const auto caps = layout.keys.find(physical);
    return caps == layout.keys.end() ? physical : KeyFromChar(physical, caps->second.plain);
}

// The result points into the layout's own map, so it is good only while that layout stays in
// place. Null means that the key has no scan code or no entry.
const KeyCaps* CapsOf(const KeyboardLayout& layout, int32_t physical) {
    if (ScanCodeOfKey(physical) == 0) return nullptr;
    const auto caps = layout.keys.find(physical);
    return caps == layout.keys.end() ? nullptr : &caps->second;
}

// Modifiers must match exactly, and several commands may share a chord, so this gives a list.
// Primary names come first and the others are marked.
std::vector<std::string> ActionsOn(const KeyBinding& chord) {
    std::vector<std::string> actions;
    for (const auto& [command, binding] : PrimaryKeymap())
        if (ChordMatches(binding, chord.key, chord.ctrl, chord.shift, chord.alt))
            actions.push_back(CommandName(command));
    for (const auto& [command, binding] : SecondaryKeymap())
        if (ChordMatches(binding, chord.key, chord.ctrl, chord.shift, chord.alt))
            actions.push_back(CommandName(command) + " (alternate)");
    return actions;
}

// The caption a key shows for its hover, as it is drawn.
std::string KeyCaption(const KeyboardLayout& layout, int32_t physical) {
    if (CapsOf(layout, physical) != nullptr || IsDigit(physical)) return PhysicalKeyLabel(layout, physical);
    if (physical == kKeyKeypadDecimal) return layout.keypad_decimal.empty() ? "." : layout.keypad_decimal;
    // The painter draws an arrow key as a triangle, so this label reaches only the tooltip.
    if (IsArrowKey(physical)) return KeyLabelOnLayout(layout, physical);
    return KeyCapName(physical, layout.has_alt_gr, ShortcutModifierNames());
}

// Pixel measures for one frame: `u` is the side of a key unit, `g` the margin inside each edge of
// a cap, `r` the corner radius, which also spaces the captions. DrawVisualKeyboard replaces the
// defaults before painting.
struct KeyMetrics {
    ImVec2 origin;
    float u = 22.0f;
    float g = 1.0f;
    float r = 2.0f;
};

// Lives for one frame and holds the state by reference, so the state must outlive it.
class KeyboardPainter {
public:
    KeyboardPainter(VisualKeyboardState& state, const KeyMetrics& m) : state_(state), m_(m) {}

    // The buttons go first because the fill depends on hover and press, and the captions go over
    // the fill. The click is applied last: a toggled modifier colours the keys painted after this
    // one at once and the earlier ones in the next frame.
    void Key(const KeyboardKeyRect& key) {
        const KeyboardLayout& layout = KeyboardLayoutTable();
        const int32_t delivered = DeliveredKey(layout, key.key);
        const ImVec2 a = Corner(key.x, key.y, +1);
        const ImVec2 b = Corner(key.x + key.w, key.y + key.h, -1);
        // The key number separates the buttons, which share the same names on every cap.
        ImGui::PushID(key.key);
        bool hovered = false, held = false, clicked = false;
        if (key.l_shape) {
            // Two buttons cover the L shape and add to the same flags, so either part hovers,
            // presses or clicks the whole key. They meet at the same height, which leaves no dead
            // strip between them.
            Button("##vk_top", a, ImVec2(b.x, m_.origin.y + (key.y + 1.0f) * m_.u - m_.g), hovered, held, clicked);
            Button("##vk_low",
                   ImVec2(m_.origin.x + key.lower_x * m_.u + m_.g, m_.origin.y + (key.y + 1.0f) * m_.u - m_.g), b,
                   hovered, held, clicked);
        } else {
            Button("##vk", a, b, hovered, held, clicked);
        }
        ImGui::PopID();
        // Stored under the physical key, not the delivered one. For the L shape only the upper
        // part is kept, since the full bounds would take in the corner that belongs to the
        // neighbouring key.
        state_.key_rects[key.key] = {a.x, a.y, b.x, key.l_shape ? m_.origin.y + (key.y + 1.0f) * m_.u - m_.g : b.y};
        const KeyBinding chord{delivered, state_.ctrl, state_.shift, state_.alt};
        // A modifier alone, or a key that delivers nothing, cannot carry a chord, so the maps are
        // not searched.
        const std::vector<std::string> actions =
            IsModifierKey(key.key) || delivered == 0 ? std::vector<std::string>{} : ActionsOn(chord);
        Fill(key, a, b, FillColour(key.key, actions.empty(), hovered, held), !actions.empty());
        Captions(layout, key, a, b);
        if (hovered) Tooltip(layout, key.key, chord, actions);
        if (!clicked) return;
        // Left and right share one flag, so a click on either Ctrl lights both.
        if (IsOneOf(key.key, kVkCtrlKeys)) state_.ctrl = !state_.ctrl;
        else if (IsOneOf(key.key, kVkShiftKeys))
            state_.shift = !state_.shift;
        else if (IsOneOf(key.key, kVkAltKeys))
            state_.alt = !state_.alt;
        else if (!IsSuperKey(key.key) && delivered != 0) {
            // The delivered key is kept because bindings are compared with that number; on a
            // layout that moves letters it can differ from the cap that was clicked.
            state_.picked_key = delivered;
            state_.open_assign = true;
        }
    }

private:
    // A sign of +1 moves a top-left corner inward and -1 a bottom-right one. With `u` 40 and `g`
    // 1.6, a one-unit key at x = 2 runs from 81.6 to 118.4 past the origin, and neighbours stand
    // 3.2 apart.
    ImVec2 Corner(float x, float y, float sign) const {
        return ImVec2(m_.origin.x + x * m_.u + sign * m_.g, m_.origin.y + y * m_.u + sign * m_.g);
    }

    // Adds to the flags and does not reset them, so the caller must start them at false.
    static void Button(const char* id, ImVec2 a, ImVec2 b, bool& hovered, bool& held, bool& clicked) {
        ImGui::SetCursorScreenPos(a);
        // ImGui does not accept an invisible button of zero size, hence the minimum of one pixel.
        clicked |= ImGui::InvisibleButton(id, ImVec2(std::max(b.x - a.x, 1.0f), std::max(b.y - a.y, 1.0f)));
        hovered |= ImGui::IsItemHovered();
        held |= ImGui::IsItemActive();
    }

    uint32_t FillColour(int32_t key, bool free, bool hovered, bool held) const {
        const bool ticked = (IsOneOf(key, kVkCtrlKeys) && state_.ctrl) ||
                            (IsOneOf(key, kVkShiftKeys) && state_.shift) || (IsOneOf(key, kVkAltKeys) && state_.alt);
        // A held modifier is tested first; it has no actions and would otherwise get the colour of
        // a free key.
        if (ticked) return ThemeColorWithAlpha(kThemeOrange, 0.55f);
        if (free)
            return ThemeColorWithAlpha(held      ? kThemeHoveredBackground
                                       : hovered ? kThemeFieldHovered
                                                 : kThemeRaisedSurface,
                                       1.0f);
        return ThemeColorWithAlpha(kThemeAccent, held ? 0.75f : hovered ? 0.6f : 0.42f);
    }

    void Fill(const KeyboardKeyRect& key, ImVec2 a, ImVec2 b, uint32_t fill, bool assigned) const {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const uint32_t border = ThemeColorWithAlpha(kThemeBorder, 1.0f);
        const uint32_t ring = ThemeColorWithAlpha(kThemeAccent, 0.9f);
        if (!key.l_shape) {
            draw->AddRectFilled(a, b, fill, m_.r);
            draw->AddRect(a, b, border, m_.r, 0, 1.0f);
            if (assigned) draw->AddRect(a, b, ring, m_.r, 0, 2.0f);
            return;
        }
        // The same height as the split between the two buttons, so the drawn parts match the
        // clickable ones.
        const float split = m_.origin.y + (key.y + 1.0f) * m_.u - m_.g;
        const float lower_left = m_.origin.x + key.lower_x * m_.u + m_.g;
        draw->AddRectFilled(a, ImVec2(b.x, split), fill, m_.r, ImDrawFlags_RoundCornersTop);
        // Starts one pixel higher to overlap the upper part, so no seam shows between them.
        draw->AddRectFilled(ImVec2(lower_left, split - 1.0f), b, fill, m_.r, ImDrawFlags_RoundCornersBottom);
        // The outline runs clockwise from the top-left corner and turns inward at the split; the
        // closed flag joins the last point to the first.
        const ImVec2 contour[6] = {
            a, ImVec2(b.x, a.y), b, ImVec2(lower_left, b.y), ImVec2(lower_left, split), ImVec2(a.x, split)};
        draw->AddPolyline(contour, 6, border, ImDrawFlags_Closed, 1.0f);
        if (assigned) draw->AddPolyline(contour, 6, ring, ImDrawFlags_Closed, 2.0f);
    }

    void Text(float size, ImVec2 at, uint32_t colour, const std::string& text) const {
        // Passing the font and size directly lets captions follow the key size without changing
        // the window's font.
        if (!text.empty()) ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), size, at, colour, text.c_str());
    }

    void Captions(const KeyboardLayout& layout, const KeyboardKeyRect& key, ImVec2 a, ImVec2 b) const {
        const uint32_t text = ThemeColorWithAlpha(kThemeText, 1.0f);
        const float large = 0.4f * m_.u, small = 0.3f * m_.u, r = m_.r;
        // Digits take this branch even without a layout entry; the empty caps then make each later
        // test fall back to the label.
        if (const KeyCaps* caps = CapsOf(layout, key.key); caps != nullptr || IsDigit(key.key)) {
            static const KeyCaps kNone;
            const KeyCaps& c = caps != nullptr ? *caps : kNone;
            const std::string label = PhysicalKeyLabel(layout, key.key);
            // A letter shows one caption: plain "q", shifted "Q" and label "Q" draw just Q. With
            // plain ";", shifted ":" and label ";" the test fails, and both characters are drawn,
            // ":" above ";".
            const bool letter = !c.plain.empty() && label != c.plain && (c.shifted.empty() || c.shifted == label);
            if (letter || (c.shifted.empty() && !IsDigit(key.key))) {
                Text(large, ImVec2(a.x + r, a.y + 0.6f * r), text, letter ? label : c.plain);
            } else {
                // A digit without an entry gets its label for both, and the comparison below then
                // draws it only once.
                const std::string upper = !c.shifted.empty() ? c.shifted : label;
                const std::string lower = !c.plain.empty() ? c.plain : label;
                Text(small * 1.15f, ImVec2(a.x + r, a.y + 0.4f * r), text, upper);
                if (lower != upper) Text(small * 1.15f, ImVec2(a.x + r, a.y + 0.48f * (b.y - a.y)), text, lower);
            }
            if (!c.alt_gr.empty()) {
                // The width is needed to set this caption against the right edge; the huge limit
                // keeps the text from wrapping.
                const float w = ImGui::GetFont()->CalcTextSizeA(small, 1e9f, 0.0f, c.alt_gr.c_str()).x;
                Text(small, ImVec2(b.x - r - w, b.y - 0.5f * r - small), ThemeColorWithAlpha(kThemeDimText, 1.0f),
                     c.alt_gr);
            }
            return;
        }
        if (IsArrowKey(key.key)) {
            Arrow(key.key, ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), 0.36f * m_.u, text);
            return;
        }
        const std::string name = KeyCaption(layout, key.key);
        // The length is counted in bytes, so a short name outside ASCII can also start at the
        // small size.
        float size = name.size() > 2 ? small : 0.36f * m_.u;
        // The size drops a pixel at a time until the name fits. The loop stops once it is 6 or
        // less, so a very long name may still run past the cap.
        const float room = (b.x - a.x) - 1.5f * r;
        while (size > 6.0f && ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, name.c_str()).x > room) size -= 1.0f;
        Text(size, ImVec2(a.x + 0.8f * r, a.y + 0.6f * r), text, name);
    }

    // The points of each triangle go clockwise on screen, the winding ImGui expects for smooth
    // edges on filled shapes. Down is the default case, so callers must pass arrow keys only.
    static void Arrow(int32_t key, ImVec2 c, float size, uint32_t colour) {
        const float h = size * 0.5f;
        ImVec2 p[3];
        switch (key) {
            case kVkArrowLeft:
                p[0] = {c.x - h, c.y};
                p[1] = {c.x + h, c.y - h};
                p[2] = {c.x + h, c.y + h};
                break;
            case kVkArrowRight:
                p[0] = {c.x + h, c.y};
                p[1] = {c.x - h, c.y + h};
                p[2] = {c.x - h, c.y - h};
                break;
            case kVkArrowUp:
                p[0] = {c.x, c.y - h};
                p[1] = {c.x + h, c.y + h};
                p[2] = {c.x - h, c.y + h};
                break;
            default:
                p[0] = {c.x, c.y + h};
                p[1] = {c.x - h, c.y - h};
                p[2] = {c.x + h, c.y - h};
                break;
        }
        ImGui::GetWindowDrawList()->AddTriangleFilled(p[0], p[1], p[2], colour);
    }

    void Tooltip(const KeyboardLayout& layout, int32_t physical, const KeyBinding& chord,
                 const std::vector<std::string>& actions) const {
        std::string text = KeyCaption(layout, physical);
        // Some keys have an empty caption on the cap; the tooltip then names them in words.
        if (text.empty()) text = NamedKeyName(physical);
        if (const KeyCaps* caps = CapsOf(layout, physical); caps != nullptr && caps->dead_plain)
            text += "  (a dead key: an accent for the next letter)";
        // Must come before the modifier test, because IsModifierKey is true for the Super keys as
        // well.
        if (IsSuperKey(physical)) {
            text += "\nA chord cannot hold this key: the system keeps its combinations.";
        } else if (IsModifierKey(physical)) {
            text += "\nA modifier: click it to hold it for the chords the keyboard shows.";
        } else {
            text += "\n" + VkChordText(chord) + (actions.empty() ? " is free" : " does:");
            for (const std::string& action : actions) text += "\n  " + action;
            // The chord carries the modifiers held now, so the actions listed just above are not
            // repeated here.
            const auto others = BindingsOnKeyWithOtherModifiers(PrimaryKeymap(), SecondaryKeymap(), chord);
            if (!others.empty()) text += "\nWith other modifiers:";
            for (const KeyOnBinding& entry : others)
                text += "\n  " + VkChordText(entry.chord) + ": " + CommandName(entry.command) +
                        (entry.secondary ? " (alternate)" : "");
        }
        // The text goes through "%s" because a key or action name may contain a percent sign.
        ImGui::SetTooltip("%s", text.c_str());
    }

    VisualKeyboardState& state_;
    KeyMetrics m_;
};

// Reads the rectangle of the last item, so it must be called right after the control it names.
void NoteControl(VisualKeyboardState& state, const char* name) {
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    state.controls[name] = {a.x, a.y, b.x, b.y};
}

void ModifierAndRowBoxes(VisualKeyboardState& state, int32_t& row_setting, int32_t pending_key, float s,
                         VisualKeyboardRequests& requests) {
    const ModifierNames& names = ShortcutModifierNames();
    ImGui::Checkbox((names.ctrl + "##vk_ctrl").c_str(), &state.ctrl);
    NoteControl(state, "ctrl");
    ImGui::SameLine();
    ImGui::Checkbox((names.shift + "##vk_shift").c_str(), &state.shift);
    NoteControl(state, "shift");
    ImGui::SameLine();
    ImGui::Checkbox((names.alt + "##vk_alt").c_str(), &state.alt);
    NoteControl(state, "alt");
    ImGui::SameLine(0.0f, std::round(24.0f * s));
    // What the row would do without a stored choice. It is compared with the new tick to decide
    // whether the setting can go back to auto.
    const bool automatic = F13F24RowVisible(kF13F24RowAuto, pending_key, PrimaryKeymap(), SecondaryKeymap());
    bool shown = F13F24RowVisible(row_setting, pending_key, PrimaryKeymap(), SecondaryKeymap());
    // The label is split because a hex escape takes in all hex digits that follow, and the F of
    // F24 is one.
    if (ImGui::Checkbox("Show F13\xE2\x80\x93"
                        "F24",
                        &shown)) {
        row_setting = F13F24RowSettingFor(shown, automatic);
        requests.row_setting_changed = true;
    }
    NoteControl(state, "top_row");
    // Still refers to the checkbox, as NoteControl submits no item of its own.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "The row of ExpressKeys, Stream Decks and macro pads. It shows by itself when a chord is on "
            "one of its keys; tick or clear the box to choose.");
}

// Draws the box while it is open and writes the answer into the requests. The caller must pass
// them with `unbind` false and `assign_command` negative, or the box would close at once as if
// answered.
void AssignPopup(VisualKeyboardState& state, float s, VisualKeyboardRequests& requests) {
    // Owed until answered: a box that takes its place gives it back.
    OpenBoxWhileWaiting("Assign a Key###VK_Assign_Popup", state.open_assign);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Centred only when it appears, so the user can move the box afterwards.
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x * 0.5f, viewport->WorkPos.y + viewport->WorkSize.y * 0.5f),
        ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // The text from ### on forms the id and must match the call that opens the box. EndPopup may
    // be called only when this returns true.
    if (!ImGui::BeginPopupModal("Assign a Key###VK_Assign_Popup", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    state.assign_shown = true;
    const KeyBinding chord{state.picked_key, state.ctrl, state.shift, state.alt};
    ImGui::Text("Assign Action to: %s", VkChordText(chord).c_str());
    ImGui::Separator();
    ImGui::BeginChild("ActionList", ImVec2(std::round(420 * s), std::round(300 * s)), true);
    const ImU32 dim = ThemeColorWithAlpha(kThemeDimText, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, dim);
    ImGui::TextUnformatted("--- Unbound Actions ---");
    ImGui::PopStyleColor();
    for (int32_t command = 0; command <= kLastCommandId; ++command) {
        // Only the primary map counts, so a command that has just an alternate chord is listed as
        // unbound.
        if (BindingOf(PrimaryKeymap(), command).key != 0) continue;
        // The command number keeps the ids apart when two commands have the same name.
        if (ImGui::Selectable((CommandName(command) + "##vk_free" + std::to_string(command)).c_str()))
            requests.assign_command = command;
    }
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, dim);
    ImGui::TextUnformatted("--- Bound Actions (Reassign) ---");
    ImGui::PopStyleColor();
    for (int32_t command = 0; command <= kLastCommandId; ++command) {
        // The reverse of the test above, so each command appears in exactly one of the two lists.
        if (BindingOf(PrimaryKeymap(), command).key == 0) continue;
        const std::string line = CommandName(command) + " (was " + ShortcutLabelForCommand(command) + ")##vk_bound" +
                                 std::to_string(command);
        if (ImGui::Selectable(line.c_str())) requests.assign_command = command;
    }
    ImGui::EndChild();
    const ImVec2 button(std::round(120 * s), 0.0f);
    const bool cancel = ImGui::Button("Cancel##vk_assign", button);
    NoteControl(state, "assign_cancel");
    ImGui::SameLine();
    if (ImGui::Button("Unbind Key", button)) requests.unbind = true;
    NoteControl(state, "assign_unbind");
    if (cancel || requests.unbind || requests.assign_command >= 0) {
        // Cleared only by an answer; closing the popup alone would leave the box still marked as
        // wanted.
        state.open_assign = false;
        ImGui::CloseCurrentPopup();
    }
    // Written in each frame the box is shown, so a filled chord is not a request by itself;
    // `unbind` or `assign_command` tells whether something was chosen.
    requests.chord = chord;
    ImGui::EndPopup();
}

}  // namespace

void DrawVisualKeyboard(VisualKeyboardState& state, int32_t& row_setting, int32_t pending_key, float ui_scale,
                        VisualKeyboardRequests& requests) {
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    // Rebuilt in each frame, so the keys of a hidden row leave no old rectangles behind.
    state.key_rects.clear();
    state.controls.clear();
    state.assign_shown = false;
    state.drawn = true;
    ImGui::BeginChild("VK_Scroll", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::TextWrapped(
        "Your keyboard, as your layout prints it. Tick the modifiers (or click a modifier key), then "
        "click a key to give it an action. A key in color already does something with those "
        "modifiers: hover it to see what.");
    ModifierAndRowBoxes(state, row_setting, pending_key, s, requests);
    ImGui::Separator();
    KeyMetrics m;
    // The keyboard fills the width within limits. At scale 1, 900 pixels give 900 / 22.5 = 40 per
    // unit; 450 would give 20, which is raised to 22, and the 495 pixels needed then scroll
    // sideways.
    m.u = std::clamp(ImGui::GetContentRegionAvail().x / kKeyboardGeometryWidth, 22.0f * s, 46.0f * s);
    // Half the gap between two caps, at least half a pixel: 40 per unit gives 1.6.
    m.g = std::max(0.08f * m.u, 1.0f) * 0.5f;
    m.r = 0.12f * m.u;
    // A screen position that moves with scrolling, so it has to be read again in each frame.
    m.origin = ImGui::GetCursorScreenPos();
    state.unit = m.u;
    state.iso = IsIsoLayout(KeyboardLayoutTable());
    // Worked out after the boxes, so a tick made in this frame already counts. Geometry, height
    // and hint all use this one answer.
    state.top_row = F13F24RowVisible(row_setting, pending_key, PrimaryKeymap(), SecondaryKeymap());
    KeyboardPainter painter(state, m);
    for (const KeyboardKeyRect& key : BuildKeyboardGeometry(state.iso, state.top_row)) painter.Key(key);
    // The keys were placed by absolute position, so the cursor is set below them by hand. The thin
    // item gives the window the keyboard's full width to scroll over.
    ImGui::SetCursorScreenPos(ImVec2(m.origin.x, m.origin.y + KeyboardGeometryHeight(state.top_row) * m.u));
    ImGui::Dummy(ImVec2(kKeyboardGeometryWidth * m.u, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorWithAlpha(kThemeDimText, 1.0f));
    ImGui::TextWrapped("%s",
                       state.top_row
                           ? "F13 to F24 (top row) are on few keyboards; a chord on them is recorded like any other."
                           : "F13 to F24 are hidden: they show when a chord is on one of them, or with the box above.");
    ImGui::PopStyleColor();
    // Comes after the keys so that a click made in this frame can open the box at once.
    AssignPopup(state, s, requests);
    ImGui::EndChild();
}
