// The texture filter of the shown pictures, set through the viewer's GL table.
#include "app/playback/displayed_frames.h"
#include "platform/main_thread.h"
#include "viewer/gl_functions.h"

void KeepTrackTextureFilter(DisplayedFramesState& shown, bool smooth) {
    // Set once per texture and choice: the textures are made again when a picture changes size.
    // The clip ring's texture on A takes the filter too, though the ring made it.
    static uint32_t filtered[3] = {0, 0, 0};
    DOVRANE_MAIN_THREAD_STATIC(filtered);
    static bool filtered_smooth[3] = {true, true, true};
    DOVRANE_MAIN_THREAD_STATIC(filtered_smooth);
    const uint32_t textures[3] = {shown.track_a.texture, shown.track_b.texture, shown.ring_texture_a};
    // The filter is part of what a track shows.
    uint64_t* pictures[3] = {&shown.track_a.pictures, &shown.track_b.pictures, &shown.track_a.pictures};
    for (int i = 0; i < 3; ++i) {
        const uint32_t texture = textures[i];
        if (texture == 0 || (texture == filtered[i] && smooth == filtered_smooth[i])) continue;
        const GLint filter = TextureFilterFor(smooth ? 1 : 0);
        Gl().glBindTexture(GL_TEXTURE_2D, texture);
        Gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        Gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        filtered[i] = texture;
        filtered_smooth[i] = smooth;
        ++*pictures[i];
    }
}
