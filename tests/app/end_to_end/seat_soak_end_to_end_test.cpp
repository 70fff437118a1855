// Thirty-two guests come and go in waves for a minute (or the seconds
// DOVRANE_SEAT_SOAK_SECONDS names: 300 for the long soak) in a session the real player hosts for this
// computer, in a network of the test's own (the session port is fixed at
// 9000). Each guest is a seat of this process on its own link from a
// loopback address of its own, speaking the player's messages: the opening
// presence with the session's password, a presence every two seconds, the
// leaving presence. After every wave the room is full: the host and 31
// guests, 32 seats. Throughout, the host answers "status"; its resident
// memory in the last wave stays within a bound of what it was in the wave
// after the first (the first fills the room, and the host's memory is still
// settling then; each wave's figure is its lowest reading);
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
constexpr int kLeastWaves = 3;  // the memory's baseline is the second wave's, and a climb needs one more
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

// What the soak saw so far: printed when the case ends, passed or not, so a
// log that keeps only its tail still shows how far the soak got.
struct SoakFigures {
    int waves = 0;
    int most_in = 0;
    int guests_in = 0;
    // The host's resident memory while each wave's full room watched: its
    // lowest and highest readings.
    std::vector<int64_t> resident_floor_kb;
    std::vector<int64_t> resident_peak_kb;
    int widest_gap = 0;  // between a seat's last frame and the pilot's, at the last check
    double slowest_answer = 0.0;
    std::string guard;

    std::string Line() const {
        std::string resident;
        for (std::size_t i = 0; i < resident_floor_kb.size(); ++i)
            resident +=
                (i == 0 ? "" : " ") + std::to_string(resident_floor_kb[i]) + "-" + std::to_string(resident_peak_kb[i]);
        char figures[256];
        std::snprintf(figures, sizeof figures,
                      "%d waves, at most %d seats in at once, %d guests in at the end, widest frame gap %d, slowest "
                      "status answer %.3f s",
                      waves, most_in, guests_in, widest_gap, slowest_answer);
        return std::string(figures) + ", host resident kB in each wave (lowest-highest) [" + resident +
               "], server guard " + guard;
    }
};

// The close reason of the link turned away when nine open together from one
// address. The server closes a link that says nothing after a few seconds, so
// on a busy machine the first of the nine can be gone before the last opens,
// and the last then gets in: a try whose links all end so shows nothing of
// the guard and is made again, with new links.
std::string NinthLinkFromOneAddress(const std::string& address, const std::string& fingerprint) {
    constexpr int kTries = 5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::vector<std::unique_ptr<LoopbackSeatLink>> links;
        for (int k = 0; k < 9; ++k) {
            links.push_back(std::make_unique<LoopbackSeatLink>());
            EXPECT_TRUE(links.back()->Connect(address, kSessionPort, fingerprint)) << links.back()->CloseReason();
        }
        std::string reason;
        WaitFor(
            [&] {
                for (const auto& link : links)
                    if (link->Finished() && (reason.empty() || link->CloseReason().find("per_ip") != std::string::npos))
                        reason = link->CloseReason();
                return !reason.empty();
            },
            30s);
        if (reason.find("auth_timeout") == std::string::npos) return reason.empty() ? "none ended" : reason;
    }
    return "auth_timeout in each of " + std::to_string(kTries) +
           " tries: a ninth link got in, or the nine never stood open together";
}

class SeatSoakEndToEnd : public testsupport::SessionClipEndToEnd {
protected:
    void TearDown() override {
        if (host_ && figures_.guard.empty())
            if (const std::optional<json> status = host_->Ask({{"cmd", "session-status"}}, kHangBound))
                figures_.guard = (*status)["server_guard"].dump();
        std::printf("seat soak: %s\n%s", figures_.Line().c_str(), FailedChecks().c_str());
        if (host_) host_->Ask({{"cmd", "quit"}}, 20s);
    }

    // The case's failures again, each cut short before the host's log, so the
    // tail of a long CI log still names them.
    static std::string FailedChecks() {
        const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        std::string text;
        for (int i = 0; i < result->total_part_count(); ++i) {
            const testing::TestPartResult& part = result->GetTestPartResult(i);
            if (!part.failed()) continue;
            std::string message = std::string(part.message()).substr(0, 400);
            std::replace(message.begin(), message.end(), '\n', ' ');
            text += "seat soak failed at line " + std::to_string(part.line_number()) + ": " + message + "\n";
        }
        return text;
    }

    // "status" from the host within the hang bound; the slowest answer is kept.
    void ExpectHostAnswers() {
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_TRUE(host_->Ask({{"cmd", "status"}}, kHangBound).has_value())
            << "host answers: no \"status\" answer within " << kHangBound.count() << " s\n"
            << host_->Log();
        figures_.slowest_answer = std::max(
            figures_.slowest_answer, std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
        if (watching_) NoteResident();
    }

    // One reading is as likely to catch a join's or a decode's passing
    // allocations as the memory the host keeps: the wave's lowest of many
    // readings is what stays, and a climb raises it wave after wave.
    void NoteResident() {
        const int64_t kb = testsupport::ProcessStatusFigure(host_->Pid(), "VmRSS");
        if (kb < 0) return;
        if (!wave_resident_) {
            figures_.resident_floor_kb.push_back(kb);
            figures_.resident_peak_kb.push_back(kb);
            wave_resident_ = true;
        }
        figures_.resident_floor_kb.back() = std::min(figures_.resident_floor_kb.back(), kb);
        figures_.resident_peak_kb.back() = std::max(figures_.resident_peak_kb.back(), kb);
    }

    // Readings count from the full room's watch to the wave's last check.
    void WatchResident(bool on) {
        watching_ = on;
        if (on) wave_resident_ = false;
    }

    json SessionStatus() {
        const std::optional<json> answer = host_->Ask({{"cmd", "session-status"}}, kHangBound);
        EXPECT_TRUE(answer.has_value()) << "host answers: no \"session-status\" answer within " << kHangBound.count()
                                        << " s\n"
                                        << host_->Log();
        return answer ? *answer : json::object();
    }

    int Participants() { return static_cast<int>(SessionStatus()["participants"].size()); }
    int HostFrame() { return SessionStatus()["playhead"].value("frame", -1); }

    std::unique_ptr<PlayerProcess> host_;
    SoakFigures figures_;
    bool watching_ = false;
    bool wave_resident_ = false;
};

TEST_F(SeatSoakEndToEnd, ThirtyTwoSeatsComeAndGoWhileTheHostAnswersAndEverySeatKeepsThePilotsFrame) {
    // Few arenas: the host's memory settles by the waves, not by the load.
    host_ = testsupport::OpenSessionSeat(dir_, "host", 0, clip_,
                                         {testsupport::kWholeClipFillBudget, testsupport::kFewAllocatorArenas})
                .player;
    ASSERT_TRUE(host_);
    // The soak reads no pixel: in the least window a minute's playback costs
    // less drawing.
    AskOk(*host_, {{"cmd", "set-window-size"}, {"width", 640}, {"height", 480}});
    const json created = AskOk(*host_, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    const std::string session_id = created.value("session_id", "");
    ASSERT_FALSE(session_id.empty()) << created.dump();
    ASSERT_TRUE(WaitFor([&] { return Participants() == 1; }, 30s))
        << "session opens: the host lists " << Participants() << " seats, not itself alone\n"
        << host_->Log();
    // The host plays the clip through once first and holds every frame in its
    // cache before the first wave, whose memory is the baseline: a busy
    // machine's playback skips frames, and a cache still filling during the
    // waves would read as a climb.
    AskOk(*host_, {{"cmd", "seek"}, {"frame", 0}});
    AskOk(*host_, {{"cmd", "play"}});
    ASSERT_TRUE(WaitFor([&] { return HostFrame() >= 230; }, 120s))
        << "play-through: the host stopped at frame " << HostFrame() << "\n"
        << host_->Log();
    json clip_in_cache;
    ASSERT_TRUE(WaitFor(
        [&] {
            clip_in_cache = AskOk(*host_, {{"cmd", "ram-info"}})["items"][0];
            const int frames = clip_in_cache.value("duration", 0);
            return frames > 0 && clip_in_cache.value("cached_frames", 0) >= frames;
        },
        120s))
        << "clip in cache: " << clip_in_cache.dump();
    AskOk(*host_, {{"cmd", "seek"}, {"frame", 0}});

    Guests guests(session_id, created.value("password", ""), SyncTls::LinkFingerprint(created.value("link", "")));
    // Who left longest ago joins first, who joined longest ago leaves first.
    std::deque<int> out, in;
    for (int i = 0; i < kSeats; ++i) out.push_back(i);
    int joined = 0;

    const auto converged = [&](const std::string& when) {
        ASSERT_TRUE(WaitFor([&] { return Participants() == joined + 1; }, 60s))
            << "full room, " << when << ": the host lists " << Participants() << " seats, " << joined + 1 << " are in\n"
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
        ASSERT_TRUE(close) << "pilot's frame, " << when << ": seat " << worst << " last heard frame " << worst_frame
                           << ", the pilot is on " << host_frame;
        figures_.widest_gap = 0;
        for (const int seat : in)
            figures_.widest_gap = std::max(figures_.widest_gap, std::abs(guests.LastFrame(seat) - host_frame));
    };

    const double end = Seconds() + SoakSeconds();
    int& waves = figures_.waves;
    for (; waves < kLeastWaves || Seconds() < end; ++waves) {
        const std::string wave = "wave " + std::to_string(waves);
        AskOk(*host_, {{"cmd", "play"}});
        for (int k = 0; k < kLeavers && waves > 0 && !in.empty(); ++k) {
            guests.Leave(in.front());
            out.push_back(in.front());
            in.pop_front();
            --joined;
        }
        // A full room frees a leaver's seat once its link is closed.
        ASSERT_TRUE(WaitFor([&] { return guests.LeaversGone(); }, 30s))
            << "leavers gone, " << wave << ": the leavers' links stay open";
        ExpectHostAnswers();
        while (static_cast<int>(in.size()) < kRoom && !out.empty()) {
            for (int k = 0; k < kJoinStep && static_cast<int>(in.size()) < kRoom && !out.empty(); ++k) {
                guests.Join(out.front());
                in.push_back(out.front());
                out.pop_front();
                ++joined;
            }
            ASSERT_TRUE(WaitFor([&] { return Participants() == joined + 1; }, 60s))
                << "full room, " << wave << ": the host lists " << Participants() << " seats, " << joined + 1
                << " are in\n"
                << guests.NotIntroduced() << testing::PrintToString(guests.Lost()) << "\n"
                << host_->Log();
        }
        figures_.most_in = std::max(figures_.most_in, joined + 1);
        figures_.guests_in = joined;
        // The seats watch the pilot play for a while, then it stops and steps a frame.
        WatchResident(true);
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
        WatchResident(false);
        if (HasFatalFailure()) return;
        if (waves == 0) {
            // The guards hold with the room full: a 33rd seat is turned away,
            // and so is a ninth link from one address.
            const std::string extra = guests.ExtraSeatTurnedAway(kSeats);
            EXPECT_NE(extra.find("full"), std::string::npos) << "seat guard: a 33rd seat was closed with " << extra;
            const std::string ninth = NinthLinkFromOneAddress(GuestAddress(kSeats + 1), guests.Fingerprint());
            EXPECT_NE(ninth.find("per_ip"), std::string::npos)
                << "address guard: the ninth link from one address: " << ninth;
        }
    }
    EXPECT_TRUE(guests.Lost().empty()) << "seats kept: links closed under seats that meant to stay: "
                                       << json(guests.Lost()).dump();

    const json guard = SessionStatus()["server_guard"];
    figures_.guard = guard.dump();
    ASSERT_EQ(static_cast<int>(figures_.resident_floor_kb.size()), waves)
        << "memory climb: the host's resident memory could not be read in every wave";
    const int64_t baseline_kb = figures_.resident_floor_kb[1];
    const int64_t last_kb = figures_.resident_floor_kb.back();
    EXPECT_LE(last_kb, baseline_kb + kResidentSlackKb)
        << "memory climb: the host's lowest resident memory rose from " << baseline_kb << " kB in the second wave to "
        << last_kb << " kB in the last";
    // The one seat turned away from the full room is the only refusal.
    json refused = guard["refused"];
    EXPECT_LE(refused.value("full", 0), 1) << "guard refusals: more than the 33rd seat turned away: " << guard.dump();
    refused.erase("full");
    EXPECT_TRUE(refused.empty()) << "guard refusals: the server refused messages of seats in the session: "
                                 << guard.dump();
}

}  // namespace seat_soak_end_to_end
