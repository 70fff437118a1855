#pragma once
// The proxy scale of the viewer's two tracks in auto mode, and the published
// size of the still picture on screen. Both are asked by the main loop when
// the clips on the tracks have changed since its last look.
#include <functional>
#include <string>

// Whether track B holds a clip for the A/B compare (playback installs it at
// start; track B takes no part until then).
void SetTrackBActiveQuery(std::function<bool()> query);

// The scale for tracks A and B: A's known scale, or the larger of A's and B's
// while B takes part, capped by A's proxy-scale limit. Starts measurements of
// clips whose scale is not known yet and sets `pending` while A, or a taking-
// part B, is unknown. True, with `scale` written, when some scale is known.
bool ViewerProxyScale(const std::string& path_a, bool movie_hint_a, const std::string& path_b, bool movie_hint_b,
                      float& scale, bool& pending);

// Publishes the size of the still picture on track A (0 x 0 for an empty path
// or a picture whose header cannot be read), from the measured sizes or else
// from the picture's header, which is then remembered.
void PublishSourcePictureSize(const std::string& path);
