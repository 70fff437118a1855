// Seeds: the OpenColorIO choices as the settings file keeps them.
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"
#include "settings/ocio_preferences.h"

// Dumps four JSON texts: a config chosen by name, one chosen by path, a display view with its
// look, and a choice left as constructed.
std::vector<FuzzSeed> FuzzSeeds() {
    OcioConfigChoice builtin;
    builtin.source = "builtin";
    builtin.name = "cg-config-v1.0.0_aces-v1.3_ocio-v2.1";
    // Sets path and leaves name alone, the reverse of the choice above.
    OcioConfigChoice file;
    file.source = "file";
    file.path = "/studio/colour/config.ocio";
    const OcioViewChoice view{"sRGB - Display", "ACES 1.0 - SDR Video", "Neutral"};
    return {
        {"builtin.json", OcioConfigChoiceToJson(builtin).dump()},
        {"file.json", OcioConfigChoiceToJson(file).dump()},
        {"view.json", OcioViewToJson(view).dump()},
        {"none.json", OcioConfigChoiceToJson(OcioConfigChoice{}).dump()},
    };
}
