#pragma once
// The viewer watermark over the live picture: the text composed from the
// user's identity or the custom label, drawn at its grid cell, floating, or
// tiled over the picture, with the toolbar's button and the automation report.
// Main thread, inside the viewport window.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct PictureRect;
struct PlaybackToolbarActionHooks;

// The user-info parts, each trimmed as an identity field, the empty ones left
// out, joined with `separator`.
std::string JoinTrimmedNonEmpty(const std::vector<std::string>& texts, const std::string& separator);

// Fills the toolbar's watermark button: its state, the toggle (saved with
// the settings) and its place for the report.
void ConnectWatermarkButton(PlaybackToolbarActionHooks& hooks);

// Draws the watermark over the picture while it is on.
void DrawViewerWatermark(const PictureRect& picture, bool playing);

// The "watermark" member of the "status" reply.
nlohmann::json ViewerWatermarkStateJson();
