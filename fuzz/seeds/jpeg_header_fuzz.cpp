// Seeds: a JPEG picture as the image library's writer makes it, which is a
// Motion-JPEG packet's form.
#include "fuzz/seeds/fuzz_seeds.h"
#include "fuzz/seeds/picture_files.h"

std::vector<FuzzSeed> FuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    for (const PictureFile& file : PictureFiles())
        if (file.extension == "jpg") seeds.push_back({"picture.jpg", file.bytes});
    return seeds;
}
