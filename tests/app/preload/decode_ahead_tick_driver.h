#pragma once
// The decode-ahead step's stages back to back, as the player's tick runs
// them, without the paused fill between them: what the scheduler's tests and
// its benchmark drive.
#include <vector>

#include "app/preload/decode_ahead.h"

inline std::vector<MovieRowFill> RunDecodeAheadTick(const MainLoopState& state, const ClipFacts& facts,
                                                    const DecodeAheadInputs& inputs, RAMCache& cache,
                                                    FrameRequestQueues& requests, FrameAsks& asks) {
    DecodeAheadTick tick(state, facts, inputs, cache, requests, asks);
    tick.RequestAroundPlayhead();
    tick.RequestOtherLayers();
    tick.RequestNextRows();
    tick.RequestWarmAndNextShot();
    return tick.MovieFills();
}
