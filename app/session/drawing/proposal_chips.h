#pragma once
// Proposed drawings in the notes views: the banner over an annotated frame's
// picture with the host's Keep and Remove, else the line of who drew it.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

struct MainLoopState;
struct SessionState;

// Over the picture at (x, y) of size w x h, after its drawings. A press is
// applied after the view by ApplyProposalDecisions.
void DrawFramePictureLabels(const SessionState& session, const MainLoopState& state, int32_t row, int32_t frame,
                            float x, float y, float w, float h);
void ApplyProposalDecisions(const SessionState& session, const MainLoopState& state);
// The banners drawn in the last two interface frames, for the status answer.
nlohmann::json ProposalChipsJson();
