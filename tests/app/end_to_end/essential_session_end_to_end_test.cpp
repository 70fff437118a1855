// The review session from the foot of the Essential inspector, between two
// real players (port 9000, in a network of the test's own): outside a
// session the footer's "Start Session" opens the new-session dialog; in one,
// the host's card lists the guest with "Give Control", the footer's Mic and
// Hand change the seat, and the guest leaves from its own footer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/session_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace essential_session_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

std::unique_ptr<PlayerProcess> OpenEssentialSeat(const testsupport::TempDir& dir, const std::string& name,
                                                 const std::filesystem::path& clip) {
    const std::filesystem::path home = dir / name;
    std::filesystem::create_directories(home / "profile" / "DovraneReview");
    const json settings{
        {"ui_level", "essential"},
        {"window", {{"x", 0}, {"y", 0}, {"w", 1280}, {"h", 720}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}}}};
    testsupport::WriteWholeFile(home / "profile" / "DovraneReview" / "session_config.json", settings.dump());
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    auto player = std::make_unique<PlayerProcess>(
        home, std::vector<std::string>{"--ipc-port", std::to_string(port), clip.string()},
        std::vector<std::string>{"SDL_AUDIODRIVER=dummy"});
    EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
    return player;
}

// With ESSENTIAL_PICTURES naming a folder, the screen is kept there to be looked at.
void KeepScreen(const std::string& name) {
    const char* keep = std::getenv("ESSENTIAL_PICTURES");
    if (keep == nullptr) return;
    testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-frames:v",
                             "1", (std::filesystem::path(keep) / (name + ".png")).string()});
}

int DiscLuma(const testsupport::Rgb8Picture& screen, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(screen.width) + static_cast<size_t>(x)) * 3;
    return (screen.pixels[at] * 3 + screen.pixels[at + 1] * 6 + screen.pixels[at + 2]) / 10;
}

// How far the letters on an avatar's disc stand from it in lightness: the
// largest difference from the disc's fill (its commonest lightness) within
// the disc's middle, where the initials are.
int InitialsContrast(const testsupport::Rgb8Picture& screen, const testsupport::WindowCorner& corner,
                     const json& rect) {
    const int x0 = corner.x + static_cast<int>(rect[0].get<double>()),
              y0 = corner.y + static_cast<int>(rect[1].get<double>());
    const int w = static_cast<int>(rect[2].get<double>() - rect[0].get<double>());
    const int h = static_cast<int>(rect[3].get<double>() - rect[1].get<double>());
    std::map<int, int> counts;
    for (int y = y0 + h / 4; y < y0 + h * 3 / 4; ++y)
        for (int x = x0 + w / 4; x < x0 + w * 3 / 4; ++x) ++counts[DiscLuma(screen, x, y)];
    if (counts.empty()) return 0;
    const int fill = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;
    int widest = 0;
    for (const auto& [luma, count] : counts) widest = std::max(widest, std::abs(luma - fill));
    return widest;
}

json Inspector(PlayerProcess& player) {
    return AskOk(player, {{"cmd", "status"}})["ui_level_ui"]["essential"].value("inspector", json(nullptr));
}

json Seats(PlayerProcess& player) {
    const std::optional<json> answer = player.Ask({{"cmd", "session-status"}}, 20s);
    return answer ? (*answer)["participants"] : json::array();
}

json SeatNamed(PlayerProcess& player, const std::string& name) {
    for (const json& seat : Seats(player))
        if (seat.value("name", "") == name) return seat;
    return nullptr;
}

class EssentialSessionEndToEnd : public testsupport::SessionClipEndToEnd {
protected:
    void TearDown() override {
        for (auto* player : {&guest_, &host_})
            if (*player) (*player)->Ask({{"cmd", "quit"}}, 20s);
    }

    std::unique_ptr<PlayerProcess> host_, guest_;
};

TEST_F(EssentialSessionEndToEnd, TheInspectorsFooterStartsTheSessionAndItsCardHandsOverControl) {
    host_ = OpenEssentialSeat(dir_, "host", clip_);
    AskOk(*host_, {{"cmd", "pause"}});
    json shown;
    ASSERT_TRUE(
        WaitFor([&] { return (shown = Inspector(*host_)).is_object() && shown["start_session"].is_array(); }, 60s))
        << shown.dump() << host_->Log();
    EXPECT_TRUE(shown["join"].is_array());
    EXPECT_TRUE(shown["end_session"].is_null());
    EXPECT_TRUE(shown["invite"].is_null());
    // The card stands between the scroll area and the footer, which lies under it.
    EXPECT_GE(shown["session_card"][1].get<double>(), shown["scroll"][3].get<double>()) << shown.dump();
    EXPECT_GE(shown["footer"][1].get<double>(), shown["scroll"][3].get<double>()) << shown.dump();

    // "Start Session" asks through the new-session dialog; Cancel closes it.
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host_, shown["start_session"]));
    json create;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (create = AskOk(*host_, {{"cmd", "status"}})["session_ui"]["create"]).is_object();
        },
        20s))
        << host_->Log();
    KeepScreen("essential_start_session_dialog");
    // The dialog is placed over its first frames: click Cancel where it holds still.
    ASSERT_TRUE(testsupport::ScriptedClickSettled(
        *host_, [](json& status) { return status["session_ui"]["create"]["rects"]["cancel"]; }));
    ASSERT_TRUE(WaitFor([&] { return AskOk(*host_, {{"cmd", "status"}})["session_ui"]["create"].is_null(); }, 20s));

    const json created = AskOk(*host_, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    ASSERT_TRUE(WaitFor([&] { return Inspector(*host_)["invite"].is_array(); }, 30s)) << host_->Log();
    KeepScreen("essential_session_host");
    guest_ = OpenEssentialSeat(dir_, "guest", clip_);
    AskOk(*guest_, {{"cmd", "pause"}});
    AskOk(*guest_, {{"cmd", "session-join"},
                    {"address", created.value("link", "")},
                    {"password", created.value("password", "")},
                    {"user_name", "Viewer"}});
    ASSERT_TRUE(WaitFor([&] { return Seats(*host_).size() == 2; }, 30s)) << host_->Log();

    // The host: four buttons and "End Session"; the guest's row offers control.
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = Inspector(*host_);
            return shown.is_object() && shown["invite"].is_array() && shown["give_control"].size() == 1;
        },
        30s))
        << shown.dump();
    EXPECT_TRUE(shown["start_session"].is_null());
    EXPECT_TRUE(shown["end_session"].is_array());
    EXPECT_EQ(shown["avatar_ids"].size(), 2u);
    // The guest: three buttons and "Leave".
    json guest_shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            guest_shown = Inspector(*guest_);
            return guest_shown.is_object() && guest_shown["hand"].is_array();
        },
        30s))
        << guest_shown.dump();
    EXPECT_TRUE(guest_shown["invite"].is_null());
    EXPECT_TRUE(guest_shown["give_control"].empty());
    KeepScreen("essential_session_guest");
    // Each seat's letters read on its disc, whatever the seat's colour: in
    // the theme's session red where that reads, else black or white.
    // The discs' places are the last frame built; the screen may show the
    // one before it for a frame, so the letters are read until they show.
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*guest_);
    ASSERT_FALSE(guest_shown["avatars"].empty()) << guest_shown.dump();
    const auto faintest = [&] {
        testsupport::Rgb8Picture screen;
        if (!testsupport::GrabScreen(dir_.Path(), screen)) return -1;
        int least = 255;
        for (const json& disc : guest_shown["avatars"]) least = std::min(least, InitialsContrast(screen, corner, disc));
        return least;
    };
    int contrast = -1;
    EXPECT_TRUE(WaitFor([&] { return (contrast = faintest()) >= 90; }, 10s))
        << "unreadable initials: contrast " << contrast << " on " << guest_shown["avatars"].dump();

    // Mic and Hand change the seats as the room sees them.
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host_, shown["mic"]));
    EXPECT_TRUE(WaitFor([&] { return SeatNamed(*guest_, "Pilot").value("is_muted", false); }, 30s))
        << Seats(*guest_).dump();
    ASSERT_TRUE(testsupport::ScriptedClickRect(*guest_, guest_shown["hand"]));
    EXPECT_TRUE(WaitFor([&] { return SeatNamed(*host_, "Viewer").value("hand_raised", false); }, 30s))
        << Seats(*host_).dump();
    EXPECT_TRUE(WaitFor([&] { return Inspector(*host_)["raised_hand"]["notice"].is_object(); }, 20s))
        << Inspector(*host_).dump();
    // The waiting hand brings the host's session card into view, whole, in a
    // 720-pixel window.
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Inspector(*host_);
            return shown["session_card"].is_array() &&
                   shown["session_card"][3].get<double>() <= shown["scroll"][3].get<double>();
        },
        20s))
        << shown.dump();

    // Give Control hands the session to the guest, once the card is scrolled into view.
    const auto in_view = [&] {
        shown = Inspector(*host_);
        return shown["give_control"].size() == 1 &&
               shown["give_control"][0][3].get<double>() <= shown["scroll"][3].get<double>();
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            if (in_view()) return true;
            AskOk(*host_, {{"cmd", "debug-mouse"},
                           {"x", (shown["scroll"][0].get<double>() + shown["scroll"][2].get<double>()) / 2},
                           {"y", (shown["scroll"][1].get<double>() + shown["scroll"][3].get<double>()) / 2},
                           {"wheel", -5.0}});
            testsupport::WaitForDrawnFrames(*host_, 2);
            return in_view();
        },
        20s))
        << shown.dump();
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host_, shown["give_control"][0]));
    EXPECT_TRUE(WaitFor(
        [&] {
            return AskOk(*guest_, {{"cmd", "session-status"}}).value("is_driver", false);
        },
        30s))
        << guest_->Log();
    EXPECT_TRUE(WaitFor([&] { return Inspector(*host_)["give_control"].size() == 1; }, 20s))
        << "the host may take control back";

    // The guest leaves from its footer; its inspector offers a session again.
    ASSERT_TRUE(testsupport::ScriptedClickRect(*guest_, Inspector(*guest_)["end_session"]));
    EXPECT_TRUE(WaitFor([&] { return Inspector(*guest_)["start_session"].is_array(); }, 30s)) << guest_->Log();
    EXPECT_TRUE(WaitFor([&] { return Seats(*host_).size() == 1; }, 30s)) << Seats(*host_).dump();
}

}  // namespace essential_session_end_to_end
