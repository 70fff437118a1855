#pragma once
// What the files of the chat view share: the draft, each window's view state,
// what one frame of the view drew and asked for, the one ChatUi they all read,
// and the composer the view draws under its messages. Private to this folder;
// callers include session_chat_view.h. Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/session/chat/chat_composer_picks.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "ui/typed_ahead.h"

namespace chat_view {

using session_ui::Rect;

constexpr std::size_t kDraftCapacity = 512;

struct ChatDraft {
    char text[kDraftCapacity] = {};
    std::string reply_name, reply_text;
    std::string pending;  // the picture going with the next message
};

struct DrawnMessage {
    Rect bubble, react, reply, picture;
    std::string picture_name;
    std::string initials;  // on the sender's disc; empty where none is drawn
    std::vector<std::pair<std::string, Rect>> chips;
};

struct ChatViewOutput {
    bool open = false;
    Rect export_button, input, attach_button, send_button, reply_cancel, remove_pending_button;
    std::vector<DrawnMessage> messages;
    std::vector<std::pair<std::string, Rect>> picker;
    int reaction_index = -1;
    std::string reaction_emoji;
    int picture_index = -1;  // the message whose picture was clicked
    ComposerPicks picks;
    bool send = false, empty = false, export_history = false, attach = false, remove_pending = false;
};

// Per window that shows the chat.
struct ChatViewState {
    int hovered = -1, popup = -1;
    std::uint64_t seen = 0;
    bool focus_input = false;
    TypedAhead typed;  // letters typed right after the click that asked for the field
    // Each message's height when last drawn, from the message numbered
    // `heights_first` on: a message off screen only takes its room.
    std::deque<float> heights;
    std::uint64_t heights_first = 0;
    float heights_width = 0.0f;
    // How much taller the composer was drawn than its estimate (the style's
    // gaps the estimate leaves out): the messages leave that room too, so
    // the field and Send are never cut by the panel's bottom. Kept as a
    // difference, so a field that grows or shrinks moves nothing a frame late.
    float composer_shortfall = 0.0f;
};

struct ChatUi {
    bool window_open = false;
    ChatDraft draft;
    ChatViewState window_view, tab_view;
    ChatViewOutput last;
    int frame = -100;
    Rect drop_area;  // the window that drew the chat last; files dropped there go to the chat
    int drop_frame = -100;
};

ChatUi& Chat();

// The composer under the messages: the reply being written, the pending
// picture, the input, the pickers, the paper clip and Send.
void DrawComposer(ChatDraft& draft, ChatViewState& view, float s, ChatViewOutput& out);
// The lines the draft holds beyond the first, at most three.
float ChatInputExtraHeight(const ChatDraft& draft);
// The composer's height before it was first drawn, at the current width:
// its rows (the buttons' own row too when the field would be too narrow
// beside them), the reply line and the pending picture.
float ComposerHeightEstimate(const ChatDraft& draft, float s);
// The room the pending picture's row takes; 0 without one.
float PendingRowHeight(const ChatDraft& draft, float s);

}  // namespace chat_view
