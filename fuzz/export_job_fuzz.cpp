// libFuzzer target for the export job a script sends with "export" (and a job
// file or preset holds): any bytes as JSON, read over a default job. The
// reader never throws and names every bad value; whatever it kept writes out
// and reads back without a complaint.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/export_job_json.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
    if (value.is_discarded()) return 0;
    ExportJob job;
    std::vector<std::string> errors;
    ExportJobFromJson(value, job, errors);
    for (const std::string& error : errors) Check(!error.empty());

    ExportJob again;
    std::vector<std::string> again_errors;
    ExportJobFromJson(ExportJobToJson(job), again, again_errors);
    Check(again_errors.empty());
    return 0;
}
