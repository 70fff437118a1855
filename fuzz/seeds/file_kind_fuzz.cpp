// Seeds: the picture files the player writes, whole, as the probe meets them.
#include "fuzz/seeds/fuzz_seeds.h"
#include "fuzz/seeds/picture_files.h"

std::vector<FuzzSeed> FuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    for (const PictureFile& file : PictureFiles()) seeds.push_back({"picture." + file.extension, file.bytes});
    seeds.push_back({"playlist_path.txt", "/shots/sh010/plate.1001.exr"});
    return seeds;
}
