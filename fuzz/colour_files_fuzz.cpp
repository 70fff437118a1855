// libFuzzer target for the colour files a user or a pipeline hands over:
// any bytes as a ".cube" LUT and as an ASC CDL document in any of its three
// forms (".cdl", ".ccc", ".cc": the root decides). A table that reads is
// whole: its edge in bounds and N^3 rows of three numbers; a refusal says why.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "colour/cdl/cdl_file.h"
#include "colour/cube_lut.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The cube reader takes a path: the bytes go to a file of this process in
// the temporary folder, removed once read so that no run leaves one behind.
std::string CubePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("colour_files_fuzz_" + std::to_string(::getpid()) + ".cube"))
            .string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (std::FILE* file = std::fopen(CubePath().c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        CubeLut lut;
        std::string reason;
        if (ReadCubeFile(lut, CubePath(), &reason)) {
            Check(lut.size >= kSmallestCubeSize && lut.size <= kLargestCubeSize);
            Check(lut.values.size() == static_cast<std::size_t>(lut.size) * lut.size * lut.size * 3);
        } else {
            Check(!reason.empty());
        }
        std::remove(CubePath().c_str());
    }
    CdlDocument document;
    std::string error;
    if (ReadCdlDocument(text, document, error)) {
        Check(document.corrections.size() <= kCdlMaxCorrections);
        std::string missing;
        FindCorrectionById(document.corrections, {"a", "b"}, "", missing);
    } else {
        Check(!error.empty());
    }
    return 0;
}
