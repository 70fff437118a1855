// The running player's interface frame time with the session chat open on
// 500 messages (emoji in every one, a picture in every 25th: 20 pictures),
// held against the same player with the chat closed (goal at most 1.5x).
// The player hosts a session on this computer and plays a looping clip so
// that it draws continuously; "status" "redraw" "ui_ms" gives the build time
// of every interface frame. The chat is opened and closed with the session
// bar's chat button (xdotool), three times each way; the medians are
// compared. Needs a display: run it under xvfb-run -s "-screen 0 1280x720x24".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kGoal = 1.5;
constexpr int kMessages = 500;
constexpr int kPictureEvery = 25;
constexpr std::chrono::seconds kMeasureSpan{4};

json SessionUi(benchplayer::LineClient& player) { return player.Ask({{"cmd", "status"}})["session_ui"]; }

bool ClickChatButton(benchplayer::LineClient& player) {
    const json bar = SessionUi(player)["bar"];
    if (!bar.is_object()) return false;
    for (const json& button : bar["buttons"]) {
        if (button.value("id", "") != "chat" || !button["rect"].is_array()) continue;
        const json& r = button["rect"];
        benchplayer::PointAt(true, static_cast<int>((r[0].get<double>() + r[2].get<double>()) / 2),
                             static_cast<int>((r[1].get<double>() + r[3].get<double>()) / 2));
        return true;
    }
    return false;
}

bool MakePictures(const fs::path& folder) {
    fs::create_directories(folder);
    for (int k = 0; k < kMessages / kPictureEvery; ++k) {
        const std::string path = (folder / ("still_" + std::to_string(k) + ".png")).string();
        if (benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=320x180:d=1",
                                    "-frames:v", "1", path}) != 0)
            return false;
    }
    return true;
}

bool FillChat(benchplayer::LineClient& player) {
    const char* kEmoji[] = {":smile:", ":like:", ":fire:", ":heart:", "(y)", ":-D", ":clap:", ":idea:"};
    for (int k = 0; k < kMessages; ++k) {
        std::string text = "Shot " + std::to_string(k) + " looks good " + kEmoji[k % 8] + " the grade holds";
        if (k % kPictureEvery == 0) text += " [File: still_" + std::to_string(k / kPictureEvery) + ".png]";
        if (player.Ask({{"cmd", "chat-send"}, {"text", text}}).value("status", "") != "ok") return false;
    }
    return true;
}

}  // namespace

int main() {
    fs::path home;
    std::string clip;
    if (!benchplayer::MakeHomeWithClip("dovrane-bench-chat", "clip.mp4", "testsrc=s=640x360:r=24:d=90", home, clip))
        return 1;
    if (!MakePictures(home / ".config" / "DovraneReview" / "chat_media")) {
        std::fprintf(stderr, "ffmpeg could not make the pictures.\n");
        return 1;
    }
    benchplayer::LineClient player;
    if (!benchplayer::OpenPlayer(home, clip, player)) return 1;
    const json created = player.Ask({{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Bench"}});
    std::this_thread::sleep_for(std::chrono::seconds(3));  // playing, the session bar up
    if (created.value("status", "") != "ok" || !FillChat(player)) {
        std::fprintf(stderr, "The session or its chat could not be set up; see %s/player.log.\n", home.c_str());
        benchplayer::StopPlayer();
        return 1;
    }
    const benchplayer::ShownAndHidden rounds =
        benchplayer::MeasureShownAndHidden(player, kMeasureSpan, [&player](bool shown) {
            const bool clicked = ClickChatButton(player);
            return clicked && (!shown || SessionUi(player)["chat"].is_object());
        });
    char shown[96];
    std::snprintf(shown, sizeof shown, "interface frame, chat open on %d messages (%d pictures): ", kMessages,
                  kMessages / kPictureEvery);
    return benchplayer::ReportShownAndHidden(
        player, home, rounds,
        {shown, "interface frame, chat closed:                              ", "The chat did not open", kGoal});
}
