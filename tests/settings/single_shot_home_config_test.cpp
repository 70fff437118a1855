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
    EXPECT_EQ(SingleShotRealProfile(
                  ReaderOf({{"DOVRANE_SINGLESHOT_HOME_CONFIG", "/home/ann/.config"}, {"APPDATA", "/tmp/child"}})),
              std::filesystem::path("/home/ann/.config/DovraneReview"));
    // Nothing else of the environment stands in for a missing variable.
    EXPECT_TRUE(SingleShotRealProfile(ReaderOf({{"APPDATA", "/tmp/child"}, {"HOME", "/home/ann"}})).empty());
}

TEST(UserSessionConfigPathFor, IsTheRealUsersFileInAChildAndTheOwnFileElsewhere) {
    const EnvironmentReader reader = ReaderOf({{"DOVRANE_SINGLESHOT_HOME_CONFIG", "/home/ann/.config"}});
    const std::string real = "/home/ann/.config/DovraneReview/session_config.json";
    const std::string own = "/tmp/child/DovraneReview/session_config.json";

    EXPECT_EQ(UserSessionConfigPathFor(true, reader, own), real);
    EXPECT_EQ(UserSessionConfigPathFor(true, reader, real), real);
    EXPECT_EQ(UserSessionConfigPathFor(false, reader, own), own);
    EXPECT_EQ(UserSessionConfigPathFor(true, ReaderOf({}), own), own);
}
