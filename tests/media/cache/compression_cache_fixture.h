#pragma once
// A compression cache under test: a store in a temporary folder with a fixed
// clock, a posed disk and its log lines kept.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "media/cache/compression_cache.h"
#include "tests/media/cache/cache_entry_writer.h"
#include "tests/support/temp_dir.h"

namespace cachetest {

struct StoreUnderTest {
    // With `notes_apart` the cache's routine lines are kept in `notes`, its problems in `log`.
    explicit StoreUnderTest(CompressionCachePolicy policy = Quiet(), CacheDiskFigures disk = {1000000000, 500000000},
                            bool notes_apart = false)
        : root(folder.Path() / "CompressionCache"), disk_figures(disk) {
        CompressionCacheHooks hooks;
        hooks.clock = [this] { return now * 10000000; };
        hooks.disk_space = [this](const std::string&, CacheDiskFigures& figures) {
            figures = disk_figures;
            return disk_figures.capacity != 0;
        };
        hooks.log = [this](const std::string& line) { log.push_back(line); };
        if (notes_apart) hooks.note = [this](const std::string& line) { notes.push_back(line); };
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
    std::vector<std::string> notes;
    std::unique_ptr<CompressionCache> store;
};

}  // namespace cachetest
