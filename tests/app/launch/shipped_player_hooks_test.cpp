// The installed player has no way in through its environment for a test
// hook: no variable name of one is anywhere in its program, while the test
// build, which reads them, holds each.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/environment_test_hooks.h"

namespace {

std::string ProgramBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ShippedPlayer, NamesNoTestHookWhileItsTestBuildNamesEach) {
    const std::string shipped = ProgramBytes(testsupport::kPlayerPath);
    const std::string test_build = ProgramBytes(testsupport::kPlayerWithTestHooksPath);
    ASSERT_FALSE(shipped.empty());
    ASSERT_FALSE(test_build.empty());
    for (const char* prefix : {"DOVRANE_TEST_", "QJ_TEST_"})
        EXPECT_EQ(shipped.find(prefix), std::string::npos) << prefix;
    for (const char* name : {testsupport::kRefuseAllocationsVariable, testsupport::kNoteCopyDelayVariable,
                             testsupport::kProbeDelayVariable, testsupport::kNetworkProfileVariable,
                             testsupport::kReviewExportWorkersVariable, testsupport::kRemoteGuestStreamVariable,
                             testsupport::kProxyUploadScriptVariable})
        EXPECT_NE(test_build.find(name), std::string::npos) << name;
}

}  // namespace
