// The installed programs have no way in through their environment for a test
// hook: no variable name of one is anywhere in the player, while its test
// build, which reads them, holds each; and every variable of the programs' own
// that a product file names is one their --help tells a user about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/environment_test_hooks.h"
#include "tests/support/run_program.h"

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
                             testsupport::kProxyUploadScriptVariable, testsupport::kUpdateKeyFileVariable})
        EXPECT_NE(test_build.find(name), std::string::npos) << name;
}

// A variable of the programs' own named whole in a product file, and where.
struct NamedVariable {
    std::string name;
    std::string file;
};

// The folders of the shipped programs' code.
const char* const kProductFolders[] = {"app",       "platform",    "foundation",       "model",        "settings",
                                       "media",     "codec",       "colour",           "playback",     "playlist",
                                       "viewer",    "ui",          "review",           "export",       "versions",
                                       "net",       "session",     "online",           "tracker",      "automation",
                                       "dictation", "maintenance", "stream-companion", "update-waiter"};

// Every quoted DOVRANE_…, DOVRANEPLAYER_…, QJ_… or KVOR_… name in the product's
// sources; a prefix ending in "_" (a name the code completes) is left out.
std::vector<NamedVariable> ProductVariables() {
    const std::regex quoted("\"((?:DOVRANE|DOVRANEPLAYER|QJ|KVOR)_[A-Z0-9_]*[A-Z0-9])\"");
    std::vector<NamedVariable> found;
    for (const char* folder : kProductFolders) {
        const std::filesystem::path root = std::filesystem::path(testsupport::kSourceDir) / folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".inc")) continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
                found.push_back(
                    {(*it)[1].str(), std::filesystem::relative(entry.path(), testsupport::kSourceDir).string()});
        }
    }
    return found;
}

bool NamesTestSeam(const std::string& name) {
    return name.rfind("DOVRANE_TEST", 0) == 0 || name.rfind("QJ_TEST", 0) == 0 ||
           name.find("_TEST_") != std::string::npos;
}

// The player's and the streaming companion's --help, where a user reads the
// variables they take.
std::string ProgramsHelp() {
    std::string help;
    for (const char* program : {testsupport::kPlayerPath, testsupport::kStreamPath})
        help += testsupport::ShellOutput("'" + std::string(program) + "' --help");
    return help;
}

TEST(ProductEnvironment, EveryVariableAProductFileNamesIsNoTestSeamAndIsInTheHelp) {
    const std::vector<NamedVariable> variables = ProductVariables();
    ASSERT_FALSE(variables.empty()) << "no product file was read under " << testsupport::kSourceDir;
    const std::string help = ProgramsHelp();
    ASSERT_NE(help.find("QJ_SIMULATED_RAM_GB"), std::string::npos) << help;
    std::set<std::string> reported;
    for (const NamedVariable& variable : variables) {
        if (!reported.insert(variable.name).second) continue;
        EXPECT_FALSE(NamesTestSeam(variable.name))
            << variable.file << " names the test seam " << variable.name
            << ": a test hook belongs in TestHooks (platform/test_hooks.h), filled by the test build";
        EXPECT_NE(help.find(variable.name), std::string::npos)
            << variable.file << " reads " << variable.name << ", which no --help names";
    }
}

}  // namespace
