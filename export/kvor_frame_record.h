#pragma once
// What an export keeps of each picture-codec (.kvbx) file it writes when it
// writes more than one: the file, its size, the text attributes it carries,
// the layers kept for temporal coding, its colour names and how many of its
// layers were predicted from the frame before.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "codec/kvor_written_layer.h"
#include "colour/output_colour_record.h"

namespace kvor {
class KvorFrameWriter;
}

struct KvorTranscodeJob {
    std::string source_path;
    int32_t width = 0;
    int32_t height = 0;
    std::map<std::string, std::string> labels;
    std::vector<kvor::KvorWrittenLayer> layers;
    KvorOutputColour colour;
    uint32_t predicted_layers = 0;

    bool operator==(const KvorTranscodeJob&) const = default;
};

// The record of the file the writer has just written, all but the path;
// the writer's labels and layer list are emptied so its next file starts
// from empty ones. Runs on the export's thread, which owns the writer.
KvorTranscodeJob TakeKvorFrameRecord(kvor::KvorFrameWriter& writer);
