// The mode layouts, read once from their written form in the mode table.
#include "codec/kvor_bc6h_format.h"

namespace kvor::bc6h {

namespace {

ModeLayout ParseLayout(const char* text) {
    ModeLayout layout;
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        FieldBit bit{};
        uint8_t field = kShape;
        uint8_t channel = 0;
        if (*p == 'd') {
            ++p;
        } else {
            channel = static_cast<uint8_t>(*p == 'r' ? 0 : *p == 'g' ? 1 : 2);
            ++p;
            field = static_cast<uint8_t>(*p == 'w' ? kA0 : *p == 'x' ? kB0 : *p == 'y' ? kA1 : kB1);
            ++p;
        }
        ++p;  // '['
        int first = 0;
        while (*p >= '0' && *p <= '9') first = first * 10 + (*p++ - '0');
        int last = first;
        if (*p == ':') {
            ++p;
            last = 0;
            while (*p >= '0' && *p <= '9') last = last * 10 + (*p++ - '0');
        }
        ++p;  // ']'
        // Rising block positions run from the second number towards the first.
        const int direction = first >= last ? 1 : -1;
        for (int b = last;; b += direction) {
            bit.field = field;
            bit.channel = channel;
            bit.bit = static_cast<uint8_t>(b);
            layout.bits[layout.count++] = bit;
            if (b == first) break;
        }
    }
    return layout;
}

}  // namespace

const std::array<ModeLayout, kModeCount>& Layouts() {
    static const std::array<ModeLayout, kModeCount> layouts = [] {
        std::array<ModeLayout, kModeCount> parsed;
        for (int m = 0; m < kModeCount; ++m) parsed[m] = ParseLayout(kModes[m].layout);
        return parsed;
    }();
    return layouts;
}

}  // namespace kvor::bc6h
