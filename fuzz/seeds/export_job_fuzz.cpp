// Seeds: export jobs as the export writes them back out.
#include <nlohmann/json.hpp>

#include "export/export_job.h"
#include "export/export_job_json.h"
#include "fuzz/seeds/fuzz_seeds.h"

// Builds three inputs from two jobs: a default one, dumped whole and as its settings alone, and
// one with two sources, whose single source repeats the first of them.
std::vector<FuzzSeed> FuzzSeeds() {
    ExportJob plain;
    ExportJob sequence;
    sequence.source = "/shots/sh010/plate.####.exr";
    sequence.sources = {"/shots/sh010/plate.####.exr", "/shots/sh020/plate.####.exr"};
    return {
        {"default.json", ExportJobToJson(plain).dump()},
        {"settings.json", ExportJobSettingsJson(plain).dump()},
        {"sources.json", ExportJobToJson(sequence).dump()},
    };
}
