// Seeds: small files of the player's own picture format from its writer:
// one level, and a tiled picture with three levels and two layers.
#include "fuzz/seeds/fuzz_seeds.h"
#include "fuzz/seeds/kvbx_file.h"

std::vector<FuzzSeed> FuzzSeeds() {
    const std::filesystem::path folder = picture_seeds::ScratchFolder();
    if (folder.empty()) return {};
    std::vector<FuzzSeed> seeds;
    if (std::string one = picture_seeds::KvbxFile(folder, 16, 8); !one.empty()) seeds.push_back({"ramp.kvbx", one});
    kvor::KvorWriter writer(16, 16, 8);
    writer.mip_count = 3;
    const std::vector<float> rgba = picture_seeds::Ramp(16, 16);
    std::vector<uint8_t> floats(rgba.size() * sizeof(float));
    std::memcpy(floats.data(), rgba.data(), floats.size());
    writer.setLayerPixels(writer.addLayer("", 4, 2, 0), floats);
    std::vector<uint8_t> ids(16 * 16 * 4);
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<uint8_t>(i / 32);
    writer.setLayerPixels(writer.addLayer("id", 1, 3, 0), ids);
    const std::filesystem::path path = folder / "layers.kvbx";
    if (writer.writeToFile(path.string()) == KvorResult::Ok)
        seeds.push_back({"layers.kvbx", picture_seeds::ReadBack(path)});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return seeds;
}
