/*
 * Shows one picture over the whole work area in a borderless ImGui modal, and describes it as
 * JSON. DrawEarlierFullPicture opens the popup once the state is no longer 0 and runs the body
 * inside it; the body picks the picture or a text by the state and takes the rectangle from
 * FitEarlierFullPicture. Drawing never changes the state: a close by the user comes back as
 * `closed`, and the caller has to reset the state, or the next call asks for the modal again.
 */
#include "review/notes/earlier_full_picture.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "review/notes/item_rect_json.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/gl_texture_id.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "ui/theme_palette.h"
#include "ui/shell/waiting_box.h"

namespace {

// The same name must be used to open, test and begin the popup, since ImGui finds it by the id
// made from it. What follows "##" is not displayed.
constexpr const char* kModal = "##earlier_full_picture";

// Takes the middle of the text, not its corner, and rounds to whole pixels so that the glyphs stay
// sharp.
void CentredText(const char* text, ImVec2 centre, uint32_t colour) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    ImGui::GetWindowDrawList()->AddText(ImVec2(std::round(centre.x - size.x / 2), std::round(centre.y - size.y / 2)),
                                        colour, text);
}

}  // namespace

EarlierFullPictureOutput DrawEarlierFullPictureBody(const EarlierFullPictureState& state) {
    const ImGuiViewport& work = *ImGui::GetMainViewport();
    EarlierFullPictureOutput out;
    out.shown = true;
    const float s = state.scale > 0.0f ? state.scale : 1.0f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 at = work.WorkPos;
    const ImVec2 size = work.WorkSize;
    draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ThemeStyleColorU32(kThemeViewerBackground, 0.88f));
    const float margin = std::round(32 * s);
    // The same sum as in FitEarlierFullPicture, so the texts stand where the picture's centre will
    // be; change both together. At scale 1, a height of 1080 and a font of 16 leave 1080 - 64 - 16
    // - 8 = 992, with the centre 528 below the top.
    const float area_height = size.y - 2 * margin - ImGui::GetFontSize() - std::round(8 * s);
    const ImVec2 centre(at.x + size.x / 2, at.y + margin + std::max(area_height, 0.0f) / 2);
    // A ready state without a texture falls through to the loading text, so texture 0 is never
    // drawn.
    if (state.state == 2 && state.texture != 0) {
        out.picture =
            FitEarlierFullPicture(at.x, at.y, size.x, size.y, ImGui::GetFontSize(), state.width, state.height, s);
        if (out.picture.drawn) {
            draw->AddImage(GlTextureId(state.texture), ImVec2(out.picture.min_x, out.picture.min_y),
                           ImVec2(out.picture.max_x, out.picture.max_y));
            if (!state.caption.empty()) {
                const float width = ImGui::CalcTextSize(state.caption.c_str()).x;
                draw->AddText(ImVec2(std::round(centre.x - width / 2), out.picture.max_y + std::round(8 * s)),
                              ThemeColorU32(kThemeSecondaryText), state.caption.c_str());
            }
        }
    } else if (state.state == 3) {
        CentredText("The picture could not be read.", centre, ThemeColorU32(kThemeOrange));
    } else {
        CentredText("Loading picture...", centre, ThemeColorU32(kThemeDimText));
    }
    const float button = std::round(28 * s);
    ImGui::SetCursorScreenPos(ImVec2(at.x + size.x - margin / 2 - button, at.y + margin / 2));
    // The button's result is not used: it gives the cross its rectangle and its hover colour,
    // while the click test below does the closing.
    ImGui::InvisibleButton("##earlier_full_close", ImVec2(button, button));
    out.close = {ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                 ImGui::GetItemRectMax().y, true};
    const ImVec2 middle((out.close.min_x + out.close.max_x) / 2, (out.close.min_y + out.close.max_y) / 2);
    const float arm = 0.28f * button;
    const uint32_t colour = ThemeColorU32(ImGui::IsItemHovered() ? kThemeText : kThemeSecondaryText);
    const float thickness = std::max(2 * s, 1.5f);
    draw->AddLine(ImVec2(middle.x - arm, middle.y - arm), ImVec2(middle.x + arm, middle.y + arm), colour, thickness);
    draw->AddLine(ImVec2(middle.x + arm, middle.y - arm), ImVec2(middle.x - arm, middle.y + arm), colour, thickness);
    // Any click, on the picture, the backdrop or the cross, closes it, as Escape does.
    const bool clicked = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                         ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    // The hover test above also accepts an active item, so the press that activates the cross
    // still counts. Key repeat is off, so an Escape held down from before does not close the
    // picture through repeats.
    if (clicked || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        out.closed = true;
        ImGui::CloseCurrentPopup();
    }
    return out;
}

ItemRect FitEarlierFullPicture(float work_x, float work_y, float work_width, float work_height, float font_size,
                               int32_t width, int32_t height, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const float margin = std::round(32 * s);
    const float area_width = work_width - 2 * margin;
    const float area_height = work_height - 2 * margin - font_size - std::round(8 * s);
    // Without room or a size the picture shrinks to nothing at the centre, and
    // its rectangle still says where it stands.
    const bool fits = width > 0 && height > 0 && area_width > 0 && area_height > 0;
    // The tighter side decides, and 1 is the cap, so a small picture keeps its own size. A 3840 x
    // 2160 picture in a 1920 x 1080 area with font 16 at scale 1 has 1856 x 992 to fill: k = 992 /
    // 2160 = 0.459, giving 1764 x 992 placed at (78, 32).
    const float k = fits ? std::min({area_height / height, area_width / width, 1.0f}) : 0.0f;
    const float shown_width = k * static_cast<float>(std::max(width, 0));
    const float shown_height = k * static_cast<float>(std::max(height, 0));
    const float centre_x = work_x + work_width / 2;
    const float centre_y = work_y + margin + std::max(area_height, 0.0f) / 2;
    const float left = std::round(centre_x - shown_width / 2);
    const float top = std::round(centre_y - shown_height / 2);
    return {left, top, left + std::round(shown_width), top + std::round(shown_height), true};
}

void ResetEarlierFullPicture(EarlierFullPictureState& state) {
    // The frame being built may still draw it: deleted after that frame.
    QueueTextureDelete(state.texture);
    // Only the scale outlives the reset. The texture id goes back to 0 with the rest, so a second
    // reset does not queue the same texture again.
    const float scale = state.scale;
    state = EarlierFullPictureState{};
    state.scale = scale;
}

EarlierFullPictureOutput DrawEarlierFullPicture(const EarlierFullPictureState& state) {
    if (!ImGui::IsPopupOpen(kModal)) {
        // Returns early only while the popup is shut as well; an open popup has to go on to the
        // code below to be closed.
        if (state.state == 0) return {};
        // Under another box (the close's question) it waits rather than taking its place.
        OpenBoxWhileWaiting(kModal, true);
    }
    const ImGuiViewport& work = *ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(work.WorkPos);
    ImGui::SetNextWindowSize(work.WorkSize);
    // The body paints its own backdrop right to the edges, so ImGui's padding, border, rounding
    // and dimming are taken away. The pops after the popup must match these counts, whether or not
    // it was begun.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ThemeColorU32(kThemeTransparent));
    ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, ThemeColorU32(kThemeTransparent));
    EarlierFullPictureOutput out;
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoNav;
    if (ImGui::BeginPopupModal(kModal, nullptr, kFlags)) {
        // The state was reset while the popup was open. It has to be closed between begin and end,
        // where it is the current popup.
        if (state.state == 0) ImGui::CloseCurrentPopup();
        else
            out = DrawEarlierFullPictureBody(state);
        ImGui::EndPopup();
    }
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    return out;
}

nlohmann::json EarlierFullPictureStateJson(const EarlierFullPictureState& state,
                                           const EarlierFullPictureOutput& output) {
    if (state.state == 0) return nullptr;
    // A state other than 2 or 3 reads as "loading". The rectangles come from `output`, so pass the
    // one returned by the draw of this same state.
    const char* word = state.state == 2 ? "ready" : (state.state == 3 ? "failed" : "loading");
    return {{"state", word},
            {"width", state.width},
            {"height", state.height},
            {"picture", ItemRectJson(output.picture)},
            {"close", ItemRectJson(output.close)}};
}
