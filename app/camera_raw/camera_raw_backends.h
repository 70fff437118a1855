#pragma once
// The camera-raw back ends the decoders get: each SDK's adapter from the
// program folder when a studio installed one; without it the back end's
// opens fail with their own explanations.
#include <nlohmann/json_fwd.hpp>

void InstallCameraRawBackends();
// The "r3d_gpu" member of the status answer.
nlohmann::json R3dGpuStatusJson();
