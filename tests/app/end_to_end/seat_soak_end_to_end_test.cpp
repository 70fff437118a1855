// Thirty-two guests come and go in waves for five minutes (or
// DOVRANE_SEAT_SOAK_SECONDS) in a session the real player hosts for this
// computer, in a network of the test's own (the session port is fixed at
// 9000). Each guest is a seat of this process on its own link, made with the
// session client the player uses and speaking the player's messages: the
// opening presence with the session's password, a presence every two seconds,
// the leaving presence. Throughout, the host answers "status"; its resident
// memory at the end stays within a bound of what it was after the first wave;
// and after every wave each seat still in the session holds, as its last
// frame from the pilot, the host's frame or one next to it.
//
// The session server admits at most eight connections from one address, so
// that one computer cannot fill the room. All these guests share this
// computer's two loopback addresses, 127.0.0.1 (where the host's own link
// also comes from) and ::1: at most seven and eight of them are in at once,
// and a ninth from ::1 is refused with "per_ip", as the guard intends.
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

#include "session/sync_client.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/process_figures.h"
#include "tests/app/end_to_end/session_clip_fixture.h"

namespace seat_soak_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr int kSeats = 32;
constexpr int kLeaversPerAddress = 4;
constexpr int64_t kResidentSlackKb = 48 * 1024;  // allocator and driver noise
constexpr auto kHangBound = 20s;                 // an answer later than this is a hung host
constexpr double kPresenceSeconds = 2.0;

// Where guests of this computer reach the session, and how many of them fit
// beside whoever else comes from that address.
struct LoopbackAddress {
    const char* url;
    int room;
};
constexpr LoopbackAddress kAddresses[] = {{"ws://127.0.0.1:9000", 7}, {"ws://[::1]:9000", 8}};

int SoakSeconds() {
    const char* text = std::getenv("DOVRANE_SEAT_SOAK_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 300;
}

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One guest: its link while it is in, what it heard of the pilot.
struct Seat {
    int index = 0;
    int address = 0;
    int joins = 0;
    std::unique_ptr<SyncClient> client;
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
    Guests(std::string session_id, std::string password)
        : session_id_(std::move(session_id)), password_(std::move(password)) {
        for (int i = 0; i < kSeats; ++i) {
            seats_[i].index = i;
            seats_[i].address = i % 2;
        }
        pump_ = std::thread([this] { Pump(); });
    }
    ~Guests() {
        {
            std::lock_guard lock(mutex_);
            for (Seat& seat : seats_)
                if (seat.client) Retire(seat);
        }
        WaitFor([&] {
            std::lock_guard lock(mutex_);
            Sweep();
            return retired_.empty();
        }, 30s);
        stop_ = true;
        pump_.join();
    }

    void Join(int index) {
        std::lock_guard lock(mutex_);
        Seat& seat = seats_[index];
        seat.joins += 1;
        seat.sender_id = "soak-seat-" + std::to_string(index) + "-" + std::to_string(seat.joins);
        seat.client = std::make_unique<SyncClient>();
        seat.introduced = false;
        seat.leaving_asked = false;
        seat.pilot.clear();
        seat.last_frame = -1;
        seat.lost.clear();
        EXPECT_TRUE(seat.client->Connect(kAddresses[seat.address].url, "")) << seat.client->CloseReason();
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
    int Address(int index) const { return seats_[index].address; }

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
        seat.client->DisconnectAsync();
        retired_.push_back(std::move(seat.client));
    }

    // A closed link is freed once its thread has ended.
    void Sweep() {
        retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                      [](const std::unique_ptr<SyncClient>& client) { return client->Finished(); }),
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
    std::mutex mutex_;
    Seat seats_[kSeats];
    std::vector<std::unique_ptr<SyncClient>> retired_;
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
        EXPECT_TRUE(host_->Ask({{"cmd", "status"}}, kHangBound).has_value()) << "the host did not answer\n" << host_->Log();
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

    Guests guests(session_id, created.value("password", ""));
    // Who left longest ago joins first, who joined longest ago leaves first.
    std::deque<int> out[2], in[2];
    for (int i = 0; i < kSeats; ++i) out[guests.Address(i)].push_back(i);
    int joined = 0;

    const auto converged = [&](const std::string& when) {
        ASSERT_TRUE(WaitFor([&] { return Participants() == joined + 1; }, 60s))
            << when << ": the host lists " << Participants() << " seats, " << joined + 1 << " are in\n" << host_->Log();
        int host_frame = -1, worst = -1, worst_frame = -1;
        const bool close = WaitFor([&] {
            ExpectHostAnswers();
            host_frame = HostFrame();
            for (int a = 0; a < 2; ++a)
                for (const int seat : in[a]) {
                    const int frame = guests.LastFrame(seat);
                    if (std::abs(frame - host_frame) > 1) {
                        worst = seat;
                        worst_frame = frame;
                        return false;
                    }
                }
            return true;
        }, 60s);
        ASSERT_TRUE(close) << when << ": seat " << worst << " last heard frame " << worst_frame << ", the pilot is on "
                           << host_frame;
        max_gap_ = 0;
        for (int a = 0; a < 2; ++a)
            for (const int seat : in[a]) max_gap_ = std::max(max_gap_, std::abs(guests.LastFrame(seat) - host_frame));
    };

    const double end = Seconds() + SoakSeconds();
    int64_t first_wave_kb = -1;
    int waves = 0;
    for (; waves == 0 || Seconds() < end; ++waves) {
        const std::string wave = "wave " + std::to_string(waves);
        AskOk(*host_, {{"cmd", "play"}});
        for (int a = 0; a < 2 && waves > 0; ++a)
            for (int k = 0; k < kLeaversPerAddress && !in[a].empty(); ++k) {
                guests.Leave(in[a].front());
                out[a].push_back(in[a].front());
                in[a].pop_front();
                --joined;
            }
        ExpectHostAnswers();
        for (int a = 0; a < 2; ++a)
            while (static_cast<int>(in[a].size()) < kAddresses[a].room && !out[a].empty()) {
                guests.Join(out[a].front());
                in[a].push_back(out[a].front());
                out[a].pop_front();
                ++joined;
            }
        ASSERT_TRUE(WaitFor([&] { return Participants() == joined + 1; }, 60s))
            << wave << ": the host lists " << Participants() << " seats, " << joined + 1 << " are in\n" << host_->Log();
        // The seats watch the pilot play for a while, then it stops and steps a frame.
        const double watch_until = Seconds() + 3.0;
        WaitFor([&] {
            ExpectHostAnswers();
            return Seconds() >= watch_until;
        }, 30s);
        AskOk(*host_, {{"cmd", "pause"}});
        AskOk(*host_, {{"cmd", "step-frame"}, {"delta", waves % 2 == 0 ? 1 : -1}});
        converged(wave);
        if (HasFatalFailure()) return;
        if (waves == 0) {
            // The guard holds with the room full: a ninth link from ::1 is turned away.
            SyncClient ninth;
            ASSERT_TRUE(ninth.Connect(kAddresses[1].url, ""));
            EXPECT_TRUE(WaitFor([&] { return !ninth.IsConnected() && !ninth.CloseReason().empty(); }, 30s));
            EXPECT_NE(ninth.CloseReason().find("per_ip"), std::string::npos) << ninth.CloseReason();
            ninth.DisconnectAsync();
            EXPECT_TRUE(WaitFor([&] { return ninth.Finished(); }, 30s));
            first_wave_kb = testsupport::ProcessStatusFigure(host_->Pid(), "VmRSS");
        }
    }
    EXPECT_TRUE(guests.Lost().empty()) << "links closed under seats that meant to stay: " << json(guests.Lost()).dump();

    // The last check ends with the pilot stepped: every seat in is within a frame of it.
    const int64_t last_kb = testsupport::ProcessStatusFigure(host_->Pid(), "VmRSS");
    EXPECT_LE(last_kb, first_wave_kb + kResidentSlackKb)
        << "the host's resident memory grew from " << first_wave_kb << " kB to " << last_kb << " kB";
    const json guard = SessionStatus()["server_guard"];
    std::printf("seat soak: %d waves, %d seats in at the end, host resident %lld kB after the first wave, %lld kB at "
                "the end, widest frame gap %d, slowest status answer %.3f s, server guard %s\n",
                waves, joined, static_cast<long long>(first_wave_kb), static_cast<long long>(last_kb), max_gap_,
                slowest_, guard.dump().c_str());
    EXPECT_TRUE(guard["refused"].empty()) << "the server refused messages of seats in the session: " << guard.dump();
}

}  // namespace seat_soak_end_to_end
