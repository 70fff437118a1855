// A picture in the session chat: attached through the open dialog (a
// stand-in zenity answers it), sent, opened from its message in the Image
// Viewer and drawn on with the brush; the drawing goes to the other seat as
// the picture's list. The history is then exported with the picture beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/session_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace chat_picture_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

using Seat = testsupport::SessionSeat;
using testsupport::OpenSessionSeat;

// A grab of the screen kept where CHAT_SCREEN_DIR names, for a person to look at.
void KeepScreen(const std::string& name) {
    const char* folder = std::getenv("CHAT_SCREEN_DIR");
    if (folder == nullptr) return;
    testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-frames:v",
                             "1", (std::filesystem::path(folder) / name).string()});
}

json Ui(const Seat& seat) { return AskOk(*seat.player, {{"cmd", "status"}})["session_ui"]; }
json Viewer(const Seat& seat) { return Ui(seat)["picture_viewer"]; }
json Chat(const Seat& seat) { return Ui(seat)["chat"]; }

void Click(const Seat& seat, const json& rect) {
    ASSERT_TRUE(testsupport::ScriptedClickRect(*seat.player, rect)) << rect.dump();
}

json BarButton(const json& bar, const std::string& id) {
    for (const json& button : bar["buttons"])
        if (button.value("id", "") == id) return button["rect"];
    return nullptr;
}

bool Pointer(const Seat& seat, const std::vector<std::string>& action) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), action.begin(), action.end());
    return testsupport::RunProgram(command) == 0 && testsupport::WaitForDrawnFrames(*seat.player, 2);
}

bool MoveTo(const Seat& seat, double x, double y) {
    return Pointer(
        seat, {"mousemove", std::to_string(static_cast<int>(x)), std::to_string(seat.window_y + static_cast<int>(y))});
}

class ChatPictureViewerEndToEnd : public testsupport::SessionClipEndToEnd {
protected:
    void SetUp() override {
        SessionClipEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directories(dir_ / "bin");
        testsupport::WriteWholeFile(dir_ / "bin" / "zenity", "#!/bin/sh\ncat '" + Answer().string() + "'\n");
        std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
        const std::vector<std::string> path{"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH")};
        guest_ = OpenSessionSeat(dir_, "guest", 360, clip_, path);
        host_ = OpenSessionSeat(dir_, "host", 0, clip_, path);
        const json created =
            AskOk(*host_.player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
        AskOk(*guest_.player, {{"cmd", "session-join"},
                               {"address", created.value("link", "")},
                               {"password", created.value("password", "")},
                               {"user_name", "Viewer"}});
        const auto joined = [&] {
            const std::optional<json> status = host_.player->Ask({{"cmd", "session-status"}}, 20s);
            return status && (*status)["participants"].size() == 2;
        };
        ASSERT_TRUE(WaitFor(joined, 30s)) << host_.player->Log();
    }

    void TearDown() override {
        for (Seat* seat : {&guest_, &host_})
            if (seat->player) seat->player->Ask({{"cmd", "quit"}}, 20s);
    }

    std::filesystem::path Answer() const { return dir_ / "zenity_answer"; }
    void AnswerDialogsWith(const std::filesystem::path& path) {
        testsupport::WriteWholeFile(Answer(), path.string() + "\n");
    }

    // Opens the seat's chat window from its session bar.
    void OpenChat(const Seat& seat) {
        Click(seat, BarButton(Ui(seat)["bar"], "chat"));
        ASSERT_TRUE(WaitFor([&] { return Chat(seat).is_object(); }, 20s)) << Ui(seat).dump();
    }

    // "board.png", a 320 x 180 picture of one blue, attached to the host's
    // chat, sent, and opened from its message in the Image Viewer; the guest
    // has a picture of that name in its own chat media folder.
    void SendAndOpenBoard() {
        const std::filesystem::path board = dir_ / "board.png";
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=0x3060A0:s=320x180", "-frames:v", "1", board.string()}),
                  0);
        const std::filesystem::path guest_media = dir_ / "guest" / "profile" / "DovraneReview" / "chat_media";
        std::filesystem::create_directories(guest_media);
        std::filesystem::copy_file(board, guest_media / "board.png");

        ASSERT_NO_FATAL_FAILURE(OpenChat(host_));
        AnswerDialogsWith(board);
        Click(host_, Chat(host_)["rects"]["attach"]);
        ASSERT_TRUE(WaitFor([&] { return Chat(host_).value("pending", "") == "board.png"; }, 20s))
            << Chat(host_).dump();
        ASSERT_TRUE(WaitFor([&] { return Chat(host_)["rects"]["remove_pending"].is_array(); }, 20s));
        Click(host_, Chat(host_)["rects"]["send"]);
        json chat;
        ASSERT_TRUE(WaitFor(
            [&] { return (chat = Chat(host_))["messages"].size() == 1 && chat["messages"][0]["picture"].is_array(); },
            20s))
            << chat.dump();
        EXPECT_EQ(chat["messages"][0]["picture_name"], "board.png");
        KeepScreen("chat_picture.png");
        EXPECT_EQ(chat.value("pending", "x"), "");
        Click(host_, chat["messages"][0]["picture"]);
    }

    Seat host_, guest_;
};

TEST_F(ChatPictureViewerEndToEnd, ABrushStrokeOnTheChatPictureReachesTheOtherSeat) {
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard());
    const auto guest_log = [&] { return AskOk(*guest_.player, {{"cmd", "chat-log"}})["messages"]; };
    ASSERT_TRUE(WaitFor([&] { return guest_log().size() == 1; }, 30s)) << guest_.player->Log();
    EXPECT_EQ(guest_log()[0]["text"], "[File: board.png]");
    ASSERT_NO_FATAL_FAILURE(OpenChat(guest_));
    EXPECT_TRUE(WaitFor([&] { return Chat(guest_)["messages"][0].value("picture_name", "") == "board.png"; }, 20s))
        << Chat(guest_).dump();

    json viewer;
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(host_))["picture"].is_array(); }, 20s)) << viewer.dump();
    EXPECT_EQ(viewer["name"], "board.png");
    EXPECT_EQ(viewer["width"], 320);

    // The first button of the toolbar is the brush.
    const json bar = viewer["toolbar"];
    ASSERT_TRUE(MoveTo(host_, bar[0].get<double>() + 38.0, bar[1].get<double>() + 22.0));
    ASSERT_TRUE(Pointer(host_, {"click", "1"}));
    const json picture = viewer["picture"];
    const double x0 = picture[0].get<double>(), y0 = picture[1].get<double>();
    const double w = picture[2].get<double>() - x0, h = picture[3].get<double>() - y0;
    ASSERT_TRUE(MoveTo(host_, x0 + w * 0.2, y0 + h * 0.5));
    ASSERT_TRUE(Pointer(host_, {"mousedown", "1"}));
    for (int step = 1; step <= 6; ++step) ASSERT_TRUE(MoveTo(host_, x0 + w * (0.2 + 0.1 * step), y0 + h * 0.5));
    ASSERT_TRUE(Pointer(host_, {"mouseup", "1"}));
    ASSERT_TRUE(WaitFor([&] { return Viewer(host_)["received"].value("board.png", 0) == 1; }, 20s))
        << Viewer(host_).dump() << host_.player->Log();
    EXPECT_EQ(Viewer(host_)["undo"], 1);
    EXPECT_GE(Viewer(host_).value("sent", 0), 1);
    EXPECT_TRUE(WaitFor([&] { return Viewer(guest_)["received"].value("board.png", 0) == 1; }, 20s))
        << Viewer(guest_).dump() << guest_.player->Log();
    EXPECT_FALSE(Viewer(guest_).value("open", true)) << "the other seat's viewer stays closed";
}

bool ClickControl(const Seat& seat, const json& viewer, const std::string& name) {
    const json rect = viewer["controls"][name];
    if (!rect.is_array()) return false;
    return MoveTo(seat, (rect[0].get<double>() + rect[2].get<double>()) / 2.0,
                  (rect[1].get<double>() + rect[3].get<double>()) / 2.0) &&
           Pointer(seat, {"click", "1"});
}

// Chooses the text tool and rests the pointer a third across, a fifth down the picture.
bool TextToolOverPicture(const Seat& seat, json& viewer) {
    if (!WaitFor([&] { return (viewer = Viewer(seat))["controls"].contains("Text"); }, 20s)) return false;
    if (!ClickControl(seat, viewer, "Text")) return false;
    if (!WaitFor([&] { return (viewer = Viewer(seat))["controls"].contains("Bold"); }, 20s)) return false;
    const json picture = viewer["picture"];
    const double x0 = picture[0].get<double>(), y0 = picture[1].get<double>();
    return MoveTo(seat, x0 + (picture[2].get<double>() - x0) * 0.3, y0 + (picture[3].get<double>() - y0) * 0.2);
}

// The text tool: a click makes a box that takes the typed letters and the
// keyboard from the shortcuts, Bold and the alignment apply to it, a click
// away ends the edit without a new drawing, and the other seat gets the text.
TEST_F(ChatPictureViewerEndToEnd, ATypedTextDrawingTakesItsLookAndReachesTheOtherSeat) {
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard());
    json viewer;
    ASSERT_TRUE(TextToolOverPicture(host_, viewer)) << viewer.dump();
    const json picture = viewer["picture"];
    const double x0 = picture[0].get<double>(), y0 = picture[1].get<double>();
    const double w = picture[2].get<double>() - x0, h = picture[3].get<double>() - y0;
    ASSERT_TRUE(Pointer(host_, {"click", "1"}));
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(host_))["editing"] == 0; }, 20s)) << viewer.dump();
    EXPECT_TRUE(viewer.value("keyboard_taken", false)) << "the player's shortcuts stay off while typing";
    ASSERT_TRUE(Pointer(host_, {"type", "--delay", "60", "Hi"}));
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(host_))["texts"][0].value("text", "") == "Hi"; }, 20s))
        << viewer.dump();

    ASSERT_TRUE(ClickControl(host_, viewer, "Bold"));
    ASSERT_TRUE(ClickControl(host_, viewer, "Right"));
    ASSERT_TRUE(WaitFor(
        [&] {
            viewer = Viewer(host_);
            return viewer["texts"][0].value("bold", false) && viewer["texts"][0].value("alignment", 0) == 2;
        },
        20s))
        << viewer.dump();
    EXPECT_EQ(viewer["editing"], 0) << "the toolbar does not end the edit";

    // Far from the box: the edit ends and nothing new is drawn.
    ASSERT_TRUE(MoveTo(host_, x0 + w * 0.8, y0 + h * 0.8));
    ASSERT_TRUE(Pointer(host_, {"click", "1"}));
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(host_))["editing"] == -1; }, 20s)) << viewer.dump();
    EXPECT_EQ(viewer["texts"].size(), 1u);
    EXPECT_EQ(viewer["received"].value("board.png", 0), 1);
    EXPECT_FALSE(viewer.value("keyboard_taken", true));
    EXPECT_TRUE(WaitFor([&] { return Viewer(guest_)["received"].value("board.png", 0) == 1; }, 20s))
        << Viewer(guest_).dump() << guest_.player->Log();

    // The picker takes the colour shown under the pointer and gives the text tool back.
    ASSERT_TRUE(ClickControl(host_, viewer, "Picker"));
    ASSERT_TRUE(MoveTo(host_, x0 + w * 0.6, y0 + h * 0.6));
    ASSERT_TRUE(Pointer(host_, {"click", "1"}));
    ASSERT_TRUE(WaitFor([&] { return Viewer(host_)["colour"][2].get<double>() > 0.5; }, 20s)) << Viewer(host_).dump();
    viewer = Viewer(host_);
    EXPECT_NEAR(viewer["colour"][0].get<double>(), 0x30 / 255.0, 0.03);
    EXPECT_NEAR(viewer["colour"][1].get<double>(), 0x60 / 255.0, 0.03);
    EXPECT_EQ(viewer["texts"].size(), 1u) << "a pick draws nothing";
}

// A hand clicks with the text tool and types at once, without waiting for the
// caret: the letters typed before the box's field holds the keyboard are its
// first ones.
TEST_F(ChatPictureViewerEndToEnd, LettersTypedRightAfterTheClickThatMakesATextAreAllKept) {
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard());
    json viewer;
    ASSERT_TRUE(TextToolOverPicture(host_, viewer)) << viewer.dump();
    // One xdotool run: the press, the release and the letters follow each other within milliseconds.
    ASSERT_TRUE(Pointer(host_, {"click", "1", "type", "--delay", "1", "Quick note"}));
    EXPECT_TRUE(WaitFor([&] { return (viewer = Viewer(host_))["texts"][0].value("text", "") == "Quick note"; }, 20s))
        << viewer.dump();
}

// A text typed past the picture's right edge wraps at its words and stays on
// the picture, as the same drawing does in the player's viewer.
TEST_F(ChatPictureViewerEndToEnd, ALongTypedTextWrapsWithinThePicture) {
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard());
    json viewer;
    ASSERT_TRUE(TextToolOverPicture(host_, viewer)) << viewer.dump();
    // Longer than two picture widths of its letters, however small the picture is shown.
    const std::string text =
        "a long note that runs well past the right edge of this board, and on past it again, "
        "and once more so that no single line could hold it";
    ASSERT_TRUE(Pointer(host_, {"click", "1", "type", "--delay", "1", text}));
    json box;
    EXPECT_TRUE(WaitFor(
        [&] {
            viewer = Viewer(host_);
            box = viewer["texts"][0].value("box", json());
            return viewer["texts"][0].value("text", "") == text && box.is_array();
        },
        20s))
        << viewer.dump();
    KeepScreen("chat_picture_long_text.png");
    ASSERT_TRUE(box.is_array()) << viewer.dump();
    EXPECT_LE(box[2].get<double>(), 1.0) << "the text runs off the picture: " << box.dump();
    EXPECT_LE(box[3].get<double>(), 1.0) << "its lines run off the picture's foot: " << box.dump();
}

TEST_F(ChatPictureViewerEndToEnd, TheExportWritesTheHistoryWithItsPictureBeside) {
    const std::filesystem::path board = dir_ / "plate.png";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0xA06030:s=64x48",
                                       "-frames:v", "1", board.string()}),
              0);
    testsupport::WriteWholeFile(dir_ / "notes.txt", "read me");
    ASSERT_NO_FATAL_FAILURE(OpenChat(host_));
    EXPECT_EQ(Chat(host_).value("emoji_pictures", 0), 8) << "the emoji pictures ship beside the program";
    // A dropped document is cited in the draft; the picture waits to go with the message.
    const json input = Chat(host_)["rects"]["input"];
    AskOk(*host_.player, {{"cmd", "drop"},
                          {"paths", {(dir_ / "notes.txt").string(), board.string()}},
                          {"x", (input[0].get<double>() + input[2].get<double>()) / 2},
                          {"y", (input[1].get<double>() + input[3].get<double>()) / 2}});
    ASSERT_TRUE(WaitFor([&] { return Chat(host_).value("pending", "") == "plate.png"; }, 20s)) << Chat(host_).dump();
    ASSERT_TRUE(WaitFor([&] { return Chat(host_).value("draft", "") == "[File: notes.txt] "; }, 20s))
        << Chat(host_).dump();
    ASSERT_TRUE(WaitFor([&] { return Chat(host_)["rects"]["remove_pending"].is_array(); }, 20s));
    KeepScreen("chat_pending.png");
    Click(host_, Chat(host_)["rects"]["send"]);
    ASSERT_TRUE(WaitFor([&] { return Chat(host_)["messages"].size() == 1; }, 20s));

    std::filesystem::create_directories(dir_ / "out");
    AnswerDialogsWith(dir_ / "out" / "chat.txt");
    Click(host_, Chat(host_)["rects"]["export"]);
    ASSERT_TRUE(WaitFor([&] { return Chat(host_)["export"].value("count", 0) == 1; }, 20s)) << Chat(host_).dump();
    EXPECT_EQ(Chat(host_)["export"]["notice"], "Chat exported successfully!");
    const std::string text = testsupport::ReadWholeFile(dir_ / "out" / "chat.txt");
    EXPECT_EQ(text.rfind("=== Dovrane Review Chat History ===\nSession ID: ", 0), 0u) << text;
    EXPECT_NE(text.find("] Pilot: [File: notes.txt] [File: plate.png]\n"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "plate.png"));
    EXPECT_EQ(testsupport::ReadWholeFile(dir_ / "out" / "notes.txt"), "read me");
}

}  // namespace chat_picture_end_to_end
