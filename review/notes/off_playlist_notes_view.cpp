// The Review Notes view's cards of notes kept for clips that are no longer
// rows, each in a dashed frame apart from the shot cards: the frames with
// drawings as links (live only for the clip on track B), the kept text and a
// delete button. The clips not on track B wait under a fold.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "review/notes/notes_view_parts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/layout_helpers.h"

using namespace notes_view;

namespace {

// The window's text at `size` pixels until the end of the scope; the window
// keeps its own scale afterwards.
class WindowFontAtSize {
public:
    // The current font size already includes the window's scale, so the new scale is the old one
    // times wanted over current: at scale 1 with a 16 pixel font, asking for 12 sets 0.75. A zero
    // size on either side leaves the scale alone and avoids a division by zero.
    explicit WindowFontAtSize(float size) : before_(ImGui::GetCurrentWindow()->FontWindowScale) {
        const float current = ImGui::GetFontSize();
        if (current > 0.0f && size > 0.0f) ImGui::SetWindowFontScale(before_ * size / current);
    }
    ~WindowFontAtSize() { ImGui::SetWindowFontScale(before_); }
    WindowFontAtSize(const WindowFontAtSize&) = delete;
    WindowFontAtSize& operator=(const WindowFontAtSize&) = delete;

private:
    float before_;
};

void DrawDashedLine(ImDrawList* draw, ImVec2 from, ImVec2 to, float dash, float gap, uint32_t colour, float thickness) {
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    // A zero length would divide by zero below, and a zero dash with no gap would never advance
    // the loop.
    if (length <= 0.0f || dash <= 0.0f) return;
    const ImVec2 step((to.x - from.x) / length, (to.y - from.y) / length);
    for (float at = 0.0f; at < length; at += dash + std::max(gap, 0.0f)) {
        // The last dash is cut at the end of the line: at length 18 with dash and gap 4, dashes
        // start at 0, 8 and 16, and the last runs from 16 to 18.
        const float end = std::min(at + dash, length);
        draw->AddLine(ImVec2(from.x + step.x * at, from.y + step.y * at),
                      ImVec2(from.x + step.x * end, from.y + step.y * end), colour, thickness);
    }
}

void DrawDashedRect(ImDrawList* draw, ImVec2 min, ImVec2 max, float dash, float gap, uint32_t colour, float thickness) {
    // The sides run clockwise, each starting where the one before ended, so a dash leaves each
    // corner whatever the lengths of the sides.
    DrawDashedLine(draw, min, ImVec2(max.x, min.y), dash, gap, colour, thickness);
    DrawDashedLine(draw, ImVec2(max.x, min.y), max, dash, gap, colour, thickness);
    DrawDashedLine(draw, max, ImVec2(min.x, max.y), dash, gap, colour, thickness);
    DrawDashedLine(draw, ImVec2(min.x, max.y), min, dash, gap, colour, thickness);
}

// A card of notes kept for a clip that is no longer a row: its frames with
// drawings as links (live only for the clip on track B), its text, and a
// button that asks to delete them.
void DrawOffPlaylistCard(const OffPlaylistNotes& entry, const NotesShotView& view, NotesViewState& out) {
    const float s = view.scale;
    const float padding = Px(12, s);
    const float width = std::max(ImGui::GetContentRegionAvail().x, Px(120, s));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // The button labels repeat from card to card, so the media key scopes their ImGui IDs; without
    // it, equal frames on two cards would share one ID.
    ImGui::PushID(entry.key.c_str());
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The frame belongs behind the content, but its height is known only once the content is laid
    // out. The content therefore goes to channel 1 first, the frame to channel 0 later, and the
    // merge puts channel 0 underneath.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(top.x + padding, top.y + padding));
    ImGui::BeginGroup();
    // Held in an optional so that the small text can end before the function does. The
    // measurements below rely on it being active, as CalcTextSize uses the current font size.
    std::optional<WindowFontAtSize> small_text(std::in_place, Px(12, s));
    ImGui::PushTextWrapPos(top.x + width - padding);
    const ThemeColour text = ThemeStyleColor(kGuestTextStyleSlot);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(text.r, text.g, text.b, text.a));
    std::vector<int32_t> numbers;
    for (const auto& frame : entry.frames) numbers.push_back(frame.second);
    // The whole line is recorded as one string although it is drawn in pieces. The line, link and
    // delete-button lists each gain one entry per card drawn, so their entries correspond by
    // position.
    out.off_lines.push_back(OffPlaylistLine(entry.name, entry.on_track_b, numbers));
    const std::string header = OffPlaylistHeader(entry.name, entry.on_track_b, static_cast<int32_t>(numbers.size()));
    // SameLine after a wrapped header would continue to the right of the whole text block, so a
    // header that needs wrapping sends the first number to a new line instead.
    const bool one_line = ImGui::CalcTextSize(header.c_str()).x <= width - 2 * padding;
    if (one_line) ImGui::TextUnformatted(header.c_str());
    else
        ImGui::TextWrapped("%s", header.c_str());
    out.off_link_rects.emplace_back();
    for (size_t i = 0; i < entry.frames.size(); ++i) {
        const char* separator = i == 0 ? " " : (i + 1 == entry.frames.size() ? " and " : ", ");
        // The part after "##" is hidden but counts for the ID: frame index 7 shown as 1008 gives
        // "1008##off7". Using the index keeps the IDs apart even if two shown numbers are equal.
        const std::string label =
            std::to_string(entry.frames[i].second) + "##off" + std::to_string(entry.frames[i].first);
        // The separator is measured together with its link, without the hidden part of the label,
        // so a break comes before the pair and never between them.
        const float needed = ImGui::CalcTextSize(separator).x + ImGui::CalcTextSize(label.c_str(), nullptr, true).x +
                             2 * ImGui::GetStyle().FramePadding.x;
        if (i > 0 || one_line) {
            // SameLine comes first so that the room left on the current line can be measured;
            // NewLine then gives that line up if the pair does not fit.
            ImGui::SameLine(0.0f, 0.0f);
            if (ImGui::GetContentRegionAvail().x < needed) ImGui::NewLine();
        }
        ImGui::TextUnformatted(separator);
        ImGui::SameLine(0.0f, 0.0f);
        // A disabled button never reports a click, so a seek request can come only from a card on
        // track B. The matching EndDisabled tests the same condition to keep the pair balanced.
        if (!entry.on_track_b) ImGui::BeginDisabled();
        if (ImGui::SmallButton(label.c_str())) {
            out.off_seek_key = entry.key;
            out.off_seek_frame = entry.frames[i].first;
        }
        if (!entry.on_track_b) ImGui::EndDisabled();
        out.off_link_rects.back().push_back(LastItemRect());
    }
    if (!entry.text.empty()) {
        const ThemeColour kept = ThemeStyleColor(kTitleSlot);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(kept.r, kept.g, kept.b, kept.a));
        // The text goes through "%s" so that a percent sign typed in a note is not read as a
        // format.
        ImGui::TextWrapped("%s", entry.text.c_str());
        ImGui::PopStyleColor();
    }
    const ThemeColour muted = ThemeStyleColor(kMutedSlot);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(muted.r, muted.g, muted.b, muted.a));
    ImGui::TextWrapped("%s", entry.on_track_b
                                 ? "On track B."
                                 : "Not in the playlist: add it again, or load it on track B, to see its notes.");
    ImGui::PopStyleColor();
    // The click only leaves the key as a request in the state; no notes are removed here.
    if (ImGui::SmallButton("Delete notes of this clip...")) out.off_delete_key = entry.key;
    out.off_delete_rects.push_back(LastItemRect());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    small_text.reset();
    ImGui::EndGroup();
    // The group's rectangle is the last item's after EndGroup, so its lower edge gives the height
    // of the content, wrapped lines included.
    const ImVec2 end(top.x + width, ImGui::GetItemRectMax().y + padding);
    draw->ChannelsSetCurrent(0);
    DrawDashedRect(draw, top, end, Px(4, s), Px(4, s), ThemeColorU32(6), std::max(s, 1.0f));
    draw->ChannelsMerge();
    // The group did not cover the padding, so the cursor goes back to the corner and a dummy
    // reserves the full card. What follows then starts below the dashed frame.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, end.y - top.y));
    ImGui::PopID();
}

// The fold over the kept notes of clips that are neither rows nor on track B.
void DrawOffPlaylistFold(const std::string& text, const NotesShotView& view, NotesViewState& out) {
    const float s = view.scale;
    const float width = std::max(ImGui::GetContentRegionAvail().x, Px(120, s));
    if (ImGui::InvisibleButton("##notes_off_fold", ImVec2(width, ImGui::GetFrameHeight()))) out.off_fold_toggled = true;
    // The inequality flips the stored state when a click came in: closed and toggled gives open.
    // The fold thus reacts in the same frame, before the caller has stored the new state.
    const bool open = view.off_fold_open != out.off_fold_toggled;
    out.off_fold_drawn = true;
    out.off_fold_rect = LastItemRect();
    out.off_fold_open = open;
    out.off_fold_text = text;
    const ImVec2 min = ImGui::GetItemRectMin();
    const float centre_y = (min.y + ImGui::GetItemRectMax().y) * 0.5f;
    const uint32_t colour = ThemeColorU32(ImGui::IsItemHovered() ? kTitleSlot : 8);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float size = Px(4, s);
    // At scale 1 the centre lies 10 pixels in and the triangle spans 6 to 14, which leaves 2
    // pixels before the text at 16.
    const ImVec2 centre(min.x + Px(6, s) + size, centre_y);
    if (open) {
        draw->AddTriangleFilled(ImVec2(centre.x - size, centre.y - 0.7f * size),
                                ImVec2(centre.x + size, centre.y - 0.7f * size),
                                ImVec2(centre.x, centre.y + 0.7f * size), colour);
    } else {
        draw->AddTriangleFilled(ImVec2(centre.x - 0.7f * size, centre.y - size),
                                ImVec2(centre.x + 0.7f * size, centre.y),
                                ImVec2(centre.x - 0.7f * size, centre.y + size), colour);
    }
    draw->AddText(ImGui::GetFont(), Px(12, s), ImVec2(min.x + Px(16, s), centre_y - 0.6f * Px(12, s)), colour,
                  text.c_str());
}

}  // namespace

void notes_view::DrawOffPlaylistNotes(const NotesShotView& view, NotesViewState& out) {
    // The spacing ImGui adds after an item is taken off the gap: at scale 1 with a spacing of 4
    // the spacer is 8. A larger spacing than the gap gives 0, not a negative height.
    const float spacer = std::max(Px(12, view.scale) - ImGui::GetStyle().ItemSpacing.y, 0.0f);
    int32_t folded = 0;
    for (const OffPlaylistNotes& entry : view.off_playlist) {
        if (!entry.on_track_b) {
            ++folded;
            continue;
        }
        DrawOffPlaylistCard(entry, view, out);
        ImGui::Dummy(ImVec2(1.0f, spacer));
    }
    if (folded == 0) return;
    DrawOffPlaylistFold(OffPlaylistFoldText(folded), view, out);
    // The fold has to be drawn before this test, since drawing it sets off_fold_open, including a
    // click made in this frame.
    if (!out.off_fold_open) return;
    for (const OffPlaylistNotes& entry : view.off_playlist) {
        if (entry.on_track_b) continue;
        DrawOffPlaylistCard(entry, view, out);
        ImGui::Dummy(ImVec2(1.0f, spacer));
    }
}
