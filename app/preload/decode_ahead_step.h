#pragma once
// The decode-ahead's step of the tick: the frames the clips on screen need
// next are asked for, and while paused the cache fills coarse to fine.

class RAMCache;
struct ClipFacts;
struct MainLoopState;
struct SettledPreloadRows;

// What the step reads and keeps between ticks: the clips on screen, the
// cache it fills, the playback rate and the rows whose preload settled.
struct DecodeAheadStep {
    const MainLoopState& state;
    const ClipFacts& facts;
    RAMCache& cache;
    float fps;
    SettledPreloadRows& settled_rows;
};

void RequestDecodeAhead(const DecodeAheadStep& step);
