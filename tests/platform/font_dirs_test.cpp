/*
 * Checks the ordered list of font folders that FontDirs builds, with a reader over a made-up map
 * in place of the process environment.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/font_dirs.h"

namespace {

EnvironmentReader FontReaderOf(std::map<std::string, std::string> values) {
    // The closure owns the map, so a pointer it returns lasts only as long as the reader that gave
    // it.
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

}  // namespace

TEST(FontDirs, UserFoldersThenDataFoldersThenTheSystemFolder) {
    // Of the four XDG_DATA_DIRS entries two remain: "relative" is dropped, "/usr/share/" loses its
    // slash and the second /opt/share is a duplicate.
    EXPECT_EQ(FontDirs(FontReaderOf({{"HOME", "/home/ann"},
                                 {"XDG_DATA_HOME", "/data/ann/"},
                                 {"XDG_DATA_DIRS", "/opt/share:relative:/usr/share/:/opt/share"}})),
              (std::vector<std::string>{"/data/ann/fonts", "/home/ann/.fonts", "/opt/share/fonts", "/usr/share/fonts"}));
}

TEST(FontDirs, DefaultsFollowTheBaseDirectoryConvention) {
    EXPECT_EQ(FontDirs(FontReaderOf({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "relative"}})),
              (std::vector<std::string>{"/home/ann/.local/share/fonts", "/home/ann/.fonts", "/usr/local/share/fonts",
                                        "/usr/share/fonts"}));
    // Without HOME the user folders are left out, not turned into /.fonts.
    EXPECT_EQ(FontDirs(FontReaderOf({})), (std::vector<std::string>{"/usr/local/share/fonts", "/usr/share/fonts"}));
}
