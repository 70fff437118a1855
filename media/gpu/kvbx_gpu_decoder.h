#pragma once
// The set-up of the `.kvbx` GPU decoder, run on the main thread with the
// player's context current while "GPU decode for KVOR (beta)" is on: it finds
// the compute entry points, takes the HTJ2K VLC tables and uploads them as
// one storage buffer. The compute programs that would read it are not in
// this build, so the set-up always ends with a reason; the processor decodes
// `.kvbx` frames.
#include <cstdint>
#include <string>


// Runs the set-up once after the switch turns on (through the installed
// OpenGL lookup), and releases its buffer
// after it turns off. Main thread, context current.
void TickKvbxGpuDecoder();

// Whether decode threads hand the card `.kvbx` pictures as blobs now: never
// in this build, whose set-up stops short of the compute passes.
bool KvbxGpuUsable();

// Why the GPU does not decode `.kvbx` frames; empty before the set-up ran.
std::string KvbxGpuReason();

// Bytes of the decoder's buffers on the card (8192 once the tables are up).
uint64_t KvbxGpuVramBytes();

// The storage buffer of the widened VLC tables (2048 32-bit integers, the
// first table then the second); 0 until uploaded.
uint32_t KvbxGpuVlcBuffer();

// Deletes the buffer; the context must be current.
void ReleaseKvbxGpuDecoder();

void ResetKvbxGpuDecoderForTest();
