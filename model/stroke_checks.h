#pragma once
// Checks on drawings that come from outside: a peer's stroke objects are
// refused whole when anything is out of range; a file's strokes are taken one
// by one, and a stroke whose numbers could break the drawing code (not finite,
// far outside the picture, huge sizes, too many points, an endless text) is
// left out with a log line while the others are kept.
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/stroke.h"

inline constexpr std::size_t kMostStrokePoints = 20000;
inline constexpr std::size_t kLongestStrokeText = 4096;
inline constexpr std::size_t kLongestPeerVersion = 64;

// True when the key is present and its value is not a boolean.
bool JsonFieldNotBool(const nlohmann::json& object, std::string_view key);
// True when the key is present and its value is not a finite number in lo..hi.
bool JsonFieldNumberOutOfRange(const nlohmann::json& object, std::string_view key, double lo, double hi);

// True when a peer's stroke object may be read.
bool ValidateStrokeJson(const nlohmann::json& value);

// The same numeric limits for a stroke read from a file, where text strokes
// and versions of any length are allowed. Empty when it passes, else why not.
std::string FileStrokeProblem(const nlohmann::json& value);

// Like ReadFrameStrokes, for files: a stroke that fails FileStrokeProblem or
// its read is skipped with one "[Paint]" line naming `where`; the rest are kept.
void ReadFileFrameStrokes(const nlohmann::json& frame, std::vector<Stroke>& strokes, std::string_view where);

// `version` as well-formed UTF-8 cut to at most 64 bytes on a character
// boundary: the form peers accept in session messages.
std::string PeerVersionText(std::string_view version);
