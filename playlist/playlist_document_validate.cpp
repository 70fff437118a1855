// The shape and number checks a playlist document passes before a load
// changes anything.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "playlist/playlist_document.h"
#include "playlist/playlist_document_numbers.h"

namespace {

using json = nlohmann::json;

// Number keys by the type of the member they fill.
constexpr const char* kRowInt32Keys[] = {"in_frame", "out_frame", "status", "target_fps_idx"};
// Ties a view key to the numeric type its value has to fit, so a single loop can check integers
// and floats alike.
struct NumberKey {
    const char* key;
    bool is_int32;  // otherwise a single-precision float
};
// In the order validation reports them.
constexpr NumberKey kViewNumberKeys[] = {{"par_idx", true}, {"custom_par", false}, {"zoom", false},
                                         {"pan_x", false},  {"pan_y", false},      {"rotation", true}};
constexpr const char* kViewBoolKeys[] = {"fit_mode", "flip_h", "flip_v"};

// Messages count rows from 1, so index 0 gives "row 1: " followed by an opening quote. That quote
// is left open on purpose: callers append the key and then a text that starts with the closing
// quote.
std::string RowPrefix(std::size_t index) { return "row " + std::to_string(index + 1) + ": \""; }

// An absent key is no fault, since the row reader has a fallback for it. A key that holds null is
// present, so it fails a test such as IsString or IsBool.
bool HasKeyOfWrongType(const json& object, const char* key, bool (*test)(const json&)) {
    const auto found = object.find(key);
    return found != object.end() && !test(*found);
}

bool IsString(const json& value) { return value.is_string(); }
bool IsBool(const json& value) { return value.is_boolean(); }
bool FitsInt32(const json& value) { return Int32OfNumber(value).has_value(); }
bool FitsFloat(const json& value) { return FloatOfNumber(value).has_value(); }

// The type check, then the range check, of one number key.
std::string CheckNumberKey(const json& row, std::size_t index, const char* key, bool fits_int32) {
    // The type is tested before the range, so a string in "zoom" is reported as not a number and
    // not as out of range.
    if (HasKeyOfWrongType(row, key, IsNumberOrBool)) {
        return RowPrefix(index) + key + "\" is not a number";
    }
    if (fits_int32 && HasKeyOfWrongType(row, key, FitsInt32)) {
        return RowPrefix(index) + key + "\" is out of range (allowed: whole numbers from -2147483648 to 2147483647)";
    }
    if (!fits_int32 && HasKeyOfWrongType(row, key, FitsFloat)) {
        return RowPrefix(index) + key + "\" is out of range (allowed: -3.4e38 to 3.4e38)";
    }
    return {};
}

std::string CheckSavedViewSettings(const json& row, std::size_t index) {
    // The first problem ends the check, so a row with a bad "pan_x" and a bad "flip_h" reports
    // only "pan_x".
    for (const NumberKey& number : kViewNumberKeys) {
        std::string problem = CheckNumberKey(row, index, number.key, number.is_int32);
        if (!problem.empty()) return problem;
    }
    for (const char* key : kViewBoolKeys) {
        if (HasKeyOfWrongType(row, key, IsBool)) return RowPrefix(index) + key + "\" is not a boolean";
    }
    return {};
}

// Answers the first problem found, or an empty string when the row passes. The object test comes
// first because the key lookups after it make sense only on an object.
std::string CheckRow(const json& row, std::size_t index) {
    if (!row.is_object()) return "row " + std::to_string(index + 1) + " is not an object";
    // ReadRowNotesJson takes "notes" with get<std::string>(), which throws on any other type, so a
    // null is refused here as well.
    for (const char* key : {"path", "notes"}) {
        if (HasKeyOfWrongType(row, key, IsString)) return RowPrefix(index) + key + "\" is not a string";
    }
    for (const char* key : kRowInt32Keys) {
        std::string problem = CheckNumberKey(row, index, key, true);
        if (!problem.empty()) return problem;
    }
    std::string problem = CheckNumberKey(row, index, "custom_fps", false);
    if (!problem.empty()) return problem;
    // This has to precede the get<bool>() below, which throws when the value is not a boolean.
    if (HasKeyOfWrongType(row, "has_saved_settings", IsBool)) {
        return RowPrefix(index) + "has_saved_settings\" is not a boolean";
    }
    const auto saved = row.find("has_saved_settings");
    // View keys count only when the flag is true, just as ReadPlaylistRowJson reads them only
    // then. A row without the flag passes even if its "zoom" is a string.
    if (saved != row.end() && saved->get<bool>()) return CheckSavedViewSettings(row, index);
    return {};
}

}  // namespace

std::string ValidatePlaylistJson(const json& document) {
    const auto rows = document.is_object() ? document.find("playlist") : document.end();
    // The object test is repeated first so that the iterator is dereferenced only when it came
    // from a successful lookup.
    if (!document.is_object() || rows == document.end() || !rows->is_array()) {
        return "\"playlist\" is not a list";
    }
    // Stops at the first bad row; an empty list passes.
    for (std::size_t index = 0; index < rows->size(); ++index) {
        std::string problem = CheckRow((*rows)[index], index);
        if (!problem.empty()) return problem;
    }
    return {};
}
