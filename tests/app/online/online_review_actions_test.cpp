// Which "online-review" actions a script may ask for.
#include <gtest/gtest.h>

#include "app/online/online_review_wiring.h"

namespace {

// Each action is asked for twice, without and with a relay from the environment. The three sign-in
// steps change their answer between the two; an unknown name and an empty one are refused both
// times.
TEST(OnlineReviewActions, SignInStepsOnlyAgainstARelayFromTheEnvironment) {
    struct Case {
        const char* action;
        bool built_in, custom;
    };
    const Case cases[] = {{"open", true, true},       {"start", true, true},   {"end", true, true},
                          {"send-code", false, true}, {"verify", false, true}, {"sign-out", false, true},
                          {"delete", false, false},   {"", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(OnlineReviewActionAllowed(c.action, false), c.built_in) << c.action;
        EXPECT_EQ(OnlineReviewActionAllowed(c.action, true), c.custom) << c.action;
    }
}

}  // namespace
