#include "net/sso_listener_state.h"

#include <gtest/gtest.h>

namespace {

TEST(SsoListenerState, TheLastStartsFailureIsReadUntilAStartSucceeds) {
    SsoLoopbackListener listener;
    EXPECT_EQ(SsoListenerStartError(listener), "");
    BeginSsoListenerStart(listener);
    FailSsoListenerStart(listener, "port 8765 is in use on 127.0.0.1");
    EXPECT_EQ(SsoListenerStartError(listener), "port 8765 is in use on 127.0.0.1");
    EXPECT_EQ(SsoListenerStartError(listener), "port 8765 is in use on 127.0.0.1");  // reading changes nothing
    BeginSsoListenerStart(listener);  // a start that then succeeds
    EXPECT_EQ(SsoListenerStartError(listener), "");
    EXPECT_EQ(&TheSsoLoopbackListener(), &TheSsoLoopbackListener());
}

}  // namespace
