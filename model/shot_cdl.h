#pragma once
// The ASC CDL correction that belongs to one playlist row.
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/cdl_values.h"
#include "model/json_value.h"

// The longest source kept, in bytes.
inline constexpr std::size_t kCdlSourceLimitBytes = 255;

struct ShotCdl {
    bool present = false;  // the row has a CDL; when false the rest is ignored
    bool on = true;        // applied; a present CDL can be switched off without removing it
    CdlValues values;
    std::string id;  // the correction's id (file or automation)
    // The file name it came from (at most 255 bytes, cut between characters),
    // "pipeline" for automation's values, or the session pilot's CDL name.
    std::string source;
    // Why the row's stored CDL was refused when the row was read; takes part
    // in equality; no JSON form carries it.
    std::string refusal;
    // Carried along with the row and never compared or read from the JSON form. An
    // absent CDL keeps here the raw value of a CDL that could not be read, so that
    // saving writes it back as it came.
    JsonValue extra;

    // present, then refusal (whether present or not); absent records are then equal;
    // otherwise on, values (exact, NaN never equal), id and source. `extra` never counts.
    bool operator==(const ShotCdl& other) const;
};

// Every member at its default, the ones equality skips for an absent CDL
// included: a row may let go of such a CDL without losing what it carries.
bool IsRareMemberDefault(const ShotCdl& cdl);

// null for an absent CDL; otherwise the values object with "id" and "source"
// when not empty and "on": false only when switched off.
nlohmann::json CdlStateToJson(const ShotCdl& cdl);

// The one-line summary the colour panel shows: "CDL sh010 (grade.ccc): slope
// 1.10 1.00 0.95 · offset 0.010 0.000 -0.020 · power 1.00 1.00 1.00 · sat 0.90",
// with ", not applied" when switched off; "CDL refused: <why>" for an absent
// CDL with a refusal; else empty.
std::string RefuseCdlMessage(const ShotCdl& cdl);

// Reads a CDL's JSON form into `target` as a present CDL and returns an error
// text, empty on success. On failure `target` is left as it was. The id is a
// short text (at most 128 bytes); the source is reduced to its file name.
std::string ReadShotCdlJson(const nlohmann::json& value, ShotCdl& target);
