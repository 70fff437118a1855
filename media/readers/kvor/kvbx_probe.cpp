/*
 * Reads colour tags from a picture's attributes, and its size and level count from the header of
 * the opened file, without asking for samples.
 */
#include "media/readers/kvor/kvbx_probe.h"

#include "codec/kvor_reader.h"

std::optional<OcioPictureTags> ReadOcioPictureTags(const kvor::KvorAttributes& attributes) {
    const auto colour_space = attributes.getString("ocio.colorspace");
    if (!colour_space) return std::nullopt;
    const auto text = [&attributes](const char* name) {
        // A missing tag becomes an empty text, so callers test for empty, not for absence.
        return std::string(attributes.getString(name).value_or(std::string_view()));
    };
    return OcioPictureTags{std::string(*colour_space), text("ocio.display"), text("ocio.view"), text("ocio.config"),
                           attributes.getInt("ocio.config_hash").value_or(0)};
}

bool ProbeKvbxFile(const std::string& path, KvbxProbeInfo& info) {
    kvor::KvorReader reader;
    // On failure `info` stays as the caller passed it.
    if (reader.openFile(path) != KvorResult::Ok) return false;
    info.width = static_cast<int32_t>(reader.header.width);
    info.height = static_cast<int32_t>(reader.header.height);
    info.mip_levels = reader.header.mip_count;
    return true;
}
