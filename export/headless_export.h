#pragma once
// Exports from the command line without a window: "--export" with flags, job
// files and presets makes one job, run once or once per source; the process
// then exits with 0 (all exported), 1 (refused before anything ran) or 2 (an
// export failed). Progress goes to standard output, refusals to standard
// error, and one line of JSON sums the run up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/export_job.h"
#include "export/export_presets.h"

using JobFileReader = std::function<bool(const std::string& path, nlohmann::json& value)>;

// Applies presets, then job files, then the flags, in that order; true when
// no error was added.
bool ParseExportFlags(const std::vector<std::string>& arguments, const JobFileReader& read_job_file,
                      const std::vector<ExportPreset>& presets, ExportJob& job, std::vector<std::string>& errors);

// "tl={clip};br={timecode};scale=2;bg=off" onto the burn-in record; returns the items
// not recognised.
std::vector<std::string> ParseBurnInSpecText(const std::string& text, BurnInSpec& spec);

// The largest job or recipe file read.
inline constexpr uint64_t kMaxJsonFileBytes = 16ull * 1024 * 1024;

// One JSON value from the file. False when it is not a regular file (never
// waiting on a FIFO), is larger than kMaxJsonFileBytes, cannot be read or
// holds no valid JSON (then `error`, when given, says why).
bool ReadJsonFile(const std::string& path, nlohmann::json& value, std::string* error = nullptr);

// `arguments` are the program's own, the program name first.
int RunHeadlessExport(int argc, char** argv);
int RunHeadlessExport(const std::vector<std::string>& arguments);
