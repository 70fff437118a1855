/*
 * Equal counts drop the "of" part: 1 and 1 give "1 shot", while 0 and 0 give "0 shots".
 */
#include "versions/cdl_shot_count_text.h"

std::string CdlShotCountText(int32_t matched, int32_t rows, const std::string& name) {
    std::string text = "CDL " + name + ": ";
    if (matched == rows) return text + std::to_string(matched) + (matched == 1 ? " shot" : " shots");
    return text + std::to_string(matched) + " of " + std::to_string(rows) + " shots (" +
           std::to_string(rows - matched) + " without a correction of their shot id)";
}
