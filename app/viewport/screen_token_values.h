#pragma once
// The token values of the picture on screen, read by the info bar's burn-in
// texts and by the on-screen watermark, so that both name the same clip,
// frame and timecode an export of that frame prints.
#include <cstdint>

#include "export/export_job.h"
#include "model/watermark_tokens.h"

struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;
struct PlaybackClockStepState;
struct SessionState;

// The burn-in values of the frame on screen, `width` × `height` the picture shown.
BurnInValues BurnInValuesOnScreen(const MainLoopState& state, const ClipFacts& facts,
                                  const PlaybackClockStepState& clock, int32_t width, int32_t height);

// The on-screen watermark's tokens the picture and the session give: {ip},
// {session}, and {shot}, {version}, {frame} and {timecode} when the custom
// label names one of them and a picture is shown. The watermark adds the
// identity and the clock.
WatermarkTokens WatermarkTokensOnScreen(const MainLoopState& state, const ClipFacts& facts,
                                        const PlaybackClockStepState& clock, const DisplayedFramesState& shown,
                                        const SessionState& session);
