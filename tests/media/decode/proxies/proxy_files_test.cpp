// Proxy files of a hosted session: a hostile session id never leaves the
// proxies folder, a file is created new, and a job removes only its own file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "media/decode/proxies/proxy_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ProxyFiles, OnlyPlainSessionIdsEnterTheName) {
    for (const std::string& refused : {std::string(), std::string("../x"), std::string("a/b"), std::string(".."),
                                       std::string("id with space"), std::string(65, 'a'), std::string("é")})
        EXPECT_TRUE(ProxyOutputPath("/p", refused, "/shots/a.mov").empty()) << refused;
    EXPECT_EQ(ProxyOutputPath("/p", "SESS-01_a", "/shots/My shot v2.mov"), "/p/SESS-01_a_My_shot_v2.mp4");
    EXPECT_EQ(ProxyOutputPath("/p", std::string(64, 'a'), "/shots/..mov"), "/p/" + std::string(64, 'a') + "_clip.mp4");
    EXPECT_EQ(ProxyOutputPath("/p", "s", "/shots/.hidden"), "/p/s_.hidden.mp4");
}

TEST(ProxyFiles, TheFileIsCreatedNewInAPrivateFolderAndOnlyItIsRemoved) {
    testsupport::TempDir dir;
    const std::string folder = (dir.Path() / "proxies").string();
    ProxyFile file;
    std::string error;
    ASSERT_TRUE(CreateProxyFile(folder, "S1", "/shots/a.mov", file, error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_regular_file(file.path));

    ProxyFile second;
    EXPECT_FALSE(CreateProxyFile(folder, "S1", "/shots/a.mov", second, error));  // never over an existing file
    EXPECT_FALSE(CreateProxyFile(folder, "../S1", "/shots/a.mov", second, error));

    // The path now names another file: it is left alone.
    const std::string path = file.path;
    fs::remove(path);
    std::ofstream(path) << "someone else's";
    RemoveProxyFile(file);
    EXPECT_TRUE(fs::exists(path));

    fs::remove(path);
    ASSERT_TRUE(CreateProxyFile(folder, "S1", "/shots/a.mov", file, error)) << error;
    RemoveProxyFile(file);
    EXPECT_FALSE(fs::exists(path));

    // A link planted under the name is not followed.
    const fs::path target = dir.Path() / "target";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, path);
    EXPECT_FALSE(CreateProxyFile(folder, "S1", "/shots/a.mov", second, error));
    EXPECT_EQ(fs::file_size(target), 4u);
}

}  // namespace
