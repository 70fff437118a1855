// The Metadata tab of an EXR plate at 1280x720 and 1920x1080: keys cut to
// the key column never read alike ("screenW…" for two keys), and the value
// column's title names the plate by the names' rule, keeping its version.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"

namespace metadata_cuts_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

// A plate of one frame carrying the EXR header's standard keys and a DateTime.
fs::path WritePlate(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path bare = folder / "bare.exr", plate = folder / "sq010_sh010_plate_v001.exr";
    testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=320x180:d=1", "-frames:v",
                             "1", "-c:v", "exr", bare.string()});
    testsupport::RunProgram(
        {"oiiotool", bare.string(), "--attrib", "DateTime", "2026:12:31 22:18:56", "-o", plate.string()});
    return plate;
}

TEST(MetadataCutsEndToEnd, KeysCutToTheirColumnStayApartAndTheTitleKeepsTheVersion) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "metadata_cuts.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "oiiotool", "ffmpeg"},
        [](testsupport::ScreenSizeLook& look) {
            const fs::path plate = WritePlate(look.work / ("plate_" + look.size));
            ASSERT_TRUE(fs::exists(plate));
            testsupport::AskOk(look.player, {{"cmd", "playlist-clear"}});
            testsupport::AskOk(look.player, {{"cmd", "playlist-add"}, {"path", plate.string()}});
            testsupport::AskOk(look.player, {{"cmd", "playlist-play"}, {"index", 0}});
            testsupport::AskOk(look.player, {{"cmd", "pause"}});
            const auto inspector_shown = [&] {
                return testsupport::AskOk(look.player, {{"cmd", "status"}})
                    .value("/color_panel/inspector_shown"_json_pointer, false);
            };
            if (!inspector_shown()) {
                testsupport::PointerToInWindow(look.player, look.width / 2, look.height / 3);
                testsupport::RunProgram({"xdotool", "key", "F1"});
            }
            ASSERT_TRUE(testsupport::WaitFor(inspector_shown, 20s));
            json view;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    const json metadata =
                        testsupport::AskOk(look.player, {{"cmd", "status"}}).value("metadata", json::object());
                    if (metadata["views"].empty()) {
                        if (metadata["tab"].is_array()) testsupport::HoverAndClickCorners(look.player, metadata["tab"]);
                        return false;
                    }
                    view = metadata["views"][0];
                    for (const json& row : view["rows"])
                        if (row.value("key", "") == "screenWindowWidth" && row["key_shown"].is_string()) return true;
                    return false;
                },
                30s))
                << view.dump();
            testsupport::KeepScreenGrab(look.work, "metadata_cuts_" + look.size);
            std::map<std::string, std::string> key_by_shown;
            for (const json& row : view["rows"]) {
                if (!row["key_shown"].is_string()) continue;
                const std::string key = row.value("key", ""), shown = row.value("key_shown", "");
                EXPECT_TRUE(shown == key || shown.find("\xE2\x80\xA6") != std::string::npos) << key << ": " << shown;
                const auto [at, added] = key_by_shown.emplace(shown, key);
                EXPECT_TRUE(added) << key << " and " << at->second << " both read \"" << shown << "\"";
            }
            EXPECT_GE(key_by_shown.size(), 4u) << view["rows"].dump();
            const std::string title = view["titles_shown"].value("a", "");
            EXPECT_EQ(title.rfind("VALUE \xC2\xB7 ", 0), 0u) << title;
            EXPECT_EQ(title.substr(title.size() - 4), "v001") << title;
        });
}

}  // namespace metadata_cuts_end_to_end
