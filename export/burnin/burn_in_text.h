#pragma once
// Burn-in templates turned into the texts of one picture: tokens in braces
// replaced by the picture's values, blanks tidied, and the place of the
// decision word noted so its icon can stand in front of it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "settings/burn_in_slots.h"

// Tokens are matched without regard to ASCII case; unknown tokens stay as
// written. Runs of more than two blanks become two; ends are trimmed.
std::string ExpandBurnInTokens(const std::string& text, const BurnInValues& values);
std::array<std::string, kBurnInSlotCount> ExpandBurnInSlots(const BurnInSpec& spec, const BurnInValues& values);
// The 22 token names for help lists.
const std::vector<std::string>& BurnInTokenNames();

struct BurnInSlotText {
    std::string text;
    int64_t status_offset = -1;  // byte where the decision word begins; -1 none
    int32_t status_kind = 0;     // 1 Approved, 2 Not Approved, 0 otherwise
};
std::array<BurnInSlotText, kBurnInSlotCount> BurnInSlotTexts(const BurnInSpec& spec, const BurnInValues& values);
