// The layout the clip's sound is resampled from: which one is taken, that it
// is a copy of its own, and that it is made whatever its memory held before.
#include <cstdint>
#include <new>

#include <gtest/gtest.h>

#include "media/decode/ffmpeg_decoder/sound_input_layout.h"

namespace {

AVChannelLayout Native(uint64_t mask) {
    AVChannelLayout layout{};
    av_channel_layout_from_mask(&layout, mask);
    return layout;
}

TEST(SoundInputLayout, IsTheDecodersThenTheStreamsThenStereo) {
    struct Case {
        const char* what;
        uint64_t decoded;  // 0: no layout
        uint64_t stream;
        uint64_t taken;
    };
    for (const Case& c : {Case{"both", AV_CH_LAYOUT_5POINT1, AV_CH_LAYOUT_MONO, AV_CH_LAYOUT_5POINT1},
                          Case{"the stream's only", 0, AV_CH_LAYOUT_MONO, AV_CH_LAYOUT_MONO},
                          Case{"neither", 0, 0, AV_CH_LAYOUT_STEREO}}) {
        const AVChannelLayout decoded = c.decoded != 0 ? Native(c.decoded) : AVChannelLayout{};
        const AVChannelLayout stream = c.stream != 0 ? Native(c.stream) : AVChannelLayout{};
        AVChannelLayout taken = SoundInputLayout(decoded, stream);
        const AVChannelLayout expected = Native(c.taken);
        EXPECT_EQ(av_channel_layout_compare(&taken, &expected), 0) << c.what;
        av_channel_layout_uninit(&taken);
    }
}

TEST(SoundInputLayout, ACustomOrderGetsAMapOfItsOwn) {
    AVChannelCustom channels[2] = {};
    channels[0].id = AV_CHAN_FRONT_CENTER;
    channels[1].id = AV_CHAN_LOW_FREQUENCY;
    AVChannelLayout decoded{};
    decoded.order = AV_CHANNEL_ORDER_CUSTOM;
    decoded.nb_channels = 2;
    decoded.u.map = channels;
    AVChannelLayout taken = SoundInputLayout(decoded, AVChannelLayout{});
    EXPECT_NE(taken.u.map, channels);  // uninitialising it must not free the decoder's map
    EXPECT_EQ(av_channel_layout_compare(&taken, &decoded), 0);
    av_channel_layout_uninit(&taken);
}

// The layout is made where it is returned to, here over the words of a
// custom layout whose map no allocation made: a layout left uninitialised
// would have the copy free that map (an allocator then hands the memory of a
// block freed so out twice).
TEST(SoundInputLayout, IsMadeWhateverItsPlaceHeld) {
    alignas(AVChannelLayout) uint64_t place[sizeof(AVChannelLayout) / sizeof(uint64_t)];
    for (uint64_t& word : place) word = uint64_t{2} << 32 | AV_CHANNEL_ORDER_CUSTOM;
    const AVChannelLayout decoded = Native(AV_CH_LAYOUT_STEREO);
    auto* made = new (place) AVChannelLayout(SoundInputLayout(decoded, AVChannelLayout{}));
    EXPECT_EQ(av_channel_layout_compare(made, &decoded), 0);
    av_channel_layout_uninit(made);
}

}  // namespace
