#pragma once
// Writes one exported picture as an EXR, DPX, TIFF, JPEG or PNG file through
// OpenImageIO, or as a one-layer .kvbx picture. The file is written beside
// its place under a temporary name and renamed over it when complete, so a
// reader never sees half a frame.
#include <cstdint>
#include <string>
#include <vector>

#include "colour/output_colour_record.h"

struct ExportFrame;
struct ExportJob;
struct KvorTranscodeJob;

// `colour` tags a .kvbx picture; without it the job's own colour names do.
// `kvor_record`, when given, receives what a .kvbx picture carries.
bool WriteStillFrame(const std::string& path, const ExportFrame& frame, const ExportJob& job, std::string& error,
                     const KvorOutputColour* colour = nullptr, KvorTranscodeJob* kvor_record = nullptr);

// The colour a job's pictures are in: the display's when it is graded, the
// source's otherwise.
KvorOutputColour ExportPictureColour(const ExportJob& job);

// "4:2:0", "4:2:2" or "4:4:4" from the digits of the job's chroma.
std::string JpegSubsampling(const std::string& chroma);
