/*
 * Converts strokes to JSON and back. Writing goes from StrokeShapesJson through WriteStrokeShape
 * to the point and author helpers, leaving out optional members that hold their default. Reading
 * goes from ReadFrameStrokes through FrameStrokesArray and ReadStrokeShape to one reader per kind
 * of member; the ReadMemberOr family and ReadColour throw on a wrong type, while the author, hold,
 * track, version and proposed readers fall back to a default. Missing members are accepted
 * throughout.
 */
#include "model/stroke_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/name_checks.h"

using nlohmann::json;

namespace {

constexpr int32_t kLongestHold = 999;

float RoundToThousandths(double value) { return static_cast<float>(std::round(value * 1000.0) / 1000.0); }

// A member that is present must have the member's type; the library's type
// error names what was wrong.
template <typename T>
void ReadMemberOr(const json& object, const char* key, T& field) {
    // A missing key leaves the field as it was, which is how the struct's defaults survive.
    auto it = object.find(key);
    if (it != object.end()) field = it->template get<T>();
}

// The library casts any number to int32 without a range check; a number
// outside the member's range is refused like a wrong type.
template <>
void ReadMemberOr<int32_t>(const json& object, const char* key, int32_t& field) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_number()) throw json::type_error::create(302, std::string("\"") + key + "\" must be a number", &*it);
    const double value = it->get<double>();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(value >= INT32_MIN && value <= INT32_MAX))
        throw json::out_of_range::create(406, std::string("\"") + key + "\" is out of range", &*it);
    // A float is cut towards zero, so 2.7 becomes 2. Integers go through int64, which holds any
    // value that passed the range test.
    field = it->is_number_float() ? static_cast<int32_t>(value) : static_cast<int32_t>(it->get<int64_t>());
}

json PointJson(const StrokePoint& point) {
    json out = {{"x", point.x}, {"y", point.y}};
    // Full pressure is left out to keep points short; ReadPoint gives 1 back when "w" is missing.
    if (point.pressure != 1.0f) out["w"] = RoundToThousandths(NormalizePressure(point.pressure));
    return out;
}

StrokePoint ReadPoint(const json& value) {
    StrokePoint point;
    ReadMemberOr(value, "x", point.x);
    ReadMemberOr(value, "y", point.y);
    auto w = value.find("w");
    // A "w" that is not a number is ignored, unlike a wrong type in "x" or "y", which throws.
    // Numbers end up in 0.1 to 1: 1.7 gives 1 and 0.04 gives 0.1.
    if (w != value.end() && w->is_number()) point.pressure = NormalizePressure(std::clamp(w->get<float>(), 0.0f, 2.0f));
    return point;
}

int32_t ReadAuthorColour(const json& author) {
    auto rgb = author.find("rgb");
    if (rgb == author.end() || !rgb->is_string()) return -1;
    const std::string& text = rgb->get_ref<const std::string&>();
    if (text.size() != 7 || text[0] != '#') return -1;
    // With the length fixed at 7 and six hex digits proven, the std::stol below can neither throw
    // nor overflow: "#ff8000" gives 16744448, and the largest result is 0xFFFFFF. No valid colour
    // can collide with the -1 for none.
    if (!std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return -1;
    return static_cast<int32_t>(std::stol(text.substr(1), nullptr, 16));
}

AuthorStamp ReadAuthor(const json& stroke) {
    auto it = stroke.find("author");
    if (it == stroke.end() || !it->is_object()) return {};
    auto name = it->find("name");
    // A name that fails the check discards the colour with it, but the stroke itself is still
    // read.
    if (name == it->end() || !name->is_string() || !IsCleanDisplayName(name->get_ref<const std::string&>())) return {};
    return {name->get<std::string>(), ReadAuthorColour(*it)};
}

int32_t ReadHold(const json& stroke) {
    auto it = stroke.find("hold");
    if (it == stroke.end() || !it->is_number_integer()) return 1;
    // A huge unsigned value is capped at 1000 before the cast, so it cannot turn negative or wrap
    // into the valid range. Values outside 2 to 999 become 1 and are not clamped: 999 stays, 1000
    // gives 1.
    const int64_t hold = it->is_number_unsigned()
                             ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), kLongestHold + 1))
                             : it->get<int64_t>();
    return hold >= 2 && hold <= kLongestHold ? static_cast<int32_t>(hold) : 1;
}

void ReadColour(const json& stroke, std::array<float, 4>& color) {
    auto it = stroke.find("color");
    if (it == stroke.end()) return;
    // Entries after the fourth are ignored; a missing "color" keeps the default.
    if (!it->is_array() || it->size() < 4) throw json::type_error::create(302, "\"color\" needs four numbers", &*it);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!(*it)[i].is_number()) throw json::type_error::create(302, "\"color\" needs four numbers", &*it);
        color[i] = (*it)[i].get<float>();
    }
}

}  // namespace

float NormalizePressure(float pressure) {
    // Must come before the clamp, because std::clamp hands NaN back unchanged.
    if (!std::isfinite(pressure)) return 1.0f;
    return RoundToThousandths(std::clamp(pressure, 0.1f, 1.0f));
}

void WriteAuthorJson(json& value, const AuthorStamp& author) {
    value = json::object({{"name", author.name}});
    if (author.rgb >= 0) {
        // Room for "#", six digits and the terminating zero; the mask below guarantees no more
        // than six digits. An rgb of 255 gives "#0000ff".
        char text[8];
        std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(author.rgb) & 0xFFFFFFu);
        value["rgb"] = text;
    }
}

int32_t ReadStrokeTrack(const json& stroke) {
    auto it = stroke.find("track");
    if (it == stroke.end()) return 0;
    if (it->is_string()) return (*it == "B" || *it == "b") ? 1 : 0;
    return it->is_number_integer() && *it == 1 ? 1 : 0;
}

void WriteStrokeShape(json& value, const Stroke& stroke) {
    json points = json::array();
    for (const StrokePoint& point : stroke.points) points.push_back(PointJson(point));
    value = {{"points", std::move(points)},
             {"color", {stroke.color[0], stroke.color[1], stroke.color[2], stroke.color[3]}},
             {"size", stroke.size},
             {"feather", stroke.feather},
             {"type", stroke.type},
             {"shape_type", stroke.shape_type},
             {"text", stroke.text},
             {"font_idx", stroke.font_idx},
             {"is_bold", stroke.is_bold},
             {"is_italic", stroke.is_italic},
             {"alignment", stroke.alignment},
             {"track", stroke.track == 1 ? "B" : "A"},
             {"version", stroke.version}};
    // Indexing creates the member, so it happens only for a named author; a colour without a name
    // is not written.
    if (!stroke.author.name.empty()) WriteAuthorJson(value["author"], stroke.author);
    if (stroke.hold > 1) value["hold"] = stroke.hold;
    if (stroke.proposed) value["proposed"] = true;
}

json StrokeShapesJson(const std::vector<Stroke>& strokes) {
    json array = json::array();
    for (const Stroke& stroke : strokes) {
        json object;
        WriteStrokeShape(object, stroke);
        array.push_back(std::move(object));
    }
    return array;
}

// Points are appended and a throw leaves the stroke half filled, so callers pass a fresh local
// stroke and keep it only after this returns.
void ReadStrokeShape(const json& value, Stroke& stroke) {
    if (!value.is_object()) throw json::type_error::create(302, "a stroke must be an object", &value);
    if (auto points = value.find("points"); points != value.end()) {
        if (!points->is_array()) throw json::type_error::create(302, "\"points\" must be an array", &*points);
        for (const json& point : *points) stroke.points.push_back(ReadPoint(point));
    }
    ReadColour(value, stroke.color);
    ReadMemberOr(value, "size", stroke.size);
    ReadMemberOr(value, "feather", stroke.feather);
    ReadMemberOr(value, "type", stroke.type);
    ReadMemberOr(value, "shape_type", stroke.shape_type);
    ReadMemberOr(value, "text", stroke.text);
    ReadMemberOr(value, "font_idx", stroke.font_idx);
    ReadMemberOr(value, "is_bold", stroke.is_bold);
    ReadMemberOr(value, "is_italic", stroke.is_italic);
    ReadMemberOr(value, "alignment", stroke.alignment);
    stroke.track = ReadStrokeTrack(value);
    auto version = value.find("version");
    // A version of the wrong type reads as empty, whereas a wrong type in "text" throws.
    stroke.version = version != value.end() && version->is_string() ? version->get<std::string>() : std::string();
    stroke.author = ReadAuthor(value);
    stroke.hold = ReadHold(value);
    auto proposed = value.find("proposed");
    stroke.proposed = proposed != value.end() && proposed->is_boolean() && proposed->get<bool>();
}

// The pointer refers into `frame`, so it must not outlive that object or a change to it.
const json* FrameStrokesArray(const json& frame) {
    if (!frame.is_object()) return nullptr;
    auto it = frame.find("strokes");
    if (it == frame.end()) return nullptr;
    if (!it->is_array()) throw json::type_error::create(302, "\"strokes\" must be an array", &*it);
    return &*it;
}

void ReadFrameStrokes(const json& frame, std::vector<Stroke>& strokes) {
    const json* it = FrameStrokesArray(frame);
    if (it == nullptr) return;
    // Collected apart from `strokes`, so a throw at any stroke leaves the caller's list untouched.
    // An empty array, by contrast, clears it.
    std::vector<Stroke> read;
    read.reserve(it->size());
    for (const json& value : *it) {
        Stroke stroke;
        ReadStrokeShape(value, stroke);
        read.push_back(std::move(stroke));
    }
    strokes = std::move(read);
}
