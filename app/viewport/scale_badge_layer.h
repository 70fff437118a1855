#pragma once
// The scale badge drawn on the picture each frame, a button that asks for
// the clip at full quality, and its "status" report. Main thread, inside
// the viewer window after the picture.
#include <nlohmann/json_fwd.hpp>

struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;
struct ViewportPictureState;

void RunScaleBadge(const MainLoopState& state, const ClipFacts& clip, const DisplayedFramesState& shown,
                   const ViewportPictureState& picture, bool viewport_hidden);

// "status" viewport "scale_badge": the badge of the last frame with its tooltip and place.
nlohmann::json ScaleBadgeJson();
// "badge_rect", "badge_shown_frames" and "badge" of "memory" › "smart".
nlohmann::json SmartBadgeJson();
