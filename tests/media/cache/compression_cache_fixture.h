#pragma once
// A compression cache under test: a store in a temporary folder with a fixed
// clock, a posed disk and its log lines kept. Entries are written by python3,
// as another program would (the store never makes them).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "media/cache/compression_cache.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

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
    for (const auto& [file, fp] : frames) list.push_back({{"n", n++}, {"file", file}, {"fp", fp}, {"size", 4096}, {"mtime", 0}});
    return {{"dir", dir}, {"pattern", pattern}, {"first_seen", 0}, {"last_seen", 0}, {"frames", list}};
}

// Sets a file's (or a link's own) write time with touch -d.
inline void Age(const std::filesystem::path& path, const std::string& when) {
    ASSERT_EQ(testsupport::RunProgram({"touch", "-h", "-d", when, path.string()}), 0);
}

struct StoreUnderTest {
    explicit StoreUnderTest(CompressionCachePolicy policy = Quiet(), CacheDiskFigures disk = {1000000000, 500000000})
        : root(folder.Path() / "CompressionCache"), disk_figures(disk) {
        CompressionCacheHooks hooks;
        hooks.clock = [this] { return now * 10000000; };
        hooks.disk_space = [this](const std::string&, CacheDiskFigures& figures) {
            figures = disk_figures;
            return disk_figures.capacity != 0;
        };
        hooks.log = [this](const std::string& line) { log.push_back(line); };
        hooks.file_system_type = [this](const std::string& path, int64_t& type) {
            type = shared_prefix.empty() || path.rfind(shared_prefix, 0) != 0 ? 0xEF53 : 0x65735546;
            return true;
        };
        store = std::make_unique<CompressionCache>(policy, hooks);
    }
    static CompressionCachePolicy Quiet() {
        CompressionCachePolicy policy;
        policy.run_worker = false;
        return policy;
    }
    bool Open() { return store->Open(root.string()); }
    bool Logged(const std::string& part) const {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string Log() const {
        std::string all;
        for (const std::string& line : log) all += line + "\n";
        return all;
    }
    nlohmann::json Status(const std::string& filter = {}) { return nlohmann::json::parse(store->StatusJson(filter)); }

    testsupport::TempDir folder;
    std::filesystem::path root;
    int64_t now = kNow;
    CacheDiskFigures disk_figures;
    std::string shared_prefix;  // paths under it pose as a FUSE mount
    std::vector<std::string> log;
    std::unique_ptr<CompressionCache> store;
};

}  // namespace cachetest
