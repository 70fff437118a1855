/*
 * Makes the clips and the image sequence that benchmarks read, and runs the outside programs that
 * make or time them. PrepareMedia fills in the paths, then makes each item in turn and stops at
 * the first failure. An item is built under a partial name and renamed at the end, so its finished
 * name is what tells a later run to reuse it. Programs start through SpawnProgram and are reaped
 * by WaitForChild; RunProgramCapturing drains a pipe between the two, and the FFmpeg readers pick
 * figures out of such text.
 */
#include "bench/bench_media.h"

#include "bench/bench_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

// POSIX leaves this declaration to the program; SpawnProgram passes it on so that children get our
// environment, PATH included.
extern char** environ;

namespace benchmedia {
namespace {

namespace fs = std::filesystem;

// Bump when a recipe changes, so that an older run's media are not reused.
constexpr const char* kFolderStem = "dovrane-bench-media-v1-u";

// Test pattern with a little moving grain: flat synthetic pictures compress
// far better than real footage and would make every reader look fast.
const std::string kSource = "testsrc2=size=1920x1080:rate=24,noise=alls=12:allf=t+u";

const std::vector<std::string> kFFmpeg = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

bool IsRegularFile(const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link under a media name counts as absent even
    // when it leads to a regular file. A missing path also gives false, not an exception.
    return fs::is_regular_file(fs::symlink_status(path, ignored));
}

// The partial file or folder under its finished name.
bool RenameFinished(const std::string& partial, const std::string& target, std::string& error) {
    std::error_code renamed;
    // Both names lie in the same media folder, so this is a rename within one directory and not a
    // copy.
    fs::rename(partial, target, renamed);
    if (renamed) error = "Could not rename " + partial + " to " + target + ": " + renamed.message() + ".";
    return !renamed;
}

bool RunGenerator(const std::vector<std::string>& arguments, std::string& error) {
    const int exitCode = RunProgram(arguments, ErrorOutput::Show);
    if (exitCode == 0) return true;
    error = arguments.front() + " could not make the benchmark media (exit code " + std::to_string(exitCode) +
            "). Check that ffmpeg (with libx264 and prores_ks) and oiiotool are installed.";
    return false;
}

// Writes the clip under a partial name first, so that an interrupted run
// leaves nothing that a later run would take for a finished clip.
bool MakeClip(const std::string& target, const std::string& partial, const std::vector<std::string>& encoder,
              int32_t frames, std::string& error) {
    if (IsRegularFile(target)) return true;
    std::error_code ignored;
    fs::remove(partial, ignored);
    // Order matters to ffmpeg: the input options stand before -i, the encoder's before the output,
    // which is last. The test source has no end of its own, so -frames:v is what stops the run.
    const auto arguments = Join(Join(kFFmpeg, {"-f", "lavfi", "-i", kSource, "-frames:v", std::to_string(frames)}),
                                Join(encoder, {partial}));
    if (!RunGenerator(arguments, error)) return false;
    return RenameFinished(partial, target, error);
}

std::string FramePath(const std::string& folder, int32_t frame) {
    char name[32];
    // Frame 7 gives "/seq.0007.exr", matching the "%04d" pattern handed to oiiotool and kept in
    // exrPattern.
    std::snprintf(name, sizeof name, "/seq.%04d.exr", frame);
    return folder + name;
}

bool HasEveryFrame(const std::string& folder) {
    for (int32_t frame = 1; frame <= kExrFrames; ++frame) {
        if (!IsRegularFile(FramePath(folder, frame))) return false;
    }
    return true;
}

// Half-float RGBA, zip compression, as renders usually arrive: ffmpeg draws
// 16-bit TIFFs, oiiotool turns them into OpenEXR, the TIFFs go away.
bool MakeExrSequence(const std::string& target, const std::string& partial, std::string& error) {
    if (HasEveryFrame(target)) return true;
    std::error_code ignored;
    // An incomplete target has to go as well: a folder cannot be renamed onto one that still holds
    // files.
    fs::remove_all(target, ignored);
    fs::remove_all(partial, ignored);
    // Fails when anything is still there under the partial name, so the frames start in a new
    // folder that only this user can enter.
    if (mkdir(partial.c_str(), 0700) != 0) {
        error = "Could not create " + partial + ": " + std::strerror(errno) + ".";
        return false;
    }
    const std::string range = "1-" + std::to_string(kExrFrames);
    // Numbering from 1 keeps the TIFFs in step with the "1-48" range below and with FramePath.
    const auto draw = Join(kFFmpeg, {"-f", "lavfi", "-i", kSource + ",format=rgba64le", "-frames:v",
                                     std::to_string(kExrFrames), "-start_number", "1", partial + "/src.%04d.tif"});
    // With --frames, oiiotool repeats the command for each number in the range, putting it into
    // both the input and output patterns.
    const std::vector<std::string> convert = {
        "oiiotool",      "-q",  "--frames",           range, partial + "/src.%04d.tif", "-d", "half",
        "--compression", "zip", "--nosoftwareattrib", "-o",  partial + "/seq.%04d.exr"};
    if (!RunGenerator(draw, error) || !RunGenerator(convert, error)) return false;
    for (int32_t frame = 1; frame <= kExrFrames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/src.%04d.tif", frame);
        fs::remove(partial + name, ignored);
    }
    // Checked before the rename even though oiiotool exited with 0, so that a short sequence never
    // gets the finished name.
    if (!HasEveryFrame(partial)) {
        error = "oiiotool did not write every frame of the OpenEXR sequence into " + partial + ".";
        return false;
    }
    return RenameFinished(partial, target, error);
}

}  // namespace

bool PrepareMedia(GeneratedMedia& media, std::string& error, ProgressLine progress) {
    // Starting afresh keeps a second call with the same object from appending the frame paths
    // twice.
    media = GeneratedMedia{};
    // The folder must be ours alone: other users could otherwise swap the
    // media (or plant a link) between generation and reading.
    if (!PrivateBenchFolder(kFolderStem, media.folder, error)) return false;

    media.h264Clip = media.folder + "/h264_1080p.mp4";
    media.proResClip = media.folder + "/prores_1080p.mov";
    media.mjpeg444Clip = media.folder + "/mjpeg444_1080p.avi";
    const std::string exrFolder = media.folder + "/exr_1080p_half_zip";
    media.exrPattern = exrFolder + "/seq.%04d.exr";
    for (int32_t frame = 1; frame <= kExrFrames; ++frame) media.exrFrames.push_back(FramePath(exrFolder, frame));

    // The same test that MakeClip begins with, so the line appears only when a clip is about to be
    // made. `progress` is called without a null check and must be a real function.
    if (!IsRegularFile(media.h264Clip)) progress("Generating " + media.h264Clip);
    if (!MakeClip(media.h264Clip, media.folder + "/h264_1080p.partial.mp4",
                  {"-c:v", "libx264", "-preset", "veryfast", "-g", "48", "-bf", "2", "-pix_fmt", "yuv420p"},
                  kH264Frames, error)) {
        return false;
    }
    if (!IsRegularFile(media.proResClip)) progress("Generating " + media.proResClip);
    if (!MakeClip(media.proResClip, media.folder + "/prores_1080p.partial.mov",
                  {"-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le"}, kProResFrames, error)) {
        return false;
    }
    if (!IsRegularFile(media.mjpeg444Clip)) progress("Generating " + media.mjpeg444Clip);
    if (!MakeClip(media.mjpeg444Clip, media.folder + "/mjpeg444_1080p.partial.avi",
                  {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj444p"}, kMjpegFrames, error)) {
        return false;
    }
    if (!HasEveryFrame(exrFolder)) progress("Generating " + media.exrPattern);
    return MakeExrSequence(exrFolder, media.folder + "/exr.partial", error);
}

namespace {

// Waits for the child, also through interrupted waits; its exit code, or -1
// when it ended by a signal.
int WaitForChild(pid_t child) {
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited == -1 && errno == EINTR);
    // Any waitpid failure other than an interruption ends here as -1, the same value as a death by
    // signal.
    if (waited != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program with input on /dev/null, its error output on `errorFd`
// (-1 discards it, -2 keeps ours) and its standard output on /dev/null, or on
// `errorFd` too when `outputToo`.
bool SpawnProgram(const std::vector<std::string>& arguments, int errorFd, pid_t& child, bool outputToo = false) {
    if (arguments.empty()) return false;
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the spawn call. The cast only meets the
    // parameter type; posix_spawnp does not write to the strings.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputToo && errorFd >= 0) {
        // The actions run in the child in the order added. dup2 gives a copy without
        // close-on-exec, so the pipe stays open there as 1 or 2 while the original descriptor
        // closes at exec.
        posix_spawn_file_actions_adddup2(&actions, errorFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    if (errorFd == -1) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, ErrorOutput errors) {
    pid_t child = 0;
    if (!SpawnProgram(arguments, errors == ErrorOutput::Discard ? -1 : -2, child)) return -1;
    return WaitForChild(child);
}

int RunProgramCapturingErrors(const std::vector<std::string>& arguments, std::string& errorText) {
    return RunProgramCapturing(arguments, errorText, false);
}

int RunProgramCapturing(const std::vector<std::string>& arguments, std::string& errorText, bool outputToo) {
    errorText.clear();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    pid_t child = 0;
    const bool started = SpawnProgram(arguments, pipeFds[1], child, outputToo);
    // Our own write end has to close before the loop: while it is open, read would never report
    // the end of the output.
    close(pipeFds[1]);
    if (started) {
        char buffer[4096];
        ssize_t got = 0;
        // Drained before waiting for the child, because a program that fills the pipe blocks until
        // someone reads and would never exit. Zero is the end of the output; an interrupted read
        // is tried again, and another error keeps the text so far.
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
            if (got > 0) errorText.append(buffer, static_cast<size_t>(got));
            else if (errno != EINTR)
                break;
        }
    }
    close(pipeFds[0]);
    return started ? WaitForChild(child) : -1;
}

double FFmpegBenchSeconds(const std::string& errorText, const std::string& field) {
    // The last match wins, so earlier output holding the same words does not count. In "utime=1.5s
    // stime=0.2s rtime=0.9s", the field "rtime" leaves "0.9s" to parse.
    const size_t found = errorText.rfind(field + "=");
    if (found == std::string::npos) return -1.0;
    try {
        // stod stops at the trailing "s" and throws when no number follows the "=", which becomes
        // -1 like an absent field.
        return std::stod(errorText.substr(found + field.size() + 1));
    } catch (const std::exception&) {
        return -1.0;
    }
}

double FFmpegRealSeconds(const std::string& errorText) { return FFmpegBenchSeconds(errorText, "rtime"); }

std::string LoadAverages() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    // Read as words to keep the kernel's own digits; the fields after the first three are left
    // unread.
    if (!(file >> one >> five >> fifteen)) return "unknown";
    return one + " " + five + " " + fifteen;
}

}  // namespace benchmedia
