#pragma once
// What the rest of the player asks of the Flash renderer: whether a Flash
// file's frames are rendered into the profile folder's Flash cache, starting
// that render, and the provider of the rendered frames. The renderer installs
// these at start; until then no render is ever ready and none starts.
#include <cstdint>
#include <functional>
#include <string>

struct FlashRenderHooks {
    // True when the render of `path` is complete in the Flash cache under `profile_folder`.
    std::function<bool(const std::string& path, const std::string& profile_folder)> is_render_ready;
    // Starts the background render of `path` when none runs for it.
    std::function<void(const std::string& path)> start_render;
    // The rendered frames of `path`: the first frame's path, the frame count
    // and the frame rate (24 when it has none); false with a reason when it has nothing.
    std::function<bool(const std::string& path, std::string& first_frame_path, int32_t& frame_count, double& frame_rate,
                       std::string& error)>
        frame_provider;
};

void SetFlashRenderHooks(FlashRenderHooks hooks);

bool IsFlashRenderReady(const std::string& path, const std::string& profile_folder);
void StartFlashRender(const std::string& path);
// Asks the registered frame provider; false when none is registered.
bool ProvideFlashFrames(const std::string& path, std::string& first_frame_path, int32_t& frame_count,
                        double& frame_rate, std::string& error);
