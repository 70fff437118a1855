#pragma once
// Thread priority for background work (measurements, probes, pre-generation):
// it must never take time from playback or the interface.

// Lowers the calling thread below normal priority (a nice value of at least
// 5 for this thread alone). Never fails: a refused change leaves it as it was.
// The change is one-way for an unprivileged process, so only threads that do
// background work for their whole life call it.
void SetCurrentThreadBackground();
