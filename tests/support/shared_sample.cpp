/*
 * Keeps generated media in a folder tree on disk, with one folder per key hashed from the name and
 * recipe. SharedSample looks there first and runs the recipe only on a miss; the copy helpers go
 * through it and hand the test a file of its own. No lock is taken between processes: a rename
 * decides which one's result stays.
 */
#include "tests/support/shared_sample.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

fs::path SampleRoot() {
    // A variable that is set but empty counts as unset, so the build's own folder is used.
    if (const char* chosen = std::getenv("DOVRANE_TEST_SAMPLES"); chosen && *chosen) return chosen;
    return kTestSampleDir;
}

// Hashes the recipe with kSampleOut still in it, so the key does not depend on where the file is
// written. Changing, adding or reordering an argument gives another folder.
std::string KeyOf(const std::string& name, const std::vector<std::string>& recipe) {
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const std::string& text) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        hash ^= 0xff;  // keeps {"ab","c"} apart from {"a","bc"}
        hash *= 1099511628211ull;
    };
    add(name);
    for (const std::string& argument : recipe) add(argument);
    // 16 hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Replaces only an argument that is exactly kSampleOut; "file={out}" would pass through unchanged.
std::vector<std::string> WithOutput(const std::vector<std::string>& recipe, const std::string& out) {
    std::vector<std::string> arguments = recipe;
    for (std::string& argument : arguments) {
        if (argument == kSampleOut) argument = out;
    }
    return arguments;
}

}  // namespace

std::string SharedSample(const std::string& name, const std::vector<std::string>& recipe) {
    const fs::path root = SampleRoot();
    const fs::path folder = root / KeyOf(name, recipe);
    std::error_code error;
    if (fs::exists(folder / name, error)) return (folder / name).string();

    // Made in a private folder and renamed into place whole, so a process that
    // races this one sees either nothing or the finished sample.
    fs::create_directories(root, error);
    // The scratch folder sits beside the final one, so the rename stays within one file system and
    // is atomic. mkdtemp fills in the X's in place, giving each process its own folder.
    std::string scratch_template = (root / (folder.filename().string() + ".part.XXXXXX")).string();
    if (!mkdtemp(scratch_template.data())) return {};
    const fs::path scratch = scratch_template;
    const bool made = RunProgram(WithOutput(recipe, (scratch / name).string())) == 0 && fs::exists(scratch / name);
    // Renaming a folder onto one that is not empty fails, so the loser of a race falls through,
    // drops its scratch copy and returns the winner's file.
    if (made && std::rename(scratch.c_str(), folder.c_str()) == 0) return (folder / name).string();
    fs::remove_all(scratch, error);  // failed, or another process finished first
    return fs::exists(folder / name, error) ? (folder / name).string() : std::string();
}

bool CopySharedSample(const std::string& name, const std::vector<std::string>& recipe,
                      const std::filesystem::path& destination) {
    const std::string sample = SharedSample(name, recipe);
    std::error_code error;
    return !sample.empty() && fs::copy_file(sample, destination, fs::copy_options::overwrite_existing, error) && !error;
}

std::vector<std::string> FFmpegRecipe(const std::vector<std::string>& arguments) {
    std::vector<std::string> recipe = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    recipe.insert(recipe.end(), arguments.begin(), arguments.end());
    return recipe;
}

bool CopyShortTestClip(const std::filesystem::path& destination) {
    return CopySharedSample("short_test_clip.mp4",
                            FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264",
                                          "-pix_fmt", "yuv420p", kSampleOut}),
                            destination);
}

bool CopyGreyTestClip(const std::filesystem::path& destination) {
    // The color source has no end of its own; -frames:v 12 stops it after half a second at 24 per
    // second.
    return CopySharedSample("grey_test_clip.mp4",
                            FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0x808080:s=320x240:r=24", "-frames:v", "12",
                                          "-pix_fmt", "yuv420p", kSampleOut}),
                            destination);
}

// The size is part of the file name as well as the recipe: "320x240" gives
// grey_test_picture_320x240.png. The 3 after it is the channel count.
bool CopyGreyTestPicture(const std::filesystem::path& destination, const std::string& size) {
    return CopySharedSample(
        "grey_test_picture_" + size + ".png",
        {"oiiotool", "--pattern", "constant:color=0.5,0.5,0.5", size, "3", "-d", "uint8", "-o", kSampleOut},
        destination);
}

}  // namespace testsupport
