#pragma once
// The Review Notes tab's fixture for the end-to-end tests: sample clips, the
// player on a free port, the tab's report and clicks on its rectangles.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

inline std::string Sha256Of(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* const kHex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    return text;
}

// Pixels of the screen grab inside the rectangle (main-window pixels) within 40 of the colour.
inline int PixelsNearIn(const testsupport::Rgb8Picture& screen, const json& rect, std::array<int, 3> colour) {
    const auto window = testsupport::WindowBox();
    if (!window || !rect.is_array()) return -1;
    int count = 0;
    for (int y = window->y + rect[1].get<int>(); y < window->y + rect[3].get<int>() && y < screen.height; ++y)
        for (int x = window->x + rect[0].get<int>(); x < window->x + rect[2].get<int>() && x < screen.width; ++x) {
            const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            if (std::abs(p[0] - colour[0]) < 40 && std::abs(p[1] - colour[1]) < 40 && std::abs(p[2] - colour[2]) < 40)
                ++count;
        }
    return count;
}

inline json ReadJsonOr(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return json();
    return json::parse(testsupport::ReadWholeFile(path), nullptr, false);
}

class ReviewNotesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut});
        for (const char* name : {"sh010_v001.mp4", "sh020_v002.mp4", "Shot.mp4", "shot.mp4"})
            ASSERT_TRUE(testsupport::CopySharedSample("review_notes_clip.mp4", recipe, dir_ / name));
    }

    std::unique_ptr<PlayerProcess> Start(const std::vector<std::string>& environment = {}) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)}, environment);
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        return player;
    }

    // The player with two shots whose notes are `first` and `second`, its Review Notes tab open.
    std::unique_ptr<PlayerProcess> StartWithNotes(const std::string& first, const std::string& second) {
        const json document = {{"current_idx", 0},
                               {"playlist",
                                {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"notes", first}},
                                 {{"path", Media("sh020_v002.mp4")}, {"is_video", true}, {"notes", second}}}}};
        testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
        auto player = Start();
        AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
        OpenTab(*player, 2);
        return player;
    }

    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    static json Report(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("review_notes_ui", json::object());
    }

    // Where the report places what the list holds: it moves with each notch
    // taken, and the report's frame counts move on every frame anyway.
    static json Placed(const json& report) {
        json placed;
        for (const char* member : {"cards", "off_fold", "off_links", "off_deletes", "guest_note_images", "export"})
            placed[member] = report.value(member, json());
        return placed;
    }

    // Clicks the centre of a rectangle of the report (main-window pixels).
    static bool ClickRect(const json& rect, const char* button = "1") {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array() || rect.size() != 4) return false;
        const int x = window->x + static_cast<int>(std::lround((rect[0].get<double>() + rect[2].get<double>()) / 2));
        const int y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
        return testsupport::RunProgram(
                   {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", button}) == 0;
    }

    // Opens the tab and waits for its cards.
    json OpenTab(PlayerProcess& player, size_t cards) {
        json report;
        EXPECT_TRUE(WaitFor(
            [&] {
                report = Report(player);
                if (report.value("shown", false) && report["cards"].size() == cards) return true;
                ClickRect(report.value("tab", json()));
                return false;
            },
            60s))
            << report.dump() << player.Log();
        return report;
    }

    // Scrolls the list of cards until the rectangle `pick` finds in the report
    // lies in view and stays where it is while the pointer rests on it (the
    // list settles its scrolling a frame after its cards change); the report then.
    // A rectangle the report leaves out lies out of view: the list goes on the
    // way it last went (down at first, where later cards lie), as the list's
    // own settling can carry a rectangle just out of view again.
    json ScrolledTo(PlayerProcess& player, const std::function<json(const json&)>& pick) {
        json report;
        json settled;
        bool down = true;
        WaitFor(
            [&] {
                report = Report(player);
                const json rect = pick(report);
                const json list = report.value("list", json());
                const auto window = testsupport::WindowBox();
                if (!list.is_array() || !window) return false;
                if (!rect.is_array()) {
                    settled = json();
                    ScrollNotch(player, *window, list, down);
                    return false;
                }
                if (rect[1].get<double>() >= list[1].get<double>() && rect[3].get<double>() <= list[3].get<double>()) {
                    if (rect == settled) return true;
                    settled = rect;
                    const int x = window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
                    const int y = window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
                    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
                    testsupport::WaitForDrawnFrames(player, 2);
                    return false;
                }
                settled = json();
                down = rect[3].get<double>() > list[3].get<double>();
                ScrollNotch(player, *window, list, down);
                return false;
            },
            30s);
        return report;
    }

    // One notch, the next look only once the list has taken it and stands
    // still: notches sent faster than the list answers them pile up and
    // scroll past the rectangle.
    static void ScrollNotch(PlayerProcess& player, const testsupport::Box& window, const json& list, bool down) {
        const int x = window.x + static_cast<int>((list[0].get<double>() + list[2].get<double>()) / 2);
        const int y = window.y + static_cast<int>((list[1].get<double>() + list[3].get<double>()) / 2);
        testsupport::ScrollNotchAndSettle(player, x, y, down, [&] { return Placed(Report(player)); });
    }

    std::string Media(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path Autosave() const { return dir_ / "profile" / "DovraneReview" / "autosave.qjl"; }
    std::filesystem::path Stored(const std::string& sha256) const {
        return dir_ / "profile" / "DovraneReview" / "note_attachments" / (sha256 + ".png");
    }

    // A flat picture of the colour, written as a PNG; its bytes.
    std::string MakePng(const std::filesystem::path& path, const char* colour) {
        EXPECT_EQ(testsupport::RunProgram({"oiiotool", "--create", "48x32", "3", "--fill:color=" + std::string(colour),
                                           "48x32", "-d", "uint8", "-o", path.string()}),
                  0);
        return testsupport::ReadWholeFile(path);
    }

    static json Pictures(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("note_attachments", json::object());
    }

    testsupport::TempDir dir_;
};

}  // namespace
