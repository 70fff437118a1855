// Thirty-two guests come and go in waves for a minute (or the seconds
// DOVRANE_SEAT_SOAK_SECONDS names: 300 for the long soak) in a session the real player hosts for this
// computer, in a network of the test's own (the session port is fixed at
// 9000). Each guest is a seat of this process on its own link from a
// loopback address of its own, speaking the player's messages: the opening
// presence with the session's password, a presence every two seconds, the
// leaving presence. After every wave the room is full: the host and 31
// guests, 32 seats. Throughout, the host answers "status"; its resident
// memory at the end stays within a bound of what it was after the first wave;
// and after every wave each seat still in the session holds, as its last
// frame from the pilot, the host's frame or one next to it.
//
// The session server admits at most eight connections from one address and
// 32 seats; with the room full, a 33rd seat is turned away with "full" and a
// ninth link from one address with "per_ip", as the guards intend.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session/session_tls.h"
#include "tests/app/end_to_end/loopback_seat_link.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/process_figures.h"
#include "tests/app/end_to_end/session_clip_fixture.h"

namespace seat_soak_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::LoopbackSeatLink;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr int kSeats = 32;
constexpr int kRoom = 31;     // guests in beside the host: the server's 32 seats
constexpr int kLeavers = 8;   // guests leaving each wave, as many join
constexpr int kJoinStep = 8;  // joined together, within the server's 16 links still signing in
constexpr uint16_t kSessionPort = 9000;
constexpr int64_t kResidentSlackKb = 48 * 1024;  // allocator and driver noise
constexpr auto kHangBound = 20s;                 // an answer later than this is a hung host
constexpr double kPresenceSeconds = 2.0;

// Guest `index` comes from 127.0.0.(2 + index); the guards' checks from further on.
std::string GuestAddress(int index) { return "127.0.0." + std::to_string(2 + index); }

int SoakSeconds() {
    const char* text = std::getenv("DOVRANE_SEAT_SOAK_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    // A minute holds a dozen waves, each a full room: short enough for every
    // CI run, where a hung host, a lost seat or a memory climb shows.
    return seconds > 0 ? seconds : 60;
}

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One guest: its link while it is in, what it heard of the pilot.
struct Seat {
    int index = 0;
    int joins = 0;
    std::unique_ptr<LoopbackSeatLink> client;
    std::string sender_id;
    bool introduced = false;
    bool leaving_asked = false;
    double last_presence = 0.0;
    std::string pilot;
    int last_frame = -1;
    std::string lost;  // why the link closed while the seat meant to stay
};

// The guests and the thread that pumps their links, as a player's main loop would.
class Guests {
public:
    Guests(std::string session_id, std::string password, std::string fingerprint)
        : session_id_(std::move(session_id)), password_(std::move(password)), fingerprint_(std::move(fingerprint)) {
        for (int i = 0; i < kSeats; ++i) seats_[i].index = i;
        pump_ = std::thread([this] { Pump(); });
    }
    ~Guests() {
        {
            std::lock_guard lock(mutex_);
            for (Seat& seat : seats_)
                if (seat.client) Retire(seat);
        }
        WaitFor(
            [&] {
                std::lock_guard lock(mutex_);
                Sweep();
                return retired_.empty();
            },
            30s);
        stop_ = true;
        pump_.join();
    }

    void Join(int index) {
        std::lock_guard lock(mutex_);
        Seat& seat = seats_[index];
        seat.joins += 1;
        seat.sender_id = "soak-seat-" + std::to_string(index) + "-" + std::to_string(seat.joins);
        seat.client = std::make_unique<LoopbackSeatLink>();
        seat.introduced = false;
        seat.leaving_asked = false;
        seat.pilot.clear();
        seat.last_frame = -1;
        seat.lost.clear();
        EXPECT_TRUE(seat.client->Connect(GuestAddress(index), kSessionPort, fingerprint_))
            << seat.client->CloseReason();
    }

    // As a leaving player does: the last presence, then the link closes.
    void Leave(int index) {
        std::lock_guard lock(mutex_);
        Seat& seat = seats_[index];
        if (seat.client && seat.client->IsConnected()) seat.client->Send(Presence(seat, false, true).dump());
        Retire(seat);
    }

    bool In(int index) {
        std::lock_guard lock(mutex_);
        return seats_[index].client != nullptr;
    }
    // The close reason of an extra guest who tries to join a full room.
    std::string ExtraSeatTurnedAway(int index) {
        Seat extra;
        extra.index = index;
        extra.sender_id = "soak-extra-" + std::to_string(index);
        LoopbackSeatLink link;
        EXPECT_TRUE(link.Connect(GuestAddress(index), kSessionPort, fingerprint_)) << link.CloseReason();
        EXPECT_TRUE(WaitFor([&] { return link.IsConnected() || link.Finished(); }, 30s));
        link.Send(Presence(extra, true, false).dump());
        EXPECT_TRUE(WaitFor([&] { return link.Finished(); }, 30s));
        return link.CloseReason();
    }

    const std::string& Fingerprint() const { return fingerprint_; }

    // True once the host has closed the link of every seat that left.
    bool LeaversGone() {
        std::lock_guard lock(mutex_);
        Sweep();
        return retired_.empty();
    }

    // The seats that joined but never introduced themselves, with why.
    std::string NotIntroduced() {
        std::lock_guard lock(mutex_);
        std::string text;
        for (const Seat& seat : seats_)
            if (seat.client && !seat.introduced)
                text += "seat " + std::to_string(seat.index) + ": " +
                        (seat.client->Finished() ? "ended, " + seat.client->CloseReason() : std::string("connecting")) +
                        "\n";
        return text;
    }

    int LastFrame(int index) {
        std::lock_guard lock(mutex_);
        return seats_[index].last_frame;
    }

    // Seats whose link closed without their asking, with the close reason.
    std::vector<std::string> Lost() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> lost;
        for (const Seat& seat : seats_)
            if (!seat.lost.empty()) lost.push_back(seat.sender_id + ": " + seat.lost);
        return lost;
    }

private:
    json Presence(const Seat& seat, bool opening, bool leaving) const {
        json presence{{"type", "presence"},
                      {"session_id", session_id_},
                      {"sender_id", seat.sender_id},
                      {"timestamp", Seconds()},
                      {"name", "Seat " + std::to_string(seat.index)},
                      {"initials", "S" + std::to_string(seat.index % 10)},
                      {"email", ""},
                      {"color_r", 0.2},
                      {"color_g", 0.6},
                      {"color_b", 0.9},
                      {"color_a", 1.0},
                      {"is_driver", false},
                      {"hand_raised", false},
                      {"is_muted", true},
                      {"is_synced", !leaving},
                      {"is_disconnecting", leaving}};
        if (opening) presence["password"] = password_;
        return presence;
    }

    void Retire(Seat& seat) {
        seat.client->Close();
        retired_.push_back(std::move(seat.client));
    }

    // A closed link is freed once its thread has ended.
    void Sweep() {
        retired_.erase(
            std::remove_if(retired_.begin(), retired_.end(),
                           [](const std::unique_ptr<LoopbackSeatLink>& client) { return client->Finished(); }),
            retired_.end());
    }

    void Take(Seat& seat, const std::string& text) {
        const json message = json::parse(text, nullptr, false);
        if (!message.is_object() || !message["type"].is_string()) return;
        const std::string type = message["type"];
        const std::string sender = message.value("sender_id", std::string());
        if (type == "presence" && message.value("is_driver", false)) seat.pilot = sender;
        if (sender.empty() || sender != seat.pilot) return;
        if ((type == "seek" || type == "transport") && message["frame"].is_number_integer()) {
            const int frame = message["frame"];
            if (frame >= 0) seat.last_frame = frame;
        }
    }

    void Pump() {
        while (!stop_) {
            {
                std::lock_guard lock(mutex_);
                const double now = Seconds();
                for (Seat& seat : seats_) {
                    if (!seat.client) continue;
                    if (!seat.introduced && seat.client->IsConnected()) {
                        seat.client->Send(Presence(seat, true, false).dump());
                        seat.introduced = true;
                        seat.last_presence = now;
                    }
                    for (const std::string& text : seat.client->TakeAllReceived()) Take(seat, text);
                    if (seat.introduced && now - seat.last_presence > kPresenceSeconds) {
                        seat.client->Send(Presence(seat, false, false).dump());
                        seat.last_presence = now;
                    }
                    if (seat.introduced && !seat.client->IsConnected() && seat.lost.empty())
                        seat.lost = "closed: " + seat.client->CloseReason();
                }
                Sweep();
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    const std::string session_id_;
    const std::string password_;
    const std::string fingerprint_;  // the invitation's pin of the host's certificate
    std::mutex mutex_;
    Seat seats_[kSeats];
    std::vector<std::unique_ptr<LoopbackSeatLink>> retired_;
    std::atomic<bool> stop_{false};
    std::thread pump_;
};

class SeatSoakEndToEnd : public testsupport::SessionClipEndToEnd {
protected:
    void TearDown() override {
        if (host_) host_->Ask({{"cmd", "quit"}}, 20s);
    }

    // "status" from the host within the hang bound; the slowest answer is kept.
    void ExpectHostAnswers() {
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_TRUE(host_->Ask({{"cmd", "status"}}, kHangBound).has_value()) << "the host did not answer\n"
                                                                             << host_->Log();
        slowest_ = std::max(slowest_, std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    }

    json SessionStatus() {
        const std::optional<json> answer = host_->Ask({{"cmd", "session-status"}}, kHangBound);
        EXPECT_TRUE(answer.has_value()) << "the host did not answer\n" << host_->Log();
        return answer ? *answer : json::object();
    }

    int Participants() { return static_cast<int>(SessionStatus()["participants"].size()); }
    int HostFrame() { return SessionStatus()["playhead"].value("frame", -1); }

    std::unique_ptr<PlayerProcess> host_;
    double slowest_ = 0.0;
    int max_gap_ = 0;  // the widest gap between a seat's last frame and the pilot's at the last check
};

TEST_F(SeatSoakEndToEnd, ThirtyTwoSeatsComeAndGoWhileTheHostAnswersAndEverySeatKeepsThePilotsFrame) {
    host_ = testsupport::OpenSessionSeat(dir_, "host", 0, clip_).player;
    ASSERT_TRUE(host_);
    const json created = AskOk(*host_, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    const std::string session_id = created.value("session_id", "");
    ASSERT_FALSE(session_id.empty()) << created.dump();
    ASSERT_TRUE(WaitFor([&] { return Participants() == 1; }, 30s)) << host_->Log();
    // The host plays the clip through once first: the frames it keeps are
    // then all in memory before the first wave, whose figure is the baseline.
    AskOk(*host_, {{"cmd", "seek"}, {"frame", 0}});
    AskOk(*host_, {{"cmd", "play"}});
    ASSERT_TRUE(WaitFor([&] { return HostFrame() >= 230; }, 120s)) << host_->Log();
    AskOk(*host_, {{"cmd", "seek"}, {"frame", 0}});

    Guests guests(session_id, created.value("password", ""), SyncTls::LinkFingerprint(created.value("link", "")));
    // Who left longest ago joins first, who joined longest ago leaves first.
    std::deque<int> out, in;
    for (int i = 0; i < kSeats; ++i) out.push_back(i);
    int joined = 0;

    const auto converged = [&](const std::string& when) {
        ASSERT_TRUE(WaitFor([&] { return Participants() == joined + 1; }, 60s))
            << when << ": the host lists " << Participants() << " seats, " << joined + 1 << " are in\n"
            << host_->Log();
        int host_frame = -1, worst = -1, worst_frame = -1;
        const bool close = WaitFor(
            [&] {
                ExpectHostAnswers();
                host_frame = HostFrame();
                for (const int seat : in) {
                    const int frame = guests.LastFrame(seat);
                    if (std::abs(frame - host_frame) > 1) {
                        worst = seat;
                        worst_frame = frame;
                        return false;
                    }
                }
                return true;
            },
            60s);
        ASSERT_TRUE(close) << when << ": seat " << worst << " last heard frame " << worst_frame << ", the pilot is on "
                           << host_frame;
        max_gap_ = 0;
        for (const int seat : in) max_gap_ = std::max(max_gap_, std::abs(guests.LastFrame(seat) - host_frame));
    };

    const double end = Seconds() + SoakSeconds();
    int64_t first_wave_kb = -1;
    int waves = 0;
    int most_in = 0;
    for (; waves == 0 || Seconds() < end; ++waves) {
        const std::string wave = "wave " + std::to_string(waves);
        AskOk(*host_, {{"cmd", "play"}});
        for (int k = 0; k < kLeavers && waves > 0 && !in.empty(); ++k) {
            guests.Leave(in.front());
            out.push_back(in.front());
            in.pop_front();
            --joined;
        }
        // A full room frees a leaver's seat once its link is closed.
        ASSERT_TRUE(WaitFor([&] { return guests.LeaversGone(); }, 30s)) << wave << ": the leavers' links stay open";
        ExpectHostAnswers();
        while (static_cast<int>(in.size()) < kRoom && !out.empty()) {
            for (int k = 0; k < kJoinStep && static_cast<int>(in.size()) < kRoom && !out.empty(); ++k) {
                guests.Join(out.front());
                in.push_back(out.front());
                out.pop_front();
                ++joined;
            }
            ASSERT_TRUE(WaitFor([&] { return Participants() == joined + 1; }, 60s))
                << wave << ": the host lists " << Participants() << " seats, " << joined + 1 << " are in\n"
                << guests.NotIntroduced() << testing::PrintToString(guests.Lost()) << "\n"
                << host_->Log();
        }
        most_in = std::max(most_in, joined + 1);
        // The seats watch the pilot play for a while, then it stops and steps a frame.
        const double watch_until = Seconds() + 3.0;
        WaitFor(
            [&] {
                ExpectHostAnswers();
                return Seconds() >= watch_until;
            },
            30s);
        AskOk(*host_, {{"cmd", "pause"}});
        AskOk(*host_, {{"cmd", "step-frame"}, {"delta", waves % 2 == 0 ? 1 : -1}});
        converged(wave);
        if (HasFatalFailure()) return;
        if (waves == 0) {
            // The guards hold with the room full: a 33rd seat is turned away,
            // and so is a ninth link from one address.
            EXPECT_NE(guests.ExtraSeatTurnedAway(kSeats).find("full"), std::string::npos);
            std::vector<std::unique_ptr<LoopbackSeatLink>> same_address;
            for (int k = 0; k < 9; ++k) {
                same_address.push_back(std::make_unique<LoopbackSeatLink>());
                ASSERT_TRUE(same_address.back()->Connect(GuestAddress(kSeats + 1), kSessionPort, guests.Fingerprint()));
                EXPECT_TRUE(WaitFor(
                    [&] { return same_address.back()->IsConnected() || same_address.back()->Finished(); }, 30s));
            }
            EXPECT_TRUE(WaitFor([&] { return same_address.back()->Finished(); }, 30s));
            EXPECT_NE(same_address.back()->CloseReason().find("per_ip"), std::string::npos)
                << same_address.back()->CloseReason();
            same_address.clear();
            first_wave_kb = testsupport::ProcessStatusFigure(host_->Pid(), "VmRSS");
        }
    }
    EXPECT_TRUE(guests.Lost().empty()) << "links closed under seats that meant to stay: " << json(guests.Lost()).dump();

    // The last check ends with the pilot stepped: every seat in is within a frame of it.
    const int64_t last_kb = testsupport::ProcessStatusFigure(host_->Pid(), "VmRSS");
    EXPECT_LE(last_kb, first_wave_kb + kResidentSlackKb)
        << "the host's resident memory grew from " << first_wave_kb << " kB to " << last_kb << " kB";
    const json guard = SessionStatus()["server_guard"];
    std::printf(
        "seat soak: %d waves, at most %d seats in at once, %d guests in at the end, host resident %lld kB after the "
        "first wave, %lld kB at "
        "the end, widest frame gap %d, slowest status answer %.3f s, server guard %s\n",
        waves, most_in, joined, static_cast<long long>(first_wave_kb), static_cast<long long>(last_kb), max_gap_,
        slowest_, guard.dump().c_str());
    // The one seat turned away from the full room is the only refusal.
    json refused = guard["refused"];
    EXPECT_LE(refused.value("full", 0), 1) << guard.dump();
    refused.erase("full");
    EXPECT_TRUE(refused.empty()) << "the server refused messages of seats in the session: " << guard.dump();
}

}  // namespace seat_soak_end_to_end
