// libFuzzer target for the update site's answers: any bytes as the manifest
// for this platform, and as a manifest with its signature (the first 64
// bytes) checked against the shipped key. A manifest that reads names a
// version that parses; no fuzzed pair is ever signed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maintenance/update_manifest.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The platforms' own keys, so a manifest's block is read at all.
    for (const char* program_folder : {"/opt/dovrane-review/bin", "/usr/bin"}) {
        const ManifestResult read = ParseUpdateManifest(bytes, PlatformKey("linux", program_folder));
        if (read.status == 0) Check(ParseVersionTriple(read.manifest.version).ok);
    }
    ParseVersionTriple(bytes);
    SanitizeDisplayText(bytes);
    const std::string signature = bytes.substr(0, 64);
    const std::string body = size > 64 ? bytes.substr(64) : std::string();
    Check(!IsSignedBy(body, signature, ShippedUpdateKey()));
    return 0;
}
