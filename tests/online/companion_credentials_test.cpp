// The owner-only credentials file: what the player writes, what the companion
// accepts, and the sweep of files whose player is gone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "online/stream/companion_credentials.h"
#include "stream-companion/host_credentials.h"
#include "tests/support/temp_dir.h"

namespace companion_credentials_test {

namespace fs = std::filesystem;

TEST(CompanionCredentialsFile, PlayerWritesOwnerOnlyAndTheCompanionReadsIt) {
    testsupport::TempDir dir;
    const std::string folder = (dir / "stream").string();
    const std::string path = CompanionCredentialsPath(folder, 4242);
    EXPECT_EQ(fs::path(path).filename(), "companion-credentials-4242.json");
    testsupport::WriteWholeFile(dir / "old", "x");
    std::string error;
    ASSERT_TRUE(WriteOwnerOnlyFile(path, {"jwt.a.b", "tok\"en\\\x01\xff"}, error)) << error;
    EXPECT_EQ(testsupport::ReadWholeFile(path),
              "{\"host_jwt\":\"jwt.a.b\",\"host_token\":\"tok\\\"en\\\\\\u0001\xef\xbf\xbd\"}");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(WriteOwnerOnlyFile(path, {"jwt2", "token2"}, error)) << "a relaunch replaces the file: " << error;

    setenv("DOVRANE_STREAM_HOST_JWT", "from-env", 1);
    HostCredentials loaded;
    ASSERT_TRUE(LoadCredentials(path, loaded, error)) << error;
    EXPECT_EQ(loaded.host_jwt, "jwt2");
    EXPECT_EQ(loaded.host_token, "token2");
    EXPECT_EQ(getenv("DOVRANE_STREAM_HOST_JWT"), nullptr) << "no child may inherit the variables";
    EXPECT_TRUE(RemoveFileQuietly(path));
    EXPECT_TRUE(RemoveFileQuietly(path)) << "nothing left is success too";
}

TEST(CompanionCredentialsFile, CompanionRefusesFilesOthersCouldReachAndBadValues) {
    testsupport::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text, mode_t mode) {
        const std::string path = (dir / name).string();
        testsupport::WriteWholeFile(path, text);
        chmod(path.c_str(), mode);
        return path;
    };
    const std::string good = write("good.json", "{\"host_jwt\":\" a.b \\n\",\"host_token\":\"t\"}", 0600);
    const std::string link = (dir / "link.json").string();
    fs::create_symlink(good, link);
    struct Case {
        std::string path;
        std::string error_part;
    };
    const Case cases[] = {
        {good, ""},
        {write("open.json", "{\"host_jwt\":\"a\",\"host_token\":\"t\"}", 0640),
         "may be read or changed by other users"},
        {link, "credentials file: "},
        {dir.Path().string(), "credentials file " + dir.Path().string() + " is not a regular file"},
        {(dir / "missing.json").string(), "No such file"},
        {write("list.json", "[1]", 0600), "not JSON {\"host_jwt\", \"host_token\"}"},
        {write("empty.json", "{\"host_jwt\":\"a\",\"host_token\":\"\"}", 0600),
         "host credentials missing: set DOVRANE_STREAM_HOST_JWT and DOVRANE_STREAM_HOST_TOKEN, or give "
         "--credentials-file"},
        {write("space.json", "{\"host_jwt\":\"a b\",\"host_token\":\"t\"}", 0600),
         "host credentials contain whitespace"},
    };
    for (const Case& c : cases) {
        HostCredentials loaded;
        std::string error;
        EXPECT_EQ(LoadCredentials(c.path, loaded, error), c.error_part.empty()) << c.path << ": " << error;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.path << ": " << error;
        if (c.error_part.empty()) {
            EXPECT_EQ(loaded.host_jwt, "a.b") << "surrounding blanks go";
        }
    }
    setenv("DOVRANE_STREAM_HOST_JWT", " env.jwt ", 1);
    setenv("DOVRANE_STREAM_HOST_TOKEN", "env-token\n", 1);
    HostCredentials loaded;
    std::string error;
    ASSERT_TRUE(LoadCredentials("", loaded, error)) << error;
    EXPECT_EQ(loaded.host_jwt, "env.jwt");
    EXPECT_EQ(loaded.host_token, "env-token");
    EXPECT_EQ(getenv("DOVRANE_STREAM_HOST_TOKEN"), nullptr);
}

TEST(CompanionCredentialsFile, SweepRemovesOnlyFilesOfPlayersThatAreGone) {
    testsupport::TempDir dir;
    const uint32_t own = static_cast<uint32_t>(getpid());
    const std::string running = "companion-credentials-" + std::to_string(getppid()) + ".json";
    const std::pair<std::string, bool> names[] = {
        {running, false},
        {"companion-credentials-1.json", false},  // init always runs
        {"companion-credentials-" + std::to_string(own) + ".json", true},
        {"companion-credentials-0.json", true},
        {"companion-credentials-2147483646.json", true},
        {"companion-credentials-.json", false},
        {"companion-credentials-12a.json", false},
        {"companion-credentials-12345678901.json", false},
        {"notes.json", false},
    };
    for (const auto& [name, stale] : names) {
        testsupport::WriteWholeFile(dir / name, "{}");
        EXPECT_EQ(IsStaleCredentialsFile(name, own), stale) << name;
    }
    EXPECT_EQ(SweepStaleCredentialsFiles(dir.Path().string(), own), 3);
    for (const auto& [name, stale] : names) EXPECT_EQ(fs::exists(dir / name), !stale) << name;
    EXPECT_EQ(SweepStaleCredentialsFiles((dir / "none").string(), own), 0);
}

}  // namespace companion_credentials_test
