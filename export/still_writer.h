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

// A 16-bit picture of width × height RGBA values, its kind from the path's
// extension; without `keep_alpha` only R, G and B are written. False when
// OpenImageIO could not make, open, write or close it.
bool WriteRgb16Picture(const std::string& path, const std::vector<uint16_t>& pixels, int32_t width, int32_t height,
                       bool keep_alpha);

// The colour a job's pictures are in: the display's when it is graded, the
// source's otherwise.
KvorOutputColour ExportPictureColour(const ExportJob& job);

// "4:2:0", "4:2:2" or "4:4:4" from the digits of the job's chroma.
std::string JpegSubsampling(const std::string& chroma);
