// The colour part of the seat's viewport state, and the message that carries it.
#include "app/session/pilot/viewport_capture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"
#include "app/session/pilot/session_pilot_send.h"
#include "session/sync_client.h"
#include "tests/app/session_seats.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

class ViewportCaptureColour : public ::testing::Test {
protected:
    ViewportCaptureColour() : kept_(MainViewerDrawState()) {
        ViewerDrawState& viewer = MainViewerDrawState();
        viewer.cdl_a_on = true;
        viewer.cdl_a.slope = {1.2, 1.0, 0.9};
        viewer.cdl_a.saturation = 0.8;
        viewer.cdl_b_on = false;
        viewer.cdl_b.offset = {0.1, 0.1, 0.1};  // left over from a CDL switched off
    }
    ~ViewportCaptureColour() override { MainViewerDrawState() = kept_; }

    ViewerDrawState kept_;
};

// A track whose CDL is off sends the identity, whatever values it still holds;
// without a colour configuration the colour-management names stay as they were.
TEST_F(ViewportCaptureColour, OffCdlIsIdentityAndNoConfigurationLeavesTheNames) {
    ViewportState state;
    state.ocio_view = "kept";
    state.input_space_name_b = "kept too";
    CaptureViewColourState(state);
    EXPECT_TRUE(state.cdl_a_present);
    EXPECT_EQ(state.cdl_a.slope, (std::array<double, 3>{1.2, 1.0, 0.9}));
    EXPECT_EQ(state.cdl_a.saturation, 0.8);
    EXPECT_FALSE(state.cdl_b_present);
    EXPECT_TRUE(state.cdl_b == CdlValues{});
    EXPECT_TRUE(state.ocio_config_id.empty());
    EXPECT_EQ(state.ocio_view, "kept");
    EXPECT_EQ(state.input_space_name_b, "kept too");
}

// The pilot's viewport message gains the colour keys beside the old ones, and a
// change of the CDL alone is a change of view that goes out.
TEST_F(ViewportCaptureColour, TheViewportMessageCarriesTheCdlAndSendsItsChanges) {
    std::vector<json> sent;
    SyncClient client(1, [&sent](const std::string& text) {
        sent.push_back(json::parse(text));
        return true;
    });
    client.SetConnected(true);
    SessionState session;
    session.session_active = session.opening_presence_sent = true;
    session.local.sender_id = "me";
    session.local.session_id = "SESS-A";
    session.participants = {testsupport::Seat("me", true), testsupport::Seat("guest", false)};
    PilotSendState pilot;
    PilotFacts facts;
    const auto viewport_at = [&](double t) {
        sent.clear();
        facts.window_time = facts.interface_time = t;
        PilotBroadcastTick(pilot, session, client, facts, [] { return PilotRows{}; });
        for (const json& message : sent)
            if (message["type"] == "viewport") return message;
        return json();
    };
    const json first = viewport_at(1.0);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["zoom"], 1.0) << "the keys older seats read are still there";
    EXPECT_EQ(first["exposure_a"], 0.0);
    EXPECT_EQ(first["cdl_a"]["slope"], json::array({1.2, 1.0, 0.9}));
    EXPECT_FALSE(first.contains("cdl_b")) << "a CDL that is off is not sent";
    EXPECT_FALSE(first.contains("ocio_config_id"));
    EXPECT_EQ(first["video_path_b"], "");
    // What a follower reads back of it.
    const PilotView read = ReadViewStateMessage(first);
    EXPECT_TRUE(read.cdl_a_present);
    EXPECT_EQ(read.cdl_a.saturation, 0.8);
    EXPECT_FALSE(read.cdl_b_present);
    EXPECT_TRUE(viewport_at(1.2).is_null()) << "nothing changed";
    MainViewerDrawState().cdl_a.saturation = 1.1;
    const json changed = viewport_at(1.3);
    ASSERT_TRUE(changed.is_object());
    EXPECT_EQ(changed["cdl_a"]["saturation"], 1.1);
}

}  // namespace
