#pragma once
// The viewer's .cube LUT: its 3-D texture (applied after the display
// conversion), the loaded file's name and path, and the request that opens
// the "Load LUT" dialog. Main thread only (it owns the OpenGL context).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "colour/cube_lut.h"

struct ViewerCubeLut {
    std::string name;        // the loaded file's name, UTF-8; empty while none is loaded
    std::string path;        // its full path
    bool requested = false;  // a load was asked for; the dialog opens on the next frame
    // The table the texture holds, for the pictures made on the CPU
    // ("screenshot", exports in the viewer's colours).
    std::shared_ptr<const CubeLut> table;
};

ViewerCubeLut& MainViewerCubeLut();

// The table of the LUT the viewer applies now (loaded and on); null otherwise.
std::shared_ptr<const CubeLut> ShownViewLut();

// A new N x N x N RGB 32-bit float texture of the table, linear filtering and
// clamped on all three axes; the binding of the active unit is kept.
uint32_t MakeCubeLutTexture(const CubeLut& lut);

// Reads the file; on success replaces the viewer's LUT texture, turns the LUT
// on and keeps the name and path, and returns "". On refusal the previous LUT
// stays as it was and the notice text is returned ("LUT not loaded: …").
std::string LoadViewerCubeLut(const std::filesystem::path& path);

// Asks for the "Load LUT" dialog.
void RequestCubeLutLoad();
// Once per frame: opens the dialog when a load was asked for; the chosen file
// is loaded in the completion and a refusal shown as a viewer notice.
void LoadCubeLutIfAsked();
