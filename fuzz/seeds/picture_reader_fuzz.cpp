// Seeds: each picture kind the player writes, behind the target's two
// control bytes: the first names the file's extension and the output depth,
// the second the scale, alpha, parallel steps and layer.
#include "fuzz/seeds/fuzz_seeds.h"
#include "fuzz/seeds/picture_files.h"

namespace {

// The target's extensions, in its order.
const char* const kExtensionOrder[] = {"exr", "dpx", "tif", "png", "jpg", "kvbx"};
constexpr int kSeedExtensionCount = 6;

int ExtensionIndex(const std::string& extension) {
    for (int i = 0; i < kSeedExtensionCount; ++i)
        if (extension == kExtensionOrder[i]) return i;
    return 0;
}

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    for (const PictureFile& file : PictureFiles()) {
        const int index = ExtensionIndex(file.extension);
        // 8-bit whole with alpha; 32-bit at half scale in parallel steps.
        seeds.push_back({file.extension + "_8bit", std::string{char(index), char(0x04)} + file.bytes});
        seeds.push_back({file.extension + "_float_half_parallel",
                         std::string{char(index + 2 * kSeedExtensionCount), char(0x09)} + file.bytes});
    }
    return seeds;
}
