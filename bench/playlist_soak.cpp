// A long day in minutes: the running player loads a playlist of a movie, an
// image sequence and a still, plays each row with seeks, turns A/B compare on
// and off, and clears the playlist, round after round for --minutes N (20 by
// default). Each minute it prints the player's threads, resident memory and
// open file descriptors; the summary gives the growth from the end of the
// first minute, which a player that leaks nothing keeps near zero. Needs a
// display: run it under xvfb-run -s "-screen 0 1280x720x24".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_folder.h"
#include "bench/bench_media.h"
#include "bench/bench_player.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// One sample of the player process as the kernel reports it. Threads and resident memory read -1
// when /proc gave no such line, while descriptors are counted up from 0 and so stay 0 when their
// folder cannot be opened.
struct Figures {
    int64_t threads = 0, resident_kb = 0, descriptors = 0;
};

// What the player's own memory accounts say of where its bytes are.
struct Accounts {
    // -1 stands for no usable answer at all; a single account absent from an answer reads 0
    // instead.
    int64_t cache_mb = -1, pool_mb = -1, thumbnails_mb = -1, other_mb = -1;
};

// The colon added to the key makes the match cover the whole field name, and atoll skips the
// blanks after it and stops at the unit: "VmRSS:   51200 kB" gives 51200. -1 when the process is
// gone or has no such field.
int64_t StatusFigure(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atoll(line.c_str() + key.size() + 1);
    return -1;
}

Figures Measure(pid_t pid) {
    Figures figures;
    figures.threads = StatusFigure(pid, "Threads");
    figures.resident_kb = StatusFigure(pid, "VmRSS");
    std::error_code ignored;
    // Both the opening and each step take the error code, since the player may exit or close
    // descriptors during the walk: an error ends the count early instead of throwing.
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored);
         it != fs::directory_iterator(); it.increment(ignored))
        ++figures.descriptors;
    return figures;
}

// Makes only the files not already in the folder, which outlives the run, so a later run starts
// sooner. `rows` is filled only once all three exist.
bool MakeMedia(const fs::path& folder, std::vector<std::string>& rows) {
    const std::string source = "testsrc2=size=640x360:rate=24:duration=4";
    const fs::path movie = folder / "movie.mp4", sequence = folder / "seq.1001.png", still = folder / "still.png";
    if (!fs::exists(movie) && benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source,
                                                      "-c:v", "libx264", "-pix_fmt", "yuv420p", movie.string()}) != 0)
        return false;
    // The first frame stands for the whole sequence: 24 frames numbered from 1001 are written as
    // seq.1001.png to seq.1024.png, and that first file is also the path added as a row.
    if (!fs::exists(sequence) &&
        benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v", "24",
                                "-start_number", "1001", (folder / "seq.%04d.png").string()}) != 0)
        return false;
    if (!fs::exists(still) &&
        benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x804020:size=640x360",
                                "-frames:v", "1", still.string()}) != 0)
        return false;
    rows = {movie.string(), sequence.string(), still.string()};
    return true;
}

// One round; false when the player stopped answering.
bool Round(benchplayer::LineClient& player, const std::vector<std::string>& rows) {
    for (const std::string& row : rows)
        if (player.Ask({{"cmd", "playlist-add"}, {"path", row}}).value("status", "") != "ok") return false;
    // The answers within this loop are not looked at; the round's result rests on the adds before
    // it and the clear after it.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        player.Ask({{"cmd", "playlist-play"}, {"index", row}});
        player.Ask({{"cmd", "play"}});
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Forward, back and forward again, all within the 24 frames of the sequence, the shorter
        // of the two moving rows.
        for (int frame : {12, 3, 20}) player.Ask({{"cmd", "seek"}, {"frame", frame}});
        player.Ask({{"cmd", "set-ab-mode"}, {"value", true}});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        player.Ask({{"cmd", "set-ab-mode"}, {"value", false}});
        player.Ask({{"cmd", "pause"}});
    }
    // The next round plays rows by index from 0, so its own rows must be the only ones in the
    // list.
    return player.Ask({{"cmd", "playlist-clear"}}).value("status", "") == "ok";
}

Accounts ReadAccounts(benchplayer::LineClient& player) {
    const json answer = player.Ask({{"cmd", "ram-info"}});
    Accounts accounts;
    if (!answer.is_object()) return accounts;
    const json posts = answer.value("memory", json::object()).value("posts", json::object());
    // The shift divides by 1,048,576 and drops the remainder: 5,767,168 becomes 5.
    const auto megabytes = [&](const char* key) { return posts.value(key, int64_t{0}) >> 20; };
    accounts = {megabytes("cache"), megabytes("pool_idle"), megabytes("thumbnails"), megabytes("other")};
    return accounts;
}

void PrintFigures(int minute, int rounds, const Figures& f, const Accounts& a) {
    std::printf(
        "minute %3d  rounds %5d  threads %4lld  resident %8lld kB  descriptors %4lld  |  cache %5lld MB  "
        "pool %4lld MB  thumbnails %4lld MB  other %5lld MB\n",
        minute, rounds, static_cast<long long>(f.threads), static_cast<long long>(f.resident_kb),
        static_cast<long long>(f.descriptors), static_cast<long long>(a.cache_mb), static_cast<long long>(a.pool_mb),
        static_cast<long long>(a.thumbnails_mb), static_cast<long long>(a.other_mb));
    // Output sent to a file or pipe is held back in blocks; the flush lets a long run be followed
    // minute by minute.
    std::fflush(stdout);
}

// The result is at least 1, so the first minute's baseline gets measured: "--minutes 0" or a word
// gives 1, and a last "--minutes" with no number after it gives 20.
int MinutesOf(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--minutes") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return 20;
}

}  // namespace

int main(int argc, char** argv) {
    const int minutes = MinutesOf(argc, argv);
    std::string folder, error;
    std::vector<std::string> rows;
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-soak-u", folder, error) || !MakeMedia(folder, rows)) {
        std::fprintf(stderr, "playlist_soak: the media could not be made in %s %s\n", folder.c_str(), error.c_str());
        // Exit code 2 means the run could not be set up, 1 that the player stopped answering
        // midway; growth alone does not change the code.
        return 2;
    }
    const fs::path home = fs::path(folder) / "home";
    // Only the profile is wiped, so settings from an earlier run do not carry over while the media
    // beside it is kept.
    fs::remove_all(home);
    fs::create_directories(home);
    const uint16_t port = benchplayer::FreePort();
    benchplayer::LineClient player;
    if (!benchplayer::StartPlayer(home, "", port) || !player.Connect(port, std::chrono::seconds(60))) {
        std::fprintf(stderr, "playlist_soak: the player did not start (see %s/player.log)\n", home.c_str());
        benchplayer::StopPlayer();
        return 2;
    }
    std::printf("playlist_soak: %d minute(s) of load, play, seek, compare and clear; %s\n", minutes,
                benchmedia::LoadAverages().c_str());
    int rounds = 0;
    Figures first{}, last{}, highest{};
    const auto start = Clock::now();
    for (int minute = 1; minute <= minutes; ++minute) {
        // Each minute's end is counted from the common start, so overruns do not add up: a round
        // ending at 61.5 s still leaves the second minute ending at 120 s. A round is not cut
        // short, so the sample below follows its "playlist-clear" and compares like with like.
        while (Clock::now() - start < std::chrono::minutes(minute)) {
            if (!Round(player, rows)) {
                std::fprintf(stderr, "playlist_soak: the player stopped answering in round %d\n", rounds + 1);
                benchplayer::StopPlayer();
                return 1;
            }
            ++rounds;
        }
        last = Measure(benchplayer::gPlayer);
        // What the player sets up in its first minute counts as the baseline, not as growth. With
        // one minute asked, the growth is therefore zero.
        if (minute == 1) first = last;
        highest = {std::max(highest.threads, last.threads), std::max(highest.resident_kb, last.resident_kb),
                   std::max(highest.descriptors, last.descriptors)};
        PrintFigures(minute, rounds, last, ReadAccounts(player));
    }
    // Growth is the last sample less the first, so a peak that fell back shows only as the
    // highest: 200,000, 260,000 and 210,000 kB print +10000 and 260000.
    std::printf(
        "growth after minute 1: threads %+lld (highest %lld), resident %+lld kB (highest %lld kB), "
        "descriptors %+lld (highest %lld)\n",
        static_cast<long long>(last.threads - first.threads), static_cast<long long>(highest.threads),
        static_cast<long long>(last.resident_kb - first.resident_kb), static_cast<long long>(highest.resident_kb),
        static_cast<long long>(last.descriptors - first.descriptors), static_cast<long long>(highest.descriptors));
    player.Ask({{"cmd", "quit"}});
    benchplayer::StopPlayer();
    return 0;
}
