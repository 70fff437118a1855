/*
 * Turns the attributes of an image header into text entries of a metadata map. The sample kind of
 * an attribute picks its conversion, and number arrays share one joining routine that differs only
 * in how a single value is printed. Names and string values pass through SanitizeUtf8 on the way
 * in.
 */
#include "media/readers/picture_attributes.h"

#include <cinttypes>
#include <cstdio>

#include "foundation/pixel_helpers.h"
#include "foundation/text.h"

namespace {

// The pointer is read only inside the loop, so a count of 0 gives an empty text even with null
// `values`.
template <typename Value, typename Format>
std::string JoinValues(const Value* values, std::size_t count, Format format) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += format(values[i]);
    }
    return text;
}

// The longest text made here is "%f" of the largest float: 39 digits, the point and six decimals,
// 46 characters, which fits the buffer. A longer pattern would be cut, not overrun.
std::string Printed(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string AttributeText(const ImageAttribute& attribute) {
    const std::size_t count = attribute.count;
    if (attribute.kind == SampleKind::String) {
        if (attribute.texts.empty()) return std::string();
        return SanitizeUtf8(attribute.texts.front());
    }
    const void* data = attribute.values.data();
    // The casts below trust `count`, so a buffer too short for it gives an empty text instead of a
    // read past its end.
    if (count > 0 && attribute.values.size() < count * SampleKindBytes(attribute.kind)) return std::string();
    switch (attribute.kind) {
        case SampleKind::Int32:
            return JoinValues(static_cast<const int32_t*>(data), count, [](int32_t v) { return std::to_string(v); });
        case SampleKind::UInt32:
            return JoinValues(static_cast<const uint32_t*>(data), count, [](uint32_t v) { return std::to_string(v); });
        case SampleKind::Float: return FloatValuesToText(static_cast<const float*>(data), count);
        case SampleKind::Double: return DoubleValuesToText(static_cast<const double*>(data), count);
        case SampleKind::Half: return HalfValuesToText(static_cast<const uint16_t*>(data), count);
        default: return "<complex_type>";
    }
}

}  // namespace

std::string FloatValuesToText(const float* values, std::size_t count) {
    // Nine significant digits are enough to read the same float back, and 17 do it for a double:
    // 0.1f prints as 0.100000001.
    return JoinValues(values, count, [](float v) { return Printed("%.9g", v); });
}

std::string DoubleValuesToText(const double* values, std::size_t count) {
    return JoinValues(values, count, [](double v) { return Printed("%.17g", v); });
}

std::string HalfValuesToText(const uint16_t* values, std::size_t count) {
    return JoinValues(values, count, [](uint16_t v) { return Printed("%.9g", HalfToFloat(v)); });
}

void SpecAttributesToText(const ImageHeader& header, PictureMetadata& metadata) {
    for (const ImageAttribute& attribute : header.attributes) {
        metadata.insert_or_assign(SanitizeUtf8(attribute.name), AttributeText(attribute));
    }
    const float aspect = header.pixel_aspect;
    // Must follow the loop to win over an attribute of the same name. Zero, negative and NaN
    // ratios fail the first test, and 1 leaves the loop's entry as it was; 1.5 is stored as
    // "1.500000".
    if (aspect > 0.0f && aspect != 1.0f) metadata.insert_or_assign("PixelAspectRatio", Printed("%f", aspect));
}
