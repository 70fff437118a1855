/*
 * Turns channel names into a flat list of RGBA layers and copies the chosen channels into
 * display-window pixels. ScanPictureLayers feeds the subimages one by one to AppendSubimageLayers,
 * and ChoosePictureLayer picks one entry of the list. ChannelOffsets then rebases the picked
 * indices onto the channels that were really read, and ConvertRowsToRgba uses them to place rows,
 * converting samples first where the types differ. A channel index of -1 means "absent" along the
 * whole chain.
 */
#include "media/readers/picture_layers.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/text.h"

namespace {

// The four channel indices of one colour layer while a subimage is scanned.
using ColourIndices = std::array<int32_t, 4>;

// Which RGBA slot a channel suffix names; -1 for none.
int32_t SlotOfSuffix(const std::string& upperSuffix) {
    // Expects upper case and compares the whole suffix: "RED" gives slot 0, while "ROUGH" gives
    // none.
    if (upperSuffix == "R" || upperSuffix == "RED") return 0;
    if (upperSuffix == "G" || upperSuffix == "GREEN") return 1;
    if (upperSuffix == "B" || upperSuffix == "BLUE") return 2;
    if (upperSuffix == "A" || upperSuffix == "ALPHA") return 3;
    return -1;
}

std::string ColourLayerName(const std::string& partName, const std::string& layerName) {
    // Part "left" with layer "diffuse" gives "left.diffuse"; part "left" with unprefixed channels
    // gives "left"; with neither name the entry is "Beauty".
    if (layerName.empty()) return partName.empty() ? "Beauty" : partName;
    return partName.empty() ? layerName : partName + "." + layerName;
}

// A half with all five exponent bits set is an infinity or a NaN: 0x7C00 and 0x7E00 become 0,
// while the largest finite value, 0x7BFF, passes unchanged.
uint16_t SanitisedHalf(uint16_t bits) { return (bits & 0x7C00u) == 0x7C00u ? 0 : bits; }
float SanitisedFloat(float value) { return std::isfinite(value) ? value : 0.0f; }

// The placement loop shared by the three members; `clean` sanitises a sample.
template <typename Sample, typename Clean>
void PlaceRows(Sample* destination, const RgbaPlacement& p, Sample opaque, const RgbaRowFetch& fetch, int32_t firstRow,
               int32_t endRow, Clean clean) {
    // Clips the columns to the display window. With dx = -10, a data width of 100 and a display
    // width of 80, columns 10 to 89 are copied and land on display columns 0 to 79.
    const int32_t first_column = p.dx < 0 ? -p.dx : 0;
    const int32_t end_column = std::min(p.display_width - p.dx, p.data_width);
    if (first_column >= end_column) return;
    firstRow = std::max(firstRow, 0);
    // A negative endRow stands for "through the last data row".
    if (endRow < 0 || endRow > p.data_height) endRow = p.data_height;

    const auto& o = p.offsets;
    // Worked out once for the whole call, so the two common layouts need no test per channel
    // inside the pixel loop.
    const bool all_four = o[0] >= 0 && o[1] >= 0 && o[2] >= 0 && o[3] >= 0;
    const bool colour_only = o[0] >= 0 && o[1] >= 0 && o[2] >= 0 && o[3] == kNoChannel;
    const size_t stride = static_cast<size_t>(p.channels_in_range);
    for (int32_t r = firstRow; r < endRow; ++r) {
        const int32_t display_row = r + p.dy;
        // Tested before the fetch, so no conversion is spent on a row that falls outside the
        // display window.
        if (display_row < 0 || display_row >= p.display_height) continue;
        const Sample* row = static_cast<const Sample*>(fetch(r));
        // The column term cannot go negative: for a negative dx, first_column is -dx and the sum
        // is 0.
        Sample* out = destination + (static_cast<size_t>(display_row) * static_cast<size_t>(p.display_width) +
                                     static_cast<size_t>(first_column + p.dx)) *
                                        4;
        for (int32_t x = first_column; x < end_column; ++x, out += 4) {
            // Samples are interleaved, so the stride also steps over channels that were read but
            // not chosen.
            const Sample* in = row + static_cast<size_t>(x) * stride;
            if (all_four) {
                for (int c = 0; c < 4; ++c) out[c] = clean(in[o[c]]);
            } else if (colour_only) {
                for (int c = 0; c < 3; ++c) out[c] = clean(in[o[c]]);
                out[3] = opaque;
            } else {
                for (int c = 0; c < 3; ++c) out[c] = o[c] >= 0 ? clean(in[o[c]]) : Sample(0);
                out[3] = o[3] >= 0 ? clean(in[o[3]]) : opaque;
            }
        }
    }
}

}  // namespace

void AppendSubimageLayers(int32_t subimage, const SubimageChannels& channels, std::vector<PictureLayer>& layers) {
    std::map<std::string, ColourIndices> colour_layers;
    // Keeps the layers in file order, which the map, sorted by name, would lose.
    std::vector<std::string> first_seen;
    std::vector<ExtraChannel> extras;
    std::map<std::string, int32_t> luminance;  // each layer's first "Y" channel
    for (size_t c = 0; c < channels.channel_names.size(); ++c) {
        const std::string& full = channels.channel_names[c];
        // Splits at the last dot, so "left.diffuse.R" belongs to layer "left.diffuse" with suffix
        // "R". A name without a dot is all suffix and belongs to the unnamed layer.
        const size_t dot = full.rfind('.');
        const std::string layer = dot == std::string::npos ? std::string() : full.substr(0, dot);
        const std::string suffix = dot == std::string::npos ? full : full.substr(dot + 1);
        const std::string upper = ToUpperAscii(suffix);
        const int32_t slot = SlotOfSuffix(upper);
        // Noted here and also stored as a loose channel just below, because whether the layer has
        // colours of its own is known only after the last channel. try_emplace keeps the first "Y"
        // when a layer repeats it.
        if (upper == "Y") luminance.try_emplace(layer, static_cast<int32_t>(c));
        if (slot < 0) {
            extras.push_back(ExtraChannel{full, static_cast<int32_t>(c)});
            continue;
        }
        auto [entry, inserted] =
            colour_layers.try_emplace(layer, ColourIndices{kNoChannel, kNoChannel, kNoChannel, kNoChannel});
        if (inserted) first_seen.push_back(layer);
        // When two channels of one layer claim the same slot, such as "R" and "RED", the later one
        // wins.
        entry->second[static_cast<size_t>(slot)] = static_cast<int32_t>(c);
    }
    // A layer of luminance and alpha (a grey picture with its matte) shows
    // its "Y" in all three colours, as the image library reads such a file;
    // that channel is then no loose channel of its own.
    for (const std::string& layer : first_seen) {
        ColourIndices& indices = colour_layers[layer];
        const auto grey = luminance.find(layer);
        // Only layers with at least one R, G, B or A channel are in first_seen, so a layer without
        // colours here has just alpha. A "Y" with no alpha beside it never gets this far and stays
        // a loose grey entry.
        if (grey == luminance.end() || indices[0] >= 0 || indices[1] >= 0 || indices[2] >= 0) continue;
        indices[0] = indices[1] = indices[2] = grey->second;
        std::erase_if(extras, [&](const ExtraChannel& extra) { return extra.index == grey->second; });
    }
    for (const std::string& layer : first_seen) {
        const ColourIndices& indices = colour_layers[layer];
        layers.push_back(PictureLayer{ColourLayerName(channels.part_name, layer), subimage, indices[0], indices[1],
                                      indices[2], indices[3]});
    }
    for (const ExtraChannel& extra : extras) {
        const std::string name = channels.part_name.empty() ? extra.name : channels.part_name + "." + extra.name;
        // Loose channels follow the colour layers wherever they stood in the file. Channels Z, R,
        // G, B in an unnamed part give "Beauty" with 1, 2, 3 and no alpha, then "Z" with 0, 0, 0
        // and no alpha.
        layers.push_back(PictureLayer{name, subimage, extra.index, extra.index, extra.index, kNoChannel});
    }
}

std::vector<PictureLayer> ScanPictureLayers(ImageReader& reader) {
    std::vector<PictureLayer> layers;
    // The subimage count is not asked for: the loop ends at the first seek that fails. Entries of
    // all subimages share one list, so a layer index runs on across them.
    for (int32_t subimage = 0; reader.SeekSubimage(subimage); ++subimage) {
        const ImageHeader& header = reader.Header();
        SubimageChannels channels;
        channels.part_name = header.part_name;
        channels.channel_names = header.channel_names;
        AppendSubimageLayers(subimage, channels, layers);
    }
    // The failed seek past the last subimage leaves a message that is no error.
    (void)reader.TakeError();
    return layers;
}

std::vector<std::string> SelectableLayerNames(const std::vector<PictureLayer>& layers) {
    if (layers.size() < 2) return {};
    std::vector<std::string> names;
    names.reserve(layers.size());
    for (const PictureLayer& layer : layers) names.push_back(layer.name);
    return names;
}

LayerChoice ChoosePictureLayer(const std::vector<PictureLayer>& layers, int32_t layerIndex, int32_t channelCountOfFirst,
                               bool withAlpha) {
    LayerChoice choice;
    if (layerIndex >= 0 && static_cast<size_t>(layerIndex) < layers.size()) {
        const PictureLayer& layer = layers[static_cast<size_t>(layerIndex)];
        choice.subimage = layer.subimage;
        choice.channels = {layer.red, layer.green, layer.blue, layer.alpha};
    } else {
        // A two-channel picture gives {0, 1, -1, -1}: its second channel lands in green, and alpha
        // is filled as opaque.
        const int32_t count = std::min(4, channelCountOfFirst);
        for (int32_t c = 0; c < count; ++c) choice.channels[static_cast<size_t>(c)] = c;
    }
    if (!withAlpha) choice.channels[3] = kNoChannel;
    return choice;
}

std::array<int32_t, 4> ChannelOffsets(const std::array<int32_t, 4>& channels, int32_t channelCount,
                                      int32_t firstChannel) {
    std::array<int32_t, 4> offsets{};
    for (size_t c = 0; c < 4; ++c) {
        const int32_t index = channels[c];
        // Channels {3, 4, 5, -1} of 6, read from channel 3 on, become {0, 1, 2, -1}.
        offsets[c] = index >= 0 && index < channelCount ? index - firstChannel : kNoChannel;
    }
    return offsets;
}

void PlaceRgbaRows8(uint8_t* destination, const RgbaPlacement& placement, uint8_t opaque, const RgbaRowFetch& fetch,
                    int32_t firstRow, int32_t endRow) {
    PlaceRows(destination, placement, opaque, fetch, firstRow, endRow, [](uint8_t v) { return v; });
}

void PlaceRgbaRowsHalf(uint16_t* destination, const RgbaPlacement& placement, uint16_t opaque,
                       const RgbaRowFetch& fetch, int32_t firstRow, int32_t endRow) {
    PlaceRows(destination, placement, opaque, fetch, firstRow, endRow, SanitisedHalf);
}

void PlaceRgbaRowsFloat(float* destination, const RgbaPlacement& placement, float opaque, const RgbaRowFetch& fetch,
                        int32_t firstRow, int32_t endRow) {
    PlaceRows(destination, placement, opaque, fetch, firstRow, endRow, SanitisedFloat);
}

void ConvertRowsToRgba(const RgbaConversionJob& job, int32_t firstRow, int32_t endRow) {
    const RgbaPlacement& p = job.placement;
    const size_t samples_per_row = static_cast<size_t>(p.channels_in_range) * static_cast<size_t>(p.data_width);
    const size_t read_row_bytes = samples_per_row * SampleKindBytes(job.read_type);
    const bool converting = job.read_type != job.output_type;
    // Holds one converted row and is overwritten by the next fetch, so a row must be used up
    // before another is asked for. It is local to the call, which gives each concurrent band its
    // own.
    std::vector<uint8_t> row_buffer(converting ? samples_per_row * SampleKindBytes(job.output_type) : 0);
    // Samples that need converting came through the image library, which is
    // therefore loaded already.
    const ImageLibrary* library = converting ? LoadedImageLibrary() : nullptr;
    if (converting && !library) return;

    const RgbaRowFetch fetch = [&](int32_t row) -> const void* {
        const uint8_t* read_row = job.read_buffer + static_cast<size_t>(row) * read_row_bytes;
        if (!converting) return read_row;
        library->ConvertSamples(job.read_type, read_row, job.output_type, row_buffer.data(), samples_per_row);
        return row_buffer.data();
    };
    // bit_depth picks the pointer type while output_type sizes the converted row, so the caller
    // must keep the two in agreement.
    if (job.bit_depth == 32) {
        PlaceRgbaRowsFloat(reinterpret_cast<float*>(job.destination), p, 1.0f, fetch, firstRow, endRow);
    } else if (job.bit_depth == 16) {
        // 0x3C00 is 1.0 as a half float, the counterpart of 1.0f above and 255 below.
        PlaceRgbaRowsHalf(reinterpret_cast<uint16_t*>(job.destination), p, 0x3C00, fetch, firstRow, endRow);
    } else {
        PlaceRgbaRows8(job.destination, p, 255, fetch, firstRow, endRow);
    }
}
