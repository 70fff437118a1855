/*
 * Turns a list of steps with their presence flags into the missing names, then into a single log
 * line: information when nothing is missing, a warning otherwise.
 */
#include "foundation/installed_steps.h"

#include "foundation/debug_log.h"

std::vector<std::string> MissingSteps(std::initializer_list<RequiredStep> steps) {
    std::vector<std::string> missing;
    for (const RequiredStep& step : steps) {
        // The name is copied into a string, so it must not be null.
        if (!step.present) missing.emplace_back(step.name);
    }
    return missing;
}

void LogInstalledSteps(const std::string& what, const std::vector<std::string>& missing,
                       const std::string& consequence) {
    if (missing.empty()) {
        WriteInfoLog(what + ": every step is installed");
        return;
    }
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    WriteWarningLog(what + ": steps not installed, " + consequence + ": " + names);
}
