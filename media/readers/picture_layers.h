#pragma once
// The selectable layers of a picture and the copy of the chosen channels into
// RGBA. A picture may hold several subimages (OpenEXR parts), each with many
// channels named layer.channel (render passes, AOVs); every colour layer and
// every loose channel becomes one entry, an RGBA mapping of up to four channel
// indices of one subimage. The list's order is what layer menus and the
// multi-layer export count on.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/readers/image_library.h"

inline constexpr int32_t kNoChannel = -1;

struct PictureLayer {
    std::string name;
    int32_t subimage = 0;
    int32_t red = kNoChannel;
    int32_t green = kNoChannel;
    int32_t blue = kNoChannel;
    int32_t alpha = kNoChannel;

    bool operator==(const PictureLayer&) const = default;
};

// A channel that belongs to no colour layer (a depth, an id, a mask ...).
struct ExtraChannel {
    std::string name;  // the channel's full name
    int32_t index = 0;
};

// What the scan needs of one subimage.
struct SubimageChannels {
    std::string part_name;  // the "name" attribute; empty when absent
    std::vector<std::string> channel_names;
};

// Appends the entries of one subimage: its colour layers in first-seen order,
// then one grey entry per extra channel, in channel order.
void AppendSubimageLayers(int32_t subimage, const SubimageChannels& channels, std::vector<PictureLayer>& layers);

// Walks every subimage of the open reader from 0 on; empty when subimage 0
// cannot be sought. Leaves the reader on the last subimage it could seek.
std::vector<PictureLayer> ScanPictureLayers(ImageReader& reader);

// The names offered to the user: every entry's name in list order, or none
// when there are fewer than two.
std::vector<std::string> SelectableLayerNames(const std::vector<PictureLayer>& layers);

// The subimage and the four channel indices (red, green, blue, alpha) read.
struct LayerChoice {
    int32_t subimage = 0;
    std::array<int32_t, 4> channels{kNoChannel, kNoChannel, kNoChannel, kNoChannel};
};

// The entry at layerIndex; out of range (negative included) means subimage 0
// with its first min(4, channelCountOfFirst) channels. Without alpha the alpha
// index is dropped.
LayerChoice ChoosePictureLayer(const std::vector<PictureLayer>& layers, int32_t layerIndex, int32_t channelCountOfFirst,
                               bool withAlpha);

// Each chosen index as an offset into the channels read from `firstChannel`
// on; an index outside [0, channelCount) becomes kNoChannel.
std::array<int32_t, 4> ChannelOffsets(const std::array<int32_t, 4>& channels, int32_t channelCount,
                                      int32_t firstChannel);

// Where rows of the data window land in the display window, and what they hold.
struct RgbaPlacement {
    int32_t data_width = 0;
    int32_t data_height = 0;
    int32_t channels_in_range = 0;  // samples per pixel of a fetched row
    int32_t display_width = 0;
    int32_t display_height = 0;
    int32_t dx = 0;  // data x - display x
    int32_t dy = 0;
    std::array<int32_t, 4> offsets{kNoChannel, kNoChannel, kNoChannel, kNoChannel};
};

// The samples of data row r in the output sample type.
using RgbaRowFetch = std::function<const void*(int32_t row)>;

// Copy data rows [firstRow, endRow) into the RGBA display-window destination.
// A missing colour reads 0, a missing alpha the opaque value. The half and
// float members turn infinities and NaNs into 0.
void PlaceRgbaRows8(uint8_t* destination, const RgbaPlacement& placement, uint8_t opaque, const RgbaRowFetch& fetch,
                    int32_t firstRow, int32_t endRow);
void PlaceRgbaRowsHalf(uint16_t* destination, const RgbaPlacement& placement, uint16_t opaque,
                       const RgbaRowFetch& fetch, int32_t firstRow, int32_t endRow);
void PlaceRgbaRowsFloat(float* destination, const RgbaPlacement& placement, float opaque, const RgbaRowFetch& fetch,
                        int32_t firstRow, int32_t endRow);

// What the conversion tasks of one picture share.
struct RgbaConversionJob {
    SampleKind read_type = SampleKind::Unknown;
    SampleKind output_type = SampleKind::Unknown;
    int32_t bit_depth = 8;  // 32 float, 16 half, anything else 8-bit
    RgbaPlacement placement;
    const uint8_t* read_buffer = nullptr;  // data rows of channels_in_range samples of read_type
    uint8_t* destination = nullptr;        // display-window RGBA of output_type
};

// Converts data rows [firstRow, endRow) into the destination; tasks over
// disjoint row ranges may run at once.
void ConvertRowsToRgba(const RgbaConversionJob& job, int32_t firstRow, int32_t endRow);
