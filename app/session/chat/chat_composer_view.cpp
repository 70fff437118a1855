// The chat's composer under its messages: the line of the message being
// replied to, the picture waiting to go with the next message, the input that
// grows to four lines, the emoji and cite pickers, the paper clip and Send.
#include "app/session/chat/chat_view_parts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <imgui.h>

#include "app/session/chat/chat_attachments.h"
#include "app/session/chat/chat_composer_picks.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "session/session_people_rules.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/visual_field_text.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

using chat_view::ChatDraft;
using chat_view::ChatViewOutput;
using session_ui::LastItemRect;
using session_ui::Px;

// The picture's proportions at `height`, narrowed to `most_width` when wider.
ImVec2 FitThumbnail(float width, float height, float target_height, float most_width) {
    const float ratio = width / height;
    const float w = target_height * ratio;
    return w > most_width ? ImVec2(most_width, most_width / ratio) : ImVec2(w, target_height);
}

// The pending picture's thumbnail: 45 high, at most 90 wide; 0 x 0 when there is none to show.
ImVec2 PendingThumbnail(const TextureInfo& picture, float s) {
    if (picture.texture == 0 || picture.width <= 0 || picture.height <= 0) return {0, 0};
    return FitThumbnail(static_cast<float>(picture.width), static_cast<float>(picture.height), Px(45, s), Px(90, s));
}

TextureInfo PendingTexture(const ChatDraft& draft) {
    return draft.pending.empty() ? TextureInfo{} : session_ui::ChatImageTexture(draft.pending, true);
}

// The thumbnail of the picture waiting to go with the next message, with its
// remove button on the top-right corner.
void DrawPendingPicture(const ChatDraft& draft, float s, ChatViewOutput& out) {
    const TextureInfo picture = PendingTexture(draft);
    const ImVec2 size = PendingThumbnail(picture, s);
    if (size.y <= 0) return;
    const float w = size.x, h = size.y;
    ImGui::Dummy(ImVec2(0, Px(6, s)));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Image(GlTextureId(picture.texture), ImVec2(w, h));
    const float b = Px(16, s);
    ImGui::SetCursorScreenPos(ImVec2(at.x + w - b / 2, at.y - b / 2));
    const auto cross = [s](ImDrawList* draw, ImVec2 c, float diameter, ImU32 ink) {
        const float arm = 0.22f * diameter;
        draw->AddLine(ImVec2(c.x - arm, c.y - arm), ImVec2(c.x + arm, c.y + arm), ink, std::max(s, 1.0f));
        draw->AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), ink, std::max(s, 1.0f));
    };
    if (session_ui::RoundIconButton("##remove_pending_btn", b, PaletteSlotU32(2), PaletteSlotU32(4), cross,
                                    PaletteSlotU32(7)))
        out.remove_pending = true;
    out.remove_pending_button = LastItemRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Remove %s", draft.pending.c_str());
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + h + Px(8, s)));
}

// A paper clip: an outlined rounded rectangle with a stroke inside.
void DrawPaperClip(ImDrawList* draw, ImVec2 c, float size, ImU32 ink, float s) {
    const float w = 0.22f * size, h = 0.42f * size;
    const float line = std::max(s, 1.0f);
    draw->AddRect(ImVec2(c.x - w / 2, c.y - h / 2), ImVec2(c.x + w / 2, c.y + h / 2), ink, w / 2, 0, line);
    draw->AddLine(ImVec2(c.x, c.y - h / 4), ImVec2(c.x, c.y + h / 3), ink, line);
}

}  // namespace

namespace chat_view {

// The lines the draft holds beyond the first, at most three.
float ChatInputExtraHeight(const ChatDraft& draft) {
    const long breaks = std::count(draft.text, draft.text + std::strlen(draft.text), '\n');
    return static_cast<float>(std::min(breaks, 3L)) * ImGui::GetTextLineHeight();
}

// A field narrower than this leaves the hint and the words typed unreadable:
// the pickers, the paper clip and Send go to a row of their own below it.
float LeastFieldWidth(float s) { return Px(140, s); }

float SendWidth(float s) {
    return std::max(Px(60, s), ImGui::CalcTextSize("Send").x + 2 * ImGui::GetStyle().FramePadding.x);
}

// The row's buttons: the two pickers, the paper clip and Send, with the gaps before each.
float ComposerButtonsWidth(float s) {
    const float side = ImGui::GetFrameHeight(), spacing = ImGui::GetStyle().ItemSpacing.x;
    return 3 * side + Px(4, s) + SendWidth(s) + 3 * spacing;
}

bool ComposerButtonsBelow(float available, float s) { return available - ComposerButtonsWidth(s) < LeastFieldWidth(s); }

float ComposerHeightEstimate(const ChatDraft& draft, float s) {
    // The rows DrawComposer lays out, each with the item gap after it: the
    // separator (1 pixel), the gap under it, the reply line, the pending
    // picture, the field and, when narrow, the buttons' own row.
    const float gap = ImGui::GetStyle().ItemSpacing.y, row = ImGui::GetFrameHeight() + gap;
    const bool below = ComposerButtonsBelow(ImGui::GetContentRegionAvail().x, s);
    return 1.0f + gap + Px(4, s) + gap + (draft.reply_name.empty() ? 0.0f : Px(34, s)) + PendingRowHeight(draft, s) +
           row + ChatInputExtraHeight(draft) + (below ? row : 0.0f);
}

float PendingRowHeight(const ChatDraft& draft, float s) {
    const ImVec2 size = PendingThumbnail(PendingTexture(draft), s);
    return size.y > 0 ? size.y + Px(14, s) + 2 * ImGui::GetStyle().ItemSpacing.y : 0.0f;
}

void DrawComposer(ChatDraft& draft, ChatViewState& view, float s, ChatViewOutput& out) {
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    if (!draft.reply_name.empty()) {
        const float cancel_w = ImGui::CalcTextSize("Cancel").x + Px(16, s);
        const float avail = ImGui::GetContentRegionAvail().x;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddRectFilled(at, ImVec2(at.x + avail, at.y + Px(28, s)), PaletteSlotU32(2), Px(8, s));
        draw->PushClipRect(at, ImVec2(at.x + avail - cancel_w - Px(8, s), at.y + Px(28, s)), true);
        draw->AddText(ImVec2(at.x + Px(8, s), at.y + (Px(28, s) - ImGui::GetTextLineHeight()) / 2), PaletteSlotU32(8),
                      ReplyingToLabel(draft.reply_name, draft.reply_text).c_str());
        draw->PopClipRect();
        ImGui::SetCursorScreenPos(ImVec2(at.x + avail - cancel_w, at.y));
        if (ImGui::InvisibleButton("Cancel##ReplyCancel", ImVec2(cancel_w, Px(28, s)))) {
            draft.reply_name.clear();
            draft.reply_text.clear();
        }
        out.reply_cancel = LastItemRect();
        draw->AddText(ImVec2(out.reply_cancel.x1 + Px(8, s), at.y + (Px(28, s) - ImGui::GetTextLineHeight()) / 2),
                      ImGui::IsItemHovered() ? PaletteSlotU32(7) : PaletteSlotU32(11), "Cancel");
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + Px(28, s) + Px(6, s)));
    }
    DrawPendingPicture(draft, s, out);
    const float send_w = SendWidth(s), attach_w = ImGui::GetFrameHeight();
    if (std::exchange(view.focus_input, false)) ImGui::SetKeyboardFocusHere();
    ReplayTypedAhead(view.typed);
    const float available = ImGui::GetContentRegionAvail().x;
    const bool below = ComposerButtonsBelow(available, s);
    const float field_w = below ? available : available - ComposerButtonsWidth(s);
    // Enter sends; Ctrl+Enter breaks the line, the field growing up to four lines.
    const VisualField look = BeginVisualField("##ChatInput", draft.text);
    if (ImGui::InputTextMultiline("##ChatInput", draft.text, sizeof draft.text,
                                  ImVec2(field_w, ImGui::GetFrameHeight() + ChatInputExtraHeight(draft)),
                                  ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CtrlEnterForNewLine)) {
        out.send = true;
        view.focus_input = true;  // keep typing after Enter
    }
    EndVisualField(look, "##ChatInput", draft.text);
    out.input = LastItemRect();
    KeepTypedAhead(view.typed, ImGui::IsItemActive());
    if (*draft.text == '\0' && !ImGui::IsItemActive()) {
        // A narrow chat keeps the hint's first words rather than a cut sentence.
        const char* full = "Write here... (Enter sends, Ctrl+Enter: new line)";
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        const bool fits = ImGui::CalcTextSize(full).x <= out.input.x2 - out.input.x1 - 2 * pad.x;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->PushClipRect(ImVec2(out.input.x1, out.input.y1), ImVec2(out.input.x2 - pad.x, out.input.y2), true);
        draw->AddText(ImVec2(out.input.x1 + pad.x, out.input.y1 + pad.y), ImGui::GetColorU32(ImGuiCol_TextDisabled),
                      fits ? full : "Write here...");
        draw->PopClipRect();
    }
    // Below the field the buttons keep to the right, where they stand beside a wide one.
    if (below)
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + available - ComposerButtonsWidth(s) +
                             ImGui::GetStyle().ItemSpacing.x);
    else
        ImGui::SameLine();
    DrawComposerPickButtons(attach_w, s, out.picks);
    ImGui::SameLine();
    const auto clip = [s](ImDrawList* draw, ImVec2 c, float size, ImU32 ink) { DrawPaperClip(draw, c, size, ink, s); };
    if (session_ui::RoundIconButton("##AttachBtn", attach_w, IM_COL32(0, 0, 0, 0), PaletteSlotU32(4), clip,
                                    PaletteSlotU32(8)))
        out.attach = true;
    out.attach_button = LastItemRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Attach a file or an image (or drop it on the chat)");
    ImGui::SameLine();
    if (PrimaryButton("Send##SendBtn", ImVec2(send_w, 0))) out.send = true;
    out.send_button = LastItemRect();
    DrawComposerPickPopups(PlaylistShotNames, s, out.picks);
}

}  // namespace chat_view
