// Log reports to the support route: what goes in, how 20 MiB is kept, how
// the service's answers read, and the upload itself against a fake support
// service on loopback (cpp-httplib), multipart form and sign-in retry included.
#include "maintenance/send_log_sender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <mutex>
#include <thread>

#include "net/httplib_transport.h"
#include "tests/support/temp_dir.h"

namespace send_log_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Makes an upload for the budget test from a kind and a size only: the kind doubles as the file
// name and the path stays empty, since the budget is worked out without reading files. The amount
// to send starts at 0 and is filled in by FitLogReportBudget.
SendLogUpload Upload(const char* kind, uint64_t size) { return {{kind, kind, "", size}, size, 0, {}}; }

TEST(SendLogReport, OnlyTheLogsGiveWayAndTheCurrentLogKeepsItsNewestBytesFirst) {
    struct Case {
        uint64_t log, log1, crash;
        bool fits;
        uint64_t log_sent, log1_sent;
    };
    // In these cases the files share 20904184 bytes, what is left of 20 MiB after the room kept
    // for the rest of the form. In the second row the current log takes all of it and the previous
    // log gets 0. In the third the crash report takes 20000000 and leaves 904184 for the log. In
    // the fourth the crash report alone is 816 bytes too big, so nothing fits.
    const Case cases[] = {
        {1000, 2000, 3000, true, 1000, 2000},
        {31457280, 8388608, 0, true, 20904184, 0},
        {2000000, 0, 20000000, true, 904184, 0},
        {2000000, 0, 20905000, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<SendLogUpload> uploads{Upload("log", c.log)};
        // A size of 0 means the file is not part of the report at all, so the current log is
        // always first and the crash report, when there is one, last.
        if (c.log1 > 0) uploads.push_back(Upload("log1", c.log1));
        if (c.crash > 0) uploads.push_back(Upload("crash", c.crash));
        EXPECT_EQ(FitLogReportBudget(uploads, 200, 0), c.fits) << c.log;
        // When the report does not fit, only the returned false counts; the amounts in the uploads
        // are not looked at.
        if (!c.fits) continue;
        EXPECT_EQ(uploads[0].bytes_to_send, c.log_sent) << c.log;
        if (c.log1 > 0) {
            EXPECT_EQ(uploads[1].bytes_to_send, c.log1_sent) << c.log;
        }
        if (c.crash > 0) {
            EXPECT_EQ(uploads.back().bytes_to_send, c.crash) << "the crash report is never cut";
        }
    }
}

TEST(SendLogReport, FilesAreListedInOrderAndACutLogSaysWhatWasLeftOut) {
    testsupport::TempDir profile;
    // Two lines of nine bytes each, so that a cut to nine bytes further down falls exactly between
    // them.
    testsupport::WriteWholeFile(profile / "player_debug.log", "old line\nnew line\n");
    testsupport::WriteWholeFile(profile / "player_debug.log.1", "previous run\n");
    fs::create_directories(profile / "crashes");
    testsupport::WriteWholeFile(profile / "crashes" / "crash-20261201-101010-1.0.0630.dmp", "older");
    testsupport::WriteWholeFile(profile / "crashes" / "crash-20261217-090000-1.0.0630.dmp", "newest crash");
    testsupport::WriteWholeFile(profile / "crashes" / "send_log_offered.txt", "x");

    const std::vector<LogReportFile> files = CollectSendLogFiles(profile.Path().string());
    // Of the two crash dumps only the newest is taken, and the text file beside them is not taken
    // for a dump.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].kind, "log");
    EXPECT_EQ(files[0].size, 18u);
    EXPECT_EQ(files[1].kind, "log1");
    EXPECT_EQ(files[2].name, "crash-20261217-090000-1.0.0630.dmp");
    // Passing false leaves one of the three files out of the report.
    EXPECT_EQ(FilterSendLogFiles(files, false).size(), 2u);

    // A missing current log is still listed (empty); a missing previous one is not.
    testsupport::TempDir empty;
    const std::vector<LogReportFile> bare = CollectSendLogFiles(empty.Path().string());
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].size, 0u);

    // The first number is the file's size, the second how much of it to send. The log keeps its
    // last 9 of 18 bytes and the previous log none of its 13, so the call returns 9 + 13 = 22
    // bytes left out. The kept text begins with a line saying how much is missing.
    std::vector<SendLogUpload> uploads{{files[0], 18, 9, {}}, {files[1], 13, 0, {}}};
    EXPECT_EQ(ReadSendLogUploads(uploads), 22u);
    EXPECT_EQ(uploads[0].content, SendLogLeftOutLine(9) + "new line\n");
    // The three parts are the metadata, the log and the note, in that order. The note is one
    // character over its limit of 4000 and loses that one.
    const std::vector<HttpFormPart> parts = BuildLogReportParts(LogReportInfo{}, uploads, std::string(4001, 'n'));
    ASSERT_EQ(parts.size(), 3u) << "a previous log with no room is left out whole";
    EXPECT_EQ(parts[0].data, BuildLogReportMeta(LogReportInfo{}));
    EXPECT_EQ(parts[1].name, "log");
    EXPECT_EQ(parts[1].content_type, "text/plain");
    EXPECT_EQ(parts[2].name, "note");
    EXPECT_EQ(parts[2].data.size(), 4000u);
}

TEST(SendLogReport, AddressTokenLocaleAndNoteRules) {
    const std::string built_in = "https://relay.dovrane.review/api/v1/support/logs";
    EXPECT_EQ(SendLogUrl(nullptr), built_in);
    // An address from outside the program replaces the built-in one only when it is acceptable.
    // Plain HTTP is accepted for loopback, which the upload tests below depend on, but not for
    // another host, where the built-in address is used instead.
    EXPECT_EQ(SendLogUrl("http://evil.example/logs"), built_in);
    EXPECT_EQ(SendLogUrl("http://127.0.0.1:9000/logs"), "http://127.0.0.1:9000/logs");
    // The sign-in token goes along only when the target has the same origin as the server it
    // belongs to. Another scheme, another port or a user name in the address each yield an empty
    // token, and so does loopback.
    EXPECT_EQ(TokenForOrigin(built_in, "https://relay.dovrane.review", "t"), "t");
    EXPECT_EQ(TokenForOrigin("http://127.0.0.1:9000/logs", "https://relay.dovrane.review", "t"), "");
    for (const char* other :
         {"http://relay.dovrane.review/api/v1/support/logs", "https://relay.dovrane.review:8443/logs",
          "https://user@relay.dovrane.review/logs", "ftp://relay.dovrane.review/logs"})
        EXPECT_EQ(TokenForOrigin(other, "https://relay.dovrane.review", "t"), "") << other;
    // Scheme and host are compared without regard to case, so this is still the same origin.
    EXPECT_EQ(TokenForOrigin("HTTPS://Relay.Dovrane.Review/logs", "https://relay.dovrane.review", "t"), "t");

    // The encoding after "." and the modifier after "@" are cut off, "_" becomes "-", and a
    // separator left at the end is dropped. "C", "POSIX" and an empty name say nothing about a
    // language and become "und", the standard tag for undetermined. The tag is held to 35
    // characters.
    for (const auto& [name, tag] :
         std::vector<std::pair<std::string, std::string>>{{"en_US.UTF-8", "en-US"},
                                                          {"de_DE@euro", "de-DE"},
                                                          {"C", "und"},
                                                          {"POSIX", "und"},
                                                          {"", "und"},
                                                          {"sr_RS_", "sr-RS"},
                                                          {std::string(50, 'a'), std::string(35, 'a')}})
        EXPECT_EQ(LocaleLanguageTag(name), tag) << name;

    // The limit counts characters, not bytes: the three kept here take 1 + 2 + 3 = 6 bytes. A
    // limit in bytes could end in the middle of one.
    EXPECT_EQ(Utf8Prefix("aé€b", 3), "aé€");
    EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
    EXPECT_EQ(Utf8CharacterCount("aé€b"), 4u);

    // Compared as an exact string, so the order of the keys matters: nlohmann's default object
    // keeps them sorted by name. The empty locale is written as "und", while the other empty value
    // gets no key at all.
    LogReportInfo meta{"1.0.0630", "unknown", "linux", "Linux 6.1", "", "", SendLogReason::Crash};
    EXPECT_EQ(
        BuildLogReportMeta(meta),
        R"({"build":"unknown","locale":"und","os":"Linux 6.1","platform":"linux","reason":"crash","version":"1.0.0630"})");
}

TEST(SendLogReport, TheServicesAnswersBecomeStatesAndWords) {
    struct Case {
        int32_t status;
        std::string body;
        HttpHeaders headers;
        const char* state;
        const char* id;
        int64_t retry;
        const char* error;
    };
    // A report id is taken only from a 201, and only as "VK-" followed by a limited run of letters
    // and digits; a bad id is dropped but the report still counts as sent. A retry time must be a
    // short plain number: " 120 " gives 120, while a date or ten digits give -1. Header names
    // match in either case. For a 413 without a usable body, the state's own word stands in as the
    // error.
    const Case cases[] = {
        {201, R"({"id":"VK-A1b2"})", {}, "sent", "VK-A1b2", -1, ""},
        {200, R"({"id":"VK-A1b2"})", {}, "sent", "", -1, ""},
        {201, R"({"id":"XK-A1b2"})", {}, "sent", "", -1, ""},
        {201, R"({"id":"VK-A1-b2"})", {}, "sent", "", -1, ""},
        {201, R"({"id":"VK-)" + std::string(30, 'a') + R"("})", {}, "sent", "", -1, ""},
        {413, R"({"error":"files too big"})", {}, "too_large", "", -1, "files too big"},
        {413, "", {}, "too_large", "", -1, "too_large"},
        {429, "", {{"retry-after", " 120 "}}, "rate_limited", "", 120, ""},
        {429, "", {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}, "rate_limited", "", -1, ""},
        {429, "", {{"Retry-After", "1234567890"}}, "rate_limited", "", -1, ""},
        {204, "", {}, "refused", "", -1, ""},
        {302, "", {}, "refused", "", -1, ""},
        {401, "", {}, "unauthorized", "", -1, ""},
        {503, "not json", {}, "server_error", "", -1, ""},
        {507, "", {}, "storage_full", "", -1, ""},
    };
    for (const Case& c : cases) {
        HttpResponse response;
        response.status = c.status;
        response.body = c.body;
        response.headers = c.headers;
        const LogUploadResult result = LogUploadResultOf(response);
        EXPECT_EQ(SendLogStateWord(static_cast<int32_t>(result.state)), c.state) << c.status << c.body;
        EXPECT_EQ(result.report_id, c.id) << c.body;
        EXPECT_EQ(result.retry_after, c.retry) << c.status;
        EXPECT_EQ(result.error, c.error) << c.status;
    }
    // No status is set, as when no answer arrived: the transport's own word becomes the error and
    // the state reads as offline.
    HttpResponse none;
    none.error_kind = "timeout";
    EXPECT_EQ(LogUploadResultOf(none).error, "timeout");
    EXPECT_EQ(SendLogStateWord(static_cast<int32_t>(LogUploadResultOf(none).state)), "offline");

    // Waits are rounded up, so nobody is told to retry too early: 61 seconds are 2 minutes and
    // 3601 seconds are 2 hours. Zero still reads as one minute, hours start at 3600, and -1, the
    // value for no usable time, becomes "later".
    for (const auto& [seconds, words] : std::vector<std::pair<int64_t, std::string>>{{-1, "later"},
                                                                                     {0, "in 1 minute"},
                                                                                     {61, "in 2 minutes"},
                                                                                     {3599, "in 60 minutes"},
                                                                                     {3600, "in about 1 hour"},
                                                                                     {3601, "in about 2 hours"}})
        EXPECT_EQ(RetryDelayWords(seconds), words) << seconds;
}

// The support route on loopback: answers from a script and keeps each request.
class FakeSupportService {
public:
    struct Answer {
        int status;
        std::string body;
    };
    // One request as the handler saw it. Parts are looked up by name, so of two parts with the
    // same name only one would be kept.
    struct Seen {
        std::string authorization;
        std::map<std::string, httplib::MultipartFormData> parts;
    };

    // The port is bound before the thread starts, so Url() is valid as soon as the constructor
    // returns. A request that arrives before the accept loop runs waits in the socket's queue.
    explicit FakeSupportService(std::vector<Answer> answers) : answers_(std::move(answers)) {
        server_.Post("/api/v1/support/logs", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on the server's threads while the test reads through Requests() on
            // its own, so both take this lock.
            std::lock_guard lock(mutex_);
            Seen seen;
            seen.authorization = request.get_header_value("Authorization");
            for (const auto& [name, part] : request.files) seen.parts[name] = part;
            seen_.push_back(seen);
            // The request just stored picks its answer, and the last answer repeats. With two
            // answers, requests 1, 2 and 3 get the entries 0, 1 and 1. The script must hold at
            // least one answer, or the index would wrap below zero.
            const Answer& answer = answers_[std::min(seen_.size(), answers_.size()) - 1];
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FakeSupportService() {
        // Stopping makes listen_after_bind return, which lets the join finish. A thread destroyed
        // while still joinable would end the whole test program.
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/support/logs"; }
    // Returns a copy made under the lock, so a test can go through it while the server is still
    // running.
    std::vector<Seen> Requests() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    std::vector<Answer> answers_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    int port_ = 0;
    std::thread thread_;
};

// Lets the sender use the real HTTP client, so these tests cover the bytes on the wire. The last
// test passes a maker that throws in its place.
TransportMaker RealTransport() {
    return [](const HttpTransportConfig& config, std::string* error) { return MakeHttplibTransport(config, error); };
}

// Start returns while the upload is still running, so this polls for up to 1000 rounds of 10 ms,
// about ten seconds. Polling passes false, which must leave the finished mark in place for the one
// call with true at the end. It uses EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
LogUploadResult SendAndWait(SendLogSender& sender, const LogReport& request) {
    EXPECT_TRUE(sender.Start(request, RealTransport(), {}, {}));
    for (int i = 0; i < 1000 && sender.JobStatus(false).result.state == SendLogState::Sending; ++i)
        std::this_thread::sleep_for(10ms);
    const SendLogJobStatus job = sender.JobStatus(true);
    EXPECT_TRUE(job.just_finished);
    return job.result;
}

TEST(SendLogUpload, AReportReachesTheServiceAsOneMultipartForm) {
    testsupport::TempDir profile;
    testsupport::WriteWholeFile(profile / "player_debug.log", "[Startup] line\n");
    fs::create_directories(profile / "crashes");
    testsupport::WriteWholeFile(profile / "crashes" / "crash-20261217-090000-1.0.0630.dmp", "crash bytes");
    FakeSupportService service({{201, R"({"id":"VK-7Q2"})"}});
    LogReport request;
    request.address = service.Url();
    request.metadata = {"1.0.0630", "unknown", "linux", "Linux 6.1", "en-US", "", SendLogReason::Crash};
    request.files = CollectSendLogFiles(profile.Path().string());
    request.note = "it froze";

    SendLogSender sender;
    const LogUploadResult result = SendAndWait(sender, request);
    EXPECT_EQ(result.state, SendLogState::Sent);
    EXPECT_EQ(result.report_id, "VK-7Q2");
    EXPECT_EQ(result.attempts, 1);
    EXPECT_EQ(sender.Requests(), 1);
    // rfind from position 0 checks only how the line begins. The byte count that follows is
    // skipped over, and the next check picks up again at the number of requests.
    EXPECT_EQ(SendLogResultLine(result, SendLogReason::Crash).rfind("[SendLog] crash, 2 file(s), ", 0), 0u);
    EXPECT_NE(SendLogResultLine(result, SendLogReason::Crash).find("1 request(s): sent (HTTP 201) VK-7Q2"),
              std::string::npos);

    const auto seen = service.Requests();
    ASSERT_EQ(seen.size(), 1u);
    // httplib gives an empty string for a header that is not there, so this shows that a report
    // without a token carries no sign-in.
    EXPECT_EQ(seen[0].authorization, "");
    // Metadata, log, crash report and note. There is no previous log in the profile, so it gets no
    // part.
    ASSERT_EQ(seen[0].parts.size(), 4u);
    const auto meta = nlohmann::json::parse(seen[0].parts.at("meta").content);
    EXPECT_EQ(meta["platform"], "linux");
    EXPECT_EQ(meta["reason"], "crash");
    EXPECT_EQ(seen[0].parts.at("log").filename, "player_debug.log");
    EXPECT_EQ(seen[0].parts.at("log").content, "[Startup] line\n");
    EXPECT_EQ(seen[0].parts.at("crash").content, "crash bytes");
    EXPECT_EQ(seen[0].parts.at("crash").content_type, "application/octet-stream");
    EXPECT_EQ(seen[0].parts.at("note").content, "it froze");
}

TEST(SendLogUpload, ARefusedSignInIsSentOnceMoreWithoutItAndNothingGoesWhenTooLarge) {
    testsupport::TempDir profile;
    testsupport::WriteWholeFile(profile / "player_debug.log", "line\n");
    // The first answer refuses the sign-in, the second answers the repeat. A sender that gave up
    // after the 401 would end as unauthorized with one attempt, and one that kept the token would
    // show it in the second request.
    FakeSupportService service({{401, R"({"error":"expired"})"}, {429, ""}});
    LogReport request;
    request.address = service.Url();
    request.token = "relay-token";
    request.files = CollectSendLogFiles(profile.Path().string());

    SendLogSender sender;
    const LogUploadResult result = SendAndWait(sender, request);
    // The result is that of the last request, while the attempts count both.
    EXPECT_EQ(result.state, SendLogState::RateLimited);
    EXPECT_EQ(result.attempts, 2);
    EXPECT_EQ(sender.Requests(), 2);
    const auto seen = service.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].authorization, "Bearer relay-token");
    EXPECT_EQ(seen[1].authorization, "");

    // A crash report the budget cannot hold: too_large, and no request.
    testsupport::WriteWholeFile(profile / "big.dmp", std::string(kSendLogBudgetBytes, 'c'));
    // The crash report is as large as the whole budget, so once the rest of the form has its share
    // it cannot fit. The request is turned down before the network is used: the service still
    // counts two requests.
    request.files.push_back({"crash", "big.dmp", (profile / "big.dmp").string(), kSendLogBudgetBytes});
    const LogUploadResult too_large = SendAndWait(sender, request);
    EXPECT_EQ(too_large.state, SendLogState::TooLarge);
    EXPECT_EQ(too_large.attempts, 0);
    EXPECT_EQ(service.Requests().size(), 2u);

    // Nothing answers: offline with the transport's word.
    request.files.pop_back();
    // Normally nothing listens on this loopback port, so the connection fails at once and no fake
    // service is needed.
    request.address = "http://127.0.0.1:1/api/v1/support/logs";
    EXPECT_EQ(SendAndWait(sender, request).state, SendLogState::Offline);
    // The same request was accepted just before, so the refusal after this can only come from the
    // stop.
    sender.StopWithin(2000);
    EXPECT_FALSE(sender.Start(request, RealTransport(), {}, {})) << "a stopped sender starts nothing";
}

}  // namespace send_log_test

// RunUploadNoThrow is called directly here, without the sender. An exception that left the
// function of a std::thread would end the program, so each failure has to come back as a result.
TEST(SendLogUpload, AnUploadThatThrowsBecomesAnOfflineResultWithTheFileCount) {
    testsupport::TempDir dir;
    const std::string log = (dir.Path() / "dovrane.log").string();
    { std::ofstream(log) << "one line\n"; }
    LogReport request;
    request.address = "http://127.0.0.1:9/logs";
    // Both entries name the same file: the result's file count is the number of entries in the
    // report.
    request.files = {{"log", "dovrane.log", log, 9}, {"log1", "dovrane.log", log, 9}};
    const TransportMaker throwing = [](const HttpTransportConfig&, std::string*) -> std::unique_ptr<ITransport> {
        throw std::bad_alloc();
    };
    const LogUploadResult result = RunUploadNoThrow(request, throwing);
    // Apart from the state, the error word and the file count, the result holds only its empty
    // values. In particular -1 stands for no retry time, where 0 would read as a real one.
    EXPECT_EQ(result.state, SendLogState::Offline);
    EXPECT_EQ(result.error, "files");
    EXPECT_EQ(result.report_id, "");
    EXPECT_EQ(result.http_status, 0);
    EXPECT_EQ(result.retry_after, -1);
    EXPECT_EQ(result.attempts, 0);
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_EQ(result.omitted, 0u);
    EXPECT_EQ(result.files, 2u);
}
