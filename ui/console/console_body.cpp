// The console window's body, drawn with the interface library from the model
// of foundation/console_window_model.h: level pills, the filter field, Copy
// and Clear, the list of lines (time, tag and text columns), the Follow
// badge, the confirmation row and the command line.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/console_window_model.h"
#include "ui/named_key_state.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/field_popups.h"

namespace {

// The key map's code of the letter C (named keys run A = 546 to Z).
constexpr int32_t kNamedKeyC = 546 + ('C' - 'A');

float R(float x, float s) { return ScaledPixels(x, s); }

float SmallSize() { return 0.6875f * ImGui::GetFontSize(); }

// Measures at an explicit size, because the pills, the badge and the rows draw their text smaller
// than the current font size, which ImGui::CalcTextSize would use.
float TextWidthAt(float size, const std::string& text) {
    return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
}

// Reads the last submitted item, so it has to be called before another item is added. Draw list
// calls in between do no harm, since they submit no item.
ConsoleRect LastConsoleRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y};
}

ConsoleModifiers HeldModifiers() {
    const ImGuiIO& io = ImGui::GetIO();
    return {io.KeyCtrl, io.KeyShift, io.KeyAlt, io.KeySuper};
}

// One group's pill: its label and count, lit while the group is shown.
bool DrawLevelPill(const std::string& label, bool show, uint64_t count, float s) {
    const std::string number = std::to_string(count);
    const float size = SmallSize();
    // The same formula and text size that DrawTopBar uses to test whether the pill fits on the
    // line; if the two differ, pills wrap too early or run past the edge.
    const float width = LevelPillWidth(TextWidthAt(size, label), TextWidthAt(size, number), s);
    const float height = R(28, s);
    // The count stays out of the id, so a pill keeps its identity between mouse down and mouse up
    // even when new lines arrive and its number changes.
    const bool clicked = ImGui::InvisibleButton(("##pill_" + label).c_str(), ImVec2(width, height));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float rounding = height * 0.5f;
    // At least one pixel: a scale of 0.4 would round to 0 and leave the pill without an outline.
    const float border = std::max(1.0f, std::round(s));
    if (show) {
        draw->AddRectFilled(min, max, ThemeColorWithAlpha(console_colour::kAccent, 0.14f), rounding);
        draw->AddRect(min, max, ThemeColorU32(console_colour::kAccent), rounding, 0, border);
    } else {
        if (ImGui::IsItemHovered())
            draw->AddRectFilled(min, max, ThemeColorU32(console_colour::kHoveredBackground), rounding);
        draw->AddRect(min, max, ThemeColorU32(console_colour::kBorder), rounding, 0, border);
    }
    const int text_slot = show ? console_colour::kText : console_colour::kDimText;
    const float y = min.y + (height - size) * 0.5f;
    const float label_x = min.x + R(8, s);
    draw->AddText(ImGui::GetFont(), size, ImVec2(label_x, y), ThemeColorU32(text_slot), label.c_str());
    draw->AddText(ImGui::GetFont(), size, ImVec2(label_x + TextWidthAt(size, label) + R(5, s), y),
                  ThemeColorWithAlpha(text_slot, 0.7f), number.c_str());
    return clicked;
}

// Draws the badge centred in the free width and returns whether it was clicked. The badge has to
// remain the last item, because DrawConsoleBody places the next row from its rectangle.
bool DrawFollowBadge(uint64_t new_lines, float s) {
    const std::string label = FollowLabel(new_lines);
    const float size = SmallSize();
    const ImVec2 badge(std::round(2.0f * R(10, s) + TextWidthAt(size, label)), R(24, s));
    const float avail = ImGui::GetContentRegionAvail().x;
    // In a window narrower than the badge the offset is held at 0, so the badge starts at the left
    // edge instead of before it.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (avail - badge.x) * 0.5f));
    // Only the part from "###" on makes the id, so a label that changes with the number of new
    // lines does not break a click in progress.
    const bool clicked = ImGui::InvisibleButton((label + "###follow").c_str(), badge);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, ThemeColorU32(console_colour::kAccentFill), badge.y * 0.5f);
    draw->AddText(ImGui::GetFont(), size,
                  ImVec2(min.x + (badge.x - TextWidthAt(size, label)) * 0.5f, min.y + (badge.y - size) * 0.5f),
                  ThemeColorU32(console_colour::kTextOnAccent), label.c_str());
    return clicked;
}

// Places the next item on the current line when `width` still fits there.
void SameLineIfFits(float width) {
    // The right edge in screen coordinates, to match the cursor position below. With an edge at
    // 600 and the cursor at 520 after SameLine, an item 100 wide would end at 620 and goes to a
    // new line.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    if (ImGui::GetCursorScreenPos().x + width > right) ImGui::NewLine();
}

// The width ImGui::Button will take: the visible label, without any part after "##", plus the
// frame padding on both sides.
float ButtonWidth(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// Belongs directly after the button it explains, as the hover test looks at the last item. The end
// pointer is passed because a string_view need not end in a zero byte.
void ButtonTooltip(std::string_view text) {
    if (!ImGui::IsItemHovered() || !BeginTooltipInMainViewport()) return;
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

// Lays out the pills, filter field and buttons in one row that wraps where the window is too
// narrow. Clicks are only noted in `out`; the filter text is the one thing written back to `state`
// here.
void DrawTopBar(const ConsoleBodyModel& model, ConsoleWindowState& state, ConsoleBodyOutput& out) {
    const float s = model.ui_scale;
    // ImGui adds the item spacing after the dummy, so it is taken off first: for a gap of 10 with
    // a spacing of 4 the dummy is 6 high.
    ImGui::Dummy(ImVec2(0.0f, R(10, s) - ImGui::GetStyle().ItemSpacing.y));
    for (std::size_t group = 0; group < kConsoleGroupCount; ++group) {
        const std::string label(ConsoleGroupName(group));
        if (group > 0) {
            const std::string number = std::to_string(model.counts[group]);
            SameLineIfFits(LevelPillWidth(TextWidthAt(SmallSize(), label), TextWidthAt(SmallSize(), number), s));
        }
        if (DrawLevelPill(label, model.show[group], model.counts[group], s)) out.group_toggled[group] = true;
        out.pill_rects[group] = LastConsoleRect();
    }
    const float font = ImGui::GetFontSize();
    // Gives the field and the buttons the height of the pills: a height of 28 and a 16 pixel font
    // give a padding of 6 above and below. A font taller than the pill gets 0, not a negative
    // padding.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, std::floor((R(28, s) - font) / 2.0f))));
    SameLineIfFits(10.0f * font);
    char filter[kConsoleFilterBytes] = {};
    // The array starts as zeros and at most its size less one is copied, so a longer filter is cut
    // and still ends in a zero byte.
    std::strncpy(filter, state.filter_buffer.c_str(), sizeof filter - 1);
    ImGui::SetNextItemWidth(std::round(10.0f * font));
    if (ImGui::InputTextWithHint("##filter", "Filter", filter, sizeof filter)) out.filter_edited = true;
    if (ClearFieldOnEscape(filter)) out.filter_edited = true;
    // The clear dot lies inside the field's rectangle; without this the field would keep the hover
    // and the click for itself.
    ImGui::SetItemAllowOverlap();
    out.filter_rect = LastConsoleRect();
    if (DrawColorDotItem("##filter_clear", filter, s, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()))
        out.filter_edited = true;
    // Copied back once, after typing, Escape and the clear dot have all had their turn at the
    // buffer.
    state.filter_buffer = filter;
    SameLineIfFits(ButtonWidth("Copy"));
    if (ImGui::Button("Copy")) out.copy_clicked = true;
    ButtonTooltip(kConsoleCopyTooltip);
    SameLineIfFits(ButtonWidth("Clear"));
    if (ImGui::Button("Clear")) out.clear_clicked = true;
    ButtonTooltip(kConsoleClearTooltip);
    ImGui::PopStyleVar();
    ImGui::Dummy(ImVec2(0.0f, R(10, s) - ImGui::GetStyle().ItemSpacing.y));
}

// Submits one selectable as wide as the whole row and paints the three columns over it, so a click
// anywhere on the row counts. `previous` is the row shown above, or null for the first row.
void DrawRow(const ConsoleLine& line, const ConsoleLine* previous, bool selected, float row_height, float s,
             ConsoleBodyOutput& out) {
    const ConsoleRowLook look = ComputeRowLook(line, previous);
    const float size = 0.75f * ImGui::GetFontSize();
    // Left edge of the text column: 12 + 70 + 10 + 60 + 10 = 162 before scaling. The time starts
    // at 12 and the tag at 92; the draw calls below repeat these sums and have to change with this
    // one.
    const float text_x = R(12, s) + R(70, s) + R(10, s) + R(60, s) + R(10, s);
    // A row is at least as wide as the list, and wider when its text needs it, which is what gives
    // the list something to scroll sideways.
    const float width = std::max(ImGui::GetContentRegionAvail().x, text_x + TextWidthAt(size, line.text) + R(12, s));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // The rows share the label "##line", so the line's own id tells them apart, and a line keeps
    // its identity when filtering or new lines move it.
    ImGui::PushID(static_cast<int>(line.id));
    if (ImGui::Selectable("##line", selected, 0, ImVec2(width, row_height)))
        out.row_clicked = std::make_pair(line.id, ImGui::GetIO().KeyShift);
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float x0 = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMin().x - ImGui::GetScrollX();
    const float y = top.y + R(3, s);
    ImFont* font = ImGui::GetFont();
    if (!look.time_text.empty())
        draw->AddText(font, size, ImVec2(x0 + R(12, s), y), ThemeColorU32(console_colour::kDimText),
                      look.time_text.c_str());
    if (!look.level_tag.empty())
        draw->AddText(font, size, ImVec2(x0 + R(12, s) + R(70, s) + R(10, s), y), ThemeColorU32(look.tag_colour),
                      look.level_tag.c_str());
    draw->AddText(font, size, ImVec2(x0 + text_x, y), ThemeColorU32(look.text_colour), line.text.c_str());
}

void DrawRows(const ConsoleView& view, const ConsoleBodyModel& model, ConsoleBodyOutput& out) {
    const float s = model.ui_scale;
    const float row_height =
        ImGui::GetFont()->CalcTextSizeA(0.75f * ImGui::GetFontSize(), FLT_MAX, 0.0f, "Ag").y + 2.0f * R(3, s);
    const auto& lines = view.Lines();
    // The clipper places rows by multiplying row_height, so no spacing may come between them;
    // otherwise the rows would drift from the positions it works out.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    ImGui::Dummy(ImVec2(0.0f, R(6, s)));
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(model.rows.size()), row_height);
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            // model.rows holds indices into view.Lines(), so the lines may not change between
            // building the model and this loop.
            const ConsoleLine& line = lines[model.rows[k]];
            const ConsoleLine* previous = k > 0 ? &lines[model.rows[k - 1]] : nullptr;
            // A first id of 0 means no selection. Both ends are included, so 20 to 24 marks five
            // ids.
            const bool selected =
                model.selection_first != 0 && line.id >= model.selection_first && line.id <= model.selection_last;
            DrawRow(line, previous, selected, row_height, s, out);
        }
    }
    ImGui::Dummy(ImVec2(0.0f, R(6, s)));
    ImGui::PopStyleVar();
    // A list that follows is put back at its end every frame, unless the user
    // scrolled it up in this frame: then it stays, and stops following.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID kept = ImGui::GetID("##kept_scroll");
    // -1 stands for no earlier frame, which cannot count as a scroll by the user. After that, half
    // a pixel is tolerated: from 400, a position of 399.8 still follows while 380 counts as
    // scrolled up.
    const float before = storage->GetFloat(kept, -1.0f);
    const bool user_scrolled = before >= 0.0f && ImGui::GetScrollY() < before - 0.5f;
    const bool to_end = model.keep_at_end && (!model.follows || !user_scrolled);
    if (to_end) ImGui::SetScrollHereY(1.0f);
    // ImGui applies the requested scroll in the next frame, so the end position is reported here
    // instead of the current one.
    out.scroll = {to_end ? ImGui::GetScrollMaxY() : ImGui::GetScrollY(), ImGui::GetScrollMaxY(), row_height};
    storage->SetFloat(kept, ImGui::GetScrollY());
    // The focus test is for the list's child window, so a C typed into the command field, which
    // lies outside it, is not picked up. The modifiers go along for the code that applies the
    // output.
    if (ImGui::IsWindowFocused() && IsNamedKeyPressed(kNamedKeyC, false)) out.c_key_in_list = HeldModifiers();
}

// The command field's Tab, Up and Down.
struct FieldKeyContext {
    ConsoleView* view = nullptr;
    ConsoleHistory* history = nullptr;
    bool scroll = false;
};

int ConsoleInputCallback(ImGuiInputTextCallbackData* data) {
    auto* context = static_cast<FieldKeyContext*>(data->UserData);
    // Only the completion and history callbacks are requested, so whatever is not history is Tab.
    ConsoleFieldKey key = ConsoleFieldKey::Tab;
    if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory)
        key = data->EventKey == ImGuiKey_UpArrow ? ConsoleFieldKey::Up : ConsoleFieldKey::Down;
    const ConsoleFieldKeyOutcome outcome =
        ApplyConsoleFieldKey(key, std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)),
                             *context->history, ConsoleCompletionNames(), *context->view);
    if (outcome.new_text) {
        // The text is replaced through ImGui's own calls, which keep its length, cursor and
        // changed mark in step with the buffer; the cursor ends up after the new text.
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, outcome.new_text->c_str());
    }
    // Kept once set, so a later callback in the same frame cannot cancel the request.
    context->scroll = context->scroll || outcome.scroll_to_newest;
    return 0;
}

void DrawCommandLine(ConsoleView& view, const ConsoleBodyModel& model, ConsoleWindowState& state,
                     const ConsoleHooks& hooks, ConsoleBodyOutput& out) {
    const float s = model.ui_scale;
    const float font = ImGui::GetFontSize();
    ImGui::Dummy(ImVec2(0.0f, R(10, s) - ImGui::GetStyle().ItemSpacing.y));
    const float pad_y = std::max(0.0f, std::floor((R(30, s) - font) / 2.0f));
    const ImVec2 prompt = ImGui::GetCursorPos();
    // Lowers the prompt by the field's inner padding so both texts share a line. The cursor goes
    // back to prompt.y afterwards, or the field would be drawn lower too.
    ImGui::SetCursorPosY(prompt.y + pad_y);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(console_colour::kAccent));
    ImGui::TextUnformatted(">");
    ImGui::PopStyleColor();
    ImGui::SameLine();
    ImGui::SetCursorPosY(prompt.y);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, pad_y));
    std::vector<char> input(kConsoleInputBytes, '\0');
    std::strncpy(input.data(), state.input.c_str(), input.size() - 1);
    // Focus goes to the next item submitted, so nothing focusable may come between this and the
    // input field.
    if (model.focus_input) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Lives on the stack, which is enough because ImGui runs the callback inside the
    // InputTextWithHint call.
    FieldKeyContext context{&view, &TheConsoleHistory(), false};
    const std::string hint(ConsoleInputHint(true));
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                      ImGuiInputTextFlags_CallbackHistory;
    if (ImGui::InputTextWithHint("##input", hint.c_str(), input.data(), input.size(), flags, ConsoleInputCallback,
                                 &context))
        out.input_entered = true;
    const bool typing = ImGui::IsItemActive();
    ImGui::PopStyleVar();
    state.input = input.data();
    if (context.scroll) state.scroll_to_newest = true;
    const KeyBinding& toggle = hooks.toggle_binding;
    // Commands do not fire while a text field has the keyboard, so the console's toggle key is
    // noted here, with its modifiers, for the caller to act on.
    if (typing && toggle.key > 0 && IsNamedKeyPressed(toggle.key, false)) out.toggle_key_in_field = HeldModifiers();
}

}  // namespace

// Draws from top to bottom and collects the user's actions in the returned value; acting on them
// is left to the caller.
ConsoleBodyOutput DrawConsoleBody(ConsoleView& view, const ConsoleBodyModel& model, ConsoleWindowState& state,
                                  const ConsoleHooks& hooks) {
    ConsoleBodyOutput out;
    const float s = model.ui_scale;
    DrawTopBar(model, state, out);
    // The list is drawn before the rows below it, so their height is added up in advance. The
    // conditions match those further down: a new row needs its share here, or the command line is
    // pushed out of the window.
    float reserve = 2.0f * R(10, s) + R(30, s) + ImGui::GetStyle().ItemSpacing.y;
    if (!model.follows) reserve += R(24, s) + 2.0f * R(4, s);
    if (model.confirmation_pending) reserve += ImGui::GetFrameHeightWithSpacing();
    if (ImGui::BeginChild("##log", ImVec2(0.0f, -reserve), true, ImGuiWindowFlags_HorizontalScrollbar))
        DrawRows(view, model, out);
    // Called even when BeginChild returned false, as ImGui requires.
    ImGui::EndChild();
    if (!model.follows) {
        ImGui::Dummy(ImVec2(0.0f, R(4, s) - ImGui::GetStyle().ItemSpacing.y));
        if (DrawFollowBadge(model.new_lines, s)) out.follow_clicked = true;
        // The badge's row ends r(4) below it, without the item spacing.
        const float row_left = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMin().x;
        ImGui::SetCursorScreenPos(ImVec2(row_left, ImGui::GetItemRectMax().y + R(4, s)));
    }
    if (model.confirmation_pending) {
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(console_colour::kOrange));
        ImGui::TextUnformatted(ConfirmationQuestion(model.confirmation_cmd).c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine();
        if (ImGui::Button("Send")) out.confirmation_answer = true;
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) out.confirmation_answer = false;
    }
    DrawCommandLine(view, model, state, hooks, out);
    return out;
}
