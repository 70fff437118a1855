/*
 * Multiplies each byte value by a float reciprocal inside a static initialiser; later calls return
 * the same finished table.
 */
#include "colour/byte_to_unit_float.h"

const std::array<float, 256>& ByteToUnitFloatTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        const float reciprocal = 1.0f / 255.0f;
        for (int i = 0; i < 256; ++i) values[i] = static_cast<float>(i) * reciprocal;
        return values;
    }();
    return table;
}
