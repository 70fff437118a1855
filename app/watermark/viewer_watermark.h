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
struct ToolbarRect;
struct WatermarkTokens;

// The user-info parts, each trimmed as an identity field, the empty ones left
// out, joined with `separator`.
std::string JoinTrimmedNonEmpty(const std::vector<std::string>& texts, const std::string& separator);

// The toolbar's watermark button: its state, the toggle (saved with the
// settings at `frame`) and its place, with the interface frame it was placed
// in, for the report.
bool WatermarkOn();
void ToggleWatermark(int32_t frame);
void PlaceWatermarkButton(const ToolbarRect& button, int32_t frame);

// Draws the watermark over the picture while it is on. `screen` holds what
// the picture and the session give: the address the player keeps for this
// machine (`{ip}`, and the user-info mode's "IP:"), the session's name and
// the clip's tokens.
void DrawViewerWatermark(const PictureRect& picture, bool playing, const WatermarkTokens& screen);

// The "watermark" member of the "status" reply.
nlohmann::json ViewerWatermarkStateJson();
