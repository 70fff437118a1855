// The colour configuration's state in words.
#include <gtest/gtest.h>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_status_text.h"

namespace {

// One state object is carried through the whole test, so each step builds on the fields set before
// it and the order matters.
TEST(OcioStatusText, NamesTheConfigInUseTheLoadUnderWayAndTheLastFailure) {
    OcioConfigState state;
    EXPECT_EQ(OcioConfigStatusText(state), "");
    EXPECT_EQ(OcioConfigSystemInfo(state), "none (built-in color pipeline)");

    state.pending = OcioFileChoice("/s/first.ocio");
    // A request id other than 0 marks a load under way; back at 0 with an error set, the state
    // reads as a failure.
    state.pending_request_id = 1;
    EXPECT_EQ(OcioConfigStatusText(state), "OCIO: loading first.ocio...");

    state.pending_request_id = 0;
    state.error = "it is not a file";
    state.failed_choice = state.pending;
    EXPECT_EQ(OcioConfigStatusText(state), "OCIO: first.ocio not loaded -- built-in colors");
    EXPECT_EQ(OcioConfigSystemInfo(state), "none (built-in color pipeline); first.ocio not loaded: it is not a file");

    // The failed choice is still set, so both texts name the configuration in use first and the
    // failure after it.
    state.loaded = true;
    state.loaded_choice = OcioFileChoice("/s/studio.ocio");
    state.listing.name = "Studio 2026";
    state.listing.colour_spaces = {"a", "b"};
    EXPECT_EQ(OcioConfigStatusText(state),
              "OCIO: studio.ocio (2 color spaces, 0 displays, 0 views) -- first.ocio not loaded");
    EXPECT_EQ(
        OcioConfigSystemInfo(state),
        "studio.ocio \"Studio 2026\": 2 color spaces, 0 displays, 0 views; first.ocio not loaded: it is not a file");
    // A listing name equal to the file's name is not repeated in quotes.
    state.listing.name = "studio.ocio";
    state.error.clear();
    EXPECT_EQ(OcioConfigSystemInfo(state), "studio.ocio: 2 color spaces, 0 displays, 0 views");
    EXPECT_EQ(OcioVersionText().rfind("2.", 0), 0u);
}

}  // namespace
