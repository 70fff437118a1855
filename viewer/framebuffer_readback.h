#pragma once
// What the screen read-backs share (the scopes and the guest stream): the
// entry points beyond the viewer's table, the bindings and pack state saved
// around a read-back, an RGBA8 render target, and the asynchronous read into
// a pixel-pack buffer with a fence that is polled (waited on only for the
// read-back a newly opened window shows).
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

struct ReadbackGl {
    decltype(&::glReadPixels) ReadPixels = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    void(APIENTRY* Enable)(GLenum) = nullptr;
    void(APIENTRY* Disable)(GLenum) = nullptr;
    GLboolean(APIENTRY* IsEnabled)(GLenum) = nullptr;
    void(APIENTRY* GetFloatv)(GLenum, GLfloat*) = nullptr;
    bool loaded = false;
};

// The process-wide extra entry points (main thread).
ReadbackGl& ReadbackGlExtra();

// True once the viewer's table holds every entry a read-back calls and the
// extra ones resolved; the look-up repeats until it succeeds once.
bool LoadReadbackGlFunctions();

// The bindings and pack state a read-back changes, put back afterwards.
struct SavedGlState {
    GLint read_fb = 0, draw_fb = 0, pack_buffer = 0, alignment = 4, row_length = 0, skip_rows = 0, skip_pixels = 0,
          texture = 0, viewport[4] = {0, 0, 0, 0};
    bool scissor = false;
    bool saved = false;

    void Save();
    void Restore() const;
};

// A texture of width x height, GL_RGBA8 with linear filters, attached to a new
// framebuffer. The texture and draw-framebuffer bindings are put back. False
// (names still set, for the caller to release) when the framebuffer is not
// complete.
bool CreateRgba8Target(int32_t width, int32_t height, GLuint& texture, GLuint& framebuffer);

// A pixel-pack buffer of width x height x 4 bytes for reading (binding kept).
GLuint CreatePackBuffer(int32_t width, int32_t height);

// Reads width x height RGBA bytes from the bound read framebuffer into `pack`
// at offset 0 with packed rows, and fences the read. The fence, or null.
GLsync ReadIntoPackBuffer(GLuint pack, int32_t width, int32_t height);

// True when the fence has signalled (polled with a zero time-out). The poll
// flushes nothing: the frame that set the fence was flushed by its swap, and a
// flush in the middle of the frame being drawn would split it in two for a
// software renderer. A fence set in the frame being drawn signals after its swap.
bool FenceSignalled(GLsync fence);
// Waits up to `nanoseconds` for the fence, flushing first: for the one
// read-back a newly opened window shows, which is worth finishing the picture
// drawn so far rather than waiting two frames for it.
bool FenceSignalledWithin(GLsync fence, uint64_t nanoseconds);
