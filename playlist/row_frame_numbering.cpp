#include "playlist/row_frame_numbering.h"

#include <cstdint>
#include <limits>

#include "media/readers/image_sequence.h"

namespace {

bool ReadWholeNumber(const std::string& text, int32_t& number) {
    if (text.empty()) return false;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) return false;
    }
    number = static_cast<int32_t>(value);
    return true;
}

}  // namespace

int32_t RowFrameNumbering::FirstFrameNumber(const RowFrameNumbering& numbering) {
    if (numbering.start_frame >= 0) return numbering.start_frame;
    int32_t number = 0;
    if (!numbering.single_picture && ReadWholeNumber(numbering.first_number_text, number)) return number;
    return numbering.default_start;
}

RowFrameNumbering::RowFrameNumbering(int32_t start, bool single, const std::string& path, int32_t default_start_number)
    : start_frame(start),
      single_picture(single),
      first_number_text(single ? std::string() : FrameNumberTextOfPath(path)),
      default_start(default_start_number) {}
