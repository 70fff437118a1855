/*
 * Draws the tab where a recipe is chosen, edited and run: a bar of controls on top, then columns
 * for the source clips, the starting picture and the outputs. DrawRecipeTab first works out the
 * texts and whether the recipe may run, and the pieces then draw from these, so a click in a
 * column reaches the total and the run button in the next frame. Edits go straight into the
 * caller's RecipeEditor, while loading, saving, duplicating and running go through callbacks that
 * may be unset. Save, duplicate and run leave their result in the editor's status, which the bar
 * shows. The returned layout holds the boxes and texts as drawn.
 */
#include "export/dialogs/recipe_tab.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <imgui.h>

#include "export/dialogs/export_grid_rules.h"
#include "export/burnin/watermark_segments.h"
#include "export/export_preset_groups.h"
#include "export/output_names.h"
#include "foundation/text.h"
#include "ui/interface_helpers.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/text_width_fit.h"

namespace {

// Popup names count within the window and ID stack they are used in, so opening and drawing a
// popup both happen at the bar's level, outside any PushID.
constexpr const char* kSavePopup = "##tab_save_recipe";
constexpr const char* kRecipientPopup = "##tab_recipient";

// One frame's drawing context: the scale and the layout being filled.
struct RecipeFrame {
    // References to the caller's objects and to the layout being built, so a frame is good for one
    // DrawRecipeTab call and must not be kept.
    const RecipeTabModel& model;
    RecipeEditor& editor;
    const RecipeTabActions& actions;
    RecipeTabLayout& layout;
    float s = 1.0f;
    int32_t clips = 0;
    float total_left = 0;     // where the total line starts, left of the run button
    float layout_cursor = 0;  // the right edge of the bar's last button
    // Turns design units into whole pixels, so edges stay sharp: 30 units at a scale of 1.25 are
    // 37.5 and become 38.
    float Px(float units) const { return std::round(units * s); }
};

// Reads the box of the last item submitted, so it must come before another widget is drawn. Shapes
// added to a draw list do not count as items.
ControlRect ItemBox() {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    return {{lo.x, lo.y, hi.x, hi.y}, true};
}

ControlRect BoxOf(ImVec2 lo, ImVec2 hi) { return {{lo.x, lo.y, hi.x, hi.y}, true}; }

// A text cut with "..." to `width` at the current font size.
void DrawCutLine(ImDrawList* draw, ImVec2 at, uint32_t colour, const std::string& text, float width) {
    // The clip rectangle holds back what might still pass the width after the cut. A negative
    // width counts as 0, which keeps the rectangle from turning inside out.
    const ImVec4 clip(at.x, at.y - 2, at.x + std::max(width, 0.0f), at.y + ImGui::GetFontSize() + 2);
    const std::string shown = FitTextWithEllipsis(text, width, "...");
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, colour, shown.c_str(), nullptr, 0.0f, &clip);
}

// Sets text and kind together, so the bar cannot show a new message in the colour of the old one.
// The status stays until the next action replaces it.
void SetStatus(RecipeEditor& editor, std::string text, bool error) {
    editor.status = std::move(text);
    editor.status_is_error = error;
}

void DrawRecipeCombo(RecipeFrame& f) {
    RecipeEditor& editor = f.editor;
    PushFontScaled(nullptr, 0.8f);
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(8));
    ImGui::TextUnformatted("Recipe");
    ImGui::PopStyleColor();
    PopFontScaled();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(f.Px(220));
    // An unnamed recipe reads "New Recipe", and unsaved edits add a star, as in "New Recipe *".
    const std::string preview =
        (editor.recipe.name.empty() ? std::string("New Recipe") : editor.recipe.name) + (editor.dirty ? " *" : "");
    if (ImGui::BeginCombo("##tab_recipe", preview.c_str())) {
        const std::vector<std::string>& names = f.model.recipe_names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The index is the ID, so two recipes of the same name remain separate entries.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(names[i].c_str(), static_cast<int32_t>(i) == editor.selected) && f.actions.select)
                f.actions.select(static_cast<int32_t>(i));
            ImGui::PopID();
        }
        if (!names.empty()) ImGui::Separator();
        if (ImGui::Selectable("New Recipe##tab_new_recipe") && f.actions.new_recipe) f.actions.new_recipe();
        ImGui::EndCombo();
    }
    f.layout.recipe_list = ItemBox();
}

// Runs in each frame and draws something only while the popup is open. The Save Recipe button
// fills save_name before opening it, so the field starts from the recipe's present name.
void DrawSavePopup(RecipeFrame& f) {
    RecipeEditor& editor = f.editor;
    f.layout.save_popup_open = ImGui::IsPopupOpen(kSavePopup);
    if (!ImGui::BeginPopup(kSavePopup)) return;
    ImGui::TextUnformatted("Save This Recipe");
    // Focus is asked for on the first frame alone; repeated, it would pull the keyboard back to
    // the field each time the user moved on.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(f.Px(260));
    const bool entered = ImGui::InputTextWithHint("##tab_recipe_name", "Recipe name", editor.save_name.data(),
                                                  editor.save_name.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    f.layout.save_field = ItemBox();
    // Trimmed before the test, so a name of nothing but spaces counts as empty.
    const std::string name = TrimSpaces(editor.save_name.data());
    ImGui::BeginDisabled(name.empty());
    const bool save = ImGui::Button("Save##tab_recipe_save");
    ImGui::EndDisabled();
    f.layout.save_ok = ItemBox();
    ImGui::SameLine();
    if (ImGui::Button("Cancel##tab_recipe_cancel")) ImGui::CloseCurrentPopup();
    // Enter does not pass through the greyed button, so the empty name has to be refused here as
    // well.
    if ((save || entered) && !name.empty()) {
        std::string error;
        if (f.actions.save && f.actions.save(name, error)) SetStatus(editor, "Recipe saved: " + name, false);
        else
            SetStatus(editor, "Cannot save the recipe: " + error, true);
        // Closes after a failure too; the reason is then read in the bar's status.
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Calls the run hook and turns its answer into the status: 1 gives "1 export queued", 3 gives "3
// exports queued". The layout's queued count is set on success alone, and an unset hook is
// reported as a failure with no reason after the colon.
void RunRecipe(RecipeFrame& f, const std::string& recipient) {
    int32_t queued = 0;
    std::string error;
    if (f.actions.run && f.actions.run(recipient, queued, error)) {
        f.layout.queued = queued;
        SetStatus(f.editor, std::to_string(queued) + (queued == 1 ? " export queued" : " exports queued"), false);
    } else {
        SetStatus(f.editor, "Cannot start: " + error, true);
    }
}

// Clears the whole buffer rather than its first character, so no tail of a longer name stays
// behind.
void WipeRecipient(RecipeEditor& editor) { editor.recipient.fill('\0'); }

// Asks for the recipient and then runs the recipe with that name. A click outside closes the popup
// without passing through its buttons, which is why the wipe is also done on the path where
// BeginPopup returns false.
void DrawRecipientPopup(RecipeFrame& f) {
    RecipeEditor& editor = f.editor;
    if (!ImGui::BeginPopup(kRecipientPopup)) {
        // The name never outlives its popup.
        if (editor.recipient[0] != '\0') WipeRecipient(editor);
        return;
    }
    f.layout.recipient_popup_open = true;
    ImGui::TextUnformatted("Who receives this export?");
    PushFontScaled(nullptr, 0.85f);
    ImGui::TextDisabled("The name goes into the watermark and the file names that ask for it. It is not saved.");
    PopFontScaled();
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(f.Px(320));
    const bool entered = ImGui::InputTextWithHint("##tab_recipient_name", "Recipient", editor.recipient.data(),
                                                  editor.recipient.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    f.layout.recipient_field = ItemBox();
    // A copy, because the buffer is wiped before the run and the name is still needed there.
    const std::string typed = editor.recipient.data();
    f.layout.entered = !typed.empty();
    // The name may end up in file names, so it must leave something after SanitizeFileName. The
    // layout's entered flag tells only that something was typed, usable or not.
    const bool usable = !SanitizeFileName(typed).empty();
    ImGui::BeginDisabled(!usable);
    const bool go = ImGui::Button((f.layout.run_label + "##tab_recipient_go").c_str());
    ImGui::EndDisabled();
    f.layout.recipient_ok = ItemBox();
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel##tab_recipient_cancel");
    f.layout.recipient_cancel = ItemBox();
    // Enter with an unusable name does nothing and leaves the popup open for a correction.
    if ((go || entered) && usable) {
        WipeRecipient(editor);
        ImGui::CloseCurrentPopup();
        RunRecipe(f, typed);
    } else if (cancel) {
        WipeRecipient(editor);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// The run button and the total line before it, ending at `right` and
// centred on a row from `top` of `height`; the total wraps to `total_wrap`.
void DrawRunButton(RecipeFrame& f, float right, float top, float height, float total_wrap) {
    RecipeTabLayout& layout = f.layout;
    PushFontScaled(nullptr, 0.9f);
    // The 48 units hold the triangle at the left and the margins. MeasureRunPieces repeats this
    // sum and the 0.9 font scale, so a change here belongs there too, or the choice between one
    // row and two goes wrong.
    const float width = ImGui::CalcTextSize(layout.run_label.c_str()).x + f.Px(48);
    const float button_height = f.Px(34);
    ImGui::SetCursorScreenPos(ImVec2(right - width, top + (height - button_height) / 2));
    const bool clicked =
        MainActionButton((layout.run_label + "##tab_run").c_str(), ImVec2(width, button_height), layout.run_enabled);
    PopFontScaled();
    layout.run = ItemBox();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The triangle's centre, 14 units in from the button's left edge and halfway down. It is
    // painted over the button, so it follows the button in the draw list.
    const float cx = layout.run.box[0] + f.Px(14), cy = (layout.run.box[1] + layout.run.box[3]) / 2;
    draw->AddTriangleFilled(ImVec2(cx - f.Px(4), cy - f.Px(5)), ImVec2(cx - f.Px(4), cy + f.Px(5)),
                            ImVec2(cx + f.Px(5), cy), ThemeColorU32(layout.run_enabled ? 13 : 10));
    // A greyed button explains itself with the blocker; the flag is needed because ImGui reports
    // no hover on disabled items by default.
    if (!layout.run_enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", layout.blocker.c_str());
    PushFontScaled(nullptr, 0.85f);
    const ImVec2 total = ImGui::CalcTextSize(layout.total_line.c_str(), nullptr, false, total_wrap);
    // Laid out from right to left: with the button at x = 800, a total 200 wide and a scale of 1,
    // the total starts at 800 - 14 - 200 = 586. DrawBarMessage ends its text before this point, so
    // it must be called after this function.
    f.total_left = layout.run.box[0] - f.Px(14) - total.x;
    const ImVec2 at(f.total_left, top + (height - total.y) / 2);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ThemeColorU32(8), layout.total_line.c_str(), nullptr,
                  total_wrap);
    layout.total = BoxOf(at, ImVec2(at.x + total.x, at.y + total.y));
    PopFontScaled();
    if (clicked && layout.run_enabled) {
        // Such a recipe does not start on this click: the popup opens with an empty field and its
        // own button starts the run. Other recipes run at once with an empty recipient.
        if (RecipeNeedsRecipient(f.editor.recipe)) {
            WipeRecipient(f.editor);
            ImGui::OpenPopup(kRecipientPopup);
        } else {
            RunRecipe(f, "");
        }
    }
}

// The width the run button and the total line take together, and the
// total's own width, on one line.
struct RunPieceWidths {
    float button = 0.0f, total = 0.0f;
};

// Measures ahead of drawing, with the same font scales as DrawRunButton, so DrawTopBar can choose
// the rows before anything is placed.
RunPieceWidths MeasureRunPieces(const RecipeFrame& f) {
    RunPieceWidths widths;
    PushFontScaled(nullptr, 0.9f);
    widths.button = ImGui::CalcTextSize(f.layout.run_label.c_str()).x + f.Px(48);
    PopFontScaled();
    PushFontScaled(nullptr, 0.85f);
    widths.total = ImGui::CalcTextSize(f.layout.total_line.c_str()).x;
    PopFontScaled();
    return widths;
}

void DrawBarMessage(RecipeFrame& f, float left, float top, float height) {
    // While the recipe cannot run, the blocker takes the place of the last status, which stays in
    // the editor and shows again once the blocker is gone.
    const std::string& message = f.layout.run_enabled ? f.editor.status : f.layout.blocker;
    if (message.empty()) return;
    PushFontScaled(nullptr, 0.78f);
    // What lies between the start of the message and the total, less a gap of 12 units. With 0 or
    // less nothing is drawn and message_box stays invalid.
    const float room = f.total_left - f.Px(12) - left;
    const int colour = !f.layout.run_enabled ? 45 : f.editor.status_is_error ? 42 : 9;
    // A message too long for its room wraps onto the lines the row holds, so
    // the user reads it whole; only one longer still is cut.
    const ImVec2 wrapped = room > 0 ? ImGui::CalcTextSize(message.c_str(), nullptr, false, room) : ImVec2(0, 0);
    // Wraps when the text needs more than one line and the block fits the row less 4 units: at a
    // scale of 1, a row of 54 takes up to 50. A text of one line, or one too tall, goes to the
    // branch below.
    if (room > 0 && wrapped.y > ImGui::GetFontSize() && wrapped.y <= height - f.Px(4)) {
        const ImVec2 at(left, top + (height - wrapped.y) / 2);
        ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ThemeColorU32(colour),
                                            message.c_str(), nullptr, room);
        f.layout.message_box = BoxOf(at, ImVec2(at.x + std::min(wrapped.x, room), at.y + wrapped.y));
    } else if (room > 0) {
        const ImVec2 at(left, top + (height - ImGui::GetFontSize()) / 2);
        DrawCutLine(ImGui::GetWindowDrawList(), at, ThemeColorU32(colour), message, room);
        // Measures the shortened text, so the box covers what is seen and not the full message.
        const float shown = ImGui::CalcTextSize(FitTextWithEllipsis(message, room, "...").c_str()).x;
        f.layout.message_box = BoxOf(at, ImVec2(at.x + std::min(shown, room), at.y + ImGui::GetFontSize()));
    }
    PopFontScaled();
}

// The cursor for the next button of `width`: after the last item on its row,
// or at the start of a row of its own below when it would pass `right`.
void FlowToNextPiece(RecipeFrame& f, float& row_top, float row_height, float left, float right, float width) {
    const float button = f.Px(32);
    // With the last button ending at 500, a width of 120, a right edge of 600 and a scale of 1, x
    // is 510 and the end 630, so the button moves down to a new row.
    float x = f.layout_cursor + f.Px(10);
    if (x + width > right) {
        // Rows overlap by 6 units to sit closer: at a scale of 1 a 54 high row steps by 48, which
        // leaves 16 between buttons 32 high. The caller's row_top moves along, so later pieces
        // continue on the new row.
        row_top += row_height - f.Px(6);
        x = left;
    }
    ImGui::SetCursorScreenPos(ImVec2(x, row_top + (row_height - button) / 2));
}

// The recipe's controls from the first row, each taking a row of its own
// below where the bar is too narrow for it; the total and the run button
// after them when their row holds them, else on a row of their own with the
// status or blocker before them. Returns the bar's height.
float DrawTopBar(RecipeFrame& f, ImVec2 origin, float width, float row_height) {
    RecipeTabLayout& layout = f.layout;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float row = f.Px(32);
    const float left = origin.x + f.Px(14);
    const float right = origin.x + width - f.Px(16);
    float row_top = origin.y;
    ImGui::SetCursorScreenPos(ImVec2(left, origin.y + (row_height - ImGui::GetFrameHeight()) / 2));
    DrawRecipeCombo(f);
    // FlowToNextPiece places the next button from this edge, so it has to be brought up to date
    // after each control.
    f.layout_cursor = layout.recipe_list.box[2];
    const float save_w = ImGui::CalcTextSize("Save Recipe").x + f.Px(24);
    FlowToNextPiece(f, row_top, row_height, left, right, save_w);
    if (OutlineToggleButton("Save Recipe##tab_save", ImVec2(save_w, row), false)) {
        CopyTextToBufferAtCharacter(f.editor.recipe.name, f.editor.save_name.data(), f.editor.save_name.size());
        ImGui::OpenPopup(kSavePopup);
    }
    layout.save = ItemBox();
    f.layout_cursor = layout.save.box[2];
    const float dup_w = ImGui::CalcTextSize("Duplicate").x + f.Px(24);
    FlowToNextPiece(f, row_top, row_height, left, right, dup_w);
    if (OutlineToggleButton("Duplicate##tab_duplicate", ImVec2(dup_w, row), false)) {
        std::string error;
        // The status is put together after the hook returns, so it names the recipe as the hook
        // left it in the editor.
        if (f.actions.duplicate && f.actions.duplicate(error))
            SetStatus(f.editor, "Duplicated: " + f.editor.recipe.name, false);
        else
            SetStatus(f.editor, "Cannot duplicate: " + error, true);
    }
    layout.duplicate = ItemBox();
    DrawSavePopup(f);
    const RunPieceWidths run = MeasureRunPieces(f);
    const float controls_end = layout.duplicate.box[2] + f.Px(16);
    // The controls, the total, a gap of 14 and the run button must all end by the right edge. With
    // controls to 620, a total of 200 and a button of 150 at a scale of 1, that is 984, so a right
    // edge of 980 sends the run pieces to a second row.
    const bool one_row = controls_end + run.total + f.Px(14) + run.button <= right;
    // Covers the rows the controls took: with one wrap at a scale of 1 it is 48 + 54 = 102.
    float height = row_top - origin.y + row_height;
    if (one_row) {
        DrawRunButton(f, right, row_top, row_height, -1.0f);
        DrawBarMessage(f, controls_end, row_top, row_height);
    } else {
        // The total wraps where even its own row is too narrow for it beside the button.
        const float wrap = std::max(right - origin.x - f.Px(14) - f.Px(14) - run.button, f.Px(60));
        PushFontScaled(nullptr, 0.85f);
        // Measured at the 0.85 scale DrawRunButton draws the total with, so the row below is tall
        // enough for the wrapped lines.
        const float total_height = ImGui::CalcTextSize(layout.total_line.c_str(), nullptr, false, wrap).y;
        PopFontScaled();
        // At least 44 units, and more when the wrapped total with its margin of 10 needs it.
        const float second = std::max(f.Px(44), total_height + f.Px(10));
        const float top = row_top + row_height - f.Px(6);
        // A wrap of -1 means no wrapping, used when the total and the button fit side by side on
        // this row.
        DrawRunButton(f, right, top, second, run.total + f.Px(14) + run.button <= right - origin.x ? -1.0f : wrap);
        DrawBarMessage(f, left, top, second);
        height = top - origin.y + second;
    }
    // Comes after the run button, so a popup opened by its click is already drawn in this frame.
    DrawRecipientPopup(f);
    layout.bar = BoxOf(origin, ImVec2(origin.x + width, origin.y + height));
    draw->AddLine(ImVec2(origin.x, origin.y + height - 1), ImVec2(origin.x + width, origin.y + height - 1),
                  ThemeColorU32(5));
    // Taken last, so the layout carries the result of a save or run made in this frame, even where
    // the bar had drawn its message before it.
    layout.message = f.editor.status;
    return height;
}

void DrawCaption(const char* text) {
    PushFontScaled(nullptr, 0.8f);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(9));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    PopFontScaled();
}

// Draws one clip as a single wide click target with a tick box, a swatch and the name painted over
// it. When the recipe runs on the clip on screen, that clip alone appears ticked and the rows
// cannot be clicked; the stored ticks are left alone and return with the playlist source.
void DrawClipRow(RecipeFrame& f, int32_t row, float width) {
    RecipeEditor& editor = f.editor;
    const bool clip_source = editor.recipe.source == kRecipeSourceClip;
    const bool ticked = clip_source ? row == f.model.current_clip : editor.ticked[static_cast<std::size_t>(row)];
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushID(row);
    ImGui::BeginDisabled(clip_source);
    // ImGui does not accept an invisible button of zero width, so a column squeezed to nothing
    // still gets 1 pixel.
    if (ImGui::InvisibleButton("##tab_clip_row", ImVec2(std::max(width, 1.0f), f.Px(28))))
        editor.ticked[static_cast<std::size_t>(row)] = !editor.ticked[static_cast<std::size_t>(row)];
    ImGui::EndDisabled();
    ImGui::PopID();
    const ControlRect rect = ItemBox();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Painted before the tick box and the name, since a draw list stacks shapes in the order they
    // are added.
    if (!clip_source && ImGui::IsItemHovered())
        draw->AddRectFilled(at, ImVec2(at.x + width, at.y + f.Px(28)), ThemeColorU32(2), f.Px(6));
    const float mid = at.y + f.Px(14);
    const ImVec2 box0(at.x + f.Px(6), mid - f.Px(7)), box1(at.x + f.Px(20), mid + f.Px(7));
    if (ticked) draw->AddRectFilled(box0, box1, ThemeColorU32(11), f.Px(4));
    draw->AddRect(box0, box1, ThemeColorU32(ticked ? 11 : 6), f.Px(4));
    const ImVec2 sw0(at.x + f.Px(28), mid - f.Px(11)), sw1(at.x + f.Px(66), mid + f.Px(11));
    draw->AddRectFilled(sw0, sw1, ThemeColorU32(3), f.Px(3));
    PushFontScaled(nullptr, 0.8f);
    const float text_x = sw1.x + f.Px(8);
    DrawCutLine(draw, ImVec2(text_x, mid - ImGui::GetFontSize() / 2), ThemeColorU32(ticked ? 7 : 10),
                f.model.clip_names[static_cast<std::size_t>(row)], at.x + width - text_x - f.Px(4));
    PopFontScaled();
    // Rows and ticks are appended together, so the same index in both lists speaks of the same
    // clip.
    f.layout.rows.push_back({f.model.clip_names[static_cast<std::size_t>(row)], rect});
    f.layout.ticked.push_back(ticked);
    // A row is 28 units high and the next starts at 30. The list's height in DrawSourcesColumn
    // counts on this step.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + f.Px(30)));
}

void DrawSourcesColumn(RecipeFrame& f) {
    RecipeEditor& editor = f.editor;
    RecipeTabLayout& layout = f.layout;
    const int32_t rows = static_cast<int32_t>(f.model.clip_names.size());
    const float width = ImGui::GetContentRegionAvail().x;
    DrawCaption("SOURCES");
    const ControlRect caption = ItemBox();
    const std::string count = "Playlist \xC2\xB7 " + std::to_string(rows) + (rows == 1 ? " clip" : " clips");
    PushFontScaled(nullptr, 0.8f);
    // At the column's right beside the caption, or under it where the two do not fit one line.
    const float count_w = ImGui::CalcTextSize(count.c_str()).x;
    const float count_x = ImGui::GetWindowContentRegionMax().x - count_w;
    // count_x is relative to the window while the caption's box is in screen coordinates, so the
    // window's position is added before comparing.
    if (ImGui::GetWindowPos().x + count_x >= caption.box[2] + f.Px(8)) ImGui::SameLine(count_x);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(11));
    ImGui::TextUnformatted(count.c_str());
    ImGui::PopStyleColor();
    PopFontScaled();
    f.layout.sources_caption = caption;
    f.layout.sources_count = ItemBox();
    // The index of the clicked segment is stored as the recipe's source, so this order has to
    // match the source values.
    const char* labels[] = {"Playlist##tab_source_playlist", "Clip on screen##tab_source_clip"};
    ScreenRect segments[2];
    const int clicked =
        DrawSegmentedChoice("##tab_source", labels, 2, editor.recipe.source, width, f.Px(30), f.s, segments);
    // A negative result means no click. Choosing the source already in use is not an edit and
    // leaves the recipe clean.
    if (clicked >= 0 && clicked != editor.recipe.source) {
        editor.recipe.source = clicked;
        editor.dirty = true;
    }
    layout.playlist_segment = {{segments[0].x0, segments[0].y0, segments[0].x1, segments[0].y1}, true};
    layout.clip_segment = {{segments[1].x0, segments[1].y0, segments[1].x1, segments[1].y1}, true};
    ImGui::Dummy(ImVec2(1, f.Px(4)));
    const float line_height = ImGui::GetTextLineHeightWithSpacing();
    // Whole rows only: a row cut at the list's edge would read as shown yet
    // count among the "more" under the list.
    const float room = std::max(ImGui::GetContentRegionAvail().y - line_height - f.Px(4), f.Px(40));
    const float pitch = f.Px(30), gap = pitch - f.Px(28);
    // n rows need n steps less the last gap. At a scale of 1, a room of 200 gives floor(202 / 30)
    // = 6 rows and a height of 6 * 30 - 2 = 178. One row is kept even when the room is smaller.
    const float list_height = rows == 0 ? room : std::max(std::floor((room + gap) / pitch), 1.0f) * pitch - gap;
    int32_t visible = 0;
    if (ImGui::BeginChild("##tab_clips", ImVec2(width, list_height), false)) {
        const float top = ImGui::GetWindowPos().y, bottom = top + ImGui::GetWindowHeight();
        layout.sources_list =
            BoxOf(ImGui::GetWindowPos(), ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowWidth(), bottom));
        if (rows == 0) ImGui::TextWrapped("%s", "The playlist is empty: a recipe runs on the clips it holds.");
        // Rows scrolled out of sight are submitted too, so the layout lists them with their boxes
        // and ticks.
        for (int32_t row = 0; row < rows; ++row) {
            DrawClipRow(f, row, ImGui::GetContentRegionAvail().x);
            const ControlRect& rect = layout.rows.back().rect;
            // Counts rows that lie wholly inside the list at the present scroll position, which is
            // what the line below reports as visible.
            if (rect.box[1] >= top && rect.box[3] <= bottom) ++visible;
        }
    }
    // ImGui wants this call even when BeginChild returned false, so it stands outside the
    // condition.
    ImGui::EndChild();
    // Counted after the rows, so a tick changed in this frame is already in the line under the
    // list.
    const int32_t ticked = static_cast<int32_t>(std::count(editor.ticked.begin(), editor.ticked.end(), true));
    layout.sources_line = editor.recipe.source == kRecipeSourceClip ? "The clip on screen alone"
                                                                    : RecipeSelectionLine(visible, rows, ticked);
    PushFontScaled(nullptr, 0.8f);
    ImGui::TextDisabled("%s", layout.sources_line.c_str());
    PopFontScaled();
}

// Draws the two starting points as a framed choice, then the clips' input space as a line that is
// shown but not edited. Most of it is painted by hand in the draw list, which does not move
// ImGui's cursor, so the function places the cursor or adds a Dummy after the painted parts.
void DrawStartColumn(RecipeFrame& f) {
    RecipeEditor& editor = f.editor;
    const float width = ImGui::GetContentRegionAvail().x;
    DrawCaption("START FROM");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 box0 = ImGui::GetCursorScreenPos();
    const struct {
        const char* id;
        const char* label;
        int32_t value;
    } rows[] = {{"##tab_start_grade", "Grade as shown", kRecipeStartGradeAsShown},
                {"##tab_start_source", "Source, no grade", kRecipeStartSource}};
    // A narrow column wraps a label in its row, which grows to hold it.
    const float row_w = std::max(width - f.Px(6), 1.0f);
    const float wrap = std::max(row_w - f.Px(12), 1.0f);
    // Both heights are worked out ahead because the frame behind the rows must be painted first
    // and needs their sum.
    float heights[2];
    for (int i = 0; i < 2; ++i)
        heights[i] = std::max(f.Px(30), ImGui::CalcTextSize(rows[i].label, nullptr, false, wrap).y + f.Px(10));
    // With two labels of one line at a scale of 1: 6 + 30 + 30 + 4 = 70.
    const float box_h = f.Px(3) * 2 + heights[0] + heights[1] + f.Px(4);
    draw->AddRectFilled(box0, ImVec2(box0.x + width, box0.y + box_h), ThemeColorU32(3), f.Px(9));
    draw->AddRect(box0, ImVec2(box0.x + width, box0.y + box_h), ThemeColorU32(4), f.Px(9));
    float top = box0.y + f.Px(3);
    for (int i = 0; i < 2; ++i) {
        const ImVec2 at(box0.x + f.Px(3), top);
        const ImVec2 size(row_w, heights[i]);
        top += heights[i] + f.Px(4);
        ImGui::SetCursorScreenPos(at);
        const bool chosen = editor.recipe.start_from == rows[i].value;
        // A click on the row already chosen changes nothing, so it does not mark the recipe as
        // edited.
        if (ImGui::InvisibleButton(rows[i].id, size) && !chosen) {
            editor.recipe.start_from = rows[i].value;
            editor.dirty = true;
        }
        if (chosen || ImGui::IsItemHovered())
            draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ThemeColorU32(chosen ? 6 : 2), f.Px(6));
        const ImVec2 text = ImGui::CalcTextSize(rows[i].label, nullptr, false, wrap);
        // Centres the label, but keeps it at least 6 units from the left when it nearly fills the
        // row.
        const ImVec2 text_at(at.x + std::max((size.x - text.x) / 2, f.Px(6)), at.y + (size.y - text.y) / 2);
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), text_at,
                      ThemeColorU32(editor.recipe.start_from == rows[i].value ? 7 : 8), rows[i].label, nullptr, wrap);
        f.layout.start_rows.push_back(BoxOf(at, ImVec2(at.x + size.x, at.y + size.y)));
        f.layout.start_labels.push_back(BoxOf(text_at, ImVec2(text_at.x + text.x, text_at.y + text.y)));
    }
    ImGui::SetCursorScreenPos(ImVec2(box0.x, box0.y + box_h + f.Px(10)));
    DrawHintText("Input space");
    f.layout.input_line = RecipeInputSpaceLine(f.model.clip_input_spaces);
    const ImVec2 line0 = ImGui::GetCursorScreenPos();
    const float line_h = ImGui::GetTextLineHeight() + f.Px(14);
    draw->AddRectFilled(line0, ImVec2(line0.x + width, line0.y + line_h), ThemeColorU32(3), f.Px(7));
    draw->AddRect(line0, ImVec2(line0.x + width, line0.y + line_h), ThemeColorU32(4), f.Px(7));
    DrawCutLine(draw, ImVec2(line0.x + f.Px(8), line0.y + f.Px(7)), ThemeColorU32(7), f.layout.input_line,
                width - f.Px(16));
    // Reserves the space of the box painted above; without it the arrow would land on top of it.
    ImGui::Dummy(ImVec2(width, line_h + f.Px(8)));
    const ImVec2 arrow = ImGui::GetCursorScreenPos();
    draw->AddTriangleFilled(ImVec2(arrow.x + f.Px(4), arrow.y), ImVec2(arrow.x + f.Px(14), arrow.y),
                            ImVec2(arrow.x + f.Px(9), arrow.y + f.Px(6)), ThemeColorU32(6));
    ImGui::Dummy(ImVec2(1, f.Px(10)));
    PushFontScaled(nullptr, 0.8f);
    // TextDisabled would give this colour but does not wrap, so the colour is pushed around
    // TextWrapped.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s",
                       "Each output below takes these frames and applies its own space, size, burn-in and watermark.");
    ImGui::PopStyleColor();
    PopFontScaled();
}

}  // namespace

// Call once per frame inside an ImGui window; it fills the region left there. The tick list is
// fitted to the clips before anything else, because DrawClipRow indexes it by row without checking
// the bounds.
RecipeTabLayout DrawRecipeTab(const RecipeTabModel& model, RecipeEditor& editor, const RecipeTabActions& actions) {
    RecipeTabLayout layout;
    // The frame writes into the local layout that is returned. A scale of 0 or less counts as 1,
    // which keeps sizes from collapsing.
    RecipeFrame f{model, editor, actions, layout, model.scale > 0 ? model.scale : 1.0f};
    layout.drawn = true;
    FitRecipeTicks(editor.ticked, model.clip_names.size());
    f.clips = RecipeClipCount(editor.recipe, editor.ticked, model.current_clip);
    const int32_t outputs = static_cast<int32_t>(editor.recipe.outputs.size());
    layout.name = editor.recipe.name;
    layout.total_line = RecipeCountSummary(f.clips, outputs);
    layout.run_label = RecipeRunLabel(f.clips, outputs);
    // An empty text means the recipe may run; anything else greys the run button and serves as its
    // explanation.
    layout.blocker = CheckRecipeOutputs(editor.recipe, f.clips, true);
    layout.run_enabled = layout.blocker.empty();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 region = ImGui::GetContentRegionAvail();
    layout.area = BoxOf(origin, ImVec2(origin.x + region.x, origin.y + region.y));
    // The bar may wrap to more height than the region has. Capped here, the rest cannot become
    // negative.
    const float bar = std::min(DrawTopBar(f, origin, region.x, f.Px(54)), region.y);
    const float rest = region.y - bar;
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + bar));
    // With no height left the columns are skipped and their boxes stay invalid. The Dummy gives
    // ImGui an item after the cursor was moved by hand.
    if (rest < 1) {
        ImGui::Dummy(ImVec2(region.x, 1));
        return layout;
    }
    // Shares with an upper limit, the outputs taking what is left. At a scale of 1, a region of
    // 1000 gives 280, 250 and 470; one of 800 gives 240, 200 and 360.
    const float sources_w = std::min(std::floor(0.30f * region.x), f.Px(280));
    const float start_w = std::min(std::floor(0.25f * region.x), f.Px(250));
    const float outputs_w = std::max(region.x - sources_w - start_w, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(f.Px(14), f.Px(14)));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_ChildBg));
    // A child window without a border ignores the window padding unless this flag asks for it.
    ImGui::BeginChild("##tab_sources_column", ImVec2(std::max(sources_w, 1.0f), rest), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar);
    layout.sources_column = BoxOf(ImGui::GetWindowPos(), ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowWidth(),
                                                                ImGui::GetWindowPos().y + ImGui::GetWindowHeight()));
    DrawSourcesColumn(f);
    ImGui::EndChild();
    // No spacing between the columns, since their widths already add up to the whole region.
    ImGui::SameLine(0, 0);
    ImGui::BeginChild("##tab_start_column", ImVec2(std::max(start_w, 1.0f), rest), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding);
    layout.start_column = BoxOf(ImGui::GetWindowPos(), ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowWidth(),
                                                              ImGui::GetWindowPos().y + ImGui::GetWindowHeight()));
    DrawStartColumn(f);
    ImGui::EndChild();
    ImGui::SameLine(0, 0);
    ImGui::BeginChild("##tab_outputs_column", ImVec2(outputs_w, rest), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_HorizontalScrollbar);
    layout.outputs_column = BoxOf(ImGui::GetWindowPos(), ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowWidth(),
                                                                ImGui::GetWindowPos().y + ImGui::GetWindowHeight()));
    DrawRecipeOutputs(model, editor, actions, layout, f.s);
    ImGui::EndChild();
    // Popped after the last column, since the padding and colour are meant for all three children.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (const float x : {layout.sources_column.box[2], layout.start_column.box[2]})
        draw->AddLine(ImVec2(x, origin.y + bar), ImVec2(x, origin.y + region.y), ThemeColorU32(5));
    return layout;
}
