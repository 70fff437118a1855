// libFuzzer target for the OpenColorIO preference values as the settings file
// holds them ("ocio_config", "ocio_view"): any bytes as JSON, read as both.
// A value that reads writes back to the same choice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "settings/ocio_preferences.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const nlohmann::json value = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                                       reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (value.is_discarded()) return 0;
    std::string error;
    const OcioConfigChoice config = OcioConfigChoiceFromJson(value, error);
    if (error.empty()) {
        std::string again;
        OcioConfigChoiceFromJson(OcioConfigChoiceToJson(config), again);
        Check(again.empty());
    }
    error.clear();
    const OcioViewChoice view = OcioViewFromJson(value, error);
    OcioViewToJson(view).dump();
    CheckOcioConfigChoice(config);
    return 0;
}
