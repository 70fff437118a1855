#pragma once
// How clip names split into sequence, shot, department and version, for
// example sq010_sh0100_comp_v003.1001.exr. Written once at start-up.
#include <cstdint>
#include <string>

struct NamingRules {
    std::string regex = "^([A-Za-z0-9]+)_([A-Za-z0-9]+)_([A-Za-z]+)_v([0-9]+)";
    // Capture groups of `regex`; 0 is the whole match.
    int32_t sequence_group = 1;
    int32_t shot_group = 2;
    int32_t department_group = 3;
    int32_t version_group = 4;
};

NamingRules& TheNamingRules();
