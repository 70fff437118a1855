// Versions lying on disk beside the shot on screen reach the version matrix
// (and so the version board and the Versions menu): only the same shot,
// department and file kind, each folder scanned once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/short_clip_fixture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::WaitFor;

// Starts the player on one version of a shot with sibling files already beside it, so that nothing
// but the player's own look at the folder can bring the others in.
class VersionDiscoveryEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("sq010_sh0100_comp_v003.mp4");
        // A fatal assertion or a skip inside SetUpWithClip only returns from that call, so both
        // are asked about here before its clip is used.
        if (HasFatalFailure() || IsSkipped()) return;
        // v001 and v004 belong to the clip's shot and kind; the third name differs by shot
        // (sh0200) and the fourth by extension (.mov), so neither may be filed.
        for (const char* name : {"sq010_sh0100_comp_v001.mp4", "sq010_sh0100_comp_v004.mp4",
                                 "sq010_sh0200_comp_v002.mp4", "sq010_sh0100_comp_v002.mov"})
            std::filesystem::copy_file(Media("sq010_sh0100_comp_v003.mp4"), Media(name));
        player_ = std::make_unique<testsupport::PlayerProcess>(
            dir_.Path(),
            std::vector<std::string>{Media("sq010_sh0100_comp_v003.mp4"), "--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }
    void TearDown() override {
        // SetUp may have returned before a player was made; then there is nothing to quit.
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(60s), std::optional<int>(0)) << player_->Log();
    }
    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(VersionDiscoveryEndToEnd, OtherVersionsOfTheShotOnScreenAreFiledAroundIt) {
    json versions;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::optional<json> matrix = player_->Ask({{"cmd", "get-matrix"}}, 20s);
            if (!matrix) return false;
            versions =
                matrix->value("/sequences/sq010/shots/sh0100/departments/comp/versions"_json_pointer, json::array());
            return versions.size() >= 3;
        },
        30s))
        << versions.dump() << player_->Log();
    // The wait ends at three or more, so the exact count is what catches the .mov being filed as a
    // fourth.
    ASSERT_EQ(versions.size(), 3u) << versions.dump();
    EXPECT_EQ(versions[0].value("name", ""), "v001");
    EXPECT_EQ(versions[0].value("path", ""), Media("sq010_sh0100_comp_v001.mp4"));
    EXPECT_EQ(versions[1].value("path", ""), Media("sq010_sh0100_comp_v003.mp4"));
    EXPECT_EQ(versions[2].value("name", ""), "v004");
    const std::optional<json> matrix = player_->Ask({{"cmd", "get-matrix"}}, 20s);
    ASSERT_TRUE(matrix);
    EXPECT_FALSE(matrix->contains("/sequences/sq010/shots/sh0200"_json_pointer)) << matrix->dump();
    // The count leaves out the clip on screen: v001 and v004 make 2.
    EXPECT_NE(player_->Log().find("[Versions] sh0100 comp: 2 other version(s) filed from the disk"), std::string::npos);
}

}  // namespace
