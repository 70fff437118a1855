/*
 * Checks how a track's selected layer becomes a name, and what a change of layer sets off: old
 * frame requests are dropped, a start time is noted for track A, and a row's layer is remembered
 * when the row is left. Apart from the name lookup, the tests work on process-wide state, so they
 * put back the active layers they changed.
 */
#include <gtest/gtest.h>

#include "app/clip_switch/active_layer.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "app/shared_state/track_load_state.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "playlist/playlist_manager.h"
#include "settings/session_layer_memory.h"

namespace {

TEST(ActiveLayer, TheEditedTracksSelectedNameOrBeauty) {
    const TrackLayerList a{{"beauty", "diffuse", "specular"}, 1};
    const TrackLayerList b{{"rgba", "depth"}, 1};
    struct Case {
        TrackLayerList a;
        int32_t target;
        bool both;
        std::string name;
    };
    // The number in a TrackLayerList is the selected index: 1 picks "diffuse" from A, while 5 and
    // -1 lie outside its three names and fall back to "Beauty", as an empty list does. Target 1
    // reads B's list unless both is set.
    const std::vector<Case> cases = {
        {a, 0, false, "diffuse"},
        {TrackLayerList{a.names, 5}, 0, false, "Beauty"},
        {TrackLayerList{a.names, -1}, 0, false, "Beauty"},
        {a, 1, false, "depth"},
        {a, 1, true, "diffuse"},  // "Tracks A+B" names A's layer
        {TrackLayerList{}, 0, false, "Beauty"},
    };
    for (const Case& c : cases) EXPECT_EQ(ActiveLayerName(c.a, b, c.target, c.both), c.name) << c.target << c.both;
}

}  // namespace

namespace {

// The process's request queues are shared: the test leaves them empty.
TEST(SelectTrackLayer, AChangeDropsTheOldLayersRequestsAndTheSameLayerKeepsThem) {
    FrameRequestQueues& requests = FrameRequests();
    requests.Drain(true);
    TrackLoadState& loads = TrackLoads();
    const int32_t before = loads.active_layer_a.load();
    // Settles on layer 0 first, so that the same call after the insert is no change.
    SelectTrackLayer(0, 0);
    const FrameID old_layer("/shots/a.exr", 3, 0);
    ASSERT_TRUE(requests.InsertAndPost(old_layer, false, true, 1));
    SelectTrackLayer(0, 0);
    EXPECT_TRUE(requests.IsInFlight(old_layer, false)) << "the same layer keeps what is under way";
    // The two queues are summed so the check does not depend on which of them took the request.
    EXPECT_GT(requests.SizeApprox(RequestQueue::Near) + requests.SizeApprox(RequestQueue::Now), 0u);
    SelectTrackLayer(0, 2);
    EXPECT_EQ(loads.active_layer_a.load(), 2);
    EXPECT_FALSE(requests.IsInFlight(old_layer, false));
    EXPECT_EQ(requests.SizeApprox(RequestQueue::Near) + requests.SizeApprox(RequestQueue::Now), 0u);
    SelectTrackLayer(0, -1);
    EXPECT_EQ(loads.active_layer_a.load(), 2) << "no such layer";
    // Stored directly, because SelectTrackLayer would treat the old value as another switch, and
    // ignores a negative one.
    loads.active_layer_a.store(before);
    requests.Drain(true);
}

// The main loop reports the first picture of a new layer on A, once.
TEST(SelectTrackLayer, OnlyARealChangeOfTrackAsLayerStartsTheFreshDecodeClock) {
    TrackLoadState& loads = TrackLoads();
    const int32_t before_a = loads.active_layer_a.load();
    const int32_t before_b = loads.active_layer_b.load();
    SelectTrackLayer(0, 1);
    SelectTrackLayer(1, 1);
    // Discards any start the two setup calls left, so the checks below see only the later changes.
    TakeLayerSwitchStart();
    SelectTrackLayer(0, 1);
    EXPECT_EQ(TakeLayerSwitchStart(), 0.0) << "the layer already shown";
    SelectTrackLayer(1, 3);
    EXPECT_EQ(TakeLayerSwitchStart(), 0.0) << "track B's pictures are not the switch's";
    SelectTrackLayer(0, 3);
    EXPECT_GT(TakeLayerSwitchStart(), 0.0);
    EXPECT_EQ(TakeLayerSwitchStart(), 0.0) << "taken once";
    loads.active_layer_a.store(before_a);
    loads.active_layer_b.store(before_b);
    FrameRequests().Drain(true);
}

}  // namespace

namespace {

// A layer picked from the list the clip's record gives (decoding has not yet
// stored the live list) is remembered when the row is left, and offered back
// when it is shown again.
TEST(RememberRowLayerOnSwitch, APickFromTheRecordsListIsKeptBeforeDecodingStoredTheLiveOne) {
    const std::string layered = "/shots/remember_layered.exr", plain = "/shots/remember_plain.exr";
    Playlist().clear();
    for (const std::string& path : {layered, plain}) Playlist().AppendRowAsIs(PlaylistItemForPath(path));
    DecodeOptions record;
    record.layer_names = {"Beauty", "diffuse"};
    ClipRecords().Put(layered, record);
    TrackLoadState& loads = TrackLoads();
    const int32_t before = loads.active_layer_a.load();
    {
        // The live list is emptied under its mutex, so the name "diffuse" can come only from index
        // 1 of the clip's record.
        std::lock_guard lock(loads.layer_list_mutex);
        loads.layer_names_a.clear();
    }
    loads.active_layer_a.store(1);
    SetCurrentRowIndex(0);

    // The argument is the row about to be shown, while the current row index still names the one
    // being left. The call therefore has to come before SetCurrentRowIndex.
    RememberRowLayerOnSwitch(1);
    SetCurrentRowIndex(1);
    // Layer 0 is now active, so "diffuse" below has to come from what was remembered.
    loads.active_layer_a.store(0);
    RememberRowLayerOnSwitch(0);
    EXPECT_EQ(SessionLayers().RestoredFor(layered), "diffuse");

    SessionLayers().ForgetRestored(layered);
    loads.active_layer_a.store(before);
    SetCurrentRowIndex(-1);
    Playlist().clear();
}

}  // namespace
