/*
 * Checks how folders are worked out from environment variables, the password database and the
 * program's own place, and how links are recognised. ReaderOf supplies a made-up environment, so
 * the folder cases do not depend on the variables of the process. An empty reader means the
 * process environment, which ScopedEnv changes for the length of a test. PasswordHome gives the
 * value to expect where HOME is empty or missing.
 */
#include "platform/files_query.h"
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "tests/support/temp_dir.h"

namespace {

// A reader that knows only the given variables.
EnvironmentReader ReaderOf(std::map<std::string, std::string> values) {
    // The lambda hands out pointers into this map. Copies of the reader share it, so a pointer
    // stays valid as long as one of them lives.
    auto shared = std::make_shared<const std::map<std::string, std::string>>(std::move(values));
    return [shared](const char* name) -> const char* {
        auto found = shared->find(name);
        // As with getenv, a missing name gives nullptr and a name set to nothing gives an empty
        // string.
        return found == shared->end() ? nullptr : found->second.c_str();
    };
}

// Where a start without HOME finds the user's home.
std::string PasswordHome() {
    const passwd* entry = getpwuid(getuid());
    // The entry may be overwritten by the next lookup, so the path is copied into the returned
    // string at once.
    return entry != nullptr ? entry->pw_dir : "";
}

TEST(EnvironmentValue, ReaderReplacesTheProcessEnvironment) {
    testsupport::ScopedEnv app_data("APPDATA", "/from/process");
    // A reader that is given has the last word: an empty or missing value there gives "" and does
    // not fall back to /from/process.
    EXPECT_EQ(GetEnvironmentValue(ReaderOf({{"APPDATA", ""}}), "APPDATA"), "");
    EXPECT_EQ(GetEnvironmentValue(ReaderOf({}), "APPDATA"), "");
    EXPECT_EQ(GetEnvironmentValue(ReaderOf({{"APPDATA", "/from/reader"}}), "APPDATA"), "/from/reader");
    EXPECT_EQ(GetEnvironmentValue({}, "APPDATA"), "/from/process");
}

TEST(EnvironmentValue, EmptyProcessVariableIsLikeAMissingOne) {
    testsupport::ScopedEnv empty("DOVRANE_TEST_EMPTY_VARIABLE", "");
    testsupport::ScopedEnv missing("DOVRANE_TEST_MISSING_VARIABLE", std::nullopt);
    EXPECT_EQ(GetEnvironmentValue({}, "DOVRANE_TEST_EMPTY_VARIABLE"), "");
    EXPECT_EQ(GetEnvironmentValue({}, "DOVRANE_TEST_MISSING_VARIABLE"), "");
}

TEST(AppDataDir, FollowsAppDataThenConfigHomeThenHome) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    // The first usable value wins. An empty variable counts as missing, and a relative
    // XDG_CONFIG_HOME is passed over: "relative/conf" with HOME=/h gives /h/.config.
    const Case cases[] = {
        {{{"APPDATA", "/a"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/a"},
        {{{"APPDATA", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config"},
        {{{"XDG_CONFIG_HOME", "relative/conf"}, {"HOME", "/h"}}, "/h/.config"},
        {{{"HOME", ""}}, PasswordHome() + "/.config"},
        {{}, PasswordHome() + "/.config"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppDataDir(ReaderOf(c.environment)), c.expected) << "expected " << c.expected;
    }
}

TEST(UserCacheDir, FollowsCacheHomeThenHomeAndNeverATemporaryFolder) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    // In the last case TMPDIR is the only variable given, and the answer still comes from the
    // password entry.
    const Case cases[] = {
        {{{"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}, {"TMPDIR", "/t"}}, "/c"},
        {{{"XDG_CACHE_HOME", "relative"}, {"HOME", "/h"}}, "/h/.cache"},
        {{{"HOME", "/h"}}, "/h/.cache"},
        {{{"TMPDIR", "/t"}}, PasswordHome() + "/.cache"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserCacheDir(ReaderOf(c.environment)), c.expected) << "expected " << c.expected;
    }
}

TEST(ExecutableFolder, IsTheFolderOfThisTestProgram) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    // No trailing slash, so a name can be joined with "/", as the next check does. That check also
    // ties the test to the program's file name, platform_tests.
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/platform_tests"));
}

// The build keeps the companion in companion/ beside the player; an install
// keeps it in lib/dovrane-review beside bin/.
TEST(CompanionFolders, AreTheBuildsFolderThenTheInstalledOne) {
    // For the installed place the last part of the path gives way: /usr/local/bin becomes
    // /usr/local, then lib/dovrane-review is added.
    EXPECT_EQ(CompanionFoldersOf("/usr/local/bin"),
              (std::vector<std::string>{"/usr/local/bin/companion", "/usr/local/lib/dovrane-review"}));
    EXPECT_EQ(CompanionFoldersOf("/opt/build/app"),
              (std::vector<std::string>{"/opt/build/app/companion", "/opt/build/lib/dovrane-review"}));
    // Without a folder there are no candidates, rather than /companion at the root.
    EXPECT_TRUE(CompanionFoldersOf("").empty());
}

TEST(IsLinkPath, AnswersForTheEntryItselfNeverItsTarget) {
    testsupport::TempDir temp;
    const auto file = temp / "file";
    const auto folder = temp / "folder";
    testsupport::WriteWholeFile(file, "x");
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink(file, temp / "file_link");
    std::filesystem::create_directory_symlink(folder, temp / "folder_link");
    // Following this link fails as for a missing file, so only a look at the entry itself can tell
    // the two apart.
    std::filesystem::create_symlink(temp / "nowhere", temp / "dangling_link");

    EXPECT_TRUE(IsLinkPath((temp / "file_link").string()));
    EXPECT_TRUE(IsLinkPath((temp / "folder_link").string()));
    EXPECT_TRUE(IsLinkPath((temp / "dangling_link").string()));
    EXPECT_FALSE(IsLinkPath(file.string()));
    EXPECT_FALSE(IsLinkPath(folder.string()));
    EXPECT_FALSE(IsLinkPath((temp / "missing").string()));
}

}  // namespace
