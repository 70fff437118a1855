// Seeds: a small 3D LUT and the three forms of an ASC CDL document, as
// grading tools write them (the player reads these and writes none).
#include "fuzz/seeds/fuzz_seeds.h"

namespace {

std::string IdentityCube(int size) {
    std::string text =
        "TITLE \"identity\"\nLUT_3D_SIZE " + std::to_string(size) + "\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n";
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                text += std::to_string(r / double(size - 1)) + " " + std::to_string(g / double(size - 1)) + " " +
                        std::to_string(b / double(size - 1)) + "\n";
    return text;
}

const char* const kCorrection =
    "<ColorCorrection id=\"sh010\">\n"
    "  <SOPNode><Slope>1.1 1.0 0.9</Slope><Offset>0.01 0 -0.01</Offset><Power>1 1 1</Power></SOPNode>\n"
    "  <SatNode><Saturation>0.9</Saturation></SatNode>\n"
    "</ColorCorrection>\n";

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    const std::string cc = kCorrection;
    return {
        {"identity.cube", IdentityCube(2)},
        {"grade.cc", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cc},
        {"grades.ccc",
         "<ColorCorrectionCollection xmlns=\"urn:ASC:CDL:v1.01\">\n" + cc + "</ColorCorrectionCollection>\n"},
        {"list.cdl", "<ColorDecisionList xmlns=\"urn:ASC:CDL:v1.01\">\n<ColorDecision>\n" + cc +
                         "</ColorDecision>\n</ColorDecisionList>\n"},
    };
}
