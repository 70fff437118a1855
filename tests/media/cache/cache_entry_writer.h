#pragma once
// Compression cache entries as another program writes them: python3 makes the
// entry folder, its copy files and its manifest (the store never makes any).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"

namespace cachetest {

inline constexpr int64_t kDay = 86400;
inline constexpr int64_t kNow = 1800000000;  // the clock of every test store

// A fingerprint key whose second half is `n` (never 0).
inline std::string Fp(uint64_t n, uint64_t size = 4096) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx-%016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(n));
    return text;
}

// Writes entries/<id>/manifest.json and frames/<file> (of `bytes` bytes each)
// from {"id", "last_read", "created", "pinned", "copies": [{"fp","file","bytes"}],
// "paths": [...], "override": {...}}.
inline void WriteEntry(const std::filesystem::path& root, const nlohmann::json& spec) {
    static const char* kScript = R"PY(
import json, os, sys
root, spec = sys.argv[1], json.loads(sys.argv[2])
folder = os.path.join(root, 'entries', spec['id'])
os.makedirs(os.path.join(folder, 'frames'), exist_ok=True)
copies = {}
for c in spec.get('copies', []):
    with open(os.path.join(folder, 'frames', c['file']), 'wb') as f:
        f.write(b'k' * c['bytes'])
    copies[c['fp']] = {'source_size': 4096, 'file': c['file'], 'bytes': c['bytes']}
m = {'schema': 'dovrane.compression-cache.manifest', 'version': 1,
     'fingerprint_scheme': 'fp1:size+fnv1a64(4KiB header,16x4KiB spread)', 'id': spec['id'],
     'format': {'codec': 'kvor', 'quality': 97, 'encoder': 'test'},
     'created': spec.get('created', 0), 'last_read': spec.get('last_read', 0),
     'pinned': spec.get('pinned', False), 'copies': copies, 'paths': spec.get('paths', [])}
m.update(spec.get('override', {}))
with open(os.path.join(folder, 'manifest.json'), 'w') as f:
    f.write(json.dumps(m, indent=1, sort_keys=True))
)PY";
    ASSERT_EQ(testsupport::RunProgram({"python3", "-c", kScript, root.string(), spec.dump()}), 0);
}

// A path record with frames numbered from `first`, each a file name and fp.
inline nlohmann::json SourcePathJson(const std::string& dir, const std::string& pattern,
                                     const std::vector<std::pair<std::string, std::string>>& frames, int first = 1) {
    nlohmann::json list = nlohmann::json::array();
    int n = first;
    for (const auto& [file, fp] : frames)
        list.push_back({{"n", n++}, {"file", file}, {"fp", fp}, {"size", 4096}, {"mtime", 0}});
    return {{"dir", dir}, {"pattern", pattern}, {"first_seen", 0}, {"last_seen", 0}, {"frames", list}};
}

// Sets a file's (or a link's own) write time with touch -d.
inline void Age(const std::filesystem::path& path, const std::string& when) {
    ASSERT_EQ(testsupport::RunProgram({"touch", "-h", "-d", when, path.string()}), 0);
}

// The marker that makes a folder a compression cache, as the store writes it.
inline void WriteStoreMarker(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "entries");
    ASSERT_EQ(
        testsupport::RunProgram({"python3", "-c",
                                 "import json,sys; open(sys.argv[1]+'/.dovrane-compression-cache','w').write("
                                 "json.dumps({'created':0,'schema':'dovrane.compression-cache.root','version':1}))",
                                 root.string()}),
        0);
}

}  // namespace cachetest
