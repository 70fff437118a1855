#pragma once
// CPU twins of ".kvbx" pictures the graphics card decodes ("KVG1" frames):
// the picture is decoded again from its file, on the processor, on the
// "qj-kvor-cpu-twin" thread, with the pass, scale and alpha of the card's job.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/gpu/cpu_twin_slot.h"
#include "model/frame_data.h"

// What a "KVG1" blob says about the picture it came from.
struct KvbxGpuJobFacts {
    std::string path;
    int32_t layer = 0;
    float scale = 1.0f;  // in (0, 1]
    bool withAlpha = true;
};

// False for a blob that does not pass its checks or names no file.
bool ReadKvbxGpuJob(const std::vector<uint8_t>& blob, KvbxGpuJobFacts& facts);

// Decodes the picture as the card's job describes it into a new ready CPU
// frame (half floats) with the GPU frame's clip, frame, layer and scale; null
// when the file cannot be decoded any more.
std::function<FrameDataPtr()> KvorTwinMaker(const FrameData& gpuFrame, const KvbxGpuJobFacts& facts);

// The twin of a "KVG1" frame through `slot`: the twin once made, null while it
// is being made (the main loop is woken when it is ready) or when the frame
// is not a readable "KVG1" frame.
FrameDataPtr KvorGpuCpuTwinOf(const FrameDataPtr& frame, CpuTwinSlot& slot);

// The process's slot for ".kvbx" twins (the main thread's alone).
CpuTwinSlot& KvorCpuTwinSlot();

// Installs the process's twins as the CPU views' source: `now` decodes the
// twin on the calling worker, otherwise it comes through the process's slot.
void InstallKvorCpuTwinSource();
