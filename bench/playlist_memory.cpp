// Memory per row of a long list: the running player loads a playlist file
// (.qjl) of N rows (180,000 by default, about 37 MB; each row a path, a note
// on one row in three, a status and the view members a saved row carries),
// an edit list of N events (CMX 3600, one clip a second) and an
// OpenTimelineIO timeline of N clips (one video track, written as
// OpenTimelineIO's JSON writer lays it out, four spaces an indent). Further
// arguments name the kinds to load ("qjl", "edl", "otio"; all three when
// none is named). For each it prints the load's time and the player's
// resident memory before, after (once the answer came, 5 s and 30 s later)
// and at its highest (VmHWM), and the bytes a row adds; a row that has not
// been looked at should cost a few kilobytes. A file larger than the memory
// budget lets a load read is refused: the answer is printed with its reason.
// Needs a display: run it under xvfb-run. DOVRANE_BENCH_PLAYER names another
// build to compare with.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_folder.h"
#include "bench/bench_player.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

int64_t StatusKb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atoll(line.c_str() + key.size() + 1);
    return -1;
}

std::string ShotPath(const fs::path& folder, int i) {
    return (folder / ("seq" + std::to_string(i / 1000)) / ("sh" + std::to_string(i) + "_comp_v003.mov")).string();
}

void WritePlaylist(const fs::path& file, const fs::path& media, int rows) {
    json list = json::array();
    for (int i = 0; i < rows; ++i)
        list.push_back({{"path", ShotPath(media, i)},
                        {"is_video", true},
                        {"notes", i % 3 == 0 ? "fix the edge on the left" : ""},
                        {"status", i % 3},
                        {"zoom", 1.0},
                        {"pan_x", 0.0},
                        {"pan_y", 0.0},
                        {"fit_mode", true},
                        {"target_fps_idx", 1},
                        {"custom_fps", 24.0}});
    std::ofstream(file) << json({{"current_idx", 0}, {"playlist", list}}).dump();
}

std::string Timecode(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:00", 1 + seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

void WriteEdl(const fs::path& file, const fs::path& media, int events) {
    std::ofstream out(file);
    out << "TITLE: long cut\nFCM: NON-DROP FRAME\n\n";
    for (int i = 0; i < events; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i % 1000 + 1);
        out << number << "  AX       V     C        " << Timecode(0) << ' ' << Timecode(1) << ' ' << Timecode(i) << ' '
            << Timecode(i + 1) << "\n* FROM CLIP NAME: " << fs::path(ShotPath(media, i)).filename().string() << "\n\n";
    }
}

// One clip of the timeline as OpenTimelineIO's writer puts it, at the depth
// of a clip in a track of the timeline's stack.
void WriteOtioClip(std::ofstream& out, const std::string& path, bool last) {
    const std::string name = fs::path(path).stem().string();
    const char* pad = "                    ";
    out << pad << "{\n"
        << pad << "    \"OTIO_SCHEMA\": \"Clip.2\",\n"
        << pad << "    \"metadata\": {},\n"
        << pad << "    \"name\": \"" << name << "\",\n"
        << pad << "    \"source_range\": {\n"
        << pad << "        \"OTIO_SCHEMA\": \"TimeRange.1\",\n"
        << pad << "        \"duration\": {\n"
        << pad << "            \"OTIO_SCHEMA\": \"RationalTime.1\",\n"
        << pad << "            \"rate\": 24.0,\n"
        << pad << "            \"value\": 24.0\n"
        << pad << "        },\n"
        << pad << "        \"start_time\": {\n"
        << pad << "            \"OTIO_SCHEMA\": \"RationalTime.1\",\n"
        << pad << "            \"rate\": 24.0,\n"
        << pad << "            \"value\": 0.0\n"
        << pad << "        }\n"
        << pad << "    },\n"
        << pad << "    \"effects\": [],\n"
        << pad << "    \"markers\": [],\n"
        << pad << "    \"enabled\": true,\n"
        << pad << "    \"media_references\": {\n"
        << pad << "        \"DEFAULT_MEDIA\": {\n"
        << pad << "            \"OTIO_SCHEMA\": \"ExternalReference.1\",\n"
        << pad << "            \"metadata\": {},\n"
        << pad << "            \"name\": \"\",\n"
        << pad << "            \"available_range\": null,\n"
        << pad << "            \"available_image_bounds\": null,\n"
        << pad << "            \"target_url\": \"file://" << path << "\"\n"
        << pad << "        }\n"
        << pad << "    },\n"
        << pad << "    \"active_media_reference_key\": \"DEFAULT_MEDIA\"\n"
        << pad << "}" << (last ? "\n" : ",\n");
}

void WriteOtio(const fs::path& file, const fs::path& media, int clips) {
    std::ofstream out(file);
    out << "{\n    \"OTIO_SCHEMA\": \"Timeline.1\",\n    \"metadata\": {},\n    \"name\": \"long cut\",\n"
           "    \"global_start_time\": null,\n    \"tracks\": {\n        \"OTIO_SCHEMA\": \"Stack.1\",\n"
           "        \"metadata\": {},\n        \"name\": \"tracks\",\n        \"source_range\": null,\n"
           "        \"effects\": [],\n        \"markers\": [],\n        \"enabled\": true,\n"
           "        \"children\": [\n            {\n                \"OTIO_SCHEMA\": \"Track.1\",\n"
           "                \"metadata\": {},\n                \"name\": \"V1\",\n"
           "                \"source_range\": null,\n                \"effects\": [],\n"
           "                \"markers\": [],\n                \"enabled\": true,\n"
           "                \"children\": [\n";
    for (int i = 0; i < clips; ++i) WriteOtioClip(out, ShotPath(media, i), i + 1 == clips);
    out << "                ],\n                \"kind\": \"Video\"\n            }\n        ]\n    }\n}\n";
}

// Loads `file` into a fresh player; false when the player did not start or answer.
bool Measure(const fs::path& home, const fs::path& file, int rows) {
    fs::remove_all(home);
    fs::create_directories(home);
    const uint16_t port = benchplayer::FreePort();
    benchplayer::LineClient player;
    if (!benchplayer::StartPlayer(home, "", port) || !player.Connect(port, std::chrono::seconds(60))) {
        std::fprintf(stderr, "playlist_memory: the player did not start (see %s/player.log)\n", home.c_str());
        benchplayer::StopPlayer();
        return false;
    }
    player.Ask({{"cmd", "status"}});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const pid_t pid = benchplayer::gPlayer;
    const int64_t before = StatusKb(pid, "VmRSS");
    const auto start = Clock::now();
    // A long load may take longer than one answer's wait.
    json answer = nullptr;
    std::string line;
    if (player.Send(json({{"cmd", "load-playlist"}, {"path", file.string()}}).dump() + "\n"))
        for (int wait = 0; wait < 30 && answer.is_null(); ++wait)
            if (player.NextAnswer(line)) answer = json::parse(line, nullptr, false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const int64_t answered = StatusKb(pid, "VmRSS");
    const std::string status = answer.is_object() ? answer.value("status", "") : "no answer";
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const int64_t settled = StatusKb(pid, "VmRSS");
    // The rows go on being probed (and filed on the version board) behind the answer.
    std::this_thread::sleep_for(std::chrono::seconds(25));
    const int64_t later = StatusKb(pid, "VmRSS"), highest = StatusKb(pid, "VmHWM");
    std::printf(
        "%-14s %7.1f MB  %s in %6.1f s  resident %6lld MB -> %6lld MB (%6lld MB after 5 s, %6lld MB after 30 s),"
        " highest %6lld MB  |  %5.1f KB a row settled, %5.1f KB after 30 s, %5.1f KB at the highest\n",
        file.filename().c_str(), fs::file_size(file) / 1048576.0, status.c_str(), seconds,
        static_cast<long long>(before >> 10), static_cast<long long>(answered >> 10),
        static_cast<long long>(settled >> 10), static_cast<long long>(later >> 10),
        static_cast<long long>(highest >> 10), static_cast<double>(settled - before) / rows,
        static_cast<double>(later - before) / rows, static_cast<double>(highest - before) / rows);
    if (status != "ok") std::printf("  %s\n", answer.dump().c_str());
    std::fflush(stdout);
    player.Ask({{"cmd", "quit"}});
    benchplayer::StopPlayer();
    return true;
}

}  // namespace

bool Wanted(int argc, char** argv, const std::string& kind) {
    if (argc <= 2) return true;
    for (int i = 2; i < argc; ++i)
        if (kind == argv[i]) return true;
    return false;
}

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 180000;
    std::string folder, error;
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-playlist-memory-u", folder, error)) {
        std::fprintf(stderr, "playlist_memory: no bench folder: %s\n", error.c_str());
        return 2;
    }
    const fs::path media = fs::path(folder) / "media";
    std::vector<fs::path> files;
    if (Wanted(argc, argv, "qjl")) {
        files.push_back(fs::path(folder) / ("rows" + std::to_string(rows) + ".qjl"));
        WritePlaylist(files.back(), media, rows);
    }
    if (Wanted(argc, argv, "edl")) {
        files.push_back(fs::path(folder) / ("events" + std::to_string(rows) + ".edl"));
        WriteEdl(files.back(), media, rows);
    }
    if (Wanted(argc, argv, "otio")) {
        files.push_back(fs::path(folder) / ("clips" + std::to_string(rows) + ".otio"));
        WriteOtio(files.back(), media, rows);
    }
    std::printf("playlist_memory: %d rows; %s\n", rows, benchmedia::LoadAverages().c_str());
    int status = 0;
    for (const fs::path& file : files) {
        if (!Measure(fs::path(folder) / "home", file, rows)) status = 1;
        // Long lists are hundreds of megabytes: none is kept after its run.
        fs::remove(file);
        if (status != 0) break;
    }
    return status;
}
