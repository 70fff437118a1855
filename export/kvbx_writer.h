#pragma once
// Writes exported pictures in the program's own format (.kvbx): the file a
// frame writer built is written and its layers kept as the next frame's
// temporal reference; a list of layers becomes one file; a job's options
// become the writer's settings.
#include <string>
#include <vector>

#include "codec/kvor_frame_writer.h"
#include "colour/output_colour_record.h"
#include "export/kvor_frame_record.h"
#include "model/kvor_write_settings.h"

struct ExportJob;

// Writes the frame built since Begin to `path` (its folder made first) and
// ends the writer; on success the layers kept for temporal coding become
// the writer's reference layers. "nothing to write" without a layer; the
// codec's message when the file cannot be written, the old file then kept.
bool FinishKvbxFrame(kvor::KvorFrameWriter& writer, const std::string& path, std::string& error);

// One file from a list of layers of one size, the first the main picture;
// `record`, when given, receives what the file carries.
bool WriteKvbxLayers(const std::string& path, const std::vector<kvor::KvorLayerImage>& layers,
                     const KvorWriteSettings& settings, std::string& error, KvorTranscodeJob* record = nullptr);

// The settings a job's .kvbx frames are written with, tagged with `colour`.
KvorWriteSettings KvbxSettingsFromJob(const ExportJob& job, const KvorOutputColour& colour);
