#pragma once
// The face of the four beta GPU features: their one-line status texts, their
// status objects in the "status" answer, and their automation commands
// "set-gpu-video-decode", "set-gpu-yuv", "set-gpu-decode" and "set-gpu-prores".
// Main thread only; everything is computed from the live state on demand.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// "Off (your choice): " + instead, or "Off by default (" + why + "): " + instead.
std::string OffStatusText(bool chosen, const std::string& why, const std::string& instead);

std::string GpuVideoDecodeStatusText();
nlohmann::json GpuVideoDecodeStatusJson();
std::string GpuYuvStatusText();
nlohmann::json GpuYuvStatusJson();
std::string GpuDecodeStatusText();
// How the picture on screen was decoded: "gpu", "cpu" or "none".
std::string KvbxClipDecodeKind();
nlohmann::json GpuKvbxDecodeStatusJson();
std::string GpuProResStatusText();
nlohmann::json GpuProResStatusJson();

// The switches of `.kvbx` GPU decoding and GPU ProRes (the other two are
// SetGpuYuvUpload and SetGpuVideoDecodeEnabled).
void SetGpuKvbxDecode(bool on);
void SetGpuProResDecode(bool on);

// What GPU ProRes knows of the film on a track: checked (or the beta is
// off), on the card's packet path, and why not. Nothing known without a film.
struct ProResTrackStatus {
    bool known = false;
    bool packet_path = false;
    std::string reason;
};
ProResTrackStatus ProResStatusOfTrack(bool trackB);

// Answers one of the four commands by its exact name: a given value sets the
// switch and `save` writes the session configuration; without one the
// answer only tells.
nlohmann::json HandleGpuBetaCommand(const std::string& name, std::optional<bool> value,
                                    const std::function<void()>& save);
