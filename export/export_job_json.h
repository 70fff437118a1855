#pragma once
// The JSON form of an export job: presets, recipe outputs, job files and the
// automation command "export" carry it. The reader works over a job that
// already holds values, overwrites only what the object names and collects a
// message for every bad value; it never throws.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/export_job.h"

void ExportJobFromJson(const nlohmann::json& value, ExportJob& job, std::vector<std::string>& errors);
nlohmann::json ExportJobToJson(const ExportJob& job);
// The job without "source", "sources", "in", "out", "output", "preset" and
// "watermark": what compares a job with a preset.
nlohmann::json ExportJobSettingsJson(const ExportJob& job);

// "recipient", "studio" and "session" of the object, each when a text.
void ReadExportIdentityKeys(const nlohmann::json& value, ExportJob& job);

// The "cc" object. Numbers and booleans are read; any other value, or a
// number that is not finite, gives a message that names the key.
void JobGradeFromJson(const nlohmann::json& object, GradingParams& grade, std::vector<std::string>& errors);
nlohmann::json JobGradeToJson(const GradingParams& grade);
