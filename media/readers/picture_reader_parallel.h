#pragma once
// How picture reading spreads work over threads. The caller passes a plain
// function that runs body(i) for every i in [0, count), in any order and
// possibly on several threads at once, and returns when all have finished.
// A null pointer runs every step on the calling thread. RunParallelFor
// (foundation/concurrency.h) has exactly this form.
#include <cstdint>
#include <functional>

using ParallelFor = void (*)(uint64_t count, const std::function<void(uint64_t)>& body);

// The threads free for parallel loops right now (ParallelForRoom, the
// usable cores less those already at such loops) clamped to 1..16: the most
// bands or conversion tasks one picture is split into.
int32_t PictureReadThreads();
