#pragma once
// The JSON form of a drawing, shared by playlist files, kept notes and session
// messages. Reading is strict where a wrong type would silently lose a stroke
// (the JSON library's type error reaches the caller, which drops the frame or
// refuses the message) and tolerant for members added later.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/stroke.h"

// A pressure as stored: not finite gives 1; else clamped to 0.1..1 and rounded
// to three decimals.
float NormalizePressure(float pressure);

// The author object: "name", and "rgb" as "#rrggbb" only when rgb >= 0.
void WriteAuthorJson(nlohmann::json& value, const AuthorStamp& author);
// 1 when "track" is "B", "b" or the integer 1; else 0.
int32_t ReadStrokeTrack(const nlohmann::json& stroke);

void WriteStrokeShape(nlohmann::json& value, const Stroke& stroke);
// A frame's "strokes" array: each stroke's shape, in order.
nlohmann::json StrokeShapesJson(const std::vector<Stroke>& strokes);
// `stroke` starts from the defaults; throws nlohmann::json::exception on a
// member of the wrong type.
void ReadStrokeShape(const nlohmann::json& value, Stroke& stroke);
// The "strokes" array of a frame object; null when the frame has none.
// Throws like ReadStrokeShape when "strokes" is not an array.
const nlohmann::json* FrameStrokesArray(const nlohmann::json& frame);
// When `frame` has "strokes", replaces `strokes` with that array read stroke
// by stroke; otherwise leaves them. Throws like ReadStrokeShape.
void ReadFrameStrokes(const nlohmann::json& frame, std::vector<Stroke>& strokes);
