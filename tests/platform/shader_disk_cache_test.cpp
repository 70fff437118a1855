// The driver's shader disk cache is turned off for every run, whatever room
// its disk has now: that disk may fill later.
#include "platform/shader_disk_cache.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/skip_kind.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ShaderDiskCache, TheFolderFollowsTheDriversOwnRules) {
    const std::map<std::string, std::string> cases[] = {
        {{"MESA_SHADER_CACHE_DIR", "/chosen"}, {"XDG_CACHE_HOME", "/cache"}},
        {{"XDG_CACHE_HOME", "/cache"}, {"HOME", "/home/u"}},
        {{"XDG_CACHE_HOME", "relative"}, {"HOME", "/home/u"}},
        {},
    };
    // With no variable at all the home is the password database's, as the driver's own fallback takes it.
    const auto none = [](const char*) -> const char* { return nullptr; };
    const std::string account_cache = UserHomeFolder(none) + "/.cache/mesa_shader_cache";
    const std::string expected[] = {"/chosen", "/cache/mesa_shader_cache", "/home/u/.cache/mesa_shader_cache",
                                    account_cache};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto reader = [&](const char* name) -> const char* {
            const auto found = cases[i].find(name);
            return found == cases[i].end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ShaderDiskCacheFolder(reader), expected[i]) << i;
    }
}

TEST(ShaderDiskCache, TheCacheIsTurnedOffOnASmallDiskAndARoomyOneAndSaysSoOnce) {
    testsupport::SmallFilesystem small(4 * 1024 * 1024);
    if (!small.Available()) SKIP_MISSING() << "no small file system: " << small.Problem();
    testsupport::TempDir roomy;  // the test machine's own disk has room
    const testsupport::ScopedEnv chosen("MESA_SHADER_CACHE_DIR", std::nullopt);
    const testsupport::ScopedEnv off("MESA_SHADER_CACHE_DISABLE", std::nullopt);
    const testsupport::ScopedEnv old_off("MESA_GLSL_CACHE_DISABLE", std::nullopt);
    for (const std::filesystem::path& disk : {small.Path(), roomy.Path()}) {
        const testsupport::ScopedEnv cache("XDG_CACHE_HOME", disk.string());
        const std::optional<std::string> line = TurnShaderDiskCacheOff();
        ASSERT_TRUE(line.has_value()) << disk;
        EXPECT_NE(line->find("shader disk cache is off"), std::string::npos) << *line;
        EXPECT_NE(line->find(" free on the disk of " + disk.string() + "/mesa_shader_cache"), std::string::npos)
            << *line;
        EXPECT_STREQ(std::getenv("MESA_SHADER_CACHE_DISABLE"), "true");
        EXPECT_STREQ(std::getenv("MESA_GLSL_CACHE_DISABLE"), "true");
        EXPECT_FALSE(TurnShaderDiskCacheOff().has_value()) << "said once: the cache is already off";
        ::unsetenv("MESA_SHADER_CACHE_DISABLE");
        ::unsetenv("MESA_GLSL_CACHE_DISABLE");
    }
}

}  // namespace
