// The Metadata tab of an EXR plate at 1280x720 and 1920x1080: keys cut to
// the key column never read alike ("screenW…" for two keys), and the value
// column's title names the plate by the names' rule, keeping its shot, its
// department and its version.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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

// The Metadata tab's first view; null, with a click on the tab, while it shows none.
json MetadataView(testsupport::PlayerProcess& player) {
    const json metadata = testsupport::AskOk(player, {{"cmd", "status"}}).value("metadata", json::object());
    if (metadata["views"].empty()) {
        if (metadata["tab"].is_array()) testsupport::HoverAndClickCorners(player, metadata["tab"]);
        return json();
    }
    return metadata["views"][0];
}

// Waits until the Metadata tab shows a view for which `ready` holds (`ready`
// may click to bring that about); false when it never did. `view` is the last
// one read.
bool AwaitMetadataView(testsupport::PlayerProcess& player, json& view, const std::function<bool(const json&)>& ready) {
    return testsupport::WaitFor(
        [&] {
            view = MetadataView(player);
            return view.is_object() && ready(view);
        },
        30s);
}

// The playlist of the one `plate`, paused on it.
void PauseOnThePlate(testsupport::ScreenSizeLook& look, const fs::path& plate) {
    testsupport::AskOk(look.player, {{"cmd", "playlist-clear"}});
    testsupport::AskOk(look.player, {{"cmd", "playlist-add"}, {"path", plate.string()}});
    testsupport::AskOk(look.player, {{"cmd", "playlist-play"}, {"index", 0}});
    testsupport::AskOk(look.player, {{"cmd", "pause"}});
}

// The inspector shown, opened with its key when it is not.
void ShowTheInspector(testsupport::ScreenSizeLook& look) {
    const auto inspector_shown = [&] {
        return testsupport::AskOk(look.player, {{"cmd", "status"}})
            .value("/color_panel/inspector_shown"_json_pointer, false);
    };
    if (!inspector_shown()) {
        testsupport::PointerToInWindow(look.player, look.width / 2, look.height / 3);
        testsupport::RunProgram({"xdotool", "key", "F1"});
    }
    ASSERT_TRUE(testsupport::WaitFor(inspector_shown, 20s));
}

TEST(MetadataCutsEndToEnd, KeysCutToTheirColumnStayApartAndTheTitleKeepsTheVersion) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "metadata_cuts.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "oiiotool", "ffmpeg"},
        [](testsupport::ScreenSizeLook& look) {
            const fs::path plate = WritePlate(look.work / ("plate_" + look.size));
            ASSERT_TRUE(fs::exists(plate));
            PauseOnThePlate(look, plate);
            ASSERT_NO_FATAL_FAILURE(ShowTheInspector(look));
            json view;
            ASSERT_TRUE(AwaitMetadataView(look.player, view, [](const json& shown) {
                for (const json& row : shown["rows"])
                    if (row.value("key", "") == "screenWindowWidth" && row["key_shown"].is_string()) return true;
                return false;
            })) << view.dump();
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
            // The sequence goes before the department ("…sh010…v001" named no
            // plate), and "VALUE" before the shot ("VALUE · …v001").
            const std::string title = view["titles_shown"].value("a", "");
            EXPECT_EQ(title.substr(title.size() - 4), "v001") << title;
            EXPECT_NE(title.find("sh010"), std::string::npos) << title;
            EXPECT_NE(title.find("pl"), std::string::npos) << title;
        });
}

// Two plates side by side in A|B: each column's head, "A · …" and "B · …",
// reads on the panel at the theme's text contrast in every theme, where
// they were drawn in greys barely apart from it.
TEST(MetadataCutsEndToEnd, TheTwoColumnHeadsReadAtTheTextContrastInEveryTheme) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize("metadata_cuts.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "oiiotool", "ffmpeg"},
                                  [](testsupport::ScreenSizeLook& look) {
                                      const fs::path a = WritePlate(look.work / ("a_" + look.size));
                                      const fs::path b = look.work / ("a_" + look.size) / "sq010_sh010_plate_v002.exr";
                                      fs::copy_file(a, b, fs::copy_options::overwrite_existing);
                                      PauseOnThePlate(look, a);
                                      testsupport::AskOk(look.player, {{"cmd", "set-track-b"}, {"path", b.string()}});
                                      testsupport::AskOk(look.player, {{"cmd", "set-ab-mode"}, {"value", true}});
                                      ASSERT_NO_FATAL_FAILURE(ShowTheInspector(look));
                                      json view;
                                      ASSERT_TRUE(AwaitMetadataView(look.player, view, [&](const json& shown) {
                                          if (shown.value("columns", 0) == 2) return true;
                                          if (shown["segments"].size() == 3)
                                              testsupport::HoverAndClickCorners(look.player, shown["segments"][2]);
                                          return false;
                                      })) << view.dump();
                                      const std::optional<testsupport::Box> window = testsupport::WindowBox();
                                      ASSERT_TRUE(window.has_value());
                                      testsupport::PointerToInWindow(look.player, look.width / 2, look.height / 3);
                                      for (const char* theme : {"dark", "light", "neon"}) {
                                          SCOPED_TRACE(theme);
                                          testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                                          ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
                                          view = MetadataView(look.player);
                                          testsupport::Rgb8Picture screen;
                                          ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                                          testsupport::KeepScreenGrab(look.work,
                                                                      "metadata_heads_" + look.size + "_" + theme);
                                          for (const char* head : {"head_a", "head_b"}) {
                                              const json& rect = view["rects"][head];
                                              ASSERT_TRUE(rect.is_array()) << view["rects"].dump();
                                              const int x0 = static_cast<int>(rect[0].get<double>()),
                                                        y0 = static_cast<int>(rect[1].get<double>());
                                              const testsupport::Box box{window->x + x0, window->y + y0,
                                                                         static_cast<int>(rect[2].get<double>()) - x0,
                                                                         static_cast<int>(rect[3].get<double>()) - y0};
                                              EXPECT_GE(testsupport::WordsContrast(screen, box), 4.5)
                                                  << head << " " << view["titles_shown"].dump();
                                          }
                                      }
                                  });
}

}  // namespace metadata_cuts_end_to_end
