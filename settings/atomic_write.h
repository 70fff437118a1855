#pragma once
// Writing a settings document so that no reader ever sees half of it.
#include <string>

#include <nlohmann/json_fwd.hpp>

// The settings files' text form: four spaces of indentation, keys in sorted
// order, characters outside ASCII written as UTF-8 rather than escaped. Text in
// memory that is not valid UTF-8 (a file name from a non-UTF-8 volume, say)
// is written with U+FFFD in place of each bad part instead of failing the save;
// the first time that happens in a run it is logged.
std::string SerializeSettingsDocument(const nlohmann::json& document);

// Writes the document to `path` + ".tmp", flushes it to disk and renames it over
// `path`. True when the file was replaced. Logs its own failures ("[Session]");
// on failure the previous file is left as it was, no ".tmp" file remains and
// `problem`, when given, says why in the system's words.
bool WriteFileAtomically(const std::string& path, const nlohmann::json& document, std::string* problem = nullptr);
