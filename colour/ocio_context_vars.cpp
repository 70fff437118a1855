/*
 * Collects the context variables of one playlist row into a list sorted by name. Values from the
 * tracking fields go in first and those of the row's JSON object after them, through the same
 * AddOcioContextVariable, so the object wins when both give a name. A bad entry is left out and
 * the rest still count; only the first problem is reported.
 */
#include "colour/ocio_context_vars.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/name_checks.h"
#include "model/playlist_item.h"

namespace {

constexpr std::size_t kLongestVariableName = 64;

void Report(std::string* error, const std::string& problem) {
    if (error != nullptr && error->empty()) *error = problem;
}

// Compares ASCII ranges directly, so the locale has no say. `_x2` passes, `2ND` fails on its first
// character, and a name of 65 characters is too long.
bool IsVariableName(const std::string& name) {
    if (name.empty() || name.size() > kLongestVariableName) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

std::string OcioContextValueProblem(std::string_view value) { return CheckPathPartText(value); }

void AddOcioContextVariable(const std::string& name, const std::string& value, bool explicit_variable,
                            std::string* error, OcioContextVars& vars) {
    const std::string problem = OcioContextValueProblem(value);
    if (!problem.empty()) {
        if (explicit_variable || !value.empty()) Report(error, "context variable " + name + " " + problem);
        return;
    }
    // Searched before the size test, so a full list still accepts a new value for a name it holds.
    // Names therefore stay unique.
    for (auto& [known, kept] : vars)
        if (known == name) {
            kept = value;
            return;
        }
    if (vars.size() >= kMostOcioContextVars) {
        Report(error, "more than " + std::to_string(kMostOcioContextVars) + " context variables");
        return;
    }
    vars.emplace_back(name, value);
}

OcioContextVars MakeOcioContextVars(const std::string& shot_name, const std::string& shot_id, const std::string& task,
                                    const nlohmann::json& context, std::string* error) {
    OcioContextVars vars;
    // Not explicit: a row without shot name and id is ordinary, and its empty value is left out
    // without a report.
    AddOcioContextVariable("SHOT", shot_name.empty() ? shot_id : shot_name, false, error, vars);
    AddOcioContextVariable("TASK", task, false, error, vars);
    if (context.is_object()) {
        for (const auto& [key, value] : context.items()) {
            if (!IsVariableName(key)) Report(error, "a context variable's name is not a name");
            else if (!value.is_string())
                Report(error, "context variable " + key + " is not a string");
            else
                AddOcioContextVariable(key, value.get<std::string>(), true, error, vars);
        }
    } else if (!context.is_null()) {
        Report(error, "ocio_context is not an object");
    }
    // With unique names the order depends on the name alone, so equal sets give equal lists, as a
    // key built from them needs.
    std::sort(vars.begin(), vars.end());
    return vars;
}

OcioContextVars OcioContextVarsOfItem(const PlaylistItem& row, std::string* error) {
    const TrackingMetadata& tracking = row.x_tracking;
    const nlohmann::json& extra = tracking.extra.Get();
    static const nlohmann::json kNull;
    // `contains` comes first because operator[] on a const object must not be given a missing key.
    // The static null lets both branches be references, so no JSON is copied.
    const nlohmann::json& context = extra.is_object() && extra.contains("ocio_context") ? extra["ocio_context"] : kNull;
    return MakeOcioContextVars(tracking.shot_name, tracking.shot_id, tracking.task, context, error);
}
