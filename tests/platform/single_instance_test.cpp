/*
 * Covers how one player per user and session is found and spoken to. A channel name leads to a
 * place with a lock path and a socket path; the lock picks one holder, and a listener on the
 * socket answers one-line requests. The tests work on real files, links and Unix sockets, with
 * XDG_RUNTIME_DIR pointed into a temporary folder before a place is looked up.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// A private runtime folder for one test, so parallel tests never meet.
struct RuntimeFixture {
    // Declared first because runtime_env's initialiser uses it; destruction runs in reverse, so
    // the folder outlives the variable that names it.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", (runtime / "run").string()};

    // Nothing in the fixture creates the run folder before this call. A failure is recorded with
    // EXPECT, as ASSERT cannot return from a function with a result, so the caller goes on with
    // whatever was filled in.
    SingleInstancePlace Place() {
        SingleInstancePlace place;
        std::string error;
        EXPECT_TRUE(FindSingleInstancePlace(SingleInstanceChannelName("unit"), place, error)) << error;
        return place;
    }
};

TEST(SingleInstance, ChannelNameCarriesUserSessionAndTestSuffix) {
    testsupport::ScopedEnv session("XDG_SESSION_ID", "c7");
    const std::string user = "DovraneReview-u" + std::to_string(::geteuid());
    EXPECT_EQ(SingleInstanceChannelName(""), user + "-c7");
    EXPECT_EQ(SingleInstanceChannelName("abc"), user + "-c7-test-abc");
    // An id with dots and a slash does not reach the name; 0 takes its place.
    testsupport::ScopedEnv odd_session("XDG_SESSION_ID", "../x");
    EXPECT_EQ(SingleInstanceChannelName(""), user + "-0");
}

TEST(SingleInstance, OnlyOneHolderOfThePlaceAndNeverThroughALink) {
    RuntimeFixture fixture;
    const SingleInstancePlace place = fixture.Place();
    std::string error;
    InstanceLock first, second;
    ASSERT_TRUE(first.TryAcquire(place, error)) << error;
    // Both locks live in one process, where fcntl record locks alone would let the second through.
    EXPECT_FALSE(second.TryAcquire(place, error));
    EXPECT_FALSE(second.IsHeld());
    first.Close();
    EXPECT_TRUE(second.TryAcquire(place, error)) << error;
    second.Close();

    std::filesystem::remove(place.lock_path);
    // The link dangles, so an open that followed it with O_CREAT would create its target. The
    // check after the refusal shows that no such file appeared.
    std::filesystem::create_symlink(fixture.runtime / "elsewhere", place.lock_path);
    EXPECT_FALSE(first.TryAcquire(place, error));
    EXPECT_FALSE(std::filesystem::exists(fixture.runtime / "elsewhere"));
}

// A connected pair: the test writes on one end, the reader reads the other.
struct SocketPair {
    int fds[2] = {-1, -1};
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds); }
    ~SocketPair() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    // The reader runs in the same thread after this returns, so the bytes must fit in the socket's
    // buffer; the longest case sends 70000. A failed ASSERT leaves just this function, not the
    // test.
    void Send(const std::string& bytes) const {
        ASSERT_EQ(::send(fds[0], bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
};

TEST(SingleInstance, ReadsOneBoundedLine) {
    struct Case {
        std::string sent;
        bool close_after;
        ChannelRead expected;
        std::string line;
    };
    // The newline does not count towards the limit: 65536 letters pass and 65537 are too long. Too
    // much text without a newline is reported as too long at once, not as a timeout.
    const Case cases[] = {
        {"abc\r\nignored after the line\n", false, ChannelRead::Line, "abc"},
        {std::string(65536, 'a') + "\n", false, ChannelRead::Line, std::string(65536, 'a')},
        {std::string(65537, 'a') + "\n", false, ChannelRead::TooLong, ""},
        {std::string(70000, 'a'), false, ChannelRead::TooLong, ""},  // no newline at all
        {"half a line", true, ChannelRead::Closed, ""},
        {"", false, ChannelRead::TimedOut, ""},
    };
    for (const Case& c : cases) {
        SocketPair pair;
        pair.Send(c.sent);
        if (c.close_after) {
            ::close(pair.fds[0]);
            // Keeps the destructor from closing the same number twice, when it could already
            // belong to another descriptor.
            pair.fds[0] = -1;
        }
        std::string line;
        // With -1 there is no stop descriptor, so a silent open peer is ended by the 300 ms
        // deadline, which the empty case waits out.
        EXPECT_EQ(ReadChannelLine(pair.fds[1], kChannelRequestMaxBytes, ChannelClock::now() + 300ms, -1, line),
                  c.expected)
            << c.sent.substr(0, 20);
        if (c.expected == ChannelRead::Line) EXPECT_EQ(line, c.line);
    }
}

TEST(SingleInstance, ListenerAnswersAndReplacesAStaleSocket) {
    RuntimeFixture fixture;
    const SingleInstancePlace place = fixture.Place();
    EXPECT_EQ(ExchangeChannelLine(place, "hello\n", 200ms).outcome, ChannelExchange::Outcome::NoChannel);

    {  // a player that died: its socket file stays, nobody listens
        // Closing a bound Unix socket does not remove its file, which is how the stale path comes
        // about.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, place.socket_path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    ChannelListener listener;
    std::string error;
    // Atomic because the handler answers while the test's thread is blocked in the exchange.
    std::atomic<bool> same_user{false};
    // A connection's time is long, so only a stop that waits it out crosses
    // the bound below.
    ASSERT_TRUE(listener.Start(
        place, 30s,
        [&](const ChannelConnection& connection) {
            same_user = connection.same_user;
            std::string line;
            // Handing on stop_fd lets Stop() interrupt a read that a silent client would otherwise
            // hold until the 30 s deadline.
            if (ReadChannelLine(connection.fd, 100, connection.deadline, connection.stop_fd, line) == ChannelRead::Line)
                WriteChannelText(connection.fd, "echo " + line + "\n", connection.deadline, connection.stop_fd);
        },
        error))
        << error;
    struct stat info {};
    ASSERT_EQ(::lstat(place.socket_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const ChannelExchange exchange = ExchangeChannelLine(place, "hello\n", 30s);
    EXPECT_EQ(exchange.outcome, ChannelExchange::Outcome::Answered);
    // Line ends are stripped on both legs: "hello\n" reaches the handler as "hello", and its "echo
    // hello\n" comes back as "echo hello".
    EXPECT_EQ(exchange.answer, "echo hello");
    EXPECT_TRUE(same_user);

    // A silent client does not hold up the stop.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, place.socket_path.c_str());
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // A stop that waited for the client's line would end only when it hangs up.
    testsupport::LateRescue rescue([silent] { ::shutdown(silent, SHUT_RDWR); });
    listener.Stop();
    EXPECT_TRUE(rescue.CallOff()) << "the stop waited for the silent client";
    ::close(silent);
    EXPECT_FALSE(std::filesystem::exists(place.socket_path));
}

TEST(SingleInstance, SomethingElseAtTheSocketPathIsNotRemoved) {
    RuntimeFixture fixture;
    const SingleInstancePlace place = fixture.Place();
    // Unlike the dead player's socket above, a plain file here makes Start fail and keeps its
    // content.
    testsupport::WriteWholeFile(place.socket_path, "keep");
    ChannelListener listener;
    std::string error;
    EXPECT_FALSE(listener.Start(
        place, 2000ms, [](const ChannelConnection&) {}, error));
    EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
    EXPECT_EQ(testsupport::ReadWholeFile(place.socket_path), "keep");
}

TEST(SingleInstance, RuntimeFolderOthersCouldEnterOrThatIsALinkIsRefused) {
    struct Case {
        const char* label;
        void (*prepare)(const std::filesystem::path& runtime);
    };
    const Case cases[] = {
        {"mode 0755",
         [](const std::filesystem::path& runtime) {
             // The mode is set by chmod afterwards, since the umask would narrow what
             // create_directory gives.
             std::filesystem::create_directory(runtime / "run");
             ::chmod((runtime / "run").c_str(), 0755);
         }},
        {"mode 0711",
         [](const std::filesystem::path& runtime) {
             // Mode 0711 hides the listing, yet others could still reach a file whose name they
             // know.
             std::filesystem::create_directory(runtime / "run");
             ::chmod((runtime / "run").c_str(), 0711);
         }},
        {"link to a private folder",
         [](const std::filesystem::path& runtime) {
             std::filesystem::create_directory(runtime / "elsewhere");
             ::chmod((runtime / "elsewhere").c_str(), 0700);
             // The target is itself a private 0700 folder, so the refusal has to come from looking
             // at the link and not through it.
             std::filesystem::create_directory_symlink(runtime / "elsewhere", runtime / "run");
         }},
    };
    for (const Case& c : cases) {
        testsupport::TempDir runtime;
        testsupport::ScopedEnv runtime_env("XDG_RUNTIME_DIR", (runtime / "run").string());
        c.prepare(runtime.Path());
        SingleInstancePlace place;
        std::string error;
        EXPECT_FALSE(FindSingleInstancePlace("DovraneReview-u0-0", place, error)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
    }
}

}  // namespace
