/*
 * Screens stroke JSON before it becomes Stroke objects. NumericProblem holds the limits common to
 * both sources and returns the first failure as text; the peer check adds stricter colour,
 * integer, boolean and version rules and answers with a bool, while the file check passes the text
 * on. ReadFileFrameStrokes runs the file check on each array element, converts what passes through
 * ReadStrokeShape and swaps the finished list in at the end.
 */
#include "model/stroke_checks.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "model/stroke_json.h"

using nlohmann::json;

namespace {

// Bounds shared by a peer's strokes and a file's.
constexpr double kFarthestPoint = 16.0;
constexpr double kLargestSize = 1000.0;
constexpr double kWidestPressure = 1.0e9;

// A float such as 2.0 is refused, since the value must be stored as an integer. Unsigned values
// are compared as uint64, so one above the int64 maximum cannot wrap to a negative; that branch
// skips `lo` and therefore needs `lo` at 0 or below and `hi` not negative.
bool IntegerOutOfRange(const json& object, const char* key, int64_t lo, int64_t hi) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_number_integer()) return true;
    if (it->is_number_unsigned()) return it->get<uint64_t>() > static_cast<uint64_t>(hi);
    const int64_t value = it->get<int64_t>();
    return value < lo || value > hi;
}

// The limit counts bytes, not characters, and a value that is not a string fails as well.
bool StringTooLong(const json& object, const char* key, std::size_t limit) {
    auto it = object.find(key);
    return it != object.end() && (!it->is_string() || it->get_ref<const std::string&>().size() > limit);
}

// The points' and the sizes' numbers; empty when they pass.
std::string NumericProblem(const json& value) {
    if (!value.is_object()) return "it is not an object";
    auto points = value.find("points");
    // Missing points pass here; the peer check demands a non-empty array itself.
    if (points != value.end()) {
        if (!points->is_array()) return "\"points\" is not an array";
        if (points->size() > kMostStrokePoints) return "it has more than 20000 points";
        for (const json& point : *points) {
            if (!point.is_object() || !point.contains("x") || !point.contains("y"))
                return "a point lacks \"x\" or \"y\"";
            if (JsonFieldNumberOutOfRange(point, "x", -kFarthestPoint, kFarthestPoint) ||
                JsonFieldNumberOutOfRange(point, "y", -kFarthestPoint, kFarthestPoint))
                return "a point lies outside -16..16 or is not a finite number";
            // ReadPoint clamps pressures later, so this bound only has to keep the number finite
            // and within float range.
            if (JsonFieldNumberOutOfRange(point, "w", -kWidestPressure, kWidestPressure))
                return "a pressure is not finite";
        }
    }
    // More than four entries pass here, and just the four that ReadColour copies are examined. The
    // peer check asks for exactly four.
    if (auto color = value.find("color"); color != value.end()) {
        if (!color->is_array() || color->size() < 4) return "\"color\" needs four numbers";
        for (std::size_t i = 0; i < 4; ++i)
            if (!(*color)[i].is_number() || !std::isfinite((*color)[i].get<double>())) return "a colour is not finite";
    }
    if (JsonFieldNumberOutOfRange(value, "size", 0.0, kLargestSize)) return "\"size\" is outside 0..1000";
    if (JsonFieldNumberOutOfRange(value, "feather", 0.0, kLargestSize)) return "\"feather\" is outside 0..1000";
    if (StringTooLong(value, "text", kLongestStrokeText)) return "its text is longer than 4096 bytes";
    return {};
}

}  // namespace

bool JsonFieldNotBool(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it != object.end() && !it->is_boolean();
}

bool JsonFieldNumberOutOfRange(const json& object, std::string_view key, double lo, double hi) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_number()) return true;
    const double value = it->get<double>();
    // NaN fails both comparisons, so it needs the explicit finite test to be refused.
    return !std::isfinite(value) || value < lo || value > hi;
}

bool ValidateStrokeJson(const json& value) {
    if (!value.is_object()) return false;
    auto points = value.find("points");
    if (points == value.end() || !points->is_array() || points->empty()) return false;
    auto color = value.find("color");
    if (color == value.end() || !color->is_array() || color->size() != 4) return false;
    for (const json& component : *color)
        if (!component.is_number() || !std::isfinite(component.get<double>()) || component.get<double>() < 0.0 ||
            component.get<double>() > 1.0)
            return false;
    if (!NumericProblem(value).empty()) return false;
    // A peer's text box (type 1) is refused; types 0, 2 and 3 pass, and a missing type counts as
    // 0.
    if (IntegerOutOfRange(value, "type", 0, 3) || value.value("type", json(0)) == 1) return false;
    if (IntegerOutOfRange(value, "shape_type", 0, 1) || IntegerOutOfRange(value, "font_idx", 0, 63) ||
        IntegerOutOfRange(value, "alignment", 0, 2))
        return false;
    if (JsonFieldNotBool(value, "is_bold") || JsonFieldNotBool(value, "is_italic")) return false;
    return !StringTooLong(value, "version", kLongestPeerVersion);
}

std::string FileStrokeProblem(const json& value) { return NumericProblem(value); }

void ReadFileFrameStrokes(const json& frame, std::vector<Stroke>& strokes, std::string_view where) {
    const json* it = FrameStrokesArray(frame);
    if (it == nullptr) return;
    std::vector<Stroke> read;
    read.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        std::string problem = FileStrokeProblem((*it)[i]);
        Stroke stroke;
        if (problem.empty()) {
            // The check above does not look at each member's type: a string in "is_bold" passes it
            // and throws here, which costs this one drawing and not the frame.
            try {
                ReadStrokeShape((*it)[i], stroke);
            } catch (const json::exception& error) {
                problem = error.what();
            }
        }
        if (!problem.empty()) {
            // The number is the position in the file's array counted from 1, so skipped drawings
            // still count.
            WriteWarningLog("[Paint] drawing " + std::to_string(i + 1) + " of " + std::string(where) +
                            " was left out: " + problem);
            continue;
        }
        stroke.version = SanitizeUtf8(stroke.version);
        stroke.text = SanitizeUtf8(stroke.text);
        read.push_back(std::move(stroke));
    }
    // If every drawing was left out, the list becomes empty.
    strokes = std::move(read);
}

std::string PeerVersionText(std::string_view version) {
    std::string text = SanitizeUtf8(version);
    if (text.size() <= kLongestPeerVersion) return text;
    // Continuation bytes have the form 10xxxxxx; stepping back over them lands on the start of a
    // character. With 63 ASCII bytes and then a two-byte character, byte 64 is a continuation, so
    // the cut moves to 63 and the whole character goes.
    std::size_t cut = kLongestPeerVersion;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}
