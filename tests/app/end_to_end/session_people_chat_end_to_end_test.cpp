// The people of a live session between two real players on one display
// (port 9000, in a network of the test's own): the host answers a raised
// hand from the bar's notice and gives control from the people list, and
// the two chat with a reply and a reaction through their chat windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/session_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace session_people_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

using Seat = testsupport::SessionSeat;
using testsupport::OpenSessionSeat;

json Ui(const Seat& seat) { return AskOk(*seat.player, {{"cmd", "status"}})["session_ui"]; }
json SessionStatus(const Seat& seat) {
    const std::optional<json> answer = seat.player->Ask({{"cmd", "session-status"}}, 20s);
    return answer ? *answer : json::object();
}

void Click(const Seat& seat, const json& rect) {
    ASSERT_TRUE(testsupport::ScriptedClickRect(*seat.player, rect)) << rect.dump();
}

// The real pointer: a click of `button` in the middle of a rectangle of the
// seat's window (the keyboard follows the pointer to that window).
void RealClick(const Seat& seat, const json& rect, const char* button) {
    ASSERT_TRUE(rect.is_array()) << rect.dump();
    const int x = static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
    const int y = seat.window_y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*seat.player, 2));
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", button}), 0);
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*seat.player, 2));
}
void RightClick(const Seat& seat, const json& rect) { RealClick(seat, rect, "3"); }

// The scripted pointer rests over a point until the seat has drawn it there.
void Hover(const Seat& seat, const json& rect) {
    ASSERT_TRUE(rect.is_array()) << rect.dump();
    AskOk(*seat.player, {{"cmd", "debug-mouse"},
                         {"x", (rect[0].get<double>() + rect[2].get<double>()) / 2},
                         {"y", (rect[1].get<double>() + rect[3].get<double>()) / 2}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*seat.player, 2));
}

// Types into the chat's input of a seat and sends it with Enter. With no
// window manager the keyboard stays with the window mapped last: the host's.
// Types `text` after what the draft already holds (`held`) and sends it.
void SendFromChat(const Seat& seat, const std::string& text, const std::string& held = "") {
    RealClick(seat, Ui(seat)["chat"]["rects"]["input"], "1");
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "30", text}), 0);
    const bool typed = WaitFor([&] { return Ui(seat)["chat"].value("draft", "") == held + text; }, 20s);
    ASSERT_TRUE(typed) << Ui(seat)["chat"].dump();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(WaitFor([&] { return Ui(seat)["chat"].value("draft", "x").empty(); }, 20s));
}

// The composer's field and buttons lie whole inside the chat's window and
// the player's window (350 high here): none is cut by an edge.
void ExpectComposerWhole(const Seat& seat) {
    const json chat = Ui(seat)["chat"];
    const json area = chat["rects"]["area"];
    ASSERT_TRUE(area.is_array()) << chat.dump();
    const json window = AskOk(*seat.player, {{"cmd", "status"}})["window"]["size"];
    for (const char* part : {"input", "emoji", "cite", "attach", "send"}) {
        const json rect = chat["rects"][part];
        ASSERT_TRUE(rect.is_array()) << part << " " << chat.dump();
        EXPECT_TRUE(rect[0] >= area[0] && rect[1] >= area[1] && rect[2] <= area[2] && rect[3] <= area[3])
            << part << " " << rect.dump() << " leaves the chat " << area.dump();
        if (window.is_array())
            EXPECT_TRUE(rect[2] <= window[0] && rect[3] <= window[1])
                << part << " " << rect.dump() << " leaves the window " << window.dump();
    }
}

json ChatLog(const Seat& seat) { return AskOk(*seat.player, {{"cmd", "chat-log"}})["messages"]; }

json BarButton(const json& bar, const std::string& id) {
    for (const json& button : bar["buttons"])
        if (button.value("id", "") == id) return button["rect"];
    return nullptr;
}

class SessionPeopleEndToEnd : public testsupport::SessionClipEndToEnd {
protected:
    void SetUp() override {
        SessionClipEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        guest_ = OpenSessionSeat(dir_, "guest", 360, clip_);
        host_ = OpenSessionSeat(dir_, "host", 0, clip_);
        AskOk(*host_.player, {{"cmd", "pause"}});
        AskOk(*guest_.player, {{"cmd", "pause"}});
        const json created =
            AskOk(*host_.player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
        AskOk(*guest_.player, {{"cmd", "session-join"},
                               {"address", created.value("link", "")},
                               {"password", created.value("password", "")},
                               {"user_name", "Viewer"}});
        ASSERT_TRUE(WaitFor([&] { return SessionStatus(host_)["participants"].size() == 2; }, 30s))
            << host_.player->Log();
        ASSERT_TRUE(WaitFor([&] { return Ui(guest_)["bar"].is_object() && Ui(host_)["bar"].is_object(); }, 30s));
    }

    void TearDown() override {
        for (Seat* seat : {&guest_, &host_})
            if (seat->player) seat->player->Ask({{"cmd", "quit"}}, 20s);
    }

    Seat host_, guest_;
};

TEST_F(SessionPeopleEndToEnd, TheHostAnswersARaisedHandAndGivesControlFromThePeopleList) {
    // The guest raises a hand; the host's bar offers it in place of the count.
    Click(guest_, BarButton(Ui(guest_)["bar"], "hand"));
    json notice;
    ASSERT_TRUE(WaitFor([&] { return (notice = Ui(host_)["bar"]["raised_hand"]["notice"]).is_object(); }, 30s))
        << Ui(host_)["bar"].dump();
    EXPECT_EQ(notice["text"], "Viewer raises a hand");
    testsupport::KeepScreenGrab(dir_.Path(), "session_raised_hand");
    // Not now: the guest's hand comes down.
    Click(host_, notice["not_now"]);
    ASSERT_TRUE(WaitFor([&] { return !Ui(guest_)["bar"].value("hand_raised", true); }, 30s)) << guest_.player->Log();
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["bar"]["raised_hand"]["notice"].is_null(); }, 30s));

    // The guest's people list: itself first, its own menu raises the hand again.
    Click(guest_, Ui(guest_)["bar"]["avatars"]["rect"]);
    json people;
    ASSERT_TRUE(WaitFor([&] { return (people = Ui(guest_)["people"]).is_object(); }, 20s)) << Ui(guest_).dump();
    EXPECT_EQ(people["header"], "In the room \u00b7 2");
    EXPECT_EQ(people["rows"][0]["name"], "Viewer (you)");
    EXPECT_EQ(people["rows"][1]["role"], "Pilot \u00b7 in control");
    EXPECT_EQ(people["footer"], "Right-click yourself: raise your hand or mute your microphone.");
    RightClick(guest_, people["rows"][0]["rect"]);
    json menu;
    ASSERT_TRUE(WaitFor([&] { return (menu = Ui(guest_)["people"]["menu"]).is_object(); }, 20s)) << Ui(guest_).dump();
    ASSERT_EQ(menu["items"].size(), 3u) << menu.dump();
    EXPECT_EQ(menu["items"][0]["label"], "Give Control");
    EXPECT_FALSE(menu["items"][0].value("enabled", true)) << "only the host gives control";
    EXPECT_EQ(menu["items"][1]["label"], "Raise Hand");
    Click(guest_, menu["items"][1]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return Ui(guest_)["bar"].value("hand_raised", false); }, 20s));
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["bar"]["raised_hand"]["notice"].is_object(); }, 30s));

    // The host gives control from its people list.
    Click(host_, Ui(host_)["bar"]["avatars"]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return (people = Ui(host_)["people"]).is_object(); }, 20s)) << Ui(host_).dump();
    EXPECT_EQ(people["rows"][0]["role"], "Pilot \u00b7 in control");
    EXPECT_EQ(people["rows"][1]["name"], "Viewer");
    EXPECT_TRUE(people["rows"][1].value("hand_up", false));
    EXPECT_EQ(people["footer"], "Right-click a person: Give Control.");
    RightClick(host_, people["rows"][1]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return (menu = Ui(host_)["people"]["menu"]).is_object(); }, 20s)) << Ui(host_).dump();
    ASSERT_EQ(menu["items"][0]["label"], "Give Control");
    ASSERT_TRUE(menu["items"][0].value("enabled", false));
    Click(host_, menu["items"][0]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return Ui(guest_)["bar"]["sync"].value("state", "") == "leading"; }, 30s))
        << Ui(guest_)["bar"].dump() << guest_.player->Log();
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["bar"]["sync"].value("state", "") == "following"; }, 30s));
    // Given control, the guest's hand has been answered: it comes down on both seats.
    EXPECT_TRUE(WaitFor([&] { return !Ui(guest_)["bar"].value("hand_raised", true); }, 20s))
        << Ui(guest_)["bar"].dump();
    EXPECT_TRUE(WaitFor([&] { return Ui(host_)["bar"].value("hands", "x").empty(); }, 30s)) << Ui(host_)["bar"].dump();
}

json Panel(const Seat& seat) {
    return AskOk(*seat.player, {{"cmd", "status"}})["level_windows"]["session_review_panel"];
}

// The Session Review panel in the skinned look: each seat sees itself first,
// the host's panel offers Invite, End Session, Give Control and the hand
// badge; the guest's only Leave. The host answers the hand from its badge,
// opens a person menu with a right click, and gives control from the row.
TEST_F(SessionPeopleEndToEnd, TheSkinnedSessionPanelListsPeopleAndGivesControl) {
    Click(guest_, BarButton(Ui(guest_)["bar"], "hand"));
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["bar"]["raised_hand"]["notice"].is_object(); }, 30s));
    // The host's window grows over the guest's so that its whole panel is on screen.
    AskOk(*host_.player, {{"cmd", "set-window-size"}, {"width", 1280}, {"height", 720}});
    for (const Seat* seat : {&guest_, &host_})
        AskOk(*seat->player, {{"cmd", "new-window"}, {"view", "session-review"}});
    json host, guest;
    ASSERT_TRUE(WaitFor(
        [&] {
            host = Panel(host_)["skinned"];
            return host.is_object() && host["rows"].size() == 2 && host["rows"][1].value("hand_up", false);
        },
        30s))
        << Panel(host_).dump();
    ASSERT_TRUE(
        WaitFor([&] { return (guest = Panel(guest_)["skinned"]).is_object() && guest["rows"].size() == 2; }, 30s))
        << Panel(guest_).dump();

    EXPECT_EQ(host["rows"][0]["label"], "Pilot (you, host)");
    EXPECT_EQ(host["rows"][0]["pill"], "Pilot");
    EXPECT_TRUE(host["rows"][0]["give_control"].is_null()) << "no Give Control on the pilot's own row";
    EXPECT_EQ(host["rows"][1]["label"], "Viewer");
    EXPECT_EQ(host["rows"][1]["pill"], "Following");
    EXPECT_TRUE(host["rows"][1]["give_control"].is_array());
    EXPECT_TRUE(host["invite"].is_array());
    EXPECT_EQ(host["leave"]["label"], "End Session");
    EXPECT_EQ(host["footer"], "0 notes \u00b7 0 drawings in this session");
    EXPECT_EQ(guest["rows"][0]["label"], "Viewer (you)");
    EXPECT_EQ(guest["rows"][1]["pill"], "Pilot");
    EXPECT_TRUE(guest["invite"].is_null());
    EXPECT_EQ(guest["leave"]["label"], "Leave");
    for (const json& row : guest["rows"])
        EXPECT_TRUE(row["give_control"].is_null() && row["hand_badge"].is_null()) << row;

    // The badge asks before giving control; "No" lowers the hand.
    Click(host_, host["rows"][1]["hand_badge"]);
    json confirm;
    ASSERT_TRUE(WaitFor([&] { return (confirm = Ui(host_)["bar"]["raised_hand"]["confirm"]).is_object(); }, 20s))
        << Ui(host_)["bar"].dump();
    EXPECT_EQ(confirm["text"], "Give control to Viewer?");
    Click(host_, confirm["no"]);
    ASSERT_TRUE(WaitFor([&] { return !Ui(guest_)["bar"].value("hand_raised", true); }, 30s)) << guest_.player->Log();

    // A right click on a row opens that person's menu.
    RightClick(host_, Panel(host_)["skinned"]["rows"][1]["rect"]);
    json menu;
    ASSERT_TRUE(WaitFor([&] { return (menu = Panel(host_)["skinned"]["menu"]).is_object(); }, 20s))
        << Panel(host_).dump();
    EXPECT_EQ(menu["for"], host["rows"][1]["id"]);
    EXPECT_EQ(menu["items"][0]["label"], "Give Control");
    EXPECT_TRUE(menu["items"][0].value("enabled", false));
    testsupport::RunProgram({"xdotool", "key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return Panel(host_)["skinned"]["menu"].is_null(); }, 20s)) << "the menu's target goes";

    Click(host_, Panel(host_)["skinned"]["rows"][1]["give_control"]);
    ASSERT_TRUE(WaitFor([&] { return Ui(guest_)["bar"]["sync"].value("state", "") == "leading"; }, 30s))
        << Ui(guest_)["bar"].dump() << guest_.player->Log();
    ASSERT_TRUE(WaitFor([&] { return Panel(guest_)["skinned"]["rows"][0].value("pill", "") == "Pilot"; }, 30s))
        << Panel(guest_).dump();
}

// "Only the pilot draws", ticked in the host's people list, reaches the
// guest: it may no longer draw and is told why; unticked, it draws again.
TEST_F(SessionPeopleEndToEnd, TheHostsOnlyThePilotDrawsRuleReachesTheGuest) {
    const auto drawing = [](const Seat& seat) {
        return AskOk(*seat.player, {{"cmd", "status"}})["paint_over"]["proposals"];
    };
    ASSERT_TRUE(drawing(guest_).value("may_paint", false)) << drawing(guest_).dump();
    Click(host_, Ui(host_)["bar"]["avatars"]["rect"]);
    json rule;
    ASSERT_TRUE(WaitFor([&] { return (rule = Ui(host_)["people"]["paint_rule"])["rect"].is_array(); }, 20s))
        << Ui(host_).dump();
    EXPECT_EQ(rule["value"], 0);
    Click(host_, rule["rect"]);
    ASSERT_TRUE(WaitFor([&] { return !drawing(guest_).value("may_paint", true); }, 30s)) << guest_.player->Log();
    EXPECT_TRUE(drawing(guest_)["rule"].value("driver_only", false));
    EXPECT_TRUE(WaitFor(
        [&] { return guest_.player->Log().find("[Notice] Only the pilot draws (host's choice)") != std::string::npos; },
        10s))
        << guest_.player->Log();
    EXPECT_TRUE(drawing(host_).value("may_paint", false)) << "the host drives and draws on";

    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["people"]["paint_rule"].value("value", -1) == 1; }, 20s));
    Click(host_, Ui(host_)["people"]["paint_rule"]["rect"]);
    EXPECT_TRUE(WaitFor([&] { return drawing(guest_).value("may_paint", false); }, 30s)) << guest_.player->Log();
}

// The chat: a suite of its own beside the people's, so each stays under a minute.
class SessionChatEndToEnd : public SessionPeopleEndToEnd {};

TEST_F(SessionChatEndToEnd, SeatsChatWithAReplyAndAReaction) {
    Click(guest_, BarButton(Ui(guest_)["bar"], "chat"));
    ASSERT_TRUE(WaitFor([&] { return Ui(guest_)["chat"].is_object(); }, 20s)) << Ui(guest_).dump();
    EXPECT_TRUE(Ui(guest_)["chat"].value("empty", false));
    AskOk(*guest_.player, {{"cmd", "chat-send"}, {"text", "Shot 12 looks dark :-)"}});
    ASSERT_TRUE(WaitFor([&] { return Ui(guest_)["chat"]["messages"].size() == 1; }, 20s))
        << "the guest's own message shows";
    ASSERT_TRUE(WaitFor([&] { return ChatLog(host_).size() == 1; }, 30s)) << host_.player->Log();
    EXPECT_EQ(ChatLog(host_)[0]["text"], "Shot 12 looks dark :-)");
    EXPECT_EQ(ChatLog(host_)[0]["sender_name"], "Viewer");
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["bar"].value("chat_unread", 0) == 1; }, 20s));

    // The host opens its chat, reacts to the message and replies to it.
    Click(host_, BarButton(Ui(host_)["bar"], "chat"));
    json chat;
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"]).is_object() && chat["messages"].size() == 1; }, 20s));
    EXPECT_EQ(Ui(host_)["bar"].value("chat_unread", -1), 0);
    EXPECT_EQ(chat["messages"][0].value("initials", ""), "VI") << "the initials of the Viewer's disc in the bar";
    ExpectComposerWhole(host_);
    Hover(host_, chat["messages"][0]["bubble"]);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"])["messages"][0]["react"].is_array(); }, 20s))
        << chat.dump();
    Click(host_, chat["messages"][0]["react"]);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"])["picker"].size() == 8; }, 20s)) << chat.dump();
    ASSERT_EQ(chat["picker"][2]["emoji"], ":like:");
    Click(host_, chat["picker"][2]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return ChatLog(guest_)[0]["reactions"].size() == 1; }, 30s)) << ChatLog(guest_).dump();
    EXPECT_EQ(ChatLog(guest_)[0]["reactions"][0]["emoji"], ":like:");
    EXPECT_EQ(ChatLog(guest_)[0]["reactions"][0]["count"], 1);

    Hover(host_, Ui(host_)["chat"]["messages"][0]["bubble"]);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"])["messages"][0]["reply"].is_array(); }, 20s));
    Click(host_, chat["messages"][0]["reply"]);
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["chat"].value("replying_to", "") == "Viewer"; }, 20s));
    ASSERT_EQ(Ui(host_)["chat"].value("draft", ""), "@Viewer ") << "a reply starts by naming whom it answers";
    SendFromChat(host_, "Agreed, lifting it", "@Viewer ");
    ASSERT_TRUE(WaitFor([&] { return ChatLog(guest_).size() == 2; }, 30s)) << guest_.player->Log();
    const json reply = ChatLog(guest_)[1];
    EXPECT_EQ(reply["text"], "@Viewer Agreed, lifting it");
    EXPECT_EQ(reply["parent_sender_name"], "Viewer");
    EXPECT_EQ(reply["parent_text"], "Shot 12 looks dark :...") << "a reply quotes the first 20 bytes";
    EXPECT_TRUE(reply.value("is_host", false));

    // Ctrl+Enter breaks the line, the input growing with it; Enter sends both lines.
    const json one_line = Ui(host_)["chat"]["rects"]["input"];
    RealClick(host_, one_line, "1");
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "30", "Two"}), 0);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"]).value("draft", "") == "Two"; }, 20s)) << chat.dump();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "ctrl+Return"}), 0);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"]).value("draft", "") == "Two\n"; }, 20s)) << chat.dump();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "30", "lines"}), 0);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"]).value("draft", "") == "Two\nlines"; }, 20s))
        << chat.dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            const json input = Ui(host_)["chat"]["rects"]["input"];
            return input[3].get<double>() - input[1].get<double>() >
                   one_line[3].get<double>() - one_line[1].get<double>();
        },
        20s))
        << Ui(host_)["chat"].dump();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(WaitFor([&] { return ChatLog(guest_).size() == 3; }, 30s)) << guest_.player->Log();
    EXPECT_EQ(ChatLog(guest_)[2]["text"], "Two\nlines");
    // The sent input shrinks back to one line, moving the buttons beside it.
    ASSERT_TRUE(WaitFor(
        [&] {
            chat = Ui(host_)["chat"];
            const json input = chat["rects"]["input"];
            return chat.value("draft", "x").empty() && input[3].get<double>() - input[1].get<double>() ==
                                                           one_line[3].get<double>() - one_line[1].get<double>();
        },
        20s))
        << chat.dump();

    // The composer's pickers: "@" cites a shot of the playlist, the smiley adds an emoji.
    Click(host_, chat["rects"]["cite"]);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"])["cite_choices"].size() == 1; }, 20s)) << chat.dump();
    EXPECT_EQ(chat["cite_choices"][0]["label"], "clip.mp4");
    Click(host_, chat["cite_choices"][0]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["chat"].value("draft", "") == "@clip.mp4 "; }, 20s));
    Click(host_, Ui(host_)["chat"]["rects"]["emoji"]);
    ASSERT_TRUE(WaitFor([&] { return (chat = Ui(host_)["chat"])["emoji_choices"].size() == 8; }, 20s)) << chat.dump();
    EXPECT_EQ(chat["emoji_choices"][2]["label"], ":like:");
    Click(host_, chat["emoji_choices"][2]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return Ui(host_)["chat"].value("draft", "") == "@clip.mp4 :like:"; }, 20s))
        << Ui(host_)["chat"].dump();
    Click(host_, Ui(host_)["chat"]["rects"]["send"]);
    ASSERT_TRUE(WaitFor([&] { return ChatLog(guest_).size() == 4; }, 30s)) << guest_.player->Log();
    EXPECT_EQ(ChatLog(guest_)[3]["text"], "@clip.mp4 :like:");

    // The chat in the narrow Media & Session panel: its composer stays whole,
    // the field wide enough to read, the buttons on a row below it.
    Click(host_, BarButton(Ui(host_)["bar"], "chat"));
    ASSERT_TRUE(WaitFor([&] { return !Ui(host_)["chat"].is_object(); }, 20s)) << "the chat window stays open";
    json chat_tab;
    const json panel = AskOk(*host_.player, {{"cmd", "status"}})["density_ui"]["panels"][0];
    ASSERT_TRUE(panel["tab_bar"].is_object()) << panel.dump();
    for (const json& tab : panel["tab_bar"]["tabs"])
        if (tab.value("label", "") == "Chat") chat_tab = tab["rect"];
    Click(host_, chat_tab);
    ASSERT_TRUE(WaitFor(
        [&] {
            chat = Ui(host_)["chat"];
            if (!chat.is_object()) return false;
            const json area = chat["rects"]["area"];
            return area.is_array() && area[0].get<double>() < 50.0;  // the panel at the window's left
        },
        20s))
        << chat.dump();
    ExpectComposerWhole(host_);
    testsupport::KeepScreenGrab(dir_.Path(), "session_chat_tab");
    const json input = Ui(host_)["chat"]["rects"]["input"];
    EXPECT_GE(input[2].get<double>() - input[0].get<double>(), 140.0) << "the field is too narrow to read";
}

// A seat's own bubble reads in every theme, and the chat it wrote in a
// session is still there once the host has ended the session.
TEST_F(SessionChatEndToEnd, TheGuestsOwnBubbleReadsAndItsChatOutlivesTheSession) {
    Click(guest_, BarButton(Ui(guest_)["bar"], "chat"));
    ASSERT_TRUE(WaitFor([&] { return Ui(guest_)["chat"].is_object(); }, 20s)) << Ui(guest_).dump();
    AskOk(*guest_.player, {{"cmd", "chat-send"}, {"text", "Shot 12 looks dark"}});
    ASSERT_TRUE(WaitFor([&] { return ChatLog(host_).size() == 1; }, 30s)) << host_.player->Log();
    for (const char* theme : {"dark", "light", "neon"}) {
        SCOPED_TRACE(theme);
        AskOk(*guest_.player, {{"cmd", "set-theme"}, {"value", theme}});
        json bubble;
        ASSERT_TRUE(WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(*guest_.player, 2);
                const json messages = Ui(guest_)["chat"]["messages"];
                bubble = messages.size() == 1 ? messages[0]["bubble"] : json();
                return bubble.is_array();
            },
            20s));
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
        testsupport::KeepScreenGrab(dir_.Path(), std::string("own_chat_bubble_") + theme);
        const int x0 = static_cast<int>(bubble[0].get<double>()) + 4,
                  y0 = static_cast<int>(bubble[1].get<double>()) + 4;
        const testsupport::Box inside{x0, guest_.window_y + y0, static_cast<int>(bubble[2].get<double>()) - 4 - x0,
                                      static_cast<int>(bubble[3].get<double>()) - 4 - y0};
        EXPECT_GE(testsupport::WordsContrast(screen, inside), 4.5) << bubble.dump();
    }

    AskOk(*host_.player, {{"cmd", "session-leave"}});
    ASSERT_TRUE(WaitFor([&] { return !SessionStatus(guest_).value("in_session", true); }, 30s))
        << SessionStatus(guest_).dump();
    EXPECT_EQ(ChatLog(guest_).size(), 1u);
    json chat;
    EXPECT_TRUE(WaitFor([&] { return (chat = Ui(guest_)["chat"]).is_object() && chat["messages"].size() == 1; }, 20s))
        << "the history shows after the session: " << chat.dump();
}

}  // namespace session_people_end_to_end
