/*
 * Downloads a small made-up model from a local HTTPS mirror and checks what is left on disk after
 * success, broken transfers, refusals and a cancel. The fixture serves random bytes, has the
 * process trust the mirror's certificate, and describes the model with the digest of those same
 * bytes. A test picks the mirror's behaviour with SetMode, may leave a part file behind, then
 * calls Download and compares the result and the folder. Redirect rules are tested separately,
 * without a server.
 */
#include "foundation/url_helpers.h"
#include "dictation/model_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

#include "dictation/engine_loading.h"
#include "tests/dictation/model_mirror.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using ModelDownload::ModelPlan;
using ModelDownload::ModelResult;

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
std::string RandomBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before the function returns.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ModelDownloadTest : public ::testing::Test {
protected:
    // 3,145,745 bytes: the odd 17 keep the size from being a multiple of a usual buffer size, so
    // the last piece is a short one.
    static constexpr size_t kSize = 3 * 1024 * 1024 + 17;

    // The order matters: the served file has to exist before its digest is taken, and the
    // certificate is made in the mirror's constructor, before its path is put in the environment.
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "served");
        bytes_ = RandomBytes(kSize);
        WriteFile(dir_ / "served" / "m.bin", bytes_);
        mirror_ = std::make_unique<testsupport::ModelMirror>(dir_ / "served" / "m.bin", dir_.Path());
        ASSERT_TRUE(mirror_->Ready());
        // The variable belongs to the whole process. The 1 overwrites the value of an earlier
        // test, whose mirror had a certificate of its own.
        setenv("SSL_CERT_FILE", mirror_->CaFile().c_str(), 1);
        const std::atomic<bool> never{false};
        model_ = {0,
                  "test model",
                  "m.bin",
                  "studio/models",
                  std::string(40, 'a'),
                  kSize,
                  Sha256OfFile((dir_ / "served" / "m.bin").string(), never)};
        // Only the path is set. The download has to create the folder itself, which lets a test
        // check the permissions it gets.
        folder_ = dir_ / "data" / "models";
    }

    // The default cancel flag is a temporary bound to a reference. It lives until the end of the
    // full expression with the call, so it is valid for the whole download.
    ModelResult Download(
        const std::atomic<bool>& cancel = std::atomic<bool>{false},
        const std::function<void(uint64_t)>& progress = [](uint64_t) {}) {
        const ModelPlan plan{&model_,
                             ModelFileUrl(model_.repository, model_.revision, model_.file_name, mirror_->Base()),
                             (folder_ / "m.bin").string()};
        // RunModelDownload receives its transfer as a function. This one makes real range requests
        // and adds the fixed client name that the downloader does not pass.
        const ModelDownload::RangeGet get = [](const std::string& url, uint64_t offset,
                                               const UpdateInstall::RangeSink& sink, const std::atomic<bool>& stop) {
            return ModelDownload::ModelRangeGet(url, offset, sink, "DovraneReview/test", stop);
        };
        return ModelDownload::RunModelDownload(plan, get, cancel, progress, 10);
    }

    std::filesystem::path Part() const { return folder_ / "m.bin.part"; }
    std::filesystem::path Final() const { return folder_ / "m.bin"; }
    // Leaves the true first bytes of the model as if an earlier download had stopped there. They
    // must be the real ones, or the digest of the resumed file would not match.
    void KeepPartOf(size_t bytes) {
        std::filesystem::create_directories(folder_);
        WriteFile(Part(), bytes_.substr(0, bytes));
    }

    testsupport::TempDir dir_;
    std::string bytes_;
    std::unique_ptr<testsupport::ModelMirror> mirror_;
    SpeechModel model_;
    std::filesystem::path folder_;
};

TEST_F(ModelDownloadTest, AWholeDownloadIsCheckedAndKeptPrivately) {
    const ModelResult result = Download();
    EXPECT_EQ(result.code, ModelDownload::kDownloaded) << result.detail;
    EXPECT_EQ(result.requests, 1);
    EXPECT_EQ(ReadFile(Final()), bytes_);
    EXPECT_FALSE(std::filesystem::exists(Part()));
    struct stat folder {
    }, file{};
    ASSERT_EQ(stat(folder_.c_str(), &folder), 0);
    ASSERT_EQ(stat(Final().c_str(), &file), 0);
    // The mask drops the file type bits, so only the permissions are compared: folder and file are
    // open to their owner alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_NE(mirror_->Requests().find("/studio/models/resolve/" + std::string(40, 'a') + "/m.bin"), std::string::npos);
}

TEST_F(ModelDownloadTest, ACutConnectionAndAnEarlierPartAreResumedByRange) {
    ASSERT_TRUE(mirror_->SetMode("cut:1000000"));
    ModelResult result = Download();
    EXPECT_EQ(result.code, ModelDownload::kDownloaded) << result.detail;
    EXPECT_EQ(result.requests, 2);
    EXPECT_EQ(ReadFile(Final()), bytes_);
    EXPECT_NE(mirror_->Requests().find(" bytes="), std::string::npos) << "the second request resumes";

    // Without this the finished model of the first half would still be there, and the second half
    // would not start from a part alone.
    std::filesystem::remove(Final());
    ASSERT_TRUE(mirror_->SetMode("ok"));
    KeepPartOf(1234567);
    result = Download();
    EXPECT_EQ(result.code, ModelDownload::kDownloaded);
    EXPECT_EQ(result.resumed_from, 1234567u);
    // Offsets count from zero, so after 1,234,567 kept bytes the first one missing has exactly
    // that number.
    EXPECT_NE(mirror_->Requests().find("bytes=1234567-"), std::string::npos) << mirror_->Requests();
    EXPECT_EQ(ReadFile(Final()), bytes_);
}

TEST_F(ModelDownloadTest, ServerFaultsEndAsTheirOwnResults) {
    struct Case {
        const char* mode;
        size_t part;
        int32_t code;
        int32_t restarts;
        bool discarded;
        bool kept_final;
    };
    // Two cases start from a part and still succeed, by different ways: an ignored range counts as
    // a restart, while a 416 answer discards the part and counts none. The refused cases must
    // leave no final file.
    const Case cases[] = {
        {"corrupt", 0, ModelDownload::kDigestRefused, 0, false, false},
        {"extra", 0, ModelDownload::kOverflow, 0, false, false},
        {"ignore_range", 500000, ModelDownload::kDownloaded, 1, false, true},
        {"416", 500000, ModelDownload::kDownloaded, 0, true, true},
        {"redirect", 0, ModelDownload::kDownloaded, 0, false, true},
        {"redirect_http", 0, ModelDownload::kRedirectRefused, 0, false, false},
        {"loop", 0, ModelDownload::kRedirectRefused, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case needs an empty folder, or the model or part of the case before would change
        // its outcome.
        std::filesystem::remove_all(folder_);
        if (c.part > 0) KeepPartOf(c.part);
        ASSERT_TRUE(mirror_->SetMode(c.mode));
        const ModelResult result = Download();
        EXPECT_EQ(result.code, c.code) << result.detail;
        EXPECT_EQ(result.restarts, c.restarts);
        EXPECT_EQ(result.discarded, c.discarded);
        EXPECT_EQ(std::filesystem::exists(Final()), c.kept_final);
        if (c.kept_final) EXPECT_EQ(ReadFile(Final()), bytes_);
        if (c.code == ModelDownload::kDigestRefused || c.code == ModelDownload::kOverflow)
            EXPECT_FALSE(std::filesystem::exists(Part())) << "nothing of a refused file is kept";
    }
    EXPECT_EQ(ModelDownload::ModelResultText(&model_, ModelDownload::kOverflow, ""),
              "The speech model test model was refused: the server sent more bytes than the model has. It was "
              "deleted; nothing was kept.");
}

// The server sends a little and then nothing: only the cancel can end this
// transfer, so a cancel that is not heard keeps the test from passing.
TEST_F(ModelDownloadTest, ACancelStopsAStalledTransferAndKeepsThePart) {
    ASSERT_TRUE(mirror_->SetMode("stall"));
    std::atomic<bool> cancel{false};
    // The callback sets the same flag the transfer is watching, but only once bytes have arrived.
    // That is why the part file must exist and the count lies above zero and below the full size.
    const ModelResult result = Download(cancel, [&](uint64_t bytes) { cancel = bytes > 0; });
    EXPECT_EQ(result.code, ModelDownload::kCancelled) << result.detail;
    EXPECT_TRUE(std::filesystem::exists(Part()));
    EXPECT_GT(result.bytes, 0u);
    EXPECT_LT(result.bytes, kSize);
}

TEST_F(ModelDownloadTest, TooLittleFreeSpaceIsRefusedWithTheSizesBeforeAnyRequest) {
    model_.size = uint64_t{1} << 50;  // a petabyte
    const ModelResult result = Download();
    EXPECT_EQ(result.code, ModelDownload::kLocalFailure);
    EXPECT_NE(result.detail.find("are free"), std::string::npos) << result.detail;
    // No request at all shows that the space is checked before the network is used.
    EXPECT_EQ(result.requests, 0);
}

// An empty next means the redirect is refused. A path starting with a slash keeps scheme, host and
// port, and another host is accepted over https. Falling back to http, leaving out the scheme,
// naming a user, a relative path and a space are all refused.
TEST(ModelRedirects, OnlySameOrSaferSchemesToPlainHostsAreFollowed) {
    struct Case {
        const char* location;
        const char* next;
    };
    const Case cases[] = {
        {"/b/c", "https://h:1/b/c"},  {"https://other/x", "https://other/x"},
        {"http://other/x", ""},       {"//other/x", ""},
        {"https://user@other/x", ""}, {"relative/x", ""},
        {"https://other/x y", ""},    {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelDownload::ResolveRedirectLocation("https://h:1/a", c.location), c.next) << c.location;
    // Moving up from http to https is allowed, unlike the opposite direction in the table.
    EXPECT_EQ(ModelDownload::ResolveRedirectLocation("http://h/a", "https://x/y"), "https://x/y");
}

}  // namespace
