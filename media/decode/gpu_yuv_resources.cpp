/*
 * Empties the slots in place, so a second call finds nothing to delete and plane_groups keeps its
 * length.
 */
#include "media/decode/gpu_yuv_resources.h"

void ReleaseGpuYuvResources(GpuYuvResources& resources, const GlCalls& gl) {
    for (GpuYuvProgramSlot& slot : resources.programs) {
        if (slot.program != 0 && gl.delete_program) gl.delete_program(slot.program);
        slot = GpuYuvProgramSlot();
    }
    for (GpuYuvPlaneGroup& group : resources.plane_groups) {
        for (uint32_t& texture : group.textures) {
            if (texture != 0 && gl.delete_textures) gl.delete_textures(1, &texture);
            texture = 0;
        }
        group.header = GpuYuvHeader();
    }
    for (GpuYuvUploadSlot& upload : resources.uploads) {
        if (upload.fence && gl.delete_sync) gl.delete_sync(upload.fence);
        if (upload.buffer != 0 && gl.delete_buffers) gl.delete_buffers(1, &upload.buffer);
        // Comes after the deletes because it drops the handles they need. The mapped pointer needs
        // no unmap call of its own, since OpenGL unmaps a buffer when deleting it.
        upload = GpuYuvUploadSlot();
    }
    resources.initialised = false;
}
