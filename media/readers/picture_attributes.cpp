#include "media/readers/picture_attributes.h"

#include <cinttypes>
#include <cstdio>

#include "foundation/pixel_helpers.h"
#include "foundation/text.h"

namespace {

template <typename Value, typename Format>
std::string JoinValues(const Value* values, std::size_t count, Format format) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += format(values[i]);
    }
    return text;
}

std::string Printed(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string AttributeText(const OIIO::ParamValue& attribute) {
    const OIIO::TypeDesc type = attribute.type();
    const std::size_t count = static_cast<std::size_t>(attribute.nvalues()) * type.basevalues();
    const void* data = attribute.data();
    if (type.basetype == OIIO::TypeDesc::STRING) {
        if (count == 0 || !data) return std::string();
        const OIIO::ustring first = static_cast<const OIIO::ustring*>(data)[0];
        return SanitizeUtf8(first.string());
    }
    if (count > 0 && !data) return std::string();
    switch (type.basetype) {
        case OIIO::TypeDesc::INT32:
            return JoinValues(static_cast<const int32_t*>(data), count, [](int32_t v) { return std::to_string(v); });
        case OIIO::TypeDesc::UINT32:
            return JoinValues(static_cast<const uint32_t*>(data), count, [](uint32_t v) { return std::to_string(v); });
        case OIIO::TypeDesc::FLOAT:
            return FloatValuesToText(static_cast<const float*>(data), count);
        case OIIO::TypeDesc::DOUBLE:
            return DoubleValuesToText(static_cast<const double*>(data), count);
        case OIIO::TypeDesc::HALF:
            return HalfValuesToText(static_cast<const uint16_t*>(data), count);
        default:
            return "<complex_type>";
    }
}

}  // namespace

std::string FloatValuesToText(const float* values, std::size_t count) {
    return JoinValues(values, count, [](float v) { return Printed("%.9g", v); });
}

std::string DoubleValuesToText(const double* values, std::size_t count) {
    return JoinValues(values, count, [](double v) { return Printed("%.17g", v); });
}

std::string HalfValuesToText(const uint16_t* values, std::size_t count) {
    return JoinValues(values, count, [](uint16_t v) { return Printed("%.9g", HalfToFloat(v)); });
}

void SpecAttributesToText(const OIIO::ImageSpec& spec, PictureMetadata& metadata) {
    for (const OIIO::ParamValue& attribute : spec.extra_attribs) {
        metadata.insert_or_assign(SanitizeUtf8(attribute.name().string()), AttributeText(attribute));
    }
    const float aspect = spec.get_float_attribute("PixelAspectRatio", 1.0f);
    if (aspect > 0.0f && aspect != 1.0f) metadata.insert_or_assign("PixelAspectRatio", Printed("%f", aspect));
}
