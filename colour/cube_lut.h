#pragma once
// The reader of ".cube" 3D LUT files: the cube's edge and its rows of three
// numbers, red index running fastest. Safe from any thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct CubeLut {
    int32_t size = 0;           // the cube's edge N; 0 when no table was read
    std::vector<float> values;  // N * N * N entries of red, green, blue, in file order
};

inline constexpr int32_t kSmallestCubeSize = 2;
inline constexpr int32_t kLargestCubeSize = 256;

// True when the file held one complete table, which is then in `lut`. False
// otherwise, with the reason in `reason` (a plain sentence without the path);
// `lut` must then not be used. A keyword counts only as a line's first word,
// a domain other than 0..1 is refused, and room grows with the data lines.
bool ReadCubeFile(CubeLut& lut, const std::filesystem::path& path, std::string* reason = nullptr);

// In place on packed RGBA float pixels, as the viewer's texture samples the
// table: each colour clamped to 0..1, then trilinear between the entries
// around it; alpha is left alone. Nothing for a table that was not read.
void ApplyCubeLut(const CubeLut& lut, float* rgba, std::size_t pixels);

// The notice of a refused file: "LUT not loaded: <name>: <reason>".
std::string CubeLutRefusal(const std::filesystem::path& path, const std::string& reason);
