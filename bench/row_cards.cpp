// 1,000 playlist row cards made by the row thumbnail worker on its own thread
// (half the rows a 1080p H.264 movie, half a three-file 1080p OpenEXR
// sequence, each row its own hard link, so nothing is shared between rows)
// against serial thumbnails of the same files by ffmpeg and oiiotool, each
// timed by its own clock (ffmpeg's -benchmark rtime, oiiotool's --runstats
// "Total time"), so their program starts are left out. The reference runs on
// every tenth row and is scaled to 1,000: a thousand program runs would take
// minutes for the same mean.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "bench/bench_media.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/thumbnail_grade.h"
#include "tests/playlist/plain_thumbnail_hooks.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRows = 1000;
constexpr int32_t kMovieFrames = 48;
constexpr int32_t kReferenceEvery = 10;

struct Media {
    std::string folder;
    std::string movie;
    std::string frame;  // one 1080p EXR frame, linked under every sequence name
};

bool Make(Media& media, std::string& error) {
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-cards-u", media.folder, error)) return false;
    media.movie = media.folder + "/grain_1080p.mp4";
    media.frame = media.folder + "/grain_1080p.exr";
    if (!fs::exists(media.movie) &&
        benchmedia::RunProgram(
            {"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=s=1920x1080:r=24,noise=alls=12:allf=t", "-frames:v", std::to_string(kMovieFrames), "-c:v",
             "libx264", "-preset", "veryfast", "-g", "24", "-pix_fmt", "yuv420p", media.movie},
            benchmedia::ErrorOutput::Show) != 0) {
        error = "ffmpeg could not make the movie";
        return false;
    }
    if (!fs::exists(media.frame) &&
        benchmedia::RunProgram({"oiiotool", "--pattern", "noise:type=gaussian:mean=0.5:stddev=0.2", "1920x1080", "4",
                                "-d", "half", "--compression", "zip", "-o", media.frame},
                               benchmedia::ErrorOutput::Show) != 0) {
        error = "oiiotool could not make the picture";
        return false;
    }
    return true;
}

// The rows: even ones movies, odd ones sequences; the path each row shows.
std::vector<std::string> LinkRows(const Media& media) {
    const fs::path rows = fs::path(media.folder) / "rows";
    fs::remove_all(rows);
    fs::create_directories(rows);
    std::vector<std::string> paths;
    for (int32_t row = 0; row < kRows; ++row) {
        if (row % 2 == 0) {
            const fs::path movie = rows / ("clip_" + std::to_string(row) + ".mp4");
            fs::create_hard_link(media.movie, movie);
            paths.push_back(movie.string());
            continue;
        }
        const fs::path folder = rows / ("seq_" + std::to_string(row));
        fs::create_directories(folder);
        for (int32_t file = 1; file <= 3; ++file)
            fs::create_hard_link(media.frame, folder / ("shot.000" + std::to_string(file) + ".exr"));
        paths.push_back((folder / "shot.0001.exr").string());
    }
    return paths;
}

// Never playing: the bench measures the worker at full speed.
RowThumbnailHooks Hooks() {
    static const std::atomic<bool> playing{false};
    return PlainHooks(playing);
}

double OursSeconds(const std::vector<std::string>& paths, int32_t& cards) {
    PlaylistManager playlist;
    for (size_t row = 0; row < paths.size(); ++row) {
        PlaylistItem item = PlaylistItemForPath(paths[row]);
        const bool movie = row % 2 == 0;
        item.duration = movie ? kMovieFrames : 3;
        item.is_video = movie;
        item.input_space_resolved = true;
        playlist.AppendRowAsIs(item);
    }
    RowThumbnailWorker worker(playlist, nullptr, Hooks());
    std::atomic<bool> running{true};
    const auto start = std::chrono::steady_clock::now();
    worker.Start(running);
    for (size_t row = 0; row < paths.size(); ++row) worker.Push({paths[row], static_cast<int32_t>(row)});
    cards = 0;
    const double seconds = benchharness::TakeResultsUntil(
        start, std::chrono::seconds(600), [&cards] { return cards >= kRows; },
        [&] {
            const auto card = worker.TakeResult();
            if (card && !card->pixels.empty()) ++cards;
            return card.has_value();
        });
    worker.Stop();
    return seconds;
}

// The seconds a program reported for itself; -1 when the figure was not found.
double OwnClock(const std::vector<std::string>& arguments, const std::regex& figure, bool output_too) {
    std::string text;
    if (benchmedia::RunProgramCapturing(arguments, text, output_too) != 0) return -1.0;
    std::smatch match;
    return std::regex_search(text, match, figure) ? std::stod(match[1].str()) : -1.0;
}

double ReferenceSeconds(const std::vector<std::string>& paths, const std::string& folder, int32_t& runs) {
    const std::regex rtime("rtime=([0-9.]+)s");
    const std::regex total("Total time: *([0-9.]+)s");
    const std::string out = folder + "/reference_card.png";
    double seconds = 0.0;
    runs = 0;
    for (size_t row = 0; row < paths.size(); row += kReferenceEvery) {
        // Row 0, 10, 20, ...: alternate the kind so both tools share the sample.
        const size_t pick = row + (row / kReferenceEvery) % 2;
        if (pick >= paths.size()) break;
        double taken;
        if (pick % 2 == 0) {
            taken = OwnClock({"ffmpeg", "-hide_banner", "-nostdin", "-benchmark", "-threads", "1", "-ss", "1", "-i",
                              paths[pick], "-frames:v", "1", "-vf", "scale=160:-2", "-f", "null", "-"},
                             rtime, false);
        } else {
            const std::string middle = fs::path(paths[pick]).parent_path() / "shot.0002.exr";
            taken = OwnClock({"oiiotool", "--runstats", "--threads", "1", middle, "--resize", "160x90", "-o", out},
                             total, true);
        }
        if (taken < 0.0) return -1.0;
        seconds += taken;
        ++runs;
    }
    return runs == 0 ? -1.0 : seconds * static_cast<double>(paths.size()) / runs;
}

}  // namespace

int main() {
    Media media;
    std::string error;
    if (!Make(media, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<std::string> paths = LinkRows(media);
    const std::string load_before = benchmedia::LoadAverages();
    int32_t cards = 0;
    const double ours = OursSeconds(paths, cards);
    int32_t runs = 0;
    const double reference = ReferenceSeconds(paths, media.folder, runs);
    std::printf("1,000 row cards (500 1080p H.264 movies, 500 1080p EXR sequences)\n");
    std::printf("  row thumbnail worker: %d cards in %.2f s (%.1f cards/s)\n", cards, ours, cards / ours);
    if (cards < kRows) std::printf("  NOT MET: only %d of %d cards came\n", cards, kRows);
    if (reference > 0.0)
        std::printf(
            "  serial ffmpeg/oiiotool, own clocks, %d runs scaled to 1,000: %.2f s  ratio ours/ref %.3f "
            "(goal <= 1.0: %s)\n",
            runs, reference, ours / reference, cards == kRows && ours <= reference ? "met" : "NOT MET");
    else
        std::printf("  the reference tools failed\n");
    std::printf("  load averages before %s, after %s\n", load_before.c_str(), benchmedia::LoadAverages().c_str());
    fs::remove_all(fs::path(media.folder) / "rows");
    return 0;
}
