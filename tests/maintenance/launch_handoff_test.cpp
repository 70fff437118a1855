/*
 * Covers how a new launch hands its files and links to a player that is already running, from
 * tidying the paths, through the request and answer lines in JSON, to the queue of the running
 * server. The first tests call these steps one by one without a server. Those with ServerFixture
 * send real requests; the server answers, queues a batch and calls wake, and TakeReceived hands
 * the batches out until BeginClosing takes the rest. The last test stands apart and checks the
 * environment variable that turns the crash handler off.
 */
#include "maintenance/crash_reports.h"
#include "maintenance/launch_handoff.h"
#include "maintenance/single_instance_channel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Paths = std::vector<std::string>;
using SingleInstance::Status;

TEST(LaunchHandOff, LaunchPathsBecomeAbsoluteAndUniqueWithTheirLetterCase) {
    // Six arguments become four. "shots/../a.mov" resolves to /work/here/a.mov, so the later
    // absolute spelling of it is dropped, as is "/abs/./b.mov". The first appearance decides the
    // order, A.mov stays because case counts, and the link is not treated as a path.
    EXPECT_EQ(UniqueAbsoluteLaunchPaths({"shots/../a.mov", "/abs/b.mov", "/abs/./b.mov", "/work/here/a.mov", "A.mov",
                                         "dovranereview:kitsu/x"},
                                        "/work/here"),
              (Paths{"/work/here/a.mov", "/abs/b.mov", "/work/here/A.mov", "dovranereview:kitsu/x"}));
}

TEST(LaunchHandOff, NameSuffixMustBeShortAndPlain) {
    // Null means that the variable is absent, which differs from an empty value: that one is
    // given, but not valid.
    EXPECT_FALSE(ReadInstanceNameSuffix(nullptr).given);
    const std::pair<std::string, bool> cases[] = {
        {"", false},    {"ci_7-a", true}, {std::string(32, 'a'), true}, {std::string(33, 'a'), false}, {"a/b", false},
        {"a b", false}, {"é", false},
    };
    for (const auto& [value, valid] : cases) {
        const InstanceNameSuffix suffix = ReadInstanceNameSuffix(value.c_str());
        EXPECT_TRUE(suffix.given);
        EXPECT_EQ(suffix.valid, valid) << value;
        // An invalid value leaves the text empty, so the rejected characters cannot end up in a
        // name built from it.
        EXPECT_EQ(suffix.text, valid ? value : "") << value;
    }
}

TEST(LaunchHandOff, RequestsAreCheckedBeforeAnythingIsQueued) {
    testsupport::TempDir temp;
    testsupport::WriteWholeFile(temp / "a.mov", "x");
    ::mkfifo((temp / "fifo").c_str(), 0600);
    const std::string a = (temp / "a.mov").string();
    // Handle gets the path check as an argument; here it is the real one, which is why the files,
    // the folder and the pipe must exist on disk.
    const auto check = SingleInstance::IsOpenablePath;
    struct Case {
        std::string line;
        std::string answer;
        Paths files;
    };
    // In the mixed list the file and the folder are accepted, while the relative path, the missing
    // one, the pipe and the number 3 are ignored: 2 added, 4 ignored. A bad entry does not spoil
    // the rest, but 257 entries refuse the whole request, and no files are passed on. The scheme
    // of a link matches in any letter case, and the link keeps its spelling.
    const Case cases[] = {
        {"[1,2]", R"({"error":"not a JSON object","ok":false})", {}},
        {"{\"cmd\":\"open-files\",", R"({"error":"not a JSON object","ok":false})", {}},
        {R"({"files":[]})", R"({"error":"unknown cmd","ok":false})", {}},
        {R"({"cmd":"open-files"})", R"({"error":"no files array","ok":false})", {}},
        {R"({"cmd":"open-link"})", R"({"error":"no link","ok":false})", {}},
        {R"({"cmd":"open-link","link":"dovranereview"})", R"({"error":"not a link","ok":false})", {}},
        {R"({"cmd":"open-link","link":"DovraneReview:kitsu/p"})",
         R"({"added":1,"ignored":0,"ok":true})",
         {"DovraneReview:kitsu/p"}},
        {nlohmann::json{
             {"cmd", "open-files"},
             {"files", {a, "rel.mov", (temp / "none").string(), (temp / "fifo").string(), 3, temp.Path().string()}}}
             .dump(),
         R"({"added":2,"ignored":4,"ok":true})",
         {a, temp.Path().string()}},
        {nlohmann::json{{"cmd", "open-files"}, {"files", Paths(257, a)}}.dump(),
         R"({"error":"too many files","ok":false})",
         {}},
    };
    for (const Case& c : cases) {
        const SingleInstance::Verdict verdict = SingleInstance::Handle(c.line, check);
        EXPECT_EQ(SingleInstance::MakeAnswer(verdict), c.answer + "\n") << c.line.substr(0, 80);
        EXPECT_EQ(verdict.files, c.files) << c.line.substr(0, 80);
    }
    // Invalid UTF-8 in a path never breaks the answer or the request line.
    EXPECT_EQ(SingleInstance::MakeOpenFilesRequest({"/x/\xff.mov"}),
              "{\"cmd\":\"open-files\",\"files\":[\"/x/\xEF\xBF\xBD.mov\"]}\n");
}

TEST(LaunchHandOff, AnswersBecomeStatuses) {
    struct Case {
        std::string answer;
        Status status;
        int64_t added;
        std::string error;
    };
    // "closing" is an error text with a status of its own, since the sender then opens the files
    // itself. A refusal without a reason gets the text "refused", and a missing count reads as 0.
    // An ok that is not a boolean makes the answer unreadable, not a refusal.
    const Case cases[] = {
        {R"({"added":2,"ignored":1,"ok":true})", Status::Accepted, 2, ""},
        {R"({"ok":true})", Status::Accepted, 0, ""},
        {R"({"ok":false,"error":"closing"})", Status::Closing, 0, "closing"},
        {R"({"ok":false})", Status::Refused, 0, "refused"},
        {"ok", Status::NoAnswer, 0, "unreadable answer"},
        {R"({"ok":"yes"})", Status::NoAnswer, 0, "unreadable answer"},
    };
    for (const Case& c : cases) {
        const SingleInstance::Result result = SingleInstance::ParseAnswer(c.answer);
        EXPECT_EQ(result.status, c.status) << c.answer;
        EXPECT_EQ(result.added, c.added) << c.answer;
        EXPECT_EQ(result.error, c.error) << c.answer;
    }
}

struct ServerFixture {
    testsupport::TempDir temp;
    // Points the runtime folder into the temporary one before the place is looked up, so the
    // channel does not meet that of a player in real use. It has to come after temp, whose path it
    // needs.
    testsupport::ScopedEnv runtime{"XDG_RUNTIME_DIR", (temp / "run").string()};
    SingleInstancePlace place;
    std::vector<std::string> log;
    // Guards log, which the server's callback fills while the test's thread searches it.
    std::mutex log_mutex;
    std::atomic<int> wakes{0};
    SingleInstance::Server server;  // last: its thread uses the members above

    ServerFixture() {
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion returns from its function, which a
        // constructor does not permit.
        EXPECT_TRUE(FindSingleInstancePlace(SingleInstanceChannelName("server"), place, error)) << error;
        SingleInstance::Server::Config config;
        config.place = place;
        config.log = [this](const std::string& line) {
            std::lock_guard lock(log_mutex);
            log.push_back(line);
        };
        config.wake = [this] { ++wakes; };
        EXPECT_TRUE(server.Start(config));
    }
    std::string File(const std::string& name) {
        testsupport::WriteWholeFile(temp / name, "x");
        return (temp / name).string();
    }
    // The answer goes out before the batch is queued: wait for the wake.
    bool WaitForWakes(int count) {
        // The time limit turns a missing wake into a failed test instead of an endless wait.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (wakes.load() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
        // One wake too many, if seen by then, fails as well.
        return wakes.load() == count;
    }
    bool Logged(const std::string& line) {
        std::lock_guard lock(log_mutex);
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST(LaunchHandOff, ForwardedFilesAndLinksAreQueuedInOrder) {
    ServerFixture fixture;
    const std::string a = fixture.File("a.mov"), b = fixture.File("b.mov");
    const std::string link = "dovranereview:kitsu/playlist/1";
    // The files travel in one request and the link in another, hence two wakes below. The result
    // sums both: two files and one link added, the missing path ignored.
    const SingleInstance::Result result =
        SingleInstance::ForwardToRunningPlayer(fixture.place, {a, "/missing.mov", b}, {link}, 30s);
    EXPECT_EQ(result.status, Status::Accepted) << result.error;
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.ignored, 1);
    EXPECT_TRUE(fixture.WaitForWakes(2));
    EXPECT_TRUE(fixture.Logged("[Instance] received 2 file(s) (1 ignored)"));

    Paths batch;
    // One call takes one batch, in order of arrival, and false means that the queue is empty.
    ASSERT_TRUE(fixture.server.TakeReceived(batch));
    EXPECT_EQ(batch, (Paths{a, b}));
    ASSERT_TRUE(fixture.server.TakeReceived(batch));
    EXPECT_EQ(batch, Paths{link});
    EXPECT_FALSE(fixture.server.TakeReceived(batch));

    // Links only: no open-files request; a refused link stops the rest.
    const std::string too_long = "dovranereview:" + std::string(16384, 'x');
    // The first link has 16398 characters and is refused. The second was accepted earlier in this
    // test, so the empty queue afterwards shows that it was not sent.
    const SingleInstance::Result refused =
        SingleInstance::ForwardToRunningPlayer(fixture.place, {}, {too_long, link}, 30s);
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_EQ(refused.error, "not a link");
    EXPECT_FALSE(fixture.server.TakeReceived(batch));
}

TEST(LaunchHandOff, ClosingPlayerSendsLaunchesAwayAndKeepsWhatItHeld) {
    ServerFixture fixture;
    const std::string a = fixture.File("a.mov"), b = fixture.File("b.mov");
    ASSERT_EQ(SingleInstance::ForwardToRunningPlayer(fixture.place, {a}, {}, 30s).status, Status::Accepted);
    ASSERT_EQ(SingleInstance::ForwardToRunningPlayer(fixture.place, {b, a}, {}, 30s).status, Status::Accepted);
    // Without this wait, BeginClosing could run before the second batch is queued and return too
    // little.
    ASSERT_TRUE(fixture.WaitForWakes(2));

    const std::vector<Paths> held = fixture.server.BeginClosing();
    // Batches stay separate and may repeat a file. Flattening {a} and {b, a} keeps the first
    // appearance of each, which gives a, b.
    EXPECT_EQ(held, (std::vector<Paths>{{a}, {b, a}}));
    EXPECT_EQ(FlattenUniqueFiles(held), (Paths{a, b}));

    // A closing server still answers, so the sender learns at once that it must open the file
    // itself. The refused file is not queued.
    const SingleInstance::Result late = SingleInstance::ForwardToRunningPlayer(fixture.place, {b}, {}, 30s);
    EXPECT_EQ(late.status, Status::Closing);
    EXPECT_TRUE(fixture.Logged("[Instance] closing: 1 file(s) refused, the sender opens them itself"));
    Paths batch;
    EXPECT_FALSE(fixture.server.TakeReceived(batch));
    fixture.server.Stop();
    EXPECT_TRUE(fixture.server.TakePending().empty());
    // After Stop there is no longer anything to connect to, which is a different status from a
    // player that does not answer.
    EXPECT_EQ(SingleInstance::Send(fixture.place, "{}\n", 200ms).status, Status::NoChannel);
}

TEST(CrashReports, EnvironmentSwitch) {
    // The handler stays on when the variable is absent, empty or exactly "0". Any other value in
    // the table turns it off, even "false" and "00", because the text is not read as a number or a
    // truth value.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, true}, {"", true}, {"0", true}, {"1", false}, {"yes", false}, {"false", false}, {"00", false},
    };
    for (const auto& [value, wanted] : cases) {
        testsupport::ScopedEnv env("DOVRANEPLAYER_NO_CRASH_HANDLER", value);
        EXPECT_EQ(CrashHandlerWanted(), wanted) << value.value_or("(absent)");
    }
}

}  // namespace
