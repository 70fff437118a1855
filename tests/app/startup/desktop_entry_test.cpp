// The desktop entry and the window it starts must agree: a launcher groups
// the window under the entry by its X11 class. The entry offers the player
// for the media it plays, beside its playlists and links.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/startup/window_start_up.h"
#include "tests/support/build_paths.h"

namespace {

std::map<std::string, std::string> DesktopEntryKeys() {
    std::ifstream file(testsupport::kDesktopEntryPath);
    std::map<std::string, std::string> keys;
    for (std::string line; std::getline(file, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(DesktopEntry, NamesTheWindowsClassAndTheMediaTypes) {
    const std::map<std::string, std::string> keys = DesktopEntryKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.at("StartupWMClass"), kMainWindowClass);
    EXPECT_EQ(keys.at("Icon").find(' '), std::string::npos);
    for (const char* type : {"video/quicktime", "video/mp4", "image/x-exr", "image/dpx"})
        EXPECT_NE(keys.at("MimeType").find(std::string(type) + ";"), std::string::npos) << type;
}

}  // namespace
