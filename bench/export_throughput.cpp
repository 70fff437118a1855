// Throughput of the headless export against ffmpeg transcoding the same clip
// with the options the export gives its encoder: a 240-frame 1080p H.264 clip
// to ProRes 422 HQ in MOV and to H.264 in MP4. One run prints each rate in
// frames per second, then the ratios and the goals they are held to, and what
// ffprobe reads back from both sides' movies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_harness.h"
#include "export/export_job.h"
#include "export/export_run.h"
#include "platform/threads.h"

namespace {

constexpr const char* kFpsCounter = "fps";

benchmedia::GeneratedMedia gMedia;

struct Target {
    const char* key;  // measure names and output files
    const char* title;
    int32_t format;
    int32_t codec;
    const char* extension;
    // ffmpeg's video options for what the export opens: the same encoder,
    // profile, pixel format, GOP and colour tags (the export reports the same
    // thread count, 0: the encoder chooses).
    std::vector<std::string> ffmpegVideo;
    double goal;
};

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"prores_hq_mov",
         "ProRes 422 HQ in MOV",
         kExportMov,
         kCodecProresHq,
         ".mov",
         {"-c:v", "prores_ks", "-profile:v", "hq", "-vendor", "apl0", "-pix_fmt", "yuv422p10le", "-g", "1",
          "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-color_range", "tv"},
         0.8},
        {"h264_mp4",
         "H.264 in MP4",
         kExportMp4,
         kCodecH264,
         ".mp4",
         {"-c:v", "libx264", "-crf", "18", "-pix_fmt", "yuv420p", "-g", "12", "-color_primaries", "bt709", "-color_trc",
          "bt709", "-colorspace", "bt709", "-color_range", "tv"},
         0.7},
    };
    return targets;
}

std::string OutputOf(const Target& target, const char* side) {
    return gMedia.folder + "/export-" + side + "-" + target.key + target.extension;
}

void ReportFrames(benchmark::State& state, int64_t frames) {
    state.counters[kFpsCounter] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

// The player's headless export road: the job as the command line makes it,
// run on this thread with the run's own grade and encoder threads.
void ExportWithPlayer(benchmark::State& state, const Target& target) {
    ExportJob job;
    job.source = gMedia.h264Clip;
    job.output = OutputOf(target, "ours");
    job.format = target.format;
    job.codec = target.codec;
    job.audio = kAudioNone;
    int64_t frames = 0;
    for (auto _ : state) {
        const ExportResult result = RunExportJob(job, nullptr, {});
        if (!result.ok || result.frames_written != benchmedia::kH264Frames) {
            state.SkipWithError(("the export failed: " + result.error).c_str());
            break;
        }
        frames += result.frames_written;
    }
    ReportFrames(state, frames);
}

void ExportWithFFmpeg(benchmark::State& state, const Target& target) {
    std::vector<std::string> arguments = {"ffmpeg", "-hide_banner", "-nostdin",      "-loglevel", "error",
                                          "-y",     "-i",           gMedia.h264Clip, "-an"};
    arguments.insert(arguments.end(), target.ffmpegVideo.begin(), target.ffmpegVideo.end());
    arguments.push_back(OutputOf(target, "ffmpeg"));
    int64_t frames = 0;
    for (auto _ : state) {
        if (benchmedia::RunProgram(arguments, benchmedia::ErrorOutput::Show) != 0) {
            state.SkipWithError("ffmpeg failed to transcode the clip.");
            break;
        }
        frames += benchmedia::kH264Frames;
    }
    ReportFrames(state, frames);
}

std::string MeasureName(const Target& target, const char* side) {
    return std::string("export/") + target.key + "/" + side;
}

void RegisterMeasures() {
    for (const Target& target : Targets()) {
        for (const char* side : {"ours", "ffmpeg"}) {
            const bool ours = std::string(side) == "ours";
            benchmark::RegisterBenchmark(MeasureName(target, side).c_str(),
                                         [&target, ours](benchmark::State& state) {
                                             if (ours) ExportWithPlayer(state, target);
                                             else
                                                 ExportWithFFmpeg(state, target);
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
}

// What ffprobe reads from a movie's video stream, so the summary shows that
// both sides wrote the same kind of movie.
std::string ProbedVideo(const std::string& path) {
    std::string text;
    const int code = benchmedia::RunProgramCapturing(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,profile,pix_fmt,width,height,has_b_frames,color_space,color_transfer,color_primaries,"
         "color_range",
         "-of", "compact=p=0:nk=0", path},
        text, true);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return code == 0 ? text : "(not readable)";
}

void PrintSummary(const benchmedia::RateCollector& rates, const benchharness::RunLoads& loads) {
    std::printf("\nExport throughput against ffmpeg (%u usable CPUs), %d frames of 1080p H.264\n",
                UsableHardwareThreads(), benchmedia::kH264Frames);
    std::printf("Load averages (1, 5, 15 min): before %s, after %s.\n\n", loads.before.c_str(), loads.after.c_str());
    for (const Target& target : Targets()) {
        const double ours = rates.RateOf(MeasureName(target, "ours"));
        const double reference = rates.RateOf(MeasureName(target, "ffmpeg"));
        if (ours <= 0.0 && reference <= 0.0) continue;
        std::printf("  %s\n    ours    %6.1f frames/s\n    ffmpeg  %6.1f frames/s", target.title, ours, reference);
        if (ours > 0.0 && reference > 0.0)
            std::printf("   ratio %.3f (goal >= %.2f: %s)", ours / reference, target.goal,
                        benchharness::Verdict(ours / reference >= target.goal));
        std::printf("\n    ours    %s\n    ffmpeg  %s\n", ProbedVideo(OutputOf(target, "ours")).c_str(),
                    ProbedVideo(OutputOf(target, "ffmpeg")).c_str());
    }
    std::fflush(stdout);
}

bool PrepareMedia(std::string& error) { return benchmedia::PrepareMedia(gMedia, error, benchmedia::PrintProgressLine); }

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kFpsCounter, PrepareMedia, RegisterMeasures, PrintSummary});
}
