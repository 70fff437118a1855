#pragma once
// The technical check of the clip on screen, once a frame inside the
// viewer's window: its card placed clear of the viewer's other overlays, and
// a chosen finding's frame sought on track A.
#include <vector>

#include "ui/overlay_geometry.h"

class RAMCache;
struct ClipFacts;
struct MainLoopState;
struct PlaybackOutlets;

// `notice_keep_clear` is what the notice layer over the viewer keeps clear of.
void RunTechnicalCheckOverlay(MainLoopState& state, const ClipFacts& facts, const RAMCache* cache,
                              PlaybackOutlets& outlets, const std::vector<ScreenRect>& notice_keep_clear);
