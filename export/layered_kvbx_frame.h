#pragma once
// One frame of an image sequence exported to .kvbx pictures with every layer
// of its source frame, the other layers decoded a few at a time on worker
// threads, and coded against the previous frame inside a group of pictures.
#include <cstdint>
#include <string>

#include "codec/kvor_frame_writer.h"
#include "colour/output_colour_record.h"

struct ExportFrame;
struct ExportJob;
struct ExportResult;
struct KvorTranscodeJob;
class ExportSourceReader;

// What one run carries from frame to frame.
struct LayeredKvbxState {
    kvor::KvorExportReference reference;  // the last frame written, for prediction
    int32_t group_position = 0;           // predicted frames since the last key frame
    bool resized_warning_given = false;
};

// Writes `frame` (graded, resized and drawn on) as the main layer and, when
// the job asks for all layers and the frame keeps the source's size, every
// other layer of source frame `source_frame`. Warnings and predicted frames
// go into `result`.
bool WriteLayeredKvbxFrame(const ExportFrame& frame, const ExportSourceReader& reader, const ExportJob& job,
                           const KvorOutputColour& colour, const std::string& path, int32_t frame_number,
                           int32_t source_frame, double frame_rate, LayeredKvbxState& state, ExportResult& result,
                           std::string& error, KvorTranscodeJob* record = nullptr);
