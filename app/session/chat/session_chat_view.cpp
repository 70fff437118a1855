// The chat's message list (the heading, the bubbles with their pictures,
// reaction chips and hover buttons), what one frame of the view asks done,
// the window and the tab that host it, and the sending of messages and
// reactions. The composer and the status report live beside it.
#include "app/session/chat/session_chat_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "viewer/presentation_mode.h"
#include "app/session/chat/chat_attachments.h"
#include "app/session/chat/chat_composer_picks.h"
#include "app/session/chat/chat_emoji.h"
#include "app/session/chat/chat_picture_viewer.h"
#include "app/session/chat/chat_view_parts.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "foundation/debug_log.h"
#include "foundation/level_windows.h"
#include "foundation/text.h"
#include "foundation/toasts.h"
#include "platform/user_name.h"
#include "review/notes/strokes_thumbnail.h"
#include "session/session_message_writers.h"
#include "session/session_participants.h"
#include "session/session_people_rules.h"
#include "session/sync_client.h"
#include "settings/user_identity.h"
#include "ui/toolkit/seat_disc.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/gl_texture_id.h"

namespace chat_view {

// Built on the first call and kept until the program ends. The reference lets the window, the tab,
// the composer and the status report work on one draft, so text begun in the window continues in
// the tab.
ChatUi& Chat() {
    static ChatUi ui;
    DOVRANE_MAIN_THREAD_STATIC(ui);
    return ui;
}

}  // namespace chat_view

namespace {

using chat_view::Chat;
using chat_view::ChatDraft;
using chat_view::ChatUi;
using chat_view::ChatViewOutput;
using chat_view::ChatViewState;
using chat_view::ComposerHeightEstimate;
using chat_view::DrawComposer;
using chat_view::DrawnMessage;
using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;

// Both the ImGui window's identity and the key that DrawChatWindow asks the presentation mode
// about, so the two uses have to keep the same text.
constexpr const char* kChatWindow = "Chat & Comms";

// Lines the kept heights up with the history (old messages drop off its front)
// and forgets them when the list's width changed.
void AlignHeights(ChatViewState& view, const ChatHistory& chat, float width) {
    // The running number of the oldest message still held: with 250 appended and 200 kept it is
    // 50. The count must never be below the history's size, since the subtraction is unsigned.
    const std::uint64_t first = chat.appended - chat.history.size();
    // Another width wraps the text differently, so each kept height would be wrong. Clearing them
    // makes DrawMessages measure the messages again.
    if (width != view.heights_width) {
        view.heights.clear();
        view.heights_width = width;
        view.heights_first = first;
    }
    // With heights_first at 50 and first at 52, two heights go, and what was measured for message
    // 52 becomes element 0 again, matching history[0].
    while (view.heights_first < first && !view.heights.empty()) {
        view.heights.pop_front();
        ++view.heights_first;
    }
    // The loop stops early when it runs out of heights, which would leave the numbering behind the
    // history; an empty list simply restarts at the first message held.
    if (view.heights.empty()) view.heights_first = first;
    // New messages get 0, which DrawMessages reads as "not measured yet" and answers by drawing
    // them in full.
    view.heights.resize(chat.history.size(), 0.0f);
}

// Reads ImGui's current window, so it has to run between that window's Begin and End and outside
// the message list's child. The frame number lets ChatTakesDrop tell whether the area still
// counts.
void KeepDropArea(ChatUi& ui) {
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    ui.drop_area = {at.x, at.y, at.x + size.x, at.y + size.y, true};
    ui.drop_frame = ImGui::GetFrameCount();
}

// The time is ImGui's own running clock in seconds, not the time of day shown beside a message.
SessionEnvelope EnvelopeOfSeat(const SessionState& session) {
    return {session.local.session_id, session.local.sender_id, ImGui::GetTime()};
}

// Without a connected client the message is dropped without a word; callers keep their local
// change either way. A standard exception from writing or sending ends as a warning in the log, so
// it does not break off the frame being drawn.
void SendChatBody(const json& message, const char* what) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr || !client->IsConnected()) return;
    try {
        client->Send(SessionMessageText(message));
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Session] ") + what + " not sent: " + error.what());
    }
}

// A reply, another sender or another minute starts a new group of bubbles.
bool StartsMessageGroup(const ChatMessage& before, const ChatMessage& entry) {
    // Compares the first five characters, the hours and minutes: 14:05:59 and 14:06:01 start
    // separate groups though they are two seconds apart. A shorter time string is compared whole.
    return entry.sender_id != before.sender_id || !entry.parent_sender_name.empty() ||
           entry.time_of_day.substr(0, 5) != before.time_of_day.substr(0, 5);
}

// A chat picture's button: as wide as the bubble's room allows up to 160,
// at most 120 high, in the picture's proportions.
ImVec2 PictureButtonSize(const TextureInfo& picture, float room, float s) {
    // A zero size tells DrawMessage that there is no picture to show. The check also keeps a width
    // of 0 out of the division below.
    if (picture.texture == 0 || picture.width <= 0 || picture.height <= 0) return {0, 0};
    const float ratio = static_cast<float>(picture.height) / static_cast<float>(picture.width);
    // At scale 1 with room to spare, a 1600 by 1200 picture becomes 160 by 120 and fits. A 400 by
    // 800 one first becomes 160 by 320, then the height limit turns it into 60 by 120.
    float w = std::max(std::min(room, Px(160, s)), 1.0f), h = w * ratio;
    if (h > Px(120, s)) {
        h = Px(120, s);
        w = h / ratio;
    }
    return {std::floor(w), std::floor(h)};
}

// The picture as a button, with the drawings made on it over it.
void DrawMessagePicture(const SessionState& session, const std::string& name, const TextureInfo& picture, ImVec2 size,
                        int index, DrawnMessage& drawn, ChatViewOutput& out) {
    // The same picture can stand in several messages; the message index that DrawMessage pushed
    // before this keeps those buttons apart.
    ImGui::PushID(name.c_str());
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(11, 0.35f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(11, 0.6f)));
    const ImTextureID texture = GlTextureId(picture.texture);
    // The padding of 0 makes the button exactly as large as the picture, so the strokes laid over
    // its rectangle line up. A click only notes the message; OpenMessagePicture acts on it after
    // the view is drawn.
    if (ImGui::ImageButton(texture, size, ImVec2(0, 0), ImVec2(1, 1), 0)) out.picture_index = index;
    ImGui::PopStyleColor(3);
    const session_ui::Rect whole = LastItemRect();
    drawn.picture_name = name;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Open %s", name.c_str());
    // Drawings are kept by picture name, not by message, so a picture posted twice shows the same
    // strokes in both places.
    const auto strokes = session.chat.picture_drawings.find(name);
    if (strokes != session.chat.picture_drawings.end())
        DrawStrokesThumbnail(ImGui::GetWindowDrawList(), strokes->second, whole.x1, whole.y1, whole.x2 - whole.x1,
                             whole.y2 - whole.y1, false, false);
    // Reported as far as it is in sight: a picture scrolled half under the
    // heading takes a click only on its visible part.
    const ImVec2 seen_min = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 seen_max = ImGui::GetWindowDrawList()->GetClipRectMax();
    drawn.picture = {std::max(whole.x1, seen_min.x), std::max(whole.y1, seen_min.y), std::min(whole.x2, seen_max.x),
                     std::min(whole.y2, seen_max.y), true};
    ImGui::PopID();
}

// One message: the sender and time where a group starts, the bubble with its
// quote, text and picture, the reaction chips under it, and while hovered the
// react and reply buttons beside it with the reaction picker.
// The disc of a seat still in the room carries the initials its avatar in the
// bar shows; a seat that has left keeps initials made from its name.
std::string SenderInitials(const SessionState& session, const ChatMessage& entry) {
    const Participant* seat = FindParticipant(session.participants, entry.sender_id);
    // A seat that is present but has no initials yet also falls back to the name stored in the
    // message.
    return seat != nullptr && !seat->initials.empty() ? seat->initials : InitialsOf(entry.sender_name);
}

// Widths are worked out before anything is drawn, the bubble's height only after its content.
// Rectangles go to the returned value and requests to `out`; the session is not changed here. The
// cursor must end at the message's bottom, because DrawMessages takes the height from how far it
// moved.
DrawnMessage DrawMessage(const SessionState& session, const ChatMessage& entry, int index, bool group, float s,
                         ChatViewState& view, ChatViewOutput& out) {
    DrawnMessage drawn;
    // Messages reuse ids such as "##react" and the chips' names; the index makes them differ from
    // one message to the next.
    ImGui::PushID(index);
    // Without a local id nothing counts as one's own, so a message whose sender id is empty stands
    // at the left with a disc and a name.
    const bool own = !session.local.sender_id.empty() && entry.sender_id == session.local.sender_id;
    const float left = ImGui::GetCursorScreenPos().x;
    const float region = ImGui::GetContentRegionAvail().x;
    const float avatar = Px(30, s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The wider gap separates groups, so the first message does not get it. `top` is read after
    // the gap, which leaves the gap outside the hover area.
    ImGui::Dummy(ImVec2(0, group && index > 0 ? Px(10, s) : Px(2, s)));
    const float top = ImGui::GetCursorScreenPos().y;
    if (group) {
        const std::string time = entry.time_of_day.substr(0, 5);
        if (own) {
            const float w = ImGui::CalcTextSize(time.c_str()).x;
            ImGui::SetCursorScreenPos(ImVec2(left + region - w, top));
            ImGui::TextDisabled("%s", time.c_str());
        } else {
            const std::string initials = SenderInitials(session, entry);
            drawn.initials = initials;
            DrawSeatDisc(draw, ImVec2(left + avatar / 2, top + avatar / 2), avatar / 2, SeatDiscFill(entry.colour),
                         initials);
            ImGui::SetCursorScreenPos(ImVec2(left + avatar + Px(8, s), top));
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(PaletteSlotU32(8)), "%s", entry.sender_name.c_str());
            ImGui::SameLine();
            ImGui::TextDisabled("%s", time.c_str());
        }
        // The time is the last text drawn in both branches, so this tooltip belongs to it and
        // gives the full time instead of the first five characters.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", entry.time_of_day.c_str());
    }
    const float bubble_left_others = left + avatar + Px(8, s);
    // At scale 1 and a region of 500, another seat's message has 500 - 38 = 462 available and a
    // bubble of at most 346.5; one's own has 500 and 375. In a region of 90 the available width is
    // held at 60, and the last min keeps the 120 minimum from passing it.
    const float available = std::max(Px(60, s), region - (own ? 0.0f : avatar + Px(8, s)));
    const float max_bubble = std::min(std::max(std::min(Px(420, s), 0.75f * available), Px(120, s)), available);
    const std::string text = ChatDisplayText(entry.text);
    const std::vector<ChatTextSegment> segments = ChatTextSegments(text, ChatEmojiCodes());
    const float pad_x = Px(12, s), pad_y = Px(8, s);
    const float wrap = max_bubble - 2 * pad_x;
    const std::string picture_name = ChatPictureNameOf(entry.text);
    const TextureInfo picture =
        picture_name.empty() ? TextureInfo{} : session_ui::ChatImageTexture(picture_name, false);
    // Taking the wrap width as the room keeps the picture inside the bubble's padding.
    const ImVec2 picture_size = PictureButtonSize(picture, wrap, s);
    std::string quote_head, quote_text;
    if (!entry.parent_sender_name.empty()) {
        quote_head = "\u201c @" + entry.parent_sender_name;
        quote_text = "\"" + entry.parent_text + "\"";
    }
    // The bubble shrinks to its content: text 90 wide gives 90, and a picture 160 wide below it
    // raises that to 160. The quote's extra 10 covers the 8 by which its lines are indented. The
    // minimum of 8 keeps a bubble around an empty text.
    float content_w = std::min(wrap, session_ui::ChatTextFlowWidth(segments, s));
    if (!quote_head.empty())
        content_w = std::max({content_w, std::min(wrap, ImGui::CalcTextSize(quote_head.c_str()).x + Px(10, s)),
                              std::min(wrap, ImGui::CalcTextSize(quote_text.c_str()).x + Px(10, s))});
    content_w = std::max({content_w, picture_size.x, Px(8, s)});
    // One's own bubble is placed by its right edge: with left 0, region 500, content 100 and
    // padding 12 it starts at 376 and ends at 500.
    const float bubble_x = own ? left + region - content_w - 2 * pad_x : bubble_left_others;
    const float content_top = ImGui::GetCursorScreenPos().y + pad_y;
    // Content first on a second channel, the bubble behind it afterwards.
    draw->ChannelsSplit(2);
    // Merging puts channel 0 under channel 1. ImGui cannot nest such a split on one draw list, so
    // nothing drawn before ChannelsMerge may split this list again.
    draw->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(bubble_x + pad_x, content_top));
    const ImU32 ink = own ? PaletteSlotU32(13) : PaletteSlotU32(7);
    ImGui::PushTextWrapPos(bubble_x + pad_x + content_w);
    if (!quote_head.empty()) {
        // Remembered for the bar at the quote's left, whose length is known only after both quote
        // lines were laid out and perhaps wrapped.
        const float quote_top = ImGui::GetCursorScreenPos().y;
        ImGui::SetCursorScreenPos(ImVec2(bubble_x + pad_x + Px(8, s), quote_top));
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(own ? ink : PaletteSlotU32(11)), "%s", quote_head.c_str());
        ImGui::SetCursorScreenPos(ImVec2(bubble_x + pad_x + Px(8, s), ImGui::GetCursorScreenPos().y));
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(own ? ink : PaletteSlotU32(9)), "%s", quote_text.c_str());
        draw->AddRectFilled(ImVec2(bubble_x + pad_x + Px(2, s), quote_top),
                            ImVec2(bubble_x + pad_x + Px(5, s), ImGui::GetCursorScreenPos().y - Px(2, s)),
                            own ? ink : PaletteSlotU32(11));
        ImGui::SetCursorScreenPos(ImVec2(bubble_x + pad_x, ImGui::GetCursorScreenPos().y + Px(2, s)));
    }
    // An empty display text is left out only when a picture takes its place; a message with
    // neither still goes through the text flow.
    const bool shows_text = !text.empty() || picture_size.x <= 0;
    if (shows_text) session_ui::DrawChatTextFlow(segments, bubble_x + pad_x + content_w, ink, s);
    ImGui::PopTextWrapPos();
    if (picture_size.x > 0) {
        // The gap separates the picture from text or a quote above it; a picture alone sits
        // directly at the top padding.
        const float gap = shows_text || !quote_head.empty() ? Px(2, s) : 0.0f;
        ImGui::SetCursorScreenPos(ImVec2(bubble_x + pad_x, ImGui::GetCursorScreenPos().y + gap));
        DrawMessagePicture(session, picture_name, picture, picture_size, index, drawn, out);
    }
    // This is the bottom of whatever item came last, text or picture, so no other item may be
    // added between the content and this line.
    const float content_bottom = ImGui::GetItemRectMax().y;
    draw->ChannelsSetCurrent(0);
    // At scale 1 with content_top at 108 the bubble starts at 100 and ends no higher than 108 + 8
    // + 13 + 8 = 137, so even the shortest message is 37 high.
    drawn.bubble = {bubble_x, content_top - pad_y, bubble_x + content_w + 2 * pad_x,
                    std::max(content_top + pad_y + Px(13, s), content_bottom) + pad_y, true};
    draw->AddRectFilled(ImVec2(drawn.bubble.x1, drawn.bubble.y1), ImVec2(drawn.bubble.x2, drawn.bubble.y2),
                        own ? PaletteSlotU32(11) : PaletteSlotU32(3), Px(12, s));
    draw->ChannelsMerge();
    // The content left the cursor inside the bubble; the chips and the next message have to start
    // from its lower edge and the left margin.
    ImGui::SetCursorScreenPos(ImVec2(left, drawn.bubble.y2));
    // Reaction chips under the bubble.
    if (!entry.reactions.empty()) {
        ImGui::Dummy(ImVec2(0, Px(2, s)));
        float x = own ? drawn.bubble.x2 : drawn.bubble.x1;
        std::vector<std::string> counts;
        std::vector<float> widths;
        float total = 0.0f;
        // Widths are gathered in a first pass because one's own chips are aligned to the right,
        // and their start depends on the whole row.
        for (const ChatReaction& reaction : entry.reactions) {
            counts.push_back(std::to_string(reaction.sender_ids.size()));
            const TextureInfo picture = session_ui::ChatEmojiTexture(reaction.emoji_name);
            const float emoji_w =
                picture.texture != 0
                    ? Px(16, s)
                    : ImGui::CalcTextSize(("[" + session_ui::EmojiLabel(reaction.emoji_name) + "]").c_str()).x;
            // At scale 1, a picture 16 wide with a count 7 wide gives 8 + 16 + 4 + 7 + 8 = 43. An
            // emoji without a texture is measured by its label in square brackets.
            widths.push_back(Px(8, s) + emoji_w + Px(4, s) + ImGui::CalcTextSize(counts.back().c_str()).x + Px(8, s));
            total += widths.back() + Px(6, s);
        }
        // The total counts a gap after the last chip too, which is taken off here. Chips of 43 and
        // 50 add up to 105, so with the bubble ending at 500 the row starts at 401 and its last
        // chip ends at 500.
        if (own) x -= total - Px(6, s);
        const float y = ImGui::GetCursorScreenPos().y;
        for (size_t k = 0; k < entry.reactions.size(); ++k) {
            const ChatReaction& reaction = entry.reactions[k];
            const bool mine = std::find(reaction.sender_ids.begin(), reaction.sender_ids.end(),
                                        session.local.sender_id) != reaction.sender_ids.end();
            const float w = widths[k];
            ImGui::SetCursorScreenPos(ImVec2(x, y));
            // The id is built from the emoji, so a message must hold no more than one reaction
            // entry for each emoji.
            const std::string id = "##chip_" + reaction.emoji_name;
            // Only noted here: toggling at once would change the list this loop is reading.
            // ApplyChatOutput does it after the frame's view is complete.
            if (ImGui::InvisibleButton(id.c_str(), ImVec2(w, Px(22, s)))) {
                out.reaction_index = index;
                out.reaction_emoji = reaction.emoji_name;
            }
            const Rect chip = LastItemRect();
            draw->AddRectFilled(ImVec2(chip.x1, chip.y1), ImVec2(chip.x2, chip.y2),
                                mine                     ? ThemeColorWithAlpha(11, 0.35f)
                                : ImGui::IsItemHovered() ? PaletteSlotU32(4)
                                                         : PaletteSlotU32(2),
                                Px(11, s));
            if (mine)
                draw->AddRect(ImVec2(chip.x1, chip.y1), ImVec2(chip.x2, chip.y2), PaletteSlotU32(11), Px(11, s), 0,
                              std::max(s, 1.0f));
            // The count is placed after the width DrawEmoji reports, so it follows a picture and a
            // text label alike.
            const float emoji_w = session_ui::DrawEmoji(draw, reaction.emoji_name,
                                                        ImVec2(chip.x1 + Px(8, s), (chip.y1 + chip.y2 - Px(16, s)) / 2),
                                                        Px(16, s), PaletteSlotU32(7));
            draw->AddText(
                ImVec2(chip.x1 + Px(8, s) + emoji_w + Px(4, s), (chip.y1 + chip.y2 - ImGui::GetTextLineHeight()) / 2),
                PaletteSlotU32(8), counts[k].c_str());
            if (ImGui::IsItemHovered()) {
                std::string who;
                // Lists the sender ids as they are stored, separated by commas, not the names
                // shown above the bubbles.
                for (const std::string& id_of : reaction.sender_ids) who += (who.empty() ? "" : ", ") + id_of;
                ImGui::SetTooltip("%s", who.c_str());
            }
            drawn.chips.push_back({reaction.emoji_name, chip});
            x = chip.x2 + Px(6, s);
        }
        // Placing the chips one by one moved the cursor along the row; this returns it to the left
        // margin below them.
        ImGui::SetCursorScreenPos(ImVec2(left, y + Px(22, s)));
    }
    const float bottom = ImGui::GetCursorScreenPos().y;
    // Hover tracking and the two hover buttons.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The area spans the full width, so the pointer can travel from the bubble to the buttons
    // beside it without losing the message. The flag keeps the hover while a mouse button is held
    // on an item.
    const bool inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && mouse.y >= top &&
                        mouse.y < bottom && mouse.x >= left && mouse.x < left + region;
    // Only the message that holds the hover may clear it. When the pointer moves up from message 3
    // to 2, message 2 is drawn first and takes it, and message 3 then leaves it alone. An open
    // picker keeps its message marked though the pointer is elsewhere.
    if (inside) view.hovered = index;
    else if (view.hovered == index && view.popup != index)
        view.hovered = -1;
    const std::string popup = "ReactionPopup_" + std::to_string(index);
    if (view.hovered == index || view.popup == index) {
        const float b = Px(22, s);
        const float y = (drawn.bubble.y1 + drawn.bubble.y2 - b) / 2;
        // At scale 1 the pair of buttons is 22 + 4 + 22 wide with 6 between it and the bubble: it
        // starts 54 left of one's own bubble, or 6 right of another's.
        const float x = own ? drawn.bubble.x1 - Px(6, s) - 2 * b - Px(4, s) : drawn.bubble.x2 + Px(6, s);
        for (int k = 0; k < 2; ++k) {
            ImGui::SetCursorScreenPos(ImVec2(x + static_cast<float>(k) * (b + Px(4, s)), y));
            const char* glyph = k == 0 ? "+" : "<";
            const auto icon = [glyph](ImDrawList* list, ImVec2 centre, float, ImU32 ink) {
                const ImVec2 g = ImGui::CalcTextSize(glyph);
                list->AddText(ImVec2(centre.x - g.x / 2, centre.y - g.y / 2), ink, glyph);
            };
            const bool clicked = session_ui::RoundIconButton(k == 0 ? "##react" : "##reply", b, PaletteSlotU32(2),
                                                             PaletteSlotU32(4), icon, PaletteSlotU32(8));
            const Rect rect = LastItemRect();
            if (ImGui::IsItemHovered()) ImGui::SetTooltip(k == 0 ? "Add reaction" : "Reply in thread");
            if (k == 0) {
                drawn.react = rect;
                if (clicked) {
                    // ImGui ties a popup to the ids in force, so this call and BeginPopup below
                    // both have to run under this message's index.
                    ImGui::OpenPopup(popup.c_str());
                    view.popup = index;
                }
            } else {
                drawn.reply = rect;
                if (clicked) {
                    // The draft is reached through Chat() because the window and the tab share it.
                    // The name and excerpt stay there until the message is sent or the reply is
                    // cancelled.
                    ChatDraft& draft = Chat().draft;
                    draft.reply_name = entry.sender_name;
                    draft.reply_text = ChatReplyExcerpt(entry.text);
                    SetChatInputText(draft.text, sizeof draft.text, "@" + entry.sender_name + " ");
                    // The composer is drawn after the messages with this same view state, so it
                    // can answer the focus request in this frame.
                    view.focus_input = true;
                    StartTypedAhead(view.typed);
                }
            }
        }
        // The buttons float over the message; without this their position would count towards its
        // height and the list would shift under the pointer.
        ImGui::SetCursorScreenPos(ImVec2(left, bottom));
    }
    // Rounding and padding are read when the popup's window begins, so they are pushed before
    // BeginPopup and popped whether or not it is open.
    ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, Px(22, s));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Px(10, s), Px(6, s)));
    if (ImGui::BeginPopup(popup.c_str())) {
        view.popup = index;
        out.picker.clear();
        bool first = true;
        for (const session_ui::ChatEmoji& emoji : session_ui::ChatEmojiCatalogue()) {
            // An emoji without a loaded picture is not offered. `first` counts only those shown,
            // so skipping the first entry does not put a SameLine before the row.
            if (emoji.texture.texture == 0) continue;
            const std::string& code = emoji.code;
            if (!first) ImGui::SameLine();
            first = false;
            const bool chosen = ChatEmojiButton(emoji, "##picker_emoji_", Px(22, s));
            out.picker.push_back({code, LastItemRect()});
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", code.c_str());
            if (chosen) {
                out.reaction_index = index;
                out.reaction_emoji = code;
                ImGui::CloseCurrentPopup();
                view.popup = -1;
            }
        }
        ImGui::EndPopup();
    } else if (view.popup == index) {
        // The popup was closed without a choice, for instance by a click elsewhere; releasing the
        // mark lets the hover decide about the buttons again.
        view.popup = -1;
    }
    ImGui::PopStyleVar(2);
    ImGui::SetCursorScreenPos(ImVec2(left, bottom));
    // Submits an item at the final position, so the list's extent covers the message and the
    // measured height includes ImGui's spacing after an item.
    ImGui::Dummy(ImVec2(region, 0));
    ImGui::PopID();
    return drawn;
}

// The title, the hint when it fits, and "Export Chat..." at the right.
void DrawHeading(float s, ChatViewOutput& out) {
    ImGui::AlignTextToFramePadding();
    PushFontAtPixelSize(nullptr, Px(15, s));
    ImGui::TextUnformatted("Chat");
    PopFontScaled();
    const float title_end = ImGui::GetItemRectMax().x;
    const char* label = "Export Chat...";
    // The same width ImGui gives a plain button, measured in the normal font before the hint's
    // smaller one is pushed.
    const float button_w = ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    const char* hint = "Hover a message: react \u00b7 reply";
    PushFontAtPixelSize(nullptr, Px(12, s));
    const float hint_w = ImGui::CalcTextSize(hint).x;
    const float hint_x = right - button_w - Px(8, s) - hint_w;
    // The hint's place is relative to the window and the title's end is a screen position, so the
    // window's x is added. With the window at 100, a hint at 92 stands at 192 and passes a title
    // ending at 140; a hint at 32 would stand at 132 and is left out.
    if (ImGui::GetWindowPos().x + hint_x > title_end + Px(12, s)) {
        ImGui::SameLine(hint_x);
        ImGui::TextDisabled("%s", hint);
    }
    PopFontScaled();
    // The lower bound keeps the button from starting left of the line's beginning when the window
    // is narrower than the button.
    ImGui::SameLine(std::max(right - button_w, ImGui::GetCursorPosX()));
    if (ImGui::Button(label)) out.export_history = true;
    out.export_button = LastItemRect();
    ImGui::Separator();
}

// Draws the messages in view and steps over the others by their kept height.
void DrawMessages(const SessionState& session, float s, ChatViewState& view, ChatViewOutput& out) {
    const std::deque<ChatMessage>& history = session.chat.history;
    // Has to come first: the loop relies on heights[k] belonging to history[k].
    AlignHeights(view, session.chat, ImGui::GetContentRegionAvail().x);
    const float top = ImGui::GetScrollY(), bottom = top + ImGui::GetWindowHeight();
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    for (std::size_t k = 0; k < history.size(); ++k) {
        const float y = ImGui::GetCursorPosY();
        const float known = view.heights[k];
        // With the list scrolled to 1000, a message at 500 and 60 high ends at 560 and is skipped,
        // while one at 950 ends at 1010 and is drawn. An unmeasured height of 0 forces drawing,
        // and so does an open picker, whose popup would close if its message did not submit it.
        const bool away = known > spacing && (y + known < top || y > bottom) && view.popup != static_cast<int>(k);
        if (away) {
            // ImGui adds its spacing after the dummy, so a kept 60 with a spacing of 4 becomes a
            // dummy of 56 and the cursor still moves by 60.
            ImGui::Dummy(ImVec2(0.0f, known - spacing));
            // The empty entry keeps positions in `out.messages` equal to those in the history,
            // which OpenMessagePicture and the status report depend on.
            out.messages.push_back(DrawnMessage{});
            continue;
        }
        out.messages.push_back(DrawMessage(session, history[k], static_cast<int>(k),
                                           k == 0 || StartsMessageGroup(history[k - 1], history[k]), s, view, out));
        // Measured anew whenever the message is drawn. A reaction that arrives while it is off
        // screen changes the kept height once it comes into view.
        view.heights[k] = ImGui::GetCursorPosY() - y;
    }
}

// The session is const here: the view reads it and collects what was asked in the result, and
// ApplyChatOutput makes the changes. The heading, the list and the composer are laid out from top
// to bottom.
ChatViewOutput DrawChatView(const SessionState& session, ChatDraft& draft, ChatViewState& view, float scale) {
    ChatViewOutput out;
    out.open = true;
    const float s = scale > 0.0f ? scale : 1.0f;
    DrawHeading(s, out);
    const float estimate = ComposerHeightEstimate(draft, s);
    const float composer = estimate + view.composer_shortfall;
    const std::deque<ChatMessage>& history = session.chat.history;
    // The negative height means "all but this much", which leaves the composer its room at the
    // bottom.
    ImGui::BeginChild("##chat_messages", ImVec2(0, -composer), false);
    if (history.empty()) {
        out.empty = true;
        const char* none = "No messages yet.";
        const ImVec2 size = ImGui::CalcTextSize(none);
        ImGui::SetCursorPos(ImVec2((ImGui::GetWindowWidth() - size.x) / 2, (ImGui::GetWindowHeight() - size.y) / 2));
        ImGui::TextDisabled("%s", none);
    }
    ImGui::Indent(Px(8, s));
    DrawMessages(session, s, view, out);
    ImGui::Unindent(Px(8, s));
    ImGui::Dummy(ImVec2(0, Px(10, s)));
    const std::uint64_t total = session.chat.appended;
    // Compares the running count and not the history's size, which can stay the same when an old
    // message drops off as a new one arrives. Each view has its own `seen`, so the window and the
    // tab each scroll to the end for messages they have not shown.
    if (total > view.seen) {
        ImGui::SetScrollHereY(1.0f);
        view.seen = total;
    }
    ImGui::EndChild();
    const float composer_top = ImGui::GetCursorPosY();
    DrawComposer(draft, view, s, out);
    // If the estimate was 60 and the composer took 72, the next frame leaves 60 + 12. A composer
    // smaller than its estimate counts as 0.
    view.composer_shortfall = std::max(ImGui::GetCursorPosY() - composer_top - estimate, 0.0f);
    return out;
}

// Attached files whose copy ended: a picture waits to go with the next
// message (the last one wins), any other file is cited in the draft.
void TakeFinishedCopies(ChatDraft& draft) {
    for (const ChatMediaCopy& copy : session_ui::TakeFinishedChatCopies()) {
        // An empty name marks a copy that failed, and only then is the error text used. The loop
        // goes on with the other files.
        if (copy.name.empty()) {
            WriteWarningLog("[Chat] attachment not copied: " + copy.error);
            PushToast("Could not attach the file: " + copy.error, kToastFailureColour);
        } else if (IsChatImageExtension(copy.name)) {
            draft.pending = copy.name;
        } else {
            ReplaceChatInputIfFits(draft.text, sizeof draft.text,
                                   AppendWithSpace(draft.text, FileCitationText(copy.name)));
        }
    }
}

void OpenMessagePicture(const ChatViewOutput& out) {
    // The index is -1 when no picture was clicked; the upper bound guards the lookup in the drawn
    // messages.
    if (out.picture_index < 0 || static_cast<std::size_t>(out.picture_index) >= out.messages.size()) return;
    const std::string& name = out.messages[static_cast<std::size_t>(out.picture_index)].picture_name;
    // The texture is looked up again by name, and without one no window opens.
    const TextureInfo picture = session_ui::ChatImageTexture(name, false);
    if (picture.texture != 0) OpenChatPicture(name, picture.texture, picture.width, picture.height);
}

// Sends what the view asked for and keeps its output for the snapshot.
void ApplyChatOutput(SessionState& session, const ChatViewOutput& out) {
    // Runs once the whole view is drawn, so changing the history or the draft cannot disturb what
    // was being laid out from them.
    ChatUi& ui = Chat();
    if (out.export_history) session_ui::ExportChatHistoryDialog(session);
    // Comes before the send, whose new message may push the oldest out of the history and shift
    // the positions the index refers to.
    if (out.reaction_index >= 0) session_ui::SendChatReaction(session, out.reaction_index, out.reaction_emoji);
    OpenMessagePicture(out);
    if (out.remove_pending) ui.draft.pending.clear();
    // Picked emoji and citations enter the draft before the send is looked at, so they would go
    // with a message sent in the same frame.
    if (!out.picks.insert_text.empty()) AppendToChatInput(ui.draft.text, sizeof ui.draft.text, out.picks.insert_text);
    if (!out.picks.cite_shot.empty()) CiteShotInChatInput(ui.draft.text, sizeof ui.draft.text, out.picks.cite_shot);
    if (out.attach) session_ui::AttachFileToChatDialog();
    // The draft is cleared only when the message was accepted. SendChatMessage refuses just a text
    // that is blank after trimming, and then the reply and the pending picture stay as they are.
    if (out.send && session_ui::SendChatMessage(session, ComposeChatText(ui.draft.text, ui.draft.pending),
                                                ui.draft.reply_name, ui.draft.reply_text)) {
        ui.draft.text[0] = '\0';
        ui.draft.pending.clear();
        ui.draft.reply_name.clear();
        ui.draft.reply_text.clear();
    }
    // After the clearing above, so a picture whose copy ends in the frame of a send waits for the
    // next message instead of being wiped with the old draft.
    TakeFinishedCopies(ui.draft);
    ui.last = out;
    ui.frame = ImGui::GetFrameCount();
}

// One frame of the chat where it stands (its window or the media panel's
// tab): drawn from the history and the draft, then what it asks is done.
void DrawChatSkinned(SessionState& session, ChatUi& ui, ChatViewState& view, float scale) {
    KeepDropArea(ui);
    // The view is drawn in full as the argument, and only then does ApplyChatOutput begin to
    // change the session and the draft.
    ApplyChatOutput(session, DrawChatView(session, ui.draft, view, scale));
}

}  // namespace

namespace session_ui {

// Whether the window shows depends on the interface level as well as on the flag; ChatWindowFlag
// gives the flag alone.
bool ChatWindowOpen() { return PanelShownAtLevel(TheInterfaceLevelRecord(), kLevelWindowChat, Chat().window_open); }
bool ChatWindowFlag() { return Chat().window_open; }
void ToggleChatWindow() { TogglePanelAtLevel(TheInterfaceLevelRecord(), kLevelWindowChat, Chat().window_open); }
void SetChatWindowOpen(bool open) { Chat().window_open = open; }

void DrawChatWindow(SessionState& session, float ui_scale) {
    ChatUi& ui = Chat();
    // Nothing is recorded while the window is hidden. The last output then ages, and unless the
    // tab draws the chat, the status report and file drops stop using it.
    if (!ChatWindowOpen() || PanelHiddenInPresentation(kChatWindow)) return;
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // At scale 1 a work area of 1920 by 1080 gives 380 by 460, while one of 800 by 600 limits it
    // to 360 by 420. Size and place are set only when the window appears, so the user can move it
    // afterwards.
    const ImVec2 size(std::min(Px(380, s), main->WorkSize.x * 0.45f), std::min(Px(460, s), main->WorkSize.y * 0.7f));
    ImGui::SetNextWindowPos(
        ImVec2(main->WorkPos.x + main->WorkSize.x - size.x - Px(16, s), main->WorkPos.y + Px(56, s)),
        ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    bool open = true;
    if (ImGui::Begin(kChatWindow, &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        DrawChatSkinned(session, ui, ui.window_view, s);
    }
    // ImGui wants End after every Begin, also when Begin returned false and the contents were
    // skipped.
    ImGui::End();
    // The close button reports through the local `open`; it clears the flag and leaves the draft
    // and the view state for the next opening.
    if (!open) ui.window_open = false;
}

void DrawChatHost(SessionState& session, float ui_scale) {
    // The history outlives the session it was written in, and outside a
    // session the chat still takes notes of one's own.
    ChatUi& ui = Chat();
    // The tab has a view state of its own, so heights measured at the window's width are not
    // cleared back and forth when both show the chat. A scale of 0 or less is replaced in
    // DrawChatView.
    DrawChatSkinned(session, ui, ui.tab_view, ui_scale);
}

// An area drawn in frame 100 takes drops up to frame 102. The right and lower edges lie outside
// it, and x and y must be in the same coordinates as ImGui's window positions. Before the first
// drawing the stored frame of -100 rules it out.
bool ChatTakesDrop(float x, float y) {
    const ChatUi& ui = Chat();
    return ui.drop_frame >= ImGui::GetFrameCount() - 2 && x >= ui.drop_area.x1 && x < ui.drop_area.x2 &&
           y >= ui.drop_area.y1 && y < ui.drop_area.y2;
}

ChatMessage MakeLocalChatMessage(const SessionState& session, const std::string& text, const std::string& reply_name,
                                 const std::string& reply_text) {
    ChatMessage entry;
    entry.time_of_day = ChatTimeOfDay();
    std::string sender = session.local.name;
    // An empty session name falls back to the system's user name, and an empty one there to
    // "User", so the message always has a sender to show.
    if (sender.empty()) sender = OsUserName();
    if (sender.empty()) sender = "User";
    entry.sender_name = BoundedUtf8(sender, kChatNameLimitBytes);
    entry.sender_id = session.local.sender_id;
    // The limits are applied while the entry is built; SendChatMessage sends from this entry, so
    // the text kept here is the text that goes out.
    entry.text = BoundedUtf8(text, kChatTextLimitBytes);
    entry.is_host = LocalSeatHosts(session);
    entry.parent_sender_name = BoundedUtf8(reply_name, kChatNameLimitBytes);
    entry.parent_text = BoundedUtf8(reply_text, kChatTextLimitBytes);
    entry.colour = session.local.colour;
    return entry;
}

bool SendChatMessage(SessionState& session, const std::string& text, const std::string& reply_name,
                     const std::string& reply_text) {
    std::string trimmed = text;
    // A text of blanks only is erased whole by the first call. The second then finds nothing, and
    // its npos + 1 wraps to 0, which erases an empty string from its start and does no harm. "  hi
    // \n" becomes "hi".
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    if (trimmed.empty()) return false;  // outside a session it is kept here alone
    ChatMessage entry = MakeLocalChatMessage(session, trimmed, reply_name, reply_text);
    if (session.session_active)
        SendChatBody(WriteChatMessage(EnvelopeOfSeat(session), entry.sender_name, entry.text, entry.is_host,
                                      entry.parent_sender_name, entry.parent_text),
                     "chat message");
    // Must follow the sending, which still reads the entry's fields before they are moved into the
    // history. The message is kept and true returned even when nothing could be sent.
    AppendChatMessage(session.chat, std::move(entry));
    return true;
}

void SendChatReaction(SessionState& session, int message_index, const std::string& emoji) {
    // The index was noted while drawing, so it is checked against the history as it is now; one
    // that is out of range does nothing.
    if (message_index < 0 || static_cast<std::size_t>(message_index) >= session.chat.history.size()) return;
    ChatMessage& entry = session.chat.history[static_cast<std::size_t>(message_index)];
    // The toggle runs once and changes the local reactions at once, connected or not. Each change
    // it returns goes out as its own message, which names the chat message by its position in the
    // history.
    for (const ChatReactionChange& change : ToggleChatReaction(entry.reactions, emoji, session.local.sender_id))
        SendChatBody(WriteChatReactionMessage(EnvelopeOfSeat(session), message_index, change.emoji_name, change.is_add),
                     "chat reaction");
}

}  // namespace session_ui
