// Seeds: the update site's manifest as the release publishes it (the form
// the signed update site of the end-to-end tests serves), with a signature's
// worth of bytes in front for the signed reading.
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"

std::vector<FuzzSeed> FuzzSeeds() {
    const nlohmann::json block = {{"version", "2.1.0"},
                                  {"date", "2026-01-15"},
                                  {"url", "https://updates.example/dovrane-2.1.0.tar.zst"},
                                  {"sha256", std::string(64, 'a')},
                                  {"size", 123456789},
                                  {"public_version", "2026.1"}};
    const std::string manifest =
        nlohmann::json{{"notes_url", "/notes.txt"}, {"linux_sh", block}, {"linux_rpm", block}}.dump();
    return {
        {"manifest.json", manifest},
        {"signed_manifest.bin", std::string(64, '\x5a') + manifest},
    };
}
