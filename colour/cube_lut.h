#pragma once
// The reader of ".cube" 3D LUT files: the cube's edge and its rows of three
// numbers, red index running fastest. Safe from any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct CubeLut {
    int32_t size = 0;           // the cube's edge N; 0 when no table was read
    std::vector<float> values;  // N * N * N entries of red, green, blue, in file order
    // The input values the first and the last entries stand for, per channel
    // (DOMAIN_MIN / DOMAIN_MAX, or LUT_3D_INPUT_RANGE for all three).
    std::array<float, 3> domain_min{0.0f, 0.0f, 0.0f};
    std::array<float, 3> domain_max{1.0f, 1.0f, 1.0f};
};

inline constexpr int32_t kSmallestCubeSize = 2;
inline constexpr int32_t kLargestCubeSize = 256;

// True when the file held one complete table, which is then in `lut`. False
// otherwise, with the reason in `reason` (a plain sentence without the path);
// `lut` must then not be used. A keyword counts only as a line's first word,
// a domain must be finite and grow on every channel, and room grows with the
// data lines.
bool ReadCubeFile(CubeLut& lut, const std::filesystem::path& path, std::string* reason = nullptr);

// In place on packed RGBA float pixels, as the viewer's texture samples the
// table: each colour placed in the domain and clamped to it, then trilinear
// between the entries around it; alpha is left alone. Nothing for a table
// that was not read.
void ApplyCubeLut(const CubeLut& lut, float* rgba, std::size_t pixels);

// Where `value` of `channel` falls in the table's domain, 0 at its first
// entry and 1 at its last, clamped; a NaN counts as the first.
float CubeDomainPlace(const CubeLut& lut, int channel, float value);

// The notice of a refused file: "LUT not loaded: <name>: <reason>".
std::string CubeLutRefusal(const std::filesystem::path& path, const std::string& reason);
