// The update check and download against a real local web server (lighttpd,
// with real Range answers) and a test signing key.
#include "maintenance/update_install.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/test_hooks.h"
#include "tests/support/local_web_site.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "update-waiter/archive_install.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The test's own signing key for the manifests of this machine while it
// lives; the hooks as they were afterwards.
class UpdateKeyHook {
public:
    // Members are initialised before the body runs, so before_ already holds the active hooks when
    // the copy is changed. Only update_key_file differs in the copy, and every other hook stays as
    // the surroundings set it.
    explicit UpdateKeyHook(const std::string& key_file) : before_(ActiveTestHooks()) {
        TestHooks hooks = before_;
        hooks.update_key_file = key_file;
        SetTestHooks(hooks);
    }
    // Puts back the whole saved set, not just the key. Hooks therefore have to end in the reverse
    // order of their making, or an inner one would bring back an outer key whose owner is gone.
    ~UpdateKeyHook() { SetTestHooks(before_); }
    // A copy would restore the same saved hooks a second time, at a moment nobody chose, so
    // copying is ruled out.
    UpdateKeyHook(const UpdateKeyHook&) = delete;
    UpdateKeyHook& operator=(const UpdateKeyHook&) = delete;

private:
    TestHooks before_;
};

// Gives each test its own folder, key pair, archive and running web server, since gtest builds a
// new fixture object for every test. A test usually calls Publish to put a manifest on the site,
// Check to read it back through the real update check, and then DownloadUpdate with the manifest
// found.
class UpdateRoad : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp_ / "site");
        // The mode that create_directories leaves depends on the umask, so the chmod that follows
        // sets it outright to owner-only.
        fs::create_directories(temp_ / "updates");
        ::chmod((temp_ / "updates").c_str(), 0700);
        // The private key signs the manifests, and the public half written next is the file that
        // key_hook_ already points at. A fatal failure in SetUp makes gtest skip the test body, so
        // no test runs with half a key pair.
        ASSERT_EQ(testsupport::RunProgram({"openssl", "genpkey", "-algorithm", "ed25519", "-out", Key()}), 0);
        ASSERT_EQ(testsupport::RunProgram({"openssl", "pkey", "-in", Key(), "-pubout", "-out", PublicKey()}), 0);
        std::string archive(300000, '\0');
        // The bytes repeat only every 251 positions: 0, 138, 25 and so on. The middle of the
        // archive, byte 150000, lies 153 into a period and has the value 30, so a resumed download
        // that started again from byte 0 would show up as different content.
        for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 7919 % 251);
        testsupport::WriteWholeFile(temp_ / "site" / "DovraneReview-2.0.0.tar.gz", archive);
        const int fd = ::open((temp_ / "site" / "DovraneReview-2.0.0.tar.gz").c_str(), O_RDONLY);
        // Fills size_ as well as returning the digest, so both figures that Publish announces come
        // from the file as it lies on the site.
        sha256_ = Sha256OfOpenFile(fd, size_);
        ::close(fd);
        site_ = std::make_unique<testsupport::LocalWebSite>(temp_ / "site", temp_.Path());
        ASSERT_TRUE(site_->Ready());
    }

    // The same file names are spelled out again where key_hook_ is initialised, so a rename has to
    // be made in both places.
    std::string Key() const { return (temp_ / "test-key.pem").string(); }
    std::string PublicKey() const { return (temp_ / "test-key.pub").string(); }

    // Writes latest.json, and its signature unless `signed_by_test_key` is false.
    void Publish(const std::string& version, bool signed_by_test_key = true, const std::string& sha256 = "") {
        // The block is named linux_sh because Check asks for that platform. A digest given by the
        // caller replaces the real one, while the announced size is the archive's own in either
        // case.
        const std::string body = "{\"linux_sh\":{\"version\":\"" + version + "\",\"url\":\"" +
                                 site_->Url("/DovraneReview-2.0.0.tar.gz") + "\",\"sha256\":\"" +
                                 (sha256.empty() ? sha256_ : sha256) + "\",\"size\":" + std::to_string(size_) + "}}";
        testsupport::WriteWholeFile(temp_ / "site" / "latest.json", body);
        // The signature of an earlier Publish would otherwise stay on the site, and an unsigned
        // manifest would be tested as one with a stale signature instead of one with none.
        fs::remove(temp_ / "site" / "latest.json.sig");
        if (signed_by_test_key) SignManifest();
    }

    // Signs latest.json as it is on disk at this moment, so it has to run again after any change
    // to the file. Ed25519 signs the message itself and not a digest made beforehand, which is why
    // openssl needs -rawin. The ASSERT leaves only this helper: the calling test records the
    // failure but goes on.
    void SignManifest() {
        ASSERT_EQ(testsupport::RunProgram({"openssl", "pkeyutl", "-sign", "-inkey", Key(), "-rawin", "-in",
                                           (temp_ / "site" / "latest.json").string(), "-out",
                                           (temp_ / "site" / "latest.json.sig").string()}),
                  0);
    }

    // Plays a build 1.0.0630 of the linux_sh kind, so a published 2.0.0 is newer and a published
    // 1.0.0630 is the same version.
    UpdateCheck::CheckSnapshot Check() { return CheckForUpdate(site_->Url("/latest.json"), "1.0.0630", "linux_sh"); }

    // Declared first, so it is destroyed last: the server object and the key hook are gone before
    // the folder they use is removed.
    testsupport::TempDir temp_;
    // Stores only the path. The file does not exist yet at this point, as SetUp writes it before
    // any test can run a check.
    UpdateKeyHook key_hook_{(temp_ / "test-key.pub").string()};
    std::unique_ptr<testsupport::LocalWebSite> site_;
    std::string sha256_;
    uint64_t size_ = 0;
};

// Starts from a manifest that is accepted and then spoils one thing at a time: the version, the
// signature's presence, the signed bytes and the key. Each step publishes anew, so no refusal is
// left over from the step before.
TEST_F(UpdateRoad, OnlyASignedManifestIsUsed) {
    Publish("2.0.0");
    const UpdateCheck::CheckSnapshot found = Check();
    ASSERT_EQ(found.state, UpdateCheckState::Available) << found.error;
    EXPECT_EQ(found.manifest.size, size_);
    EXPECT_EQ(found.latest, "2.0.0");
    EXPECT_EQ(found.manifest_url, site_->Url("/latest.json"));
    // Being up to date is an answer and not a failure, and the version read is still reported in
    // latest.
    Publish("1.0.0630");
    const UpdateCheck::CheckSnapshot same = Check();
    EXPECT_EQ(same.state, UpdateCheckState::UpToDate);
    EXPECT_EQ(same.latest, "1.0.0630");

    Publish("2.0.0", false);
    UpdateCheck::CheckSnapshot refused = Check();
    EXPECT_EQ(refused.state, UpdateCheckState::Failed);
    EXPECT_EQ(refused.error, "the manifest is not signed by the maker: it is not used");
    // A signature over other bytes: the manifest was changed after signing.
    Publish("2.0.0");
    // A space after the closing brace is still valid JSON with the same content, so the signature
    // is the only thing that can turn this manifest down.
    testsupport::WriteWholeFile(temp_ / "site" / "latest.json",
                                testsupport::ReadWholeFile(temp_ / "site" / "latest.json") + " ");
    EXPECT_EQ(Check().state, UpdateCheckState::Failed);
    // Without the test key only the shipped key counts.
    Publish("2.0.0");
    // The manifest is correctly signed by the test key here, so the refusal comes from the key
    // alone. This hook ends with the test body, before the fixture's key_hook_, so the two restore
    // in the right order.
    const UpdateKeyHook no_test_key("");
    EXPECT_EQ(Check().state, UpdateCheckState::Failed);
}

// A missing manifest says its status; one past 256 KiB is refused by its
// size alone, signed or not, while one of exactly 256 KiB is read.
TEST_F(UpdateRoad, AMissingOrOversizedManifestIsReportedAsSuch) {
    // Nothing has been published yet, so the server has no latest.json to give.
    const UpdateCheck::CheckSnapshot missing = Check();
    EXPECT_EQ(missing.state, UpdateCheckState::Failed);
    EXPECT_EQ(missing.error, "HTTP 404");

    Publish("2.0.0", false);
    const std::string manifest = testsupport::ReadWholeFile(temp_ / "site" / "latest.json");
    // Spaces after the JSON bring the file to exactly 262144 bytes without changing what it says.
    // The signature is made only afterwards, because it has to cover the padding too.
    testsupport::WriteWholeFile(temp_ / "site" / "latest.json", manifest + std::string(262144 - manifest.size(), ' '));
    SignManifest();
    const UpdateCheck::CheckSnapshot at_limit = Check();
    EXPECT_EQ(at_limit.state, UpdateCheckState::Available) << at_limit.error;

    // One byte more than the case before, and signed again, so that neither the content nor the
    // signature can be the cause of the refusal.
    testsupport::WriteWholeFile(temp_ / "site" / "latest.json", manifest + std::string(262145 - manifest.size(), ' '));
    SignManifest();
    const UpdateCheck::CheckSnapshot oversized = Check();
    EXPECT_EQ(oversized.state, UpdateCheckState::Failed);
    EXPECT_EQ(oversized.error, "the manifest is larger than 262144 bytes");
}

// Follows one archive through three runs in the same folder: a resumed one, a reused one and one
// whose bytes do not match. Each run relies on what the one before left on disk.
TEST_F(UpdateRoad, DownloadResumesAndIsVerifiedBeforeItIsNamed) {
    Publish("2.0.0");
    const UpdateCheck::CheckSnapshot found = Check();
    ASSERT_EQ(found.state, UpdateCheckState::Available) << found.error;
    const std::string waiter = (temp_ / "waiter-source").string();
    testsupport::WriteWholeFile(waiter, "#!/bin/sh\n");
    const std::string folder = (temp_ / "updates").string();
    // Half of the archive is already there from an interrupted run.
    const std::string whole = testsupport::ReadWholeFile(temp_ / "site" / "DovraneReview-2.0.0.tar.gz");
    // The partial file has the archive's own name plus .part and holds the first 150000 of the
    // 300000 bytes.
    testsupport::WriteWholeFile(temp_ / "updates" / "DovraneReview-2.0.0.tar.gz.part",
                                whole.substr(0, whole.size() / 2));

    const std::atomic<bool> cancel{false};
    const DownloadOutcome done = DownloadUpdate(found.manifest, folder, waiter, cancel);
    ASSERT_TRUE(done.ready) << done.error;
    // One request is enough for the missing half. The comparison with the whole archive then shows
    // that it was joined on at the right offset.
    EXPECT_EQ(done.requests, 1);
    EXPECT_EQ(testsupport::ReadWholeFile(done.archive_path), whole);
    // The partial name has to be gone once the archive has its final name, or a later run could
    // take it for an interrupted download.
    EXPECT_FALSE(fs::exists(done.archive_path + ".part"));
    EXPECT_EQ(testsupport::ReadWholeFile(done.waiter_copy), "#!/bin/sh\n");

    // A second run finds the verified archive and fetches nothing.
    const DownloadOutcome again = DownloadUpdate(found.manifest, folder, waiter, cancel);
    EXPECT_TRUE(again.ready && again.reused) << again.error;

    // An archive that is not the announced one is never named.
    fs::remove(done.archive_path);
    ManifestInfo wrong = found.manifest;
    // Changes one hex digit and keeps the length, so the digest is still well formed and the size
    // still matches: one starting with 3f becomes af, and one starting with a becomes b. The
    // verdict must then be HashMismatch and not SizeMismatch.
    wrong.sha256[0] = wrong.sha256[0] == 'a' ? 'b' : 'a';
    const DownloadOutcome refused = DownloadUpdate(wrong, folder, waiter, cancel);
    EXPECT_FALSE(refused.ready);
    EXPECT_EQ(refused.error, "the download is not the update the manifest announced (size or SHA-256)");
    EXPECT_EQ(refused.verdict, DownloadVerdict::HashMismatch);
    EXPECT_FALSE(fs::exists(done.archive_path));
    // A complete but wrong .part left behind would be picked up by the next run as its starting
    // point.
    EXPECT_FALSE(fs::exists(done.archive_path + ".part"));
}

TEST_F(UpdateRoad, ABusyPlayerPausesTheDownloadWhichResumesWhereItStopped) {
    Publish("2.0.0");
    const UpdateCheck::CheckSnapshot found = Check();
    ASSERT_EQ(found.state, UpdateCheckState::Available) << found.error;
    const std::string waiter = (temp_ / "waiter-source").string();
    testsupport::WriteWholeFile(waiter, "#!/bin/sh\n");
    // Free before the first request, busy at its first block and still at the
    // next look, free again after one wait.
    int asked = 0, waits = 0;
    std::vector<DownloadOutcome> reports;
    DownloadHooks hooks;
    hooks.may_run = [&] {
        // Call 1 is free and lets the first request begin. Calls 2 and 3 are busy, which stops
        // that request and leads to the one wait. From call 4 on it is free again, so a second
        // request fetches the rest.
        const int n = ++asked;
        return n < 2 || n > 3;
    };
    // Only counts, so the pause costs the test no real time.
    hooks.wait = [&] { ++waits; };
    // Stores a copy of every report, because the checks below compare them after the download has
    // ended.
    hooks.on_progress = [&](const DownloadOutcome& progress) { reports.push_back(progress); };
    const std::atomic<bool> cancel{false};
    const DownloadOutcome done = DownloadUpdate(found.manifest, (temp_ / "updates").string(), waiter, cancel, hooks);

    ASSERT_TRUE(done.ready) << done.error;
    EXPECT_EQ(done.pauses, 1);
    // The pause gives up the connection, so carrying on takes a second request, while the two busy
    // answers in a row still count as one pause.
    EXPECT_EQ(done.requests, 2);
    EXPECT_EQ(waits, 1);
    // Counts the whole archive over both requests, not only what the second one brought.
    EXPECT_EQ(done.received, size_);
    EXPECT_EQ(done.verdict, DownloadVerdict::Ok);
    EXPECT_EQ(testsupport::ReadWholeFile(done.archive_path),
              testsupport::ReadWholeFile(temp_ / "site" / "DovraneReview-2.0.0.tar.gz"));
    // Also guards the back() calls below, which need at least one report.
    ASSERT_GE(reports.size(), 3u);
    const auto paused = std::find_if(reports.begin(), reports.end(), [](const DownloadOutcome& r) { return r.paused; });
    ASSERT_NE(paused, reports.end());
    EXPECT_FALSE(reports.back().paused);
    EXPECT_EQ(DownloadPercent(reports.back().received, reports.back().total), 100);
    // Progress must not fall back when the second request begins: a count restarted from zero
    // would make a report smaller than the one before it.
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].received, reports[i - 1].received);
}

// The player never becomes free here, so the cancel flag is the only way out of the pause.
TEST_F(UpdateRoad, APausedDownloadEndsWhenItIsCancelled) {
    Publish("2.0.0");
    const UpdateCheck::CheckSnapshot found = Check();
    ASSERT_EQ(found.state, UpdateCheckState::Available) << found.error;
    std::atomic<bool> cancel{false};
    DownloadHooks hooks;
    hooks.may_run = [] { return false; };
    // Sets the flag from inside the wait, so the download has to look at it again after each wait
    // and not only before the first one.
    hooks.wait = [&] { cancel = true; };
    const DownloadOutcome stopped = DownloadUpdate(found.manifest, (temp_ / "updates").string(), "", cancel, hooks);
    EXPECT_FALSE(stopped.ready);
    EXPECT_EQ(stopped.error, "cancelled");
    // may_run is asked before the first connection, so a player that is busy from the start causes
    // no traffic at all.
    EXPECT_EQ(stopped.requests, 0);
}

TEST(DownloadFigures, PercentAndVerdictWords) {
    // A total of 0 gives 0 instead of a division by zero. Fractions are cut off, so 299 of 300 is
    // 99 and 100 appears only when everything is there. More than the total, 400 of 300, stays at
    // 100.
    const struct {
        uint64_t received, total;
        int32_t percent;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {299, 300, 99}, {300, 300, 100}, {400, 300, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(DownloadPercent(c.received, c.total), c.percent) << c.received << "/" << c.total;
    EXPECT_STREQ(DownloadVerdictName(DownloadVerdict::Ok), "ok");
    EXPECT_STREQ(DownloadVerdictName(DownloadVerdict::SizeMismatch), "size_mismatch");
    EXPECT_STREQ(DownloadVerdictName(DownloadVerdict::HashMismatch), "hash_mismatch");
    EXPECT_STREQ(DownloadVerdictName(DownloadVerdict::None), "none");
    // A mismatch verdict has its own wording and hides the error text passed with it. Only the
    // verdict None lets that text through.
    EXPECT_EQ(DownloadFailureReason(DownloadVerdict::SizeMismatch, "x"), "its size is not the one announced");
    EXPECT_EQ(DownloadFailureReason(DownloadVerdict::HashMismatch, "x"), "its SHA-256 is not the one announced");
    EXPECT_EQ(DownloadFailureReason(DownloadVerdict::None, "HTTP 404"), "HTTP 404");
    EXPECT_EQ(DownloadFailureReason(DownloadVerdict::None, ""), "no answer from the server");
}

// A download is the announced installer only when both its size and its
// digest are the announced ones; an announcement without a size or with a
// digest that is not one never lets a file through.
TEST(DownloadFigures, AnInstallerPassesOnlyWithItsAnnouncedSizeAndDigest) {
    // A SHA-256 digest written in hex has 64 digits. The upper-case form stands for the same value
    // and has to match as well.
    const std::string digest(64, 'a'), upper(64, 'A'), other(64, 'b');
    // Verdict 1 passes, 2 blames the size and 3 the digest, with the size judged first. Equal
    // figures are not enough: an announced size of 0 gives 2 even for an empty file, and two
    // identical texts of 64 letters g give 3, because g is not a hex digit.
    const struct {
        uint64_t size;
        std::string sha;
        uint64_t expected_size;
        std::string expected_sha;
        int32_t verdict;
    } cases[] = {{10, digest, 10, digest, 1},
                 {10, digest, 10, upper, 1},
                 {10, digest, 0, digest, 2},
                 {0, "", 0, "", 2},
                 {11, digest, 10, digest, 2},
                 {10, digest, 10, other, 3},
                 {10, digest, 10, digest.substr(1), 3},
                 {10, std::string(64, 'g'), 10, std::string(64, 'g'), 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckDownloadedInstaller(c.size, c.sha, c.expected_size, c.expected_sha), c.verdict)
            << c.size << " " << c.sha << " / " << c.expected_size << " " << c.expected_sha;
}

// The main loop's look at the shared check: it copies only what changed, and
// only a finished check counts as a result to log.
TEST_F(UpdateRoad, TheCheckThreadPublishesOneResultAndKeepsTheLaunchPolicy) {
    // Sends the check to the local site. It is declared first so that it stays in force until the
    // test body ends.
    testsupport::ScopedEnv manifest("DOVRANE_UPDATE_MANIFEST_URL", site_->Url("/latest.json"));
    uint64_t seen = 0;
    UpdateCheck::CheckSnapshot copy;
    // The check is shared by the whole process and may already have moved, so this first take
    // brings seen up to date before anything is compared.
    TakeUpdateCheckChange(seen, copy);
    const uint64_t before = seen;
    EXPECT_FALSE(TakeUpdateCheckChange(seen, copy));
    EXPECT_EQ(seen, before) << "nothing moved, nothing copied";
    // The copy is refreshed although the call returns false: false means that no finished check
    // arrived, not that nothing changed.
    SetUpdateCheckLaunch("on", true);
    EXPECT_FALSE(TakeUpdateCheckChange(seen, copy)) << "a launch is not a result";
    EXPECT_EQ(copy.policy, "on");

    // The second round sets aside the very version that is published.
    for (const std::string ignored : {"", "2.0.0"}) {
        Publish("2.0.0");
        StartUpdateCheckThread("1.0.0630", ignored);
        bool result = false;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // The check runs on its own thread, so the result is polled for up to 20 seconds. Changes
        // on the way, such as the start of the check, may refresh copy but do not end the loop.
        while (!(result = TakeUpdateCheckChange(seen, copy)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(result) << ignored;
        EXPECT_FALSE(TakeUpdateCheckChange(seen, copy)) << "the result is taken once";
        EXPECT_EQ(copy.state, UpdateCheckState::Available) << copy.error;
        EXPECT_EQ(copy.latest, "2.0.0");
        EXPECT_EQ(copy.manifest_url, site_->Url("/latest.json"));
        EXPECT_EQ(copy.policy, "on");
        EXPECT_TRUE(copy.test_manifest);
        // A version set aside is still found, but its notes are not fetched.
        EXPECT_EQ(copy.notes.state, ignored.empty() ? 2 : 0) << ignored;
    }
}

TEST(UpdateCheckResult, TheLogLineTellsEachOutcomeApart) {
    UpdateCheck::CheckSnapshot check;
    check.manifest_url = "https://u.test/latest.json";
    check.latest = "2.0.0";
    // The policy is handed over as its own argument, and it decides before the state does.
    const struct {
        UpdateCheckState state;
        std::string policy, line;
    } cases[] = {
        {UpdateCheckState::Available, "on",
         "[Update] https://u.test/latest.json: 2.0.0 is available (this build 1.0.0630)"},
        {UpdateCheckState::UpToDate, "on",
         "[Update] https://u.test/latest.json: 2.0.0, this build 1.0.0630 is up to date"},
        {UpdateCheckState::Failed, "on", "[Update] https://u.test/latest.json: no answer used (HTTP 500)"},
        {UpdateCheckState::Running, "on", "[Update] https://u.test/latest.json: running"},
        // A policy that kept the check off wins over whatever the snapshot holds.
        {UpdateCheckState::Available, "off_user", "[Update] no check: off_user"},
        {UpdateCheckState::Off, "off_scripted", "[Update] no check: off_scripted"},
    };
    // Set for every row, so the other lines also show that a leftover error text does not leak
    // into them.
    check.error = "HTTP 500";
    for (const auto& c : cases) {
        check.state = c.state;
        EXPECT_EQ(UpdateCheckResultLine(check, c.policy, "1.0.0630"), c.line);
    }
}

TEST(UpdateCheckResult, StateWordsFollowTheirNumbers) {
    // Ties each word to its number, so reordering the enum breaks this test. The value 6 lies past
    // the last state and reads as idle, like 0.
    const char* words[] = {"idle", "off", "running", "up_to_date", "available", "failed", "idle"};
    for (int32_t state = 0; state < 7; ++state)
        EXPECT_STREQ(UpdateCheck::StateName(static_cast<UpdateCheckState>(state)), words[state]) << state;
}

TEST_F(UpdateRoad, OneClickNeedsAnHttpsUpdateAPrimaryPlayerAndTheWaiter) {
    Publish("2.0.0");
    const UpdateCheck::CheckSnapshot found = Check();
    const fs::path program = temp_ / "Apps" / "DovraneReview";
    fs::create_directories(program);
    // The waiter has to lie in the program folder itself. The chmod after this makes it executable
    // whatever mode the helper gave it.
    testsupport::WriteWholeFile(program / "DovraneUpdateWaiter", "#!/bin/sh\n");
    ::chmod((program / "DovraneUpdateWaiter").c_str(), 0755);
    EXPECT_TRUE(EvaluateOneClick(found, program.string(), true).offered)
        << EvaluateOneClick(found, program.string(), true).reason;
    // Asked while the waiter is still in place, so the other player is the only thing in the way.
    // The waiter is removed only after this.
    EXPECT_EQ(EvaluateOneClick(found, program.string(), false).reason, "another player of this user runs");
    fs::remove(program / "DovraneUpdateWaiter");
    EXPECT_EQ(EvaluateOneClick(found, program.string(), true).reason,
              "the update waiter is missing from the program folder");
    UpdateCheck::CheckSnapshot remote_http = found;
    remote_http.manifest.url = "http://updates.example.com/a.tar.gz";
    EXPECT_FALSE(EvaluateOneClick(remote_http, program.string(), true).offered);
}

}  // namespace
