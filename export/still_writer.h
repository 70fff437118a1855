#pragma once
// Writes one exported picture as an EXR, DPX, TIFF, JPEG or PNG file through
// OpenImageIO. The file is written beside its place under a temporary name
// and renamed over it when complete, so a reader never sees half a frame.
#include <string>

struct ExportFrame;
struct ExportJob;

bool WriteStillFrame(const std::string& path, const ExportFrame& frame, const ExportJob& job, std::string& error);

// "4:2:0", "4:2:2" or "4:4:4" from the digits of the job's chroma.
std::string JpegSubsampling(const std::string& chroma);
