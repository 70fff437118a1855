/*
 * Keeps two pixel-unpack buffers and alternates between them. For each picture the caller runs
 * Upload, issues the texture upload that reads the bound buffer, then calls Fence; the next Upload
 * into that buffer waits on this fence. Reserve chooses between mapped and streaming buffers and
 * runs by itself when the ring is empty or too small. Once `broken` is set, Upload returns false
 * from then on.
 */
#include "viewer/pixel_upload_ring.h"

#include <cstring>

#include "viewer/gl_functions.h"
#include "viewer/gpu_capabilities.h"

namespace {

constexpr uint64_t kGranule = 4096;
constexpr GLuint64 kFenceWaitNs = 33000000;
// Used for both the storage and the mapping, since a mapping may only ask for access its store was
// created with. Coherent means that writes reach the card without an explicit flush.
constexpr GLbitfield kPersistentFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

// OpenGL keeps errors until they are read, so old ones are cleared before a call whose own result
// matters. The limit of 16 ends the loop on a context that keeps reporting errors.
void DrainErrors(GlFunctions& gl) {
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {}
}

bool CanStream(const GlFunctions& gl) {
    return gl.glGenBuffers && gl.glBindBuffer && gl.glBufferData && gl.glDeleteBuffers && gl.glGetError;
}

// May fail with one buffer already mapped; Reserve then deletes both.
bool MakePersistent(PixelUploadRing& ring, GlFunctions& gl) {
    for (int i = 0; i < 2; ++i) {
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, ring.buffers[i]);
        DrainErrors(gl);
        gl.glBufferStorage(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(ring.capacity), nullptr, kPersistentFlags);
        if (gl.glGetError() != GL_NO_ERROR) return false;
        ring.mapped[i] =
            gl.glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, static_cast<GLsizeiptr>(ring.capacity), kPersistentFlags);
        if (ring.mapped[i] == nullptr) return false;
    }
    return true;
}

// Zeroes the names, mappings and fences, so a second call finds nothing left to delete. `capacity`
// is left to the caller.
void DeleteBuffers(PixelUploadRing& ring, GlFunctions& gl) {
    for (int i = 0; i < 2; ++i) {
        if (ring.fences[i] && gl.glDeleteSync) gl.glDeleteSync(static_cast<GLsync>(ring.fences[i]));
        if (ring.buffers[i] && gl.glDeleteBuffers) {
            if (ring.mapped[i] && gl.glUnmapBuffer) {
                gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, ring.buffers[i]);
                gl.glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
            }
            gl.glDeleteBuffers(1, &ring.buffers[i]);
        }
        ring.buffers[i] = 0;
        ring.mapped[i] = nullptr;
        ring.fences[i] = nullptr;
    }
    if (gl.glBindBuffer) gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

}  // namespace

void PixelUploadRing::Reserve(uint64_t bytes) {
    GlFunctions& gl = Gl();
    if (broken || !CanStream(gl)) {
        broken = true;
        return;
    }
    if (buffers[0] != 0 && capacity >= bytes) return;
    if (buffers[0] != 0) DeleteBuffers(*this, gl);
    // 5000 bytes become (5000 + 4095) / 4096 = 2 granules, that is 8192.
    capacity = (bytes + kGranule - 1) / kGranule * kGranule;
    gl.glGenBuffers(2, buffers);
    persistent = gl.glBufferStorage && gl.glMapBufferRange && gl.glUnmapBuffer && !SafeTextureUploadMode();
    if (persistent && !MakePersistent(*this, gl)) {
        persistent = false;
        const uint64_t keep = capacity;
        DeleteBuffers(*this, gl);
        capacity = keep;
        // New names are needed: a store made by glBufferStorage is immutable, and glBufferData
        // would fail on it.
        gl.glGenBuffers(2, buffers);
    }
    if (!persistent) {
        DrainErrors(gl);
        for (GLuint buffer : buffers) {
            gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
            gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (gl.glGetError() != GL_NO_ERROR) {
            DeleteBuffers(*this, gl);
            capacity = 0;
            broken = true;
        }
    }
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

bool PixelUploadRing::Upload(const void* bytes, uint64_t count) {
    if (count > capacity || buffers[0] == 0) Reserve(count);
    if (broken) return false;
    GlFunctions& gl = Gl();
    // `current` starts at 1, so the first upload goes to buffer 0.
    current = 1 - current;
    if (fences[current]) {
        const GLenum waited = gl.glClientWaitSync ? gl.glClientWaitSync(static_cast<GLsync>(fences[current]),
                                                                        GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNs)
                                                  : GL_ALREADY_SIGNALED;
        gl.glDeleteSync(static_cast<GLsync>(fences[current]));
        fences[current] = nullptr;
        // Still read by the card: a mapped store cannot be written now.
        if (persistent && waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED) return false;
    }
    // Bound only after the wait, so the early return above leaves no ring buffer bound.
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[current]);
    if (persistent && mapped[current]) {
        std::memcpy(mapped[current], bytes, count);
        return true;
    }
    // A fresh store each time: the card keeps the old one while it reads it.
    DrainErrors(gl);
    gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(count), bytes, GL_STREAM_DRAW);
    if (gl.glGetError() == GL_NO_ERROR) return true;
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    DeleteBuffers(*this, gl);
    broken = true;
    return false;
}

void PixelUploadRing::Fence() {
    GlFunctions& gl = Gl();
    if (!gl.glFenceSync) return;
    // `current` is still the buffer of the last Upload. The fence covers only commands issued
    // before it, so the texture upload must come first.
    void*& fence = fences[current];
    if (fence && gl.glDeleteSync) gl.glDeleteSync(static_cast<GLsync>(fence));
    fence = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// `broken` is kept: a ring that failed does not try buffers again after a release.
void PixelUploadRing::Release() {
    DeleteBuffers(*this, Gl());
    capacity = 0;
    persistent = false;
}
