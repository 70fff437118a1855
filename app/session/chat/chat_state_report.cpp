// "chat" of "session_ui" in the status report: the messages, pickers and
// controls where the chat drew them last, the draft, and the last export.
#include "app/session/chat/session_chat_view.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session/chat/chat_attachments.h"
#include "app/session/chat/chat_emoji.h"
#include "app/session/chat/chat_view_parts.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "session/session_people_rules.h"

namespace {

using chat_view::Chat;
using chat_view::ChatUi;
using chat_view::DrawnMessage;
using nlohmann::json;

}  // namespace

namespace session_ui {

namespace {
// The array is created before the loop, so a picker that drew nothing reports [] and not null. The
// entries keep the order in which the composer collected its picks.
json PickRects(const std::vector<std::pair<std::string, Rect>>& picks) {
    json list = json::array();
    for (const auto& [label, rect] : picks) list.push_back({{"label", label}, {"rect", RectJson(rect)}});
    return list;
}

// The record is taken once by value, so the four fields describe the same export.
json ExportJson() {
    const ChatExportRecord last = LastChatExport();
    return {{"count", last.count}, {"path", last.path}, {"notice", last.notice}, {"ok", last.ok}};
}
}  // namespace

// Asks for the texture of each known code and counts those that are not 0. It runs for each report
// that ChatStateJson builds, so the number follows pictures that become available later.
int EmojiPicturesLoaded() {
    int loaded = 0;
    for (const std::string& code : ChatEmojiCodes()) loaded += ChatEmojiTexture(code).texture != 0 ? 1 : 0;
    return loaded;
}

// Null until the chat was first drawn and again once its last drawing is no longer recent, so a
// reader never takes old rectangles for a chat on screen.
json ChatStateJson() {
    const ChatUi& ui = Chat();
    if (!DrawnRecently(ui.last.open, ui.frame)) return nullptr;
    json messages = json::array();
    // A message that was scrolled out of view is reported too, with default rectangles, so the
    // position in this list equals the position in the history.
    for (const DrawnMessage& drawn : ui.last.messages) {
        json chips = json::array();
        for (const auto& [emoji, rect] : drawn.chips) chips.push_back({{"emoji", emoji}, {"rect", RectJson(rect)}});
        messages.push_back({{"bubble", RectJson(drawn.bubble)},
                            {"react", RectJson(drawn.react)},
                            {"reply", RectJson(drawn.reply)},
                            {"chips", chips},
                            {"picture", RectJson(drawn.picture)},
                            {"picture_name", drawn.picture_name},
                            {"initials", drawn.initials}});
    }
    json picker = json::array();
    for (const auto& [emoji, rect] : ui.last.picker) picker.push_back({{"emoji", emoji}, {"rect", RectJson(rect)}});
    // The rectangles belong to the last drawn frame, while the draft and the window flag are read
    // as they stand now. After a successful send the draft is therefore already empty here, beside
    // the rectangles of the frame in which Send was clicked.
    return {{"frame", ui.frame},
            {"window_open", ui.window_open},
            {"empty", ui.last.empty},
            {"messages", messages},
            {"picker", picker},
            {"emoji_choices", PickRects(ui.last.picks.emoji)},
            {"cite_choices", PickRects(ui.last.picks.shots)},
            {"replying_to", ui.draft.reply_name},
            {"draft", ui.draft.text},
            {"pending", ui.draft.pending},
            {"emoji_pictures", EmojiPicturesLoaded()},
            {"attaching", ChatCopiesRunning()},
            {"export", ExportJson()},
            {"rects",
             {{"area", RectJson(ui.drop_area)},
              {"export", RectJson(ui.last.export_button)},
              {"input", RectJson(ui.last.input)},
              {"attach", RectJson(ui.last.attach_button)},
              {"send", RectJson(ui.last.send_button)},
              {"emoji", RectJson(ui.last.picks.emoji_button)},
              {"cite", RectJson(ui.last.picks.cite_button)},
              {"reply_cancel", RectJson(ui.last.reply_cancel)},
              {"remove_pending", RectJson(ui.last.remove_pending_button)}}}};
}

}  // namespace session_ui
