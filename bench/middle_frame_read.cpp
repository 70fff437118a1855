// A card's first picture: a decoder opened on a clip reads its middle frame
// on one thread, by number (a seek to the key frame before it, then forward)
// as the contact sheet's workers and the row cards' worker read it, and by a
// seek for the shown frame (exact only within the seek's safety limit of the
// key frame, as the row cards read it before), each with the pictures
// nothing refers to left undecoded on the way against the same read decoding
// every one, side by side. Before the measures, each pair's pictures are compared byte
// for byte; the run stops if they differ.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

namespace {

constexpr const char* kReadsCounter = "reads";

struct Clip {
    const char* name;   // the measures' and the file's stem
    const char* about;  // for the summary
    std::vector<std::string> recipe;
};

// The two ways a card's picture is read, now and before.
enum Road { kByNumber, kRowCardSeek, kRoads };
constexpr const char* kRoadNames[kRoads] = {"by_number", "row_card_seek"};
constexpr const char* kRoadAbout[kRoads] = {"read by number (the contact sheet's cells and the row cards)",
                                            "seek for the shown frame (the row cards before)"};

// What the preparation found of a clip.
struct Made {
    std::string path;
    int32_t middle = 0;
    uint64_t decodedSkipping[kRoads] = {};  // pictures decoded by one read, each way
    uint64_t decodedPlain[kRoads] = {};
};

// Each encoder at its own defaults (one key frame in ten seconds): the
// window benchmark's clip, and 1080p in H.264 and HEVC.
Clip gClips[] = {
    {"h264_640x360",
     "640x360 H.264, the window benchmark's clip",
     {"-f", "lavfi", "-i", "testsrc=s=640x360:r=24:d=10", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "mp4"}},
    {"h264_1080p",
     "1080p H.264",
     {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=24:d=10", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "mp4"}},
    {"hevc_1080p",
     "1080p HEVC",
     {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=24:d=10", "-c:v", "libx265", "-x265-params", "log-level=error",
      "-pix_fmt", "yuv420p", "-f", "mp4"}},
};

Made gMade[std::size(gClips)];

std::string MeasureName(const Clip& clip, Road road, bool skipping) {
    return std::string("middle_frame_") + clip.name + "_" + kRoadNames[road] +
           (skipping ? "_skipping" : "_every_picture");
}

// One card's read: open, the middle frame, close. The picture in `pixels`.
bool ReadMiddle(const Made& made, Road road, bool skipping, std::vector<uint8_t>& pixels, uint64_t& decoded) {
    FFmpegDecoder decoder;
    decoder.noAudio = true;
    decoder.skipUnreferencedEnabled = skipping;
    if (!decoder.Open(made.path, 1, 1.0f, false)) return false;
    int32_t width = 0, height = 0, number = -1;
    const bool read = road == kByNumber ? decoder.ReadFrameAt(made.middle, pixels, width, height, number, {})
                                        : decoder.SeekToShownFrame(made.middle, {}) &&
                                              decoder.DecodeNextFrame(pixels, width, height, number);
    pixels.resize(static_cast<std::size_t>(width) * height * 3);
    decoded = decoder.framesDecoded;
    return read && number == made.middle;
}

void Measure(benchmark::State& state, const Made& made, Road road, bool skipping) {
    std::vector<uint8_t> pixels;
    uint64_t decoded = 0;
    for (auto _ : state) {
        if (!ReadMiddle(made, road, skipping, pixels, decoded)) {
            state.SkipWithError("the middle frame could not be read.");
            break;
        }
    }
    benchharness::KeepIterationRate(state, kReadsCounter);
}

// Makes the clip once, finds its middle frame and checks that each road's
// reads give the same picture both ways.
bool MakeClip(const Clip& clip, Made& made, std::string& error) {
    std::string folder;
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-middle-u", folder, error)) return false;
    made.path = folder + "/" + clip.name + ".mp4";
    if (!benchharness::MakeClipOnce(made.path, std::string("Making a ten-second ") + clip.about + " clip...",
                                    clip.recipe, error))
        return false;
    FFmpegDecoder probe;
    if (!probe.Open(made.path, 1, 1.0f, false)) {
        error = "the decoder could not open " + made.path;
        return false;
    }
    made.middle = static_cast<int32_t>(probe.frameCount / 2);
    for (const Road road : {kByNumber, kRowCardSeek}) {
        std::vector<uint8_t> skipped, plain;
        if (!ReadMiddle(made, road, true, skipped, made.decodedSkipping[road]) ||
            !ReadMiddle(made, road, false, plain, made.decodedPlain[road])) {
            error = "the middle frame of " + made.path + " could not be read";
            return false;
        }
        if (skipped != plain) {
            error = "the middle frame of " + made.path + " differs with the unreferenced pictures skipped";
            return false;
        }
    }
    return true;
}

bool MakeClipsAndMeasures(std::string& error) {
    for (std::size_t i = 0; i < std::size(gClips); ++i) {
        if (!MakeClip(gClips[i], gMade[i], error)) return false;
        for (const Road road : {kByNumber, kRowCardSeek}) {
            for (const bool skipping : {true, false}) {
                const Made* made = &gMade[i];
                benchmark::RegisterBenchmark(
                    MeasureName(gClips[i], road, skipping).c_str(),
                    [made, road, skipping](benchmark::State& s) { Measure(s, *made, road, skipping); })
                    ->UseRealTime()
                    ->MinTime(3.0);
            }
        }
    }
    return true;
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
    for (std::size_t i = 0; i < std::size(gClips); ++i) {
        const Made& made = gMade[i];
        std::printf("\nMiddle frame %d of %s, one thread\n", made.middle, gClips[i].about);
        for (const Road road : {kByNumber, kRowCardSeek}) {
            const double skipping = rates.RateOf(MeasureName(gClips[i], road, true));
            const double plain = rates.RateOf(MeasureName(gClips[i], road, false));
            std::printf("  %s: skipping %.1f ms a read (%llu pictures decoded), every picture %.1f ms (%llu)\n",
                        kRoadAbout[road], skipping > 0 ? 1000.0 / skipping : 0.0,
                        static_cast<unsigned long long>(made.decodedSkipping[road]), plain > 0 ? 1000.0 / plain : 0.0,
                        static_cast<unsigned long long>(made.decodedPlain[road]));
            benchharness::PrintReferenceLine(40, "the same read, every picture decoded", skipping, plain, "reads/s",
                                             1.1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kReadsCounter, MakeClipsAndMeasures, {}, Summary});
}
