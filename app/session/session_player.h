#pragma once
// What the session's messages and steps reach of the player beyond the
// session's own state: the playhead and the view they follow, the clip on
// track A, the row switch under way, the outlets that wake the film threads
// and the view segments the pilot's framing is kept in. The row switch itself
// sits above the session, so the driver hands it in as `load_row`.
#include <cstdint>
#include <functional>

struct ClipFacts;
struct MainLoopState;
struct MediaSwitchState;
struct PlaybackOutlets;
struct SessionState;
struct SessionTickState;
struct ViewSegmentList;

struct SessionPlayer {
    SessionState& session;
    SessionTickState& tick;
    MainLoopState& state;
    const ClipFacts& facts;
    MediaSwitchState& media;
    PlaybackOutlets& outlets;
    ViewSegmentList& view_segments;
    // Puts a playlist row on screen as the pilot's navigation asks, even when
    // it is the row already asked for.
    std::function<void(int32_t row)> load_row;
};
