// A host who chose "Transcode proxies for cloud upload" gets a proxy of each
// row's clip in the profile's private "proxies" folder while the session
// runs, rows added during the session included, and each proxy goes through
// the upload script (a stand-in) to a fake store on 127.0.0.1. Uses port
// 9000, in a network of the suite's own.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/environment_test_hooks.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;

bool MakeMovie(const std::filesystem::path& path) {
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "testsrc2=size=160x90:rate=24:duration=1", "-c:v", "mjpeg", path.string()}) == 0;
}

// The proxies folder under the player's home, empty when there is none yet.
std::filesystem::path ProxiesFolder(const std::filesystem::path& home) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(home, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory() && it->path().filename() == "proxies") return it->path();
    return {};
}

class SessionProxiesEndToEnd : public testsupport::SuitePlayerTest<SessionProxiesEndToEnd> {
protected:
    // The store runs before the player starts, which inherits where it is and
    // which upload script to run.
    static void SetUpTestSuite() {
        // Hosting listens on the fixed session port: in a network of the
        // suite's own, another run on the machine cannot hold it.
        network_refusal_ = testsupport::EnterPrivateNetwork();
        if (!network_refusal_.empty()) return;
        store_dir_ = new testsupport::TempDir();
        std::filesystem::create_directories(store_dir_->Path() / "kept");
        const std::filesystem::path fakes = std::filesystem::path(testsupport::kSourceDir) / "tests" / "fakes";
        store_ =
            testsupport::SpawnWith({"python3", (fakes / "fake_proxy_store.py").string(),
                                    (store_dir_->Path() / "kept").string(), (store_dir_->Path() / "port").string()},
                                   {}, (store_dir_->Path() / "store.log").string());
        const std::string port = testsupport::WaitForFile(store_dir_->Path() / "port");
        ::setenv("FAKE_PROXY_STORE_URL", ("http://127.0.0.1:" + port + "/proxies").c_str(), 1);
        ::setenv(testsupport::kProxyUploadScriptVariable, (fakes / "r2_upload.py").c_str(), 1);
        SuitePlayerTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        SuitePlayerTest::TearDownTestSuite();
        ::unsetenv(testsupport::kProxyUploadScriptVariable);
        if (store_ > 0) testsupport::EndGroup(store_);
        delete store_dir_;
        store_dir_ = nullptr;
    }
    void SetUp() override {
        if (!network_refusal_.empty())
            SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << network_refusal_;
        SuitePlayerTest::SetUp();
    }
    static std::filesystem::path Kept() { return store_dir_->Path() / "kept"; }

    inline static std::string network_refusal_;
    inline static testsupport::TempDir* store_dir_ = nullptr;
    inline static pid_t store_ = -1;
};

TEST_F(SessionProxiesEndToEnd, EveryRowOfAHostedSessionGetsItsProxy) {
    const std::filesystem::path first = Dir() / "media" / "shot 010.mov";
    const std::filesystem::path later = Dir() / "media" / "shot_020.mov";
    std::filesystem::create_directories(first.parent_path());
    ASSERT_TRUE(MakeMovie(first));
    ASSERT_TRUE(MakeMovie(later));
    AskOk(*player_, {{"cmd", "open"}, {"path", first.string()}});

    const json created = AskOk(
        *player_,
        {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Host"}, {"transcode_proxies", true}});
    const std::string session_id = created.value("session_id", "");
    ASSERT_FALSE(session_id.empty()) << created.dump();
    AskOk(*player_, {{"cmd", "playlist-add"}, {"path", later.string()}});

    json proxies;
    const auto made = [&](int count) {
        const std::optional<json> status = player_->Ask({{"cmd", "session-status"}}, 20s);
        if (status) proxies = (*status)["proxies"];
        return proxies.value("uploaded", 0) >= count && !proxies.value("running", true);
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return made(2); }, 40s)) << proxies.dump() << player_->Log();
    EXPECT_TRUE(proxies["transcode"].get<bool>());
    EXPECT_EQ(proxies["queued_this_session"], 2);
    EXPECT_EQ(proxies["failed"], 0) << proxies.dump();

    const std::filesystem::path folder = ProxiesFolder(Dir());
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(folder / (session_id + "_shot_010.mp4")));
    EXPECT_TRUE(std::filesystem::exists(folder / (session_id + "_shot_020.mp4")));
    EXPECT_NE(player_->Log().find("[TranscodeWorker] Making the proxy of " + later.string()), std::string::npos);

    // The store got each proxy whole; the log tells of the upload but keeps
    // the address, which grants access to the movie, out.
    for (const char* name : {"_shot_010.mp4", "_shot_020.mp4"}) {
        const std::filesystem::path kept = Kept() / (session_id + "-" + session_id + name);
        ASSERT_TRUE(std::filesystem::exists(kept)) << kept;
        EXPECT_EQ(std::filesystem::file_size(kept), std::filesystem::file_size(folder / (session_id + name)));
    }
    const std::string log = player_->Log();
    EXPECT_NE(log.find("[TranscodeWorker] R2 Upload Output:\nuploaded "), std::string::npos) << log;
    EXPECT_EQ(log.find("signature=fake"), std::string::npos);
    AskOk(*player_, {{"cmd", "session-leave"}});
}

}  // namespace
