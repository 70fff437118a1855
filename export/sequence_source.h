#pragma once
// An export's image sequence, read through OpenImageIO one file a frame, as
// float RGBA pictures; also the pictures a Flash file was rendered to.
#include <memory>
#include <string>

#include "export/source_reader.h"

// Opens the sequence at `path` and decodes at `decode_scale`; `layer` is a
// picture layer, empty for the main one. Null with the reason in `error`:
// "no image sequence found at <path>", "cannot decode <file>" or
// "layer '<name>' not in this sequence".
std::unique_ptr<ExportSourceReader> OpenSequenceSource(const std::string& path, const std::string& layer,
                                                       float decode_scale, std::string& error);
