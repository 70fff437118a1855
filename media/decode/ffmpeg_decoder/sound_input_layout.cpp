#include "media/decode/ffmpeg_decoder/sound_input_layout.h"

AVChannelLayout SoundInputLayout(const AVChannelLayout& decoded, const AVChannelLayout& stream) {
    // The copy uninitialises its destination first, freeing the map of a
    // custom order: the destination starts as an empty layout, never as
    // whatever the stack held.
    AVChannelLayout layout{};
    const AVChannelLayout* from = decoded.nb_channels > 0 ? &decoded : stream.nb_channels > 0 ? &stream : nullptr;
    if (from == nullptr || av_channel_layout_copy(&layout, from) < 0) {
        av_channel_layout_default(&layout, from != nullptr ? from->nb_channels : 2);
    }
    return layout;
}
