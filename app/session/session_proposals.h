#pragma once
// Drawings that a seat which does not drive proposes to the host: the
// "paint_proposal" message as sent, and the host's side of receiving one.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/stroke.h"

struct SessionState;
struct SessionStepHooks;

inline constexpr std::size_t kMostProposedStrokes = 8;
inline constexpr std::size_t kLongestAuthorName = 256;

struct PaintProposalFields {
    std::string session_id;
    std::string sender_id;
    double timestamp = 0.0;
    bool is_host = false;
    int32_t track = 0;
    int32_t frame = 0;
    std::string path;
    std::string name;
    int64_t seq = 0;  // written only within 1 .. 2^53 - 1
};

// The message with the last 8 of `strokes`; versions cut to what peers accept
// (64 bytes, whole characters) and every text made well-formed UTF-8, so the
// dump never throws. Files keep the long versions.
nlohmann::json WritePaintProposalMessage(const PaintProposalFields& fields, const std::vector<Stroke>& strokes);

// The host's side: a proposal from a known seat whose strokes all pass the
// peer check is added to the frame of the row it names, each stroke marked
// proposed and stamped with the sending seat's name (at most 256 bytes) and
// colour, whatever author it carried. Anything else changes nothing.
void ApplyPaintProposal(const nlohmann::json& message, SessionState& session, const SessionStepHooks& hooks);
