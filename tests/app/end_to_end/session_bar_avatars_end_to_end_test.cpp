// The host's view of a guest's raised hand, at 1280x720 and 1920x1080: in the
// session bar the badge on the guest's avatar leaves the guest's initials
// whole (it covered the lower right of the "О" in "ДО"; the letters are read
// with the hand down and raising it must change none of their pixels) and
// lies beside the disc inside the bar; the chat's unread count stands inside
// the bar too; in
// the Essential session card the guest's row keeps the name readable beside
// its pill and "Give Control" (it was cut to "..." alone), and its avatar,
// in the row and in the footer's strip, wears the same hand badge as in the
// bar in every theme.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/own_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"

namespace session_bar_avatars_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr const char* kDmitri =
    "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9 "
    "\xD0\x9E\xD1\x80\xD0\xBB\xD0\xBE\xD0\xB2";  // Дмитрий Орлов

json HostBarOf(PlayerProcess& player) {
    return AskOk(player, {{"cmd", "status"}}).value("/session_ui/bar"_json_pointer, json());
}

// The rectangle of the session bar's button `id` ("hand", "chat"); null when not drawn.
json BarButtonRect(const json& bar, const std::string& id) {
    json rect;
    for (const json& button : bar["buttons"])
        if (button.value("id", "") == id) rect = button["rect"];
    return rect;
}

// The guest "Дмитрий Орлов" joins the host's session from a screen of its
// own, so its window never lies over the host's.
void JoinAsDmitri(testsupport::ScreenSizeLook& look, const json& created, const testsupport::OwnXServer& screen,
                  std::unique_ptr<PlayerProcess>& guest) {
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    guest = std::make_unique<PlayerProcess>(
        look.work / ("guest_" + look.size), std::vector<std::string>{"--ipc-port", std::to_string(port), look.clip},
        std::vector<std::string>{"DISPLAY=" + screen.Display(), "LIBGL_ALWAYS_SOFTWARE=1"});
    ASSERT_TRUE(guest->Connect(port, 60s)) << guest->Log();
    AskOk(*guest, {{"cmd", "pause"}});
    AskOk(*guest, {{"cmd", "set-window-size"}, {"width", 1280}, {"height", 720}});
    AskOk(*guest, {{"cmd", "session-join"},
                   {"address", created.value("link", "")},
                   {"password", created.value("password", "")},
                   {"user_name", kDmitri}});
}

// The guest raises its hand from its own bar.
void RaiseHandFromBar(PlayerProcess& guest, const std::string& display) {
    json guest_bar;
    ASSERT_TRUE(WaitFor([&] { return (guest_bar = HostBarOf(guest)).is_object(); }, 30s)) << guest.Log();
    const json hand = BarButtonRect(guest_bar, "hand");
    ASSERT_TRUE(hand.is_array()) << guest_bar.dump();
    // The bar's rectangles are in the guest window's terms.
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(guest);
    const auto middle = [](const json& r, int a, int b, int from) {
        return std::to_string(from + static_cast<int>((r[a].get<double>() + r[b].get<double>()) / 2));
    };
    testsupport::RunProgram({"env", "DISPLAY=" + display, "xdotool", "mousemove", middle(hand, 0, 2, corner.x),
                             middle(hand, 1, 3, corner.y), "click", "1"});
}

// The host's Essential inspector, as "status" reports it.
json EssentialCard(PlayerProcess& host) {
    return AskOk(host, {{"cmd", "status"}}).value("/ui_level_ui/essential/inspector"_json_pointer, json::object());
}

// Whether the host's screen, as the card reports it, has Dmitri's hand up:
// his notice stands, and his row's pill says so or is its bare mark.
bool ShowsDmitrisHandUp(const json& card) {
    const json notice = card.value("/raised_hand/notice"_json_pointer, json());
    if (!notice.is_object() || notice.value("id", "").rfind(kDmitri, 0) != 0) return false;
    const json pills = card.value("seat_pills", json::array());
    if (pills.size() != 2) return false;
    const std::string pill = pills[1].get<std::string>();
    return pill.empty() || pill.find("Hand up") != std::string::npos;
}

// Dmitri's hand raised from his bar, and the host's Essential card once it
// shows the raised hand, drawn.
void RaiseTheGuestsHandInTheCard(PlayerProcess& host, PlayerProcess& guest, const testsupport::OwnXServer& guest_screen,
                                 json& shown) {
    ASSERT_NO_FATAL_FAILURE(RaiseHandFromBar(guest, guest_screen.Display()));
    ASSERT_TRUE(WaitFor(
        [&] { return ShowsDmitrisHandUp(shown = EssentialCard(host)) && testsupport::WaitForDrawnFrames(host, 2); },
        30s))
        << "the host never showed Dmitri's hand up: " << shown.dump();
}

// A host and a guest in one session, at each screen size: the host (Ana) on
// the look's screen creates it, the guest Dmitri joins from a screen of his
// own, and the case runs once the host shows both seats (in the session bar,
// or in the Essential card when the host works at that level); the guest
// quits after it.
class SessionBarAvatarsEndToEnd : public ::testing::Test {
protected:
    struct Seats {
        testsupport::ScreenSizeLook& look;
        PlayerProcess& host;
        PlayerProcess& guest;
        const testsupport::OwnXServer& guest_screen;
    };

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::string refusal = testsupport::EnterPrivateNetwork();
        if (!refusal.empty())
            SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal;
    }

    static void WithGuestAtEachSize(const std::string& sample, bool essential,
                                    const std::function<void(Seats&)>& body) {
        testsupport::AtEachScreenSize(
            sample, "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [&](testsupport::ScreenSizeLook& look) {
                PlayerProcess& host = look.player;
                if (essential) AskOk(host, {{"cmd", "set-ui-level"}, {"value", "essential"}});
                const json created = AskOk(
                    host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Ana M\xC3\xBCller"}});
                testsupport::OwnXServer guest_screen("1280x720");
                std::unique_ptr<PlayerProcess> guest;
                ASSERT_NO_FATAL_FAILURE(JoinAsDmitri(look, created, guest_screen, guest));
                json seen;
                ASSERT_TRUE(WaitFor(
                    [&] {
                        if (essential) {
                            seen = EssentialCard(host);
                            return seen.value("seat_labels", json::array()).size() == 2 &&
                                   seen.value("seat_discs", json::array()).size() == 2;
                        }
                        seen = HostBarOf(host);
                        return seen.is_object() && seen["avatars"].value("shown", 0) == 2;
                    },
                    60s))
                    << seen.dump() << host.Log();
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(host, 3));
                Seats seats{look, host, *guest, guest_screen};
                body(seats);
                AskOk(*guest, {{"cmd", "quit"}});
                EXPECT_EQ(guest->WaitForExit(30s), std::optional<int>(0)) << guest->Log();
            });
    }

    // The same at the Essential level, the case running once Dmitri's hand,
    // raised from his bar, shows in the host's card (`shown`, as reported).
    static void WithHandUpInTheCardAtEachSize(const std::string& sample,
                                              const std::function<void(Seats&, json& shown)>& body) {
        WithGuestAtEachSize(sample, true, [&](Seats& seats) {
            json shown;
            ASSERT_NO_FATAL_FAILURE(RaiseTheGuestsHandInTheCard(seats.host, seats.guest, seats.guest_screen, shown));
            body(seats, shown);
        });
    }
};

int AvatarLuma(const std::array<int, 3>& rgb) { return (rgb[0] * 3 + rgb[1] * 6 + rgb[2]) / 10; }

// The guest's avatar in the host's bar: the second of the two discs (the host's own comes first).
struct AvatarDisc {
    int centre_x = 0, centre_y = 0, radius = 0;
};

AvatarDisc GuestDisc(const json& bar, const testsupport::Box& window) {
    const json& rect = bar["avatars"]["rect"];
    const double height = rect[3].get<double>() - rect[1].get<double>();
    return {window.x + static_cast<int>(std::lround(rect[2].get<double>() - height / 2)),
            window.y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2)),
            static_cast<int>(height / 2)};
}

TEST_F(SessionBarAvatarsEndToEnd, TheRaisedHandBadgeLeavesTheGuestsInitialsWholeAtBothSizes) {
    WithGuestAtEachSize("session_bar_avatars.mp4", false, [](Seats& seats) {
        auto& [look, host, guest, guest_screen] = seats;
        json bar = HostBarOf(host);
        const std::optional<testsupport::Box> window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        const AvatarDisc disc = GuestDisc(bar, *window);
        testsupport::Rgb8Picture down, up;
        ASSERT_TRUE(testsupport::GrabScreen(look.work, down));

        ASSERT_NO_FATAL_FAILURE(RaiseHandFromBar(guest, guest_screen.Display()));
        ASSERT_TRUE(WaitFor(
            [&] {
                bar = HostBarOf(host);
                return !bar.value("/raised_hand/badges"_json_pointer, json::array()).empty() &&
                       testsupport::WaitForDrawnFrames(host, 3);
            },
            30s))
            << bar.dump();
        bar = HostBarOf(host);
        const AvatarDisc raised = GuestDisc(bar, *window);
        ASSERT_EQ(raised.centre_x, disc.centre_x) << "the avatars moved when the hand went up: " << bar.dump();
        ASSERT_TRUE(testsupport::GrabScreen(look.work, up));
        testsupport::KeepScreenGrab(look.work, "host_bar_hand_" + look.size);

        // The disc's fill is its commonest colour; the letters, what stands far from it.
        const int inner = disc.radius - 3;
        std::map<std::array<int, 3>, int> counts;
        for (int y = -inner; y <= inner; ++y)
            for (int x = -inner; x <= inner; ++x)
                if (x * x + y * y <= inner * inner)
                    ++counts[testsupport::ScreenPixelAt(down, disc.centre_x + x, disc.centre_y + y)];
        std::array<int, 3> fill{};
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most) std::tie(fill, most) = std::tie(colour, count);
        int letters = 0, covered = 0;
        for (int y = -inner; y <= inner; ++y)
            for (int x = -inner; x <= inner; ++x) {
                if (x * x + y * y > inner * inner) continue;
                const auto before = testsupport::ScreenPixelAt(down, disc.centre_x + x, disc.centre_y + y);
                if (std::abs(AvatarLuma(before) - AvatarLuma(fill)) < 40) continue;
                ++letters;
                const auto after = testsupport::ScreenPixelAt(up, disc.centre_x + x, disc.centre_y + y);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(before[c] - after[c]) > 16) {
                        ++covered;
                        break;
                    }
            }
        EXPECT_GT(letters, 20) << "no initials read on the guest's disc";
        EXPECT_EQ(covered, 0) << "the hand badge covers " << covered << " of the initials' " << letters << " pixels";
        // Nor does it lie on the disc, ring and all, or hang out of the bar below the avatars.
        int on_disc = 0, below = 0;
        const auto changed = [&](int x, int y) {
            const auto before = testsupport::ScreenPixelAt(down, x, y), after = testsupport::ScreenPixelAt(up, x, y);
            return std::abs(AvatarLuma(before) - AvatarLuma(after)) > 24;
        };
        const int outer = disc.radius - 1;
        for (int y = -outer; y <= outer; ++y)
            for (int x = -outer; x <= outer; ++x)
                if (x * x + y * y <= outer * outer) on_disc += changed(disc.centre_x + x, disc.centre_y + y);
        for (int y = disc.centre_y + disc.radius + 1; y <= disc.centre_y + disc.radius + 12; ++y)
            for (int x = disc.centre_x - disc.radius; x <= disc.centre_x + 3 * disc.radius; ++x) below += changed(x, y);
        EXPECT_LE(on_disc, 2) << "the hand badge lies on " << on_disc << " pixels of the guest's disc";
        EXPECT_EQ(below, 0) << "the hand badge hangs below the avatars";
    });
}

// A chat line from the guest: the host's chat button wears its unread count
// inside the bar, below the button's top edge (it started 4 px above it and
// the bar's edge cut the number), its number inside the badge.
TEST_F(SessionBarAvatarsEndToEnd, TheChatsUnreadBadgeStandsInsideTheBarAtBothSizes) {
    WithGuestAtEachSize("session_bar_unread.mp4", false, [](Seats& seats) {
        auto& [look, host, guest, guest_screen] = seats;
        json bar;
        AskOk(guest, {{"cmd", "chat-send"}, {"text", "Shot 12 looks dark"}});
        ASSERT_TRUE(WaitFor(
            [&] {
                return (bar = HostBarOf(host)).value("chat_unread", 0) == 1 && testsupport::WaitForDrawnFrames(host, 3);
            },
            30s))
            << bar.dump();
        bar = HostBarOf(host);
        const json chat = BarButtonRect(bar, "chat");
        ASSERT_TRUE(chat.is_array()) << bar.dump();
        const std::optional<testsupport::Box> window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
        testsupport::KeepScreenGrab(look.work, "host_bar_unread_" + look.size);
        const int right = window->x + static_cast<int>(chat[2].get<double>());
        const int top = window->y + static_cast<int>(chat[1].get<double>());
        // The badge's fill, just inside the button's top right corner.
        const auto fill = testsupport::ScreenPixelAt(screen, right - 3, top + 6);
        EXPECT_EQ(testsupport::CountPixelsNearIn(screen, right - 20, top - 8, right + 4, top - 1, fill, 20), 0)
            << "the badge stands above the button, where the bar's edge cuts it";
        int number = 0;
        for (int y = top; y < top + 14; ++y)
            for (int x = right - 14; x < right; ++x) {
                const auto here = testsupport::ScreenPixelAt(screen, x, y);
                number += std::abs(AvatarLuma(here) - AvatarLuma(fill)) > 100;
            }
        EXPECT_GT(number, 4) << "no number inside the badge";
    });
}

TEST_F(SessionBarAvatarsEndToEnd, TheEssentialCardKeepsARaisedHandsNameReadableAtBothSizes) {
    WithHandUpInTheCardAtEachSize("session_card_rows.mp4", [](Seats& seats, json& shown) {
        auto& [look, host, guest, guest_screen] = seats;
        shown = EssentialCard(host);
        testsupport::KeepScreenGrab(look.work, "essential_card_hand_" + look.size);
        // The guest's row, its hand still up as drawn: its name at least to
        // the end of the first word beside a pill that says so (or is its mark).
        ASSERT_TRUE(ShowsDmitrisHandUp(shown)) << shown.dump();
        const std::string label = shown["seat_labels"][1].get<std::string>();
        const std::string pill = shown["seat_pills"][1].get<std::string>();
        EXPECT_EQ(label.rfind("\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9", 0), 0u)
            << "the name reads \"" << label << "\" beside the pill \"" << pill << "\"";
        if (look.width >= 1920) {
            EXPECT_EQ(label, kDmitri) << "the wide card has room for the whole name";
        }
    });
}

// The amber of a raised hand in each theme, as the screen shows it.
struct ThemeHand {
    const char* theme;
    std::array<int, 3> amber;
};
constexpr ThemeHand kThemeHands[] = {
    {"dark", {0xF2, 0xB3, 0x7A}}, {"light", {0x56, 0x29, 0x08}}, {"neon", {0xFF, 0x3E, 0xA5}}};

// The pixels of the hand's amber over the lower right of a disc, where its badge stands.
int HandPixelsOnDisc(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& disc,
                     const std::array<int, 3>& amber) {
    const int x0 = window.x + static_cast<int>(disc[0].get<double>()),
              y0 = window.y + static_cast<int>(disc[1].get<double>());
    const int x1 = window.x + static_cast<int>(disc[2].get<double>()),
              y1 = window.y + static_cast<int>(disc[3].get<double>());
    const int reach = (x1 - x0) / 2;
    return testsupport::CountPixelsNearIn(screen, (x0 + x1) / 2, (y0 + y1) / 2, x1 + reach, y1 + reach, amber, 24);
}

TEST_F(SessionBarAvatarsEndToEnd, TheEssentialCardsAvatarsWearTheRaisedHandBadgeInEveryTheme) {
    WithHandUpInTheCardAtEachSize("session_card_badge.mp4", [](Seats& seats, json& shown) {
        auto& [look, host, guest, guest_screen] = seats;
        const std::optional<testsupport::Box> window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        for (const ThemeHand& hand : kThemeHands) {
            SCOPED_TRACE(hand.theme);
            AskOk(host, {{"cmd", "set-theme"}, {"value", hand.theme}});
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(host, 3));
            shown = EssentialCard(host);
            ASSERT_EQ(shown.value("seat_discs", json::array()).size(), 2u) << shown.dump();
            testsupport::Rgb8Picture screen;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
            testsupport::KeepScreenGrab(look.work, std::string("essential_card_badge_") + hand.theme + "_" + look.size);
            // The host's own row and avatar show no hand; the guest's show its badge.
            EXPECT_EQ(HandPixelsOnDisc(screen, *window, shown["seat_discs"][0], hand.amber), 0);
            EXPECT_GT(HandPixelsOnDisc(screen, *window, shown["seat_discs"][1], hand.amber), 40)
                << "no hand badge on the guest's row";
            const json& avatars = shown["avatars"];
            ASSERT_EQ(avatars.size(), 2u) << shown.dump();
            // The strip shows the local seat first.
            EXPECT_GT(HandPixelsOnDisc(screen, *window, avatars[1], hand.amber), 20)
                << "no hand badge on the guest's avatar in the strip";
        }
    });
}

}  // namespace session_bar_avatars_end_to_end
