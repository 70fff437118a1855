#pragma once
// The range strip in its first form: the in/out range filled with its edge
// bars, and the scrub button that, held down anywhere on the strip, puts the
// playhead on the frame under the pointer (the first frame at the left edge,
// the last at the right); pressing it stops playback. Installed as the
// timeline panel's range strip until the strip's handles, marks and menu
// join it.
#include "playback/player_context.h"
#include "ui/timeline/timeline_panel_hooks.h"

void DrawStripScrub(PlayerContext& context, const TimelineStripCall& call);
