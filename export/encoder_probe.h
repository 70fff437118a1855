#pragma once
// Which H.264 and HEVC encoders really open on this machine, learnt once on a
// thread of its own ("qj-encoder-probe") so the interface never waits on a
// graphics driver. Until the answer is in, nothing is claimed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Starts the probe the first time; later calls do nothing.
void StartEncoderProbe();

// The encoders of the codec that opened, in the order exports try them;
// nothing while the probe runs (or before it starts).
std::optional<std::vector<std::string>> ProbedEncoders(int32_t codec);
