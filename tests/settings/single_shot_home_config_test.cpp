#include "settings/single_shot_home_config.h"

#include <cstring>
#include <map>

#include <gtest/gtest.h>

namespace {

EnvironmentReader ReaderOf(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

}  // namespace

TEST(SingleShotRealProfile, TakesTheHomeVariableInThePlaceOfTheAppDataFolder) {
    EXPECT_EQ(SingleShotRealProfile(ReaderOf({{"DOVRANE_SINGLESHOT_HOME_CONFIG", "/home/ann/.config"},
                                              {"APPDATA", "/tmp/child"}})),
              std::filesystem::path("/home/ann/.config/DovraneReview"));
    // Nothing else of the environment stands in for a missing variable.
    EXPECT_TRUE(SingleShotRealProfile(ReaderOf({{"APPDATA", "/tmp/child"}, {"HOME", "/home/ann"}})).empty());
}

TEST(SingleShotHomeConfigPathFor, NamesTheRealUsersFileOnlyInAChildWithAnotherFile) {
    const EnvironmentReader reader = ReaderOf({{"DOVRANE_SINGLESHOT_HOME_CONFIG", "/home/ann/.config"}});
    const std::string real = "/home/ann/.config/DovraneReview/session_config.json";

    EXPECT_EQ(SingleShotHomeConfigPathFor(true, reader, "/tmp/child/DovraneReview/session_config.json"), real);
    EXPECT_EQ(SingleShotHomeConfigPathFor(true, reader, real), "");
    EXPECT_EQ(SingleShotHomeConfigPathFor(false, reader, "/tmp/child/DovraneReview/session_config.json"), "");
    EXPECT_EQ(SingleShotHomeConfigPathFor(true, ReaderOf({}), "/tmp/child/DovraneReview/session_config.json"), "");
}
