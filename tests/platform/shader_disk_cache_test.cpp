// The driver's shader disk cache: its index written through before the
// driver maps it, or the cache off for the run.
#include "platform/shader_disk_cache.h"
#include "platform/folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/skip_kind.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ShaderDiskCache, TheFolderFollowsTheDriversOwnRules) {
    const std::map<std::string, std::string> cases[] = {
        {{"MESA_SHADER_CACHE_DIR", "/chosen"}, {"XDG_CACHE_HOME", "/cache"}},
        {{"MESA_GLSL_CACHE_DIR", "/older"}, {"XDG_CACHE_HOME", "/cache"}},
        {{"XDG_CACHE_HOME", "/cache"}, {"HOME", "/home/u"}},
        {{"XDG_CACHE_HOME", "relative"}, {"HOME", "/home/u"}},
        {},
    };
    // With no variable at all the home is the password database's, as the driver's own fallback takes it.
    const auto none = [](const char*) -> const char* { return nullptr; };
    const std::string account_cache = UserHomeFolder(none) + "/.cache/mesa_shader_cache";
    const std::string expected[] = {"/chosen/mesa_shader_cache", "/older/mesa_shader_cache", "/cache/mesa_shader_cache",
                                    "/home/u/.cache/mesa_shader_cache", account_cache};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto reader = [&](const char* name) -> const char* {
            const auto found = cases[i].find(name);
            return found == cases[i].end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ShaderDiskCacheFolder(reader), expected[i]) << i;
    }
}

// Mesa makes its index with ftruncate: holes wherever no key was written yet.
// Each hole is one the mapping would have to find room for on a full disk.
TEST(ShaderDiskCache, ASparseIndexIsWrittenThroughKeepingWhatItHolds) {
    testsupport::TempDir dir;
    const std::filesystem::path folder = dir.Path() / "cache" / "mesa_shader_cache";
    std::filesystem::create_directories(folder);
    const std::string index = (folder / "index").string();
    const int made = ::open(index.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(made, 0);
    ASSERT_EQ(::ftruncate(made, static_cast<off_t>(kDriverCacheIndexBytes)), 0);
    const char key[] = "a stored key";
    constexpr off_t kKeyAt = 700000;
    ASSERT_EQ(::pwrite(made, key, sizeof key, kKeyAt), static_cast<ssize_t>(sizeof key));
    ::close(made);

    ASSERT_EQ(ReserveShaderCacheIndex(folder.string()), "");
    struct stat file {};
    ASSERT_EQ(::stat(index.c_str(), &file), 0);
    EXPECT_EQ(static_cast<uint64_t>(file.st_size), kDriverCacheIndexBytes);
    EXPECT_GE(static_cast<uint64_t>(file.st_blocks) * 512, kDriverCacheIndexBytes) << "holes are left";
    std::ifstream read(index, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(kKeyAt, sizeof key), std::string(key, sizeof key));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\0'), static_cast<long>(bytes.size() - (sizeof key - 1)));

    // A folder the driver has not made yet is made, its index with it.
    const std::filesystem::path fresh = dir.Path() / "fresh" / "mesa_shader_cache";
    ASSERT_EQ(ReserveShaderCacheIndex(fresh.string()), "");
    EXPECT_EQ(std::filesystem::file_size(fresh / "index"), kDriverCacheIndexBytes);
}

// With room for its index the cache stays on; on a full disk it goes off for
// the run, the driver's switches set, and says so once.
TEST(ShaderDiskCache, TheCacheStaysOnWhereItsIndexFitsAndGoesOffOnAFullDisk) {
    const testsupport::ScopedEnv chosen("MESA_SHADER_CACHE_DIR", std::nullopt);
    const testsupport::ScopedEnv off("MESA_SHADER_CACHE_DISABLE", std::nullopt);
    const testsupport::ScopedEnv old_off("MESA_GLSL_CACHE_DISABLE", std::nullopt);
    for (const bool full : {false, true}) {
        testsupport::SmallFilesystem disk(4 * 1024 * 1024);
        if (!disk.Available()) SKIP_MISSING() << "no small file system: " << disk.Problem();
        if (full) disk.FillUp();
        const testsupport::ScopedEnv cache("XDG_CACHE_HOME", disk.Path().string());
        const std::optional<std::string> line = SettleShaderDiskCache();
        ASSERT_TRUE(line.has_value()) << full;
        EXPECT_NE(line->find(full ? "shader disk cache is off for this run" : "shader disk cache is on"),
                  std::string::npos)
            << *line;
        EXPECT_NE(line->find(" free on the disk of " + disk.Path().string() + "/mesa_shader_cache"), std::string::npos)
            << *line;
        const char* switched = std::getenv("MESA_SHADER_CACHE_DISABLE");
        EXPECT_EQ(switched != nullptr && std::string(switched) == "true", full) << *line;
        if (!full) {
            EXPECT_EQ(std::filesystem::file_size(disk / "mesa_shader_cache/index"), kDriverCacheIndexBytes);
            continue;
        }
        EXPECT_STREQ(std::getenv("MESA_GLSL_CACHE_DISABLE"), "true");
        EXPECT_FALSE(SettleShaderDiskCache().has_value()) << "said once: the cache is already off";
        ::unsetenv("MESA_SHADER_CACHE_DISABLE");
        ::unsetenv("MESA_GLSL_CACHE_DISABLE");
    }
}

}  // namespace
