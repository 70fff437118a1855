/*
 * Runs combinations of launch switches through DecideLaunch and LaunchDecisionWord and compares
 * the resulting word, which pins both the precedence and the spelling.
 */
#include "app/startup/update_check_start.h"

#include <gtest/gtest.h>

namespace {

using UpdateCheck::LaunchDecision;
using UpdateCheck::LaunchSwitches;

TEST(UpdateCheckLaunch, EachSwitchGivesItsOwnWordInTheOrderTheyWin) {
    struct Case {
        const char* what;
        LaunchSwitches switches;
        const char* word;
    };
    // Rows with two switches set fix the order: environment, policy, preference, then scripted
    // launch, which a test manifest turns back on.
    const Case cases[] = {
        {"nothing off", {}, "on"},
        {"the preference off", {.check_setting = false}, "off_user"},
        {"the environment over the preference", {.check_setting = false, .env_off = true}, "off_env"},
        {"a policy over the preference", {.check_setting = false, .policy_off = true}, "off_system"},
        {"the environment over a policy", {.env_off = true, .policy_off = true}, "off_env"},
        {"a scripted launch", {.scripted = true}, "off_scripted"},
        {"a scripted launch with a test manifest", {.scripted = true, .test_manifest = true}, "on"},
        {"the preference over a scripted launch", {.check_setting = false, .scripted = true}, "off_user"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(UpdateCheck::LaunchDecisionWord(UpdateCheck::DecideLaunch(c.switches)), c.word) << c.what;
    // A value that none of the rows produces must still give a printable word.
    EXPECT_STREQ(UpdateCheck::LaunchDecisionWord(static_cast<LaunchDecision>(9)), "on");
}

}  // namespace
