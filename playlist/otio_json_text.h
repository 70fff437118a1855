#pragma once
// OpenTimelineIO documents as OpenTimelineIO writes them: besides JSON, its
// writer puts unbounded and undefined numbers as the bare words "Infinity",
// "-Infinity" and "NaN" (its reader also takes "Inf" and "-Inf"), which a
// strict JSON reader refuses. Pure; safe from any thread.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The text with each such word outside a string turned into a JSON string
// that stands for it; everything else unchanged.
std::string OtioWordsAsMarkedStrings(std::string_view text);

// The document, those words read as the numbers they name; a discarded value
// (`is_discarded()`) when the text is not JSON even so.
nlohmann::json ParseOtioJson(std::string_view text);
