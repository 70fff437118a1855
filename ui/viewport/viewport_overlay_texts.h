#pragma once
// The texts the viewport writes over and around the picture: the picture's
// size line with its proxy note, and when the loading spinner turns. Pure;
// the viewport measures and draws them.
#include <cstdint>
#include <string>

// "1920x1080"; with a proxy scale in (0, 1) " (Proxy 1/2 - Original: 1920x1080)".
// Empty when the shown picture is under 2 pixels either way. `native_*`:
// the movie's own size, 0 when unknown (then the shown size over the scale).
struct InfoLineText {
    std::string text;
    bool proxy = false;
    std::string scale_label;
    int32_t original_width = 0, original_height = 0;
};
InfoLineText PictureSizeText(int32_t width, int32_t height, float proxy_scale, int32_t native_width,
                             int32_t native_height);

// The spinner turns while something is to be shown, the picture was not
// drawn this frame, and a switch or the first picture is awaited, unless a
// held picture is still within its first second.
bool LoadingSpinnerShown(bool something_to_show, bool picture_drawn, bool switching, bool loading,
                         bool hold_quiet);
