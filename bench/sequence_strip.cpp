// A timeline strip made ahead for a 200-file 1080p OpenEXR sequence row (one
// picture for each file of so short a sequence, read at the strip's reduced
// size, graded) against one oiiotool run over the same files with --frames,
// reading each, resizing it to 160 x 90 and writing it out; oiiotool is timed
// by its own clock (--runstats "Total time"), so its start is left out.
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
#include "playlist/strip_pregeneration.h"
#include "playlist/thumbnail_grade.h"
#include "tests/playlist/plain_thumbnail_hooks.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFiles = 200;

char Digit(int value) { return static_cast<char>('0' + value); }

std::string FileName(int32_t number) {
    return std::string("shot.") + Digit(number / 1000 % 10) + Digit(number / 100 % 10) + Digit(number / 10 % 10) +
           Digit(number % 10) + ".exr";
}

bool Make(std::string& folder, std::string& error) {
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-strip-u", folder, error)) return false;
    const std::string frame = folder + "/grain_1080p.exr";
    if (!fs::exists(frame) &&
        benchmedia::RunProgram({"oiiotool", "--pattern", "noise:type=gaussian:mean=0.5:stddev=0.2", "1920x1080", "4",
                                "-d", "half", "--compression", "zip", "-o", frame},
                               benchmedia::ErrorOutput::Show) != 0) {
        error = "oiiotool could not make the picture";
        return false;
    }
    fs::create_directories(fs::path(folder) / "seq");
    for (int32_t number = 1; number <= kFiles; ++number) {
        const fs::path link = fs::path(folder) / "seq" / FileName(number);
        if (!fs::exists(link)) fs::create_hard_link(frame, link);
    }
    fs::remove_all(fs::path(folder) / "out");
    fs::create_directories(fs::path(folder) / "out");
    return true;
}

// Never playing: the bench measures the worker at full speed.
RowThumbnailHooks Hooks() {
    static const std::atomic<bool> playing{false};
    return PlainHooks(playing);
}

double OursSeconds(const std::string& first, int32_t& pictures) {
    PlaylistManager playlist;
    PlaylistItem item = PlaylistItemForPath(first);
    item.duration = kFiles;
    item.is_video = false;
    item.input_space_resolved = true;
    playlist.AppendRowAsIs(item);
    StripPreGenerator strips(playlist, Hooks(), nullptr);
    const size_t wanted = SequenceStripFrames(kFiles).size();
    const auto start = std::chrono::steady_clock::now();
    if (!strips.QueueNextRow()) return -1.0;
    std::thread job([&strips] { strips.RunOneJob(); });
    pictures = 0;
    const double seconds = benchharness::TakeResultsUntil(
        start, std::chrono::seconds(300), [&] { return static_cast<size_t>(pictures) >= wanted; },
        [&] {
            const auto picture = strips.TakePicture();
            if (picture && !picture->pixels.empty()) ++pictures;
            return picture.has_value();
        });
    job.join();
    return seconds;
}

// oiiotool's own figures, summed when it prints one per frame; -1 when none came.
double OiiotoolSeconds(const std::string& folder) {
    std::string text;
    if (benchmedia::RunProgramCapturing(
            {"oiiotool", "--runstats", "--frames", "1-" + std::to_string(kFiles), folder + "/seq/shot.#.exr",
             "--resize", "160x90", "-o", folder + "/out/thumb.#.png"},
            text, true) != 0)
        return -1.0;
    // Past a minute oiiotool writes the time as "2m 45.72s" (and hours as "1h ").
    const std::regex total("Total time: *(?:([0-9]+)h *)?(?:([0-9]+)m *)?([0-9.]+)s");
    double seconds = -1.0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), total); it != std::sregex_iterator(); ++it) {
        const std::smatch& found = *it;
        const double hours = found[1].matched ? std::stod(found[1].str()) : 0.0;
        const double minutes = found[2].matched ? std::stod(found[2].str()) : 0.0;
        seconds = (seconds < 0.0 ? 0.0 : seconds) + hours * 3600.0 + minutes * 60.0 + std::stod(found[3].str());
    }
    return seconds;
}

}  // namespace

int main() {
    std::string folder, error;
    if (!Make(folder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string load_before = benchmedia::LoadAverages();
    int32_t pictures = 0;
    const double ours = OursSeconds(folder + "/seq/" + FileName(1), pictures);
    const double reference = OiiotoolSeconds(folder);
    const size_t wanted = SequenceStripFrames(kFiles).size();
    std::printf("Strip of a %d-file 1080p EXR sequence (%zu pictures)\n", kFiles, wanted);
    std::printf("  StripPreGenerator: %d pictures in %.2f s\n", pictures, ours);
    if (reference > 0.0)
        std::printf("  oiiotool --frames, own clock: %.2f s  ratio ours/ref %.3f (goal <= 1.2: %s)\n", reference,
                    ours / reference,
                    static_cast<size_t>(pictures) == wanted && ours <= 1.2 * reference ? "met" : "NOT MET");
    else
        std::printf("  oiiotool failed or printed no time\n");
    std::printf("  load averages before %s, after %s\n", load_before.c_str(), benchmedia::LoadAverages().c_str());
    return 0;
}
