#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

// A private runtime folder for one test, so parallel tests never meet.
struct RuntimeFixture {
    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime.Path().string()};

    SingleInstancePlace Place() {
        SingleInstancePlace place;
        std::string error;
        EXPECT_TRUE(FindSingleInstancePlace("test", place, error)) << error;
        return place;
    }
};

// Connects by hand and sends raw bytes, as a faulty or hostile client would.
std::string SendRaw(const SingleInstancePlace& place, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, place.socket_path.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) break;  // the server may stop reading an oversized list
        sent += static_cast<std::size_t>(put);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[256];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, got);
    ::close(fd);
    return answer;
}

TEST(SingleInstance, SecondLaunchHandsItsFilesToTheRunningPlayer) {
    RuntimeFixture fixture;
    const SingleInstancePlace place = fixture.Place();
    std::string error;
    EXPECT_EQ(SendFilesToRunningPlayer(place, {"/a.mov"}, error), HandOffOutcome::NoRunningPlayer);

    std::atomic<int> wakes{0};
    SingleInstanceServer server;
    ASSERT_TRUE(server.Start(place, [&] { ++wakes; }, error)) << error;
    struct stat info {};
    ASSERT_EQ(::lstat(place.socket_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Paths keep every byte: spaces, new lines, names that are not UTF-8.
    const std::vector<std::string> first = {"/shots/a b.mov", "/odd/line\nbreak.exr", "/raw/\xff\xfe.dpx",
                                            "dovranereview://open?x=1"};
    const std::vector<std::string> second = {"/shots/next.mov"};
    EXPECT_EQ(SendFilesToRunningPlayer(place, first, error), HandOffOutcome::Delivered) << error;
    EXPECT_EQ(SendFilesToRunningPlayer(place, second, error), HandOffOutcome::Delivered) << error;
    EXPECT_EQ(wakes.load(), 2);

    std::vector<std::string> taken;
    ASSERT_TRUE(server.TakeHandedOverFiles(taken));
    EXPECT_EQ(taken, first);
    ASSERT_TRUE(server.TakeHandedOverFiles(taken));
    EXPECT_EQ(taken, second);
    EXPECT_FALSE(server.TakeHandedOverFiles(taken));

    // A second player of the same user cannot take the place while this one runs.
    SingleInstanceServer rival;
    EXPECT_FALSE(rival.Start(place, {}, error));

    // Lists that arrive just before the stop stay to be taken at close.
    EXPECT_EQ(SendFilesToRunningPlayer(place, {"/late.mov"}, error), HandOffOutcome::Delivered);
    server.Stop();
    EXPECT_FALSE(std::filesystem::exists(place.socket_path));
    EXPECT_EQ(SendFilesToRunningPlayer(place, {"/a.mov"}, error), HandOffOutcome::NoRunningPlayer);
    const auto left = server.TakeAllHandedOverFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], std::vector<std::string>{"/late.mov"});

    // The place is free again for the next player.
    EXPECT_TRUE(rival.Start(place, {}, error)) << error;
}

TEST(SingleInstance, StaleSocketOfACrashedPlayerIsReplaced) {
    RuntimeFixture fixture;
    const SingleInstancePlace place = fixture.Place();
    {  // a player that died: its socket file stays, nobody listens, the lock is free
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, place.socket_path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    std::string error;
    EXPECT_EQ(SendFilesToRunningPlayer(place, {"/a.mov"}, error), HandOffOutcome::NoRunningPlayer);

    SingleInstanceServer server;
    ASSERT_TRUE(server.Start(place, {}, error)) << error;
    EXPECT_EQ(SendFilesToRunningPlayer(place, {"/a.mov"}, error), HandOffOutcome::Delivered) << error;
}

TEST(SingleInstance, SomethingElseAtTheSocketPathIsNotRemoved) {
    RuntimeFixture fixture;
    const SingleInstancePlace place = fixture.Place();
    testsupport::WriteWholeFile(place.socket_path, "keep");
    SingleInstanceServer server;
    std::string error;
    EXPECT_FALSE(server.Start(place, {}, error));
    EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
    EXPECT_EQ(testsupport::ReadWholeFile(place.socket_path), "keep");
}

TEST(SingleInstance, MalformedOrOversizedListsAreRefusedAndNotQueued) {
    RuntimeFixture fixture;
    const SingleInstancePlace place = fixture.Place();
    SingleInstanceServer server;
    std::string error;
    ASSERT_TRUE(server.Start(place, {}, error)) << error;

    const std::string unterminated = std::string("/a.mov\0/b.mov", 13);
    const std::string oversized(kHandOffMaxBytes + 1, 'x');
    std::string too_many;
    for (std::size_t i = 0; i <= kHandOffMaxPaths; ++i) too_many += std::string("/f", 2) + '\0';
    for (const std::string* bytes : std::vector<const std::string*>{&unterminated, &oversized, &too_many}) {
        EXPECT_NE(SendRaw(place, *bytes), "ok\n");
        std::vector<std::string> taken;
        EXPECT_FALSE(server.TakeHandedOverFiles(taken));
    }
    // The channel still serves a proper list afterwards.
    EXPECT_EQ(SendFilesToRunningPlayer(place, {"/a.mov"}, error), HandOffOutcome::Delivered) << error;

    // The sender refuses an oversized list itself rather than cutting it.
    EXPECT_EQ(SendFilesToRunningPlayer(place, {oversized}, error), HandOffOutcome::Failed);
}

TEST(SingleInstance, FolderOthersCouldEnterOrThatIsALinkIsRefused) {
    struct Case {
        const char* label;
        void (*prepare)(const std::filesystem::path& runtime);
    };
    const Case cases[] = {
        {"mode 0755", [](const std::filesystem::path& runtime) {
             std::filesystem::create_directory(runtime / "dovrane-review");
             ::chmod((runtime / "dovrane-review").c_str(), 0755);
         }},
        {"mode 0711", [](const std::filesystem::path& runtime) {
             std::filesystem::create_directory(runtime / "dovrane-review");
             ::chmod((runtime / "dovrane-review").c_str(), 0711);
         }},
        {"link to a private folder", [](const std::filesystem::path& runtime) {
             std::filesystem::create_directory(runtime / "elsewhere");
             ::chmod((runtime / "elsewhere").c_str(), 0700);
             std::filesystem::create_directory_symlink(runtime / "elsewhere", runtime / "dovrane-review");
         }},
    };
    for (const Case& c : cases) {
        testsupport::TempDir runtime;
        testsupport::ScopedEnv runtime_env("XDG_RUNTIME_DIR", runtime.Path().string());
        c.prepare(runtime.Path());
        SingleInstancePlace place;
        std::string error;
        EXPECT_FALSE(FindSingleInstancePlace("test", place, error)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
    }
}

TEST(SingleInstance, SuffixCannotLeaveTheFolder) {
    RuntimeFixture fixture;
    SingleInstancePlace place;
    std::string error;
    for (const char* suffix : {"", "../x", "a/b", "a b"}) {
        EXPECT_FALSE(FindSingleInstancePlace(suffix, place, error)) << suffix;
    }
    testsupport::ScopedEnv chosen("QJ_INSTANCE_NAME_SUFFIX", "ci-7");
    EXPECT_EQ(DefaultSingleInstanceSuffix(), "ci-7");
}

}  // namespace
