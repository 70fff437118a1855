#pragma once
// Flash sources are rendered to numbered pictures by the external Flash
// renderer ("exporter"), which the export then reads as an image sequence.
// Renders go to a private folder of the user's cache (mode 0700) and are
// reused while the source file keeps its size and time.
#include <string>
#include <vector>

// The renderers that exist, in the order tried: DOVRANE_RUFFLE_EXPORTER, the
// configured path, the program's "tools" folder, then the PATH.
std::vector<std::string> FindFlashExporter(const std::string& configured, const std::string& program_folder);

struct SwfRender {
    bool ok = false;
    std::string error;
    std::string first_frame;
    double frame_rate = 24.0;
};

SwfRender RenderSwfToFrames(const std::string& source, const std::vector<std::string>& renderers);
