#pragma once
// The engine's capability probe on this machine: the NVDEC driver's own
// decoder query, where that driver is installed.
#include "media/gpu/gpu_decode_engine.h"

namespace gpu_decode {

// Answers NVDEC's keys from the card's driver; every other key, and every
// key on a machine without the driver, stays unknown (the card is tried).
DecoderCaps AskDecoderDriver(uint8_t engineKind, const DecoderCapsKey& key);

// "nvdec" when the driver's query loaded, else "none": what the probe can ask.
const char* DecoderDriverProbeName();

}  // namespace gpu_decode
