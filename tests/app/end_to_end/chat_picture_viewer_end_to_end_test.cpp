// A picture in the session chat: attached through the open dialog (a
// stand-in zenity answers it), sent, opened from its message in the Image
// Viewer and drawn on with the brush; the drawing goes to the other seat as
// the picture's list. The history is then exported with the picture beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/session_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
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

// A board's one colour, 8 bits a channel.
struct BoardColour {
    int red = 0, green = 0, blue = 0;
    std::string Hex() const {
        char text[9];
        std::snprintf(text, sizeof text, "0x%02X%02X%02X", red, green, blue);
        return text;
    }
    // Whether a paint colour ([r, g, b, a] of 0 to 1) is this one.
    bool Is(const json& colour) const {
        const auto near = [&](int i, int value) { return std::abs(colour[i].get<double>() - value / 255.0) < 0.03; };
        return colour.is_array() && colour.size() >= 3 && near(0, red) && near(1, green) && near(2, blue);
    }
};
constexpr BoardColour kBlueBoard{0x30, 0x60, 0xA0};
constexpr BoardColour kOchreBoard{0xA0, 0x60, 0x30};

// The Image Viewer's window as the seat shows it, [x0, y0, x1, y1]; null when shut.
json ViewerWindow(const Seat& seat) {
    const json order = AskOk(*seat.player, {{"cmd", "status"}})["paint_over"]["display_order"];
    for (const json& window : order)
        if (window.value("name", "") == "Image Viewer") return window["rect"];
    return nullptr;
}

// Two seats in one session serve every case of the suite: starting them and
// joining the guest cost more than most cases. Each case sends pictures of
// names of its own (a seat keeps a picture's drawings and their undo steps by
// its name for as long as it runs) and counts the messages it adds.
class ChatPictureViewerEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        refusal_ = testsupport::EnterPrivateNetwork();
        if (!refusal_.empty()) return;
        suite_dir_ = new testsupport::TempDir();
        const testsupport::TempDir& dir = *suite_dir_;
        const std::filesystem::path clip = dir / "clip.mp4";
        ASSERT_TRUE(testsupport::CopySessionClip(clip));
        std::filesystem::create_directories(dir / "bin");
        testsupport::WriteWholeFile(dir / "bin" / "zenity", "#!/bin/sh\ncat '" + Answer().string() + "'\n");
        std::filesystem::permissions(dir / "bin" / "zenity", std::filesystem::perms::owner_all);
        const std::vector<std::string> path{"PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH")};
        guest_ = new Seat(OpenSessionSeat(dir, "guest", 360, clip, path));
        host_ = new Seat(OpenSessionSeat(dir, "host", 0, clip, path));
        const json created =
            AskOk(*host_->player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
        AskOk(*guest_->player, {{"cmd", "session-join"},
                                {"address", created.value("link", "")},
                                {"password", created.value("password", "")},
                                {"user_name", "Viewer"}});
        const auto joined = [&] {
            const std::optional<json> status = host_->player->Ask({{"cmd", "session-status"}}, 20s);
            return status && (*status)["participants"].size() == 2;
        };
        ASSERT_TRUE(WaitFor(joined, 30s)) << host_->player->Log();
        joined_ = true;
    }

    static void TearDownTestSuite() {
        for (Seat* seat : {guest_, host_})
            if (seat != nullptr && seat->player) seat->player->Ask({{"cmd", "quit"}}, 20s);
        delete guest_;
        delete host_;
        delete suite_dir_;
        guest_ = host_ = nullptr;
        suite_dir_ = nullptr;
        joined_ = false;
    }

    // Each case begins with the Image Viewer shut and each seat's chat
    // window as the case before left it (OpenChat opens it when shut).
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (!refusal_.empty())
            SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal_;
        ASSERT_TRUE(joined_) << "the suite's seats did not meet in a session";
        ASSERT_NO_FATAL_FAILURE(ShutImageViewer(Host()));
    }

    // Clicks the close box at the right of the viewer's title bar.
    static void ShutImageViewer(const Seat& seat) {
        const json window = ViewerWindow(seat);
        if (window.is_null()) return;
        const double right = window[2].get<double>(), top = window[1].get<double>();
        Click(seat, json::array({right - 22, top + 4, right - 8, top + 16}));
        ASSERT_TRUE(WaitFor([&] { return ViewerWindow(seat).is_null(); }, 20s)) << Viewer(seat).dump();
    }

    static std::filesystem::path Answer() { return *suite_dir_ / "zenity_answer"; }
    void AnswerDialogsWith(const std::filesystem::path& path) {
        testsupport::WriteWholeFile(Answer(), path.string() + "\n");
    }

    // Opens the seat's chat window from its session bar, unless it is open.
    void OpenChat(const Seat& seat) {
        if (Chat(seat).is_object()) return;
        Click(seat, BarButton(Ui(seat)["bar"], "chat"));
        ASSERT_TRUE(WaitFor([&] { return Chat(seat).is_object(); }, 20s)) << Ui(seat).dump();
    }

    // `name`, a 320 x 180 picture of one colour (a blue unless named),
    // attached to the host's chat, sent, and opened from its message in the
    // Image Viewer; the guest has a picture of that name in its own chat
    // media folder.
    void SendAndOpenBoard(const std::string& name, const BoardColour& colour = kBlueBoard) {
        const std::filesystem::path board = dir_ / name;
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=" + colour.Hex() + ":s=320x180", "-frames:v", "1", board.string()}),
                  0);
        const std::filesystem::path guest_media = *suite_dir_ / "guest" / "profile" / "DovraneReview" / "chat_media";
        std::filesystem::create_directories(guest_media);
        std::filesystem::copy_file(board, guest_media / name, std::filesystem::copy_options::overwrite_existing);

        ASSERT_NO_FATAL_FAILURE(OpenChat(Host()));
        const std::size_t before = Chat(Host())["messages"].size();
        AnswerDialogsWith(board);
        Click(Host(), Chat(Host())["rects"]["attach"]);
        ASSERT_TRUE(WaitFor([&] { return Chat(Host()).value("pending", "") == name; }, 20s)) << Chat(Host()).dump();
        ASSERT_TRUE(WaitFor([&] { return Chat(Host())["rects"]["remove_pending"].is_array(); }, 20s));
        Click(Host(), Chat(Host())["rects"]["send"]);
        json chat;
        ASSERT_TRUE(WaitFor(
            [&] {
                chat = Chat(Host());
                return chat["messages"].size() == before + 1 && chat["messages"].back()["picture"].is_array();
            },
            20s))
            << chat.dump();
        EXPECT_EQ(chat["messages"].back()["picture_name"], name);
        KeepScreen("chat_picture.png");
        EXPECT_EQ(chat.value("pending", "x"), "");
        // The list scrolls down to a new message over a few frames: its
        // picture is clicked where it holds still.
        const json picture = testsupport::SettledRect(*Host().player, [&](json& status) {
            const json messages = status["session_ui"]["chat"]["messages"];
            return messages.size() == before + 1 ? messages.back()["picture"] : json();
        });
        Click(Host(), picture);
    }

    // A picture name no earlier case of this run sent.
    static std::string FreshBoardName() { return "board" + std::to_string(++boards_sent_) + ".png"; }

    inline static std::string refusal_;
    inline static testsupport::TempDir* suite_dir_ = nullptr;
    inline static Seat* host_ = nullptr;
    inline static Seat* guest_ = nullptr;
    inline static bool joined_ = false;
    inline static int boards_sent_ = 0;
    static const Seat& Host() { return *host_; }
    static const Seat& Guest() { return *guest_; }

    // The case's own files.
    testsupport::TempDir dir_;
};

TEST_F(ChatPictureViewerEndToEnd, ABrushStrokeOnTheChatPictureReachesTheOtherSeat) {
    const std::string name = FreshBoardName();
    const auto guest_log = [&] { return AskOk(*Guest().player, {{"cmd", "chat-log"}})["messages"]; };
    const std::size_t heard = guest_log().size();
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard(name));
    ASSERT_TRUE(WaitFor([&] { return guest_log().size() == heard + 1; }, 30s)) << Guest().player->Log();
    EXPECT_EQ(guest_log().back()["text"], "[File: " + name + "]");
    ASSERT_NO_FATAL_FAILURE(OpenChat(Guest()));
    EXPECT_TRUE(WaitFor([&] { return Chat(Guest())["messages"].back().value("picture_name", "") == name; }, 20s))
        << Chat(Guest()).dump();

    json viewer;
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(Host()))["picture"].is_array(); }, 20s)) << viewer.dump();
    EXPECT_EQ(viewer["name"], name);
    EXPECT_EQ(viewer["width"], 320);

    // The first button of the toolbar is the brush.
    const json bar = viewer["toolbar"];
    ASSERT_TRUE(MoveTo(Host(), bar[0].get<double>() + 38.0, bar[1].get<double>() + 22.0));
    ASSERT_TRUE(Pointer(Host(), {"click", "1"}));
    const json picture = viewer["picture"];
    const double x0 = picture[0].get<double>(), y0 = picture[1].get<double>();
    const double w = picture[2].get<double>() - x0, h = picture[3].get<double>() - y0;
    ASSERT_TRUE(MoveTo(Host(), x0 + w * 0.2, y0 + h * 0.5));
    ASSERT_TRUE(Pointer(Host(), {"mousedown", "1"}));
    for (int step = 1; step <= 6; ++step) ASSERT_TRUE(MoveTo(Host(), x0 + w * (0.2 + 0.1 * step), y0 + h * 0.5));
    ASSERT_TRUE(Pointer(Host(), {"mouseup", "1"}));
    ASSERT_TRUE(WaitFor([&] { return Viewer(Host())["received"].value(name, 0) == 1; }, 20s))
        << Viewer(Host()).dump() << Host().player->Log();
    EXPECT_EQ(Viewer(Host())["undo"], 1);
    EXPECT_GE(Viewer(Host()).value("sent", 0), 1);
    EXPECT_TRUE(WaitFor([&] { return Viewer(Guest())["received"].value(name, 0) == 1; }, 20s))
        << Viewer(Guest()).dump() << Guest().player->Log();
    EXPECT_FALSE(Viewer(Guest()).value("open", true)) << "the other seat's viewer stays closed";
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
    // A board of a colour the seat does not paint with yet (an earlier pick may
    // have taken the blue), so that the pick below shows.
    const BoardColour board = kBlueBoard.Is(Viewer(Host())["colour"]) ? kOchreBoard : kBlueBoard;
    const std::string name = FreshBoardName();
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard(name, board));
    json viewer;
    ASSERT_TRUE(TextToolOverPicture(Host(), viewer)) << viewer.dump();
    const json picture = viewer["picture"];
    const double x0 = picture[0].get<double>(), y0 = picture[1].get<double>();
    const double w = picture[2].get<double>() - x0, h = picture[3].get<double>() - y0;
    ASSERT_TRUE(Pointer(Host(), {"click", "1"}));
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(Host()))["editing"] == 0; }, 20s)) << viewer.dump();
    EXPECT_TRUE(viewer.value("keyboard_taken", false)) << "the player's shortcuts stay off while typing";
    ASSERT_TRUE(Pointer(Host(), {"type", "--delay", "60", "Hi"}));
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(Host()))["texts"][0].value("text", "") == "Hi"; }, 20s))
        << viewer.dump();

    ASSERT_TRUE(ClickControl(Host(), viewer, "Bold"));
    ASSERT_TRUE(ClickControl(Host(), viewer, "Right"));
    ASSERT_TRUE(WaitFor(
        [&] {
            viewer = Viewer(Host());
            return viewer["texts"][0].value("bold", false) && viewer["texts"][0].value("alignment", 0) == 2;
        },
        20s))
        << viewer.dump();
    EXPECT_EQ(viewer["editing"], 0) << "the toolbar does not end the edit";

    // Far from the box: the edit ends and nothing new is drawn.
    ASSERT_TRUE(MoveTo(Host(), x0 + w * 0.8, y0 + h * 0.8));
    ASSERT_TRUE(Pointer(Host(), {"click", "1"}));
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer(Host()))["editing"] == -1; }, 20s)) << viewer.dump();
    EXPECT_EQ(viewer["texts"].size(), 1u);
    EXPECT_EQ(viewer["received"].value(name, 0), 1);
    EXPECT_FALSE(viewer.value("keyboard_taken", true));
    EXPECT_TRUE(WaitFor([&] { return Viewer(Guest())["received"].value(name, 0) == 1; }, 20s))
        << Viewer(Guest()).dump() << Guest().player->Log();

    // The picker takes the colour shown under the pointer and gives the text tool back.
    ASSERT_TRUE(ClickControl(Host(), viewer, "Picker"));
    ASSERT_TRUE(MoveTo(Host(), x0 + w * 0.6, y0 + h * 0.6));
    ASSERT_TRUE(Pointer(Host(), {"click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return board.Is(Viewer(Host())["colour"]); }, 20s)) << Viewer(Host()).dump();
    EXPECT_EQ(Viewer(Host())["texts"].size(), 1u) << "a pick draws nothing";
}

// A hand clicks with the text tool and types at once, without waiting for the
// caret: the letters typed before the box's field holds the keyboard are its
// first ones.
TEST_F(ChatPictureViewerEndToEnd, LettersTypedRightAfterTheClickThatMakesATextAreAllKept) {
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard(FreshBoardName()));
    json viewer;
    ASSERT_TRUE(TextToolOverPicture(Host(), viewer)) << viewer.dump();
    // One xdotool run: the press, the release and the letters follow each other within milliseconds.
    ASSERT_TRUE(Pointer(Host(), {"click", "1", "type", "--delay", "1", "Quick note"}));
    EXPECT_TRUE(WaitFor([&] { return (viewer = Viewer(Host()))["texts"][0].value("text", "") == "Quick note"; }, 20s))
        << viewer.dump();
}

// A text typed past the picture's right edge wraps at its words and stays on
// the picture, as the same drawing does in the player's viewer.
TEST_F(ChatPictureViewerEndToEnd, ALongTypedTextWrapsWithinThePicture) {
    ASSERT_NO_FATAL_FAILURE(SendAndOpenBoard(FreshBoardName()));
    json viewer;
    ASSERT_TRUE(TextToolOverPicture(Host(), viewer)) << viewer.dump();
    // Longer than two picture widths of its letters, however small the picture is shown.
    const std::string text =
        "a long note that runs well past the right edge of this board, and on past it again, "
        "and once more so that no single line could hold it";
    ASSERT_TRUE(Pointer(Host(), {"click", "1", "type", "--delay", "1", text}));
    json box;
    EXPECT_TRUE(WaitFor(
        [&] {
            viewer = Viewer(Host());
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
    ASSERT_NO_FATAL_FAILURE(OpenChat(Host()));
    EXPECT_EQ(Chat(Host()).value("emoji_pictures", 0), 8) << "the emoji pictures ship beside the program";
    const std::size_t sent = Chat(Host())["messages"].size();
    const int exported = Chat(Host())["export"].value("count", 0);
    // A dropped document is cited in the draft; the picture waits to go with the message.
    const json input = Chat(Host())["rects"]["input"];
    AskOk(*Host().player, {{"cmd", "drop"},
                           {"paths", {(dir_ / "notes.txt").string(), board.string()}},
                           {"x", (input[0].get<double>() + input[2].get<double>()) / 2},
                           {"y", (input[1].get<double>() + input[3].get<double>()) / 2}});
    ASSERT_TRUE(WaitFor([&] { return Chat(Host()).value("pending", "") == "plate.png"; }, 20s)) << Chat(Host()).dump();
    ASSERT_TRUE(WaitFor([&] { return Chat(Host()).value("draft", "") == "[File: notes.txt] "; }, 20s))
        << Chat(Host()).dump();
    ASSERT_TRUE(WaitFor([&] { return Chat(Host())["rects"]["remove_pending"].is_array(); }, 20s));
    KeepScreen("chat_pending.png");
    Click(Host(), Chat(Host())["rects"]["send"]);
    ASSERT_TRUE(WaitFor([&] { return Chat(Host())["messages"].size() == sent + 1; }, 20s));

    std::filesystem::create_directories(dir_ / "out");
    AnswerDialogsWith(dir_ / "out" / "chat.txt");
    Click(Host(), Chat(Host())["rects"]["export"]);
    ASSERT_TRUE(WaitFor([&] { return Chat(Host())["export"].value("count", 0) == exported + 1; }, 20s))
        << Chat(Host()).dump();
    EXPECT_EQ(Chat(Host())["export"]["notice"], "Chat exported successfully!");
    const std::string text = testsupport::ReadWholeFile(dir_ / "out" / "chat.txt");
    EXPECT_EQ(text.rfind("=== Dovrane Review Chat History ===\nSession ID: ", 0), 0u) << text;
    EXPECT_NE(text.find("] Pilot: [File: notes.txt] [File: plate.png]\n"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "plate.png"));
    EXPECT_EQ(testsupport::ReadWholeFile(dir_ / "out" / "notes.txt"), "read me");
}

}  // namespace chat_picture_end_to_end
