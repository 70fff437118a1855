// The Third-Party Notices window's list of libraries at 1280x720 and
// 1920x1080, read from the screen: a library's name too long for the list is
// cut by the names' rule, so the numbers that tell one package from another
// ("bad1.0-0") stay whole where the list cut them ("…bad1.…").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/skip_kind.h"

namespace notices_list_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

json Notices(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}}).value("/windows/notices"_json_pointer, json());
}

TEST(NoticesListEndToEnd, ALibraryNameCutInTheListKeepsItsNumbersWhole) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "notices_list.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(look.player, {"Help", "Third-Party Notices"}));
            json notices;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    notices = Notices(look.player);
                    return notices.value("drawn", false) && notices["file_rows"].size() == notices["files"].size();
                },
                20s))
                << notices.dump();
            testsupport::PointerToInWindow(look.player, look.width - 2, look.height - 2);
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
            notices = Notices(look.player);
            testsupport::KeepScreenGrab(look.work, "notices_list_" + look.size);
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            const json& files = notices["files"];
            int read = 0;
            for (std::size_t i = 0; i < files.size(); ++i) {
                const std::string file = files[i].get<std::string>();
                // The packages whose names end in numbers after a long start.
                if (file.rfind("libgstreamer-plugins-", 0) != 0) continue;
                const json& row = notices["file_rows"][i];
                ASSERT_TRUE(row.is_array()) << notices["file_rows"].dump();
                const int x0 = static_cast<int>(row[0].get<double>()), y0 = static_cast<int>(row[1].get<double>());
                const std::string text = testsupport::ReadScreenText(
                    look.work,
                    testsupport::Box{window->x + x0, window->y + y0, static_cast<int>(row[2].get<double>()) - x0,
                                     static_cast<int>(row[3].get<double>()) - y0});
                const std::string name = file.substr(0, file.size() - 3);  // less ".md"
                const std::string numbered_end = name.substr(name.rfind('-', name.size() - 3) + 1);
                EXPECT_TRUE(testsupport::ReadsPart(text, numbered_end)) << name << " reads \"" << text << "\"";
                ++read;
            }
            EXPECT_EQ(read, 2) << files.dump();
        });
}

}  // namespace notices_list_end_to_end
