/*
 * Runs ffmpeg, ffprobe and the player as child processes and turns what they leave behind into
 * values a test can compare. RunCaptured is the base: the headless player run, the stream probe
 * and the PSNR measurement go through it and read its captured text or the files the tool wrote.
 * Exports of a player that is already running take another path, with commands sent through AskOk
 * and its status polled. A tool that fails shows up as an empty path, string or list, or as a
 * status other than 0, so callers have to check the result.
 */
#include "tests/app/end_to_end/export_readback.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_reading.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace testsupport {

// Polls until the state is anything but "running", so the export must have been asked for before
// the call. The result of the wait is not looked at: after 60 s the last status still says
// "running", and the check on "done" turns that into an empty path.
std::filesystem::path WaitForPlayerExport(PlayerProcess& player) {
    nlohmann::json status;
    WaitFor(
        [&] {
            return (status = AskOk(player, {{"cmd", "export-status"}}))["state"] != "running";
        },
        std::chrono::seconds(60));
    // A missing "outputs" key reads as null, which counts as empty, so the first entry is taken
    // only when there is one.
    if (status["state"] != "done" || status["outputs"].empty()) return {};
    return status["outputs"][0].get<std::string>();
}

std::filesystem::path ExportPngInViewerColours(PlayerProcess& player, const std::filesystem::path& folder) {
    // The trailing slash passes the path as a folder; the name of the written file comes from the
    // export status.
    AskOk(player, {{"cmd", "export"}, {"output", folder.string() + "/"}, {"format", "png"}, {"color", "viewer"}});
    const std::filesystem::path written = WaitForPlayerExport(player);
    // An empty path has no extension, so a failed or timed-out export ends up here as empty too.
    return written.extension() == ".png" ? written : std::filesystem::path();
}

// Blocks until the child ends, with no time limit. The status is the exit code, or stays -1 when
// the program could not be started or was ended by a signal. `arguments` needs at least the
// program's name, and `folder` must exist, since the child's output files are opened in it.
CapturedRun RunCaptured(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                        const std::vector<std::string>& environment) {
    // Counts over all calls in this process, so two runs in one folder keep separate files:
    // run1.out, then run2.out.
    static int counter = 0;
    const std::string stem = (folder / ("run" + std::to_string(++counter))).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A tool that reads its standard input, as ffmpeg does for key presses, gets end of file
    // instead of the test's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Files rather than pipes: the parent reads nothing until the child has ended, and a child
    // with much to say would block on a full pipe.
    posix_spawn_file_actions_addopen(&actions, 1, (stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = arguments;
    std::vector<std::string> env;
    // The child gets a copy of this process's environment, so the extra entries never change the
    // test's own.
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
    env = WithEntries(std::move(env), environment);
    std::vector<char*> argv = PointersOf(args);
    std::vector<char*> envp = PointersOf(env);
    pid_t pid = -1;
    CapturedRun run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after the wait, when the child has written everything, and also after a failed
    // run, whose error text explains it.
    run.out = ReadWholeFile(stem + ".out");
    run.err = ReadWholeFile(stem + ".err");
    return run;
}

CapturedRun RunPlayerHeadless(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                              const std::vector<std::string>& environment) {
    std::vector<std::string> command{testsupport::kPlayerPath, "--export"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Must come before RunCaptured, which opens its output files in this folder.
    std::filesystem::create_directories(home);
    std::vector<std::string> entries{"XDG_CONFIG_HOME=" + (home / "config").string(),
                                     "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                     "XDG_CACHE_HOME=" + (home / "cache").string()};
    entries.insert(entries.end(), environment.begin(), environment.end());
    return RunCaptured(command, home, entries);
}

nlohmann::json ProbeStreams(const std::string& path) {
    TempDir dir;
    const CapturedRun run = RunCaptured(
        {"ffprobe", "-v", "error", "-show_entries",
         "stream=codec_type,codec_name,profile,pix_fmt,nb_frames,sample_rate,channels,color_space,color_range", "-of",
         "json", path},
        dir.Path());
    // Parsing without exceptions gives a discarded value for empty or broken output. That is not
    // an object, so a failed probe returns an empty array.
    const nlohmann::json probe = nlohmann::json::parse(run.out, nullptr, false);
    return probe.is_object() && probe.contains("streams") ? probe["streams"] : nlohmann::json::array();
}

nlohmann::json LastJsonLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    nlohmann::json last;
    while (std::getline(lines, line)) {
        // The whole line has to be JSON: log text is discarded, and a bare number or array parses
        // but is passed over. Of the lines {"a":1}, done, {"a":2}, 3 the result is {"a":2}.
        const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
        if (value.is_object()) last = value;
    }
    return last;
}

std::vector<double> FramePsnrs(const std::vector<std::string>& output_input, const std::string& source,
                               int source_offset, const std::filesystem::path& folder) {
    // There is one inner list per offset even when ffmpeg fails, so front() is valid here, though
    // that list may be empty.
    return FramePsnrsAtOffsets(output_input, source, {source_offset}, folder).front();
}

std::vector<std::vector<double>> FramePsnrsAtOffsets(const std::vector<std::string>& output_input,
                                                     const std::string& source, const std::vector<int>& source_offsets,
                                                     const std::filesystem::path& folder) {
    // Each offset's branch is the graph one comparison runs alone: the
    // output and the trimmed source, both on a 1/24 clock in 8-bit RGB.
    const std::string ways = std::to_string(source_offsets.size());
    // Setting each timestamp to the frame's number pairs frames by position, whatever times the
    // files carry. A label can be consumed only once, hence one split copy per offset.
    std::string graph = "[0:v]settb=1/24,setpts=N,format=gbrp,split=" + ways;
    for (std::size_t i = 0; i < source_offsets.size(); ++i) graph += "[a" + std::to_string(i) + "]";
    graph += ";[1:v]split=" + ways;
    for (std::size_t i = 0; i < source_offsets.size(); ++i) graph += "[s" + std::to_string(i) + "]";
    std::vector<std::string> outputs;
    std::vector<std::string> stats;
    for (std::size_t i = 0; i < source_offsets.size(); ++i) {
        const std::string n = std::to_string(i);
        stats.push_back((folder / ("psnr" + n + ".txt")).string());
        // The names repeat from call to call, so without this a failed run would return the
        // previous call's figures.
        std::filesystem::remove(stats.back());
        // With offset 3, source frame 3 becomes number 0 and meets output frame 0. The comparison
        // ends with the shorter input, so surplus source frames add no values. The stats path
        // enters the graph unescaped, so `folder` must hold no characters that filter syntax uses,
        // such as a colon or comma.
        graph += ";[s" + n + "]trim=start_frame=" + std::to_string(source_offsets[i]) +
                 ",settb=1/24,setpts=N,format=gbrp[b" + n + "];[a" + n + "][b" + n +
                 "]psnr=stats_file=" + stats.back() + ":shortest=1[o" + n + "]";
        outputs.insert(outputs.end(), {"-map", "[o" + n + "]", "-f", "null", "-"});
    }
    std::vector<std::string> command{"ffmpeg", "-v", "error"};
    // These arguments must bring exactly one input: it becomes [0:v] in the graph, and the source
    // after it [1:v].
    command.insert(command.end(), output_input.begin(), output_input.end());
    command.insert(command.end(), {"-i", source, "-filter_complex", graph});
    command.insert(command.end(), outputs.begin(), outputs.end());
    RunCaptured(command, folder);
    std::vector<std::vector<double>> psnrs;
    for (const std::string& file : stats) {
        // Added before the file is opened, so an offset without a stats file keeps its place as an
        // empty list.
        std::vector<double>& values = psnrs.emplace_back();
        std::ifstream lines(file);
        std::string word;
        while (lines >> word) {
            // The word "psnr_avg:41.5" gives 41.5 after its nine-character prefix. Identical
            // frames are written as "inf" and become 99, which keeps comparisons and averages
            // finite.
            if (word.rfind("psnr_avg:", 0) == 0)
                values.push_back(word.substr(9) == "inf" ? 99.0 : std::stod(word.substr(9)));
        }
    }
    return psnrs;
}

// The scale filter converts the pixels to the BT.709 matrix, while the colour options only tag the
// stream; both are needed for the two to agree. Returns an empty string when the sample could not
// be made or copied.
std::string MakeSourceMovie(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path path = folder / name;
    const bool made = CopySharedSample("export_source.mov",
                                       FFmpegRecipe({"-f",
                                                     "lavfi",
                                                     "-i",
                                                     "testsrc2=size=320x240:rate=24:duration=1",
                                                     "-f",
                                                     "lavfi",
                                                     "-i",
                                                     "sine=frequency=440:sample_rate=48000:duration=1",
                                                     "-vf",
                                                     "scale=out_color_matrix=bt709,format=yuv420p",
                                                     "-colorspace",
                                                     "bt709",
                                                     "-color_primaries",
                                                     "bt709",
                                                     "-color_trc",
                                                     "bt709",
                                                     "-c:v",
                                                     "libx264",
                                                     "-crf",
                                                     "4",
                                                     "-c:a",
                                                     "aac",
                                                     "-movflags",
                                                     "+faststart",
                                                     "-shortest",
                                                     kSampleOut}),
                                       path);
    return made ? path.string() : std::string();
}

std::string ReadBurntInText(const std::filesystem::path& picture, const std::string& crop,
                            const std::filesystem::path& dir, const std::string& language) {
    // Overwritten by each call, so one folder serves many readings but holds only the last region.
    const std::filesystem::path region = dir / "region.png";
    if (RunProgram({"ffmpeg", "-v", "error", "-y", "-i", picture.string(), "-vf",
                    "crop=" + crop + ",scale=iw*2:ih*2,negate", region.string()}) != 0)
        return "";
    std::string text = ReadPictureText(region, language, TextLayout::Line);
    // The cast matters because toupper is undefined for negative values, which bytes of non-Latin
    // text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace testsupport
