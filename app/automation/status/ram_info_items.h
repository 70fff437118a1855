#pragma once
// The "items" of "ram-info", one a playlist row, written straight as JSON
// text: with every cached frame number of a long playlist the member is most
// of the answer, and a JSON tree of it cost more to build, copy and dump
// than the text itself.
#include <cstdint>
#include <string>
#include <vector>

#include "app/automation/status/ram_info_breakdown.h"
#include "media/cache/ram_cache.h"

struct RamInfoItem {
    std::string path;
    int32_t duration = 0;
    std::string fill_state;
    ClipFrameFacts cached;  // at layer 0
};

// The array's text, members sorted and numbers written as the JSON writer
// writes them; `totals` one per item; the frame numbers only `with_frames`.
std::string RamInfoItemsText(const std::vector<RamInfoItem>& items, const std::vector<RamInfoRowTotals>& totals,
                             bool with_frames);
