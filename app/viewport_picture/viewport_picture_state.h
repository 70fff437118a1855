#pragma once
// What the viewport's picture keeps for the later steps of the frame.
#include <atomic>
#include <cstdint>

struct PictureExtent {
    float width = 0.0f;
    float height = 0.0f;
};

// What the viewport presents this frame.
enum class PresentKind : int32_t { NewPicture = 0, HeldPicture = 1, BackgroundOnly = 2 };

// One press of the left or middle button as the picture sees it.
struct PictureDrag {
    bool press_on_picture = false;  // the press held now began over the picture
    bool dragging = false;          // and has moved past the drag threshold
};

// What this part of the frame keeps for the later steps of the frame.
struct ViewportPictureState {
    bool second_view = false;
    PictureExtent display_size;
    PictureExtent on_screen_size;
    bool picture_drawn = false;
    PresentKind present_kind = PresentKind::BackgroundOnly;
    bool picture_hovered = false;
    // A scrub, stroke, grade drag or pan under way on the picture: the
    // background fills wait while it lasts.
    PictureDrag drag;
    // The viewport's available size in framebuffer pixels, read by the memory
    // budget's threads.
    std::atomic<int32_t> pixel_width{0};
    std::atomic<int32_t> pixel_height{0};
    // ZoomToPublish, once per tick; the screen-fit proxy rule reads it.
    std::atomic<double> published_zoom{0.0};
};
