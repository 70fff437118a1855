#pragma once
// Sample media made once per build and shared by every test program and case.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Stands in a recipe for the file the recipe must write.
inline constexpr const char* kSampleOut = "{out}";

// The path of the sample `name` made by `recipe` (an argument vector, run
// without a shell, in which kSampleOut stands for the file to write). The
// first caller in the build makes it; later callers, in any process, get the
// same file. Keyed by the name and the recipe, so a changed recipe makes a new
// sample. Shared samples are read-only: a test that changes a file copies it
// first. Empty when the recipe fails.
std::string SharedSample(const std::string& name, const std::vector<std::string>& recipe);

// Copies the shared sample to `destination` (a file the test may change or
// name as it likes). False when the recipe fails or the copy cannot be made.
bool CopySharedSample(const std::string& name, const std::vector<std::string>& recipe,
                      const std::filesystem::path& destination);

// The ffmpeg command line the samples start from: quiet, no input, overwrite.
std::vector<std::string> FFmpegRecipe(const std::vector<std::string>& arguments);

// Copies the two-second 160x90 H.264 test clip most window suites play.
bool CopyShortTestClip(const std::filesystem::path& destination);

// Copies a flat mid-grey (0x808080) 320x240 H.264 clip of 12 frames at 24 per
// second, on which every drawn or marked pixel stands out.
bool CopyGreyTestClip(const std::filesystem::path& destination);

// Copies a flat mid-grey (0.5) 8-bit PNG still of `size` ("320x240").
bool CopyGreyTestPicture(const std::filesystem::path& destination, const std::string& size);

}  // namespace testsupport
