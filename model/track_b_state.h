#pragma once
// What the player keeps of track B between sessions and per shot: B's clip,
// the compare switches that travel with it and B's grade. Its JSON form is the
// "track_b" object of the session file and of a shot's kept A/B state.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/grading_params.h"

// The grade's JSON form belongs to the grading code on a higher floor, which
// hands its writer and reader in. The reader may throw the JSON library's errors.
struct GradeJsonCodec {
    std::function<nlohmann::json(const GradingParams&)> write;
    std::function<GradingParams(const nlohmann::json&)> read;
};

struct TrackBState {
    // B's movie path when B holds a movie, else the first frame of B's image
    // sequence; empty when B holds nothing.
    std::string path;
    bool is_video = false;    // B holds a movie and its path is not empty
    bool ab_mode = false;     // compare is on
    int32_t edit_target = 0;  // 1 when the grading controls edit track B alone, else 0
    float wipe_position = 0.5f;
    float wipe_angle = 0.0f;  // degrees
    GradingParams grade;      // track B's grade
    int32_t view = 1;         // 0 A alone, 1 wipe, 2 B alone
    bool pinned = false;      // B stays when A moves to another row (only with a path)

    // {"path", "is_video", "ab_mode", "edit_target", "wipe": {"position",
    // "angle"}, "view": "a" | "b" | "wipe", "pinned", "grade"}. The path is made
    // valid UTF-8 so the object always serialises; without a grade writer
    // "grade" is left out.
    nlohmann::json ToJson(const GradeJsonCodec& grades) const;

    // Reads the object defensively: a missing member or one of the wrong kind
    // keeps its default; "edit_target" is 1 only for the number 1; the view
    // counts only with "ab_mode" on (else, or unknown, the wipe); "pinned" only
    // with a path; the position
    // passes through ClampWipePosition and the angle through WrapDegrees. A
    // grade the reader refuses (or no reader) leaves the neutral grade. Never throws.
    static TrackBState FromJson(const nlohmann::json& object, const GradeJsonCodec& grades);

    bool operator==(const TrackBState&) const = default;
};
