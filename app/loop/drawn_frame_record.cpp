/*
 * Flattens a finished interface frame into one run of bytes and compares it with the bytes of the
 * frame last drawn. TakeAndCompare fills the taken bytes, KeepTaken turns them into the kept ones
 * once that frame is drawn, and a cleared validity flag makes the next comparison answer false.
 * Texture contents are not in the bytes, so FrameDrawsAnyTexture looks for them separately, by
 * texture id.
 */
#include "app/loop/drawn_frame_record.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include <imgui.h>

namespace {

// Copies the value's own bytes, so T must be trivially copyable and without padding, whose bytes
// may differ between equal values.
template <typename T>
void Append(std::vector<unsigned char>& bytes, const T& value) {
    const auto* first = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof(T));
}

template <typename T>
void AppendBuffer(std::vector<unsigned char>& bytes, const ImVector<T>& buffer) {
    // The count goes first to mark where the buffer ends: without it, two frames that divide the
    // same bytes differently between their buffers could compare equal.
    Append(bytes, buffer.Size);
    if (buffer.Size == 0) return;
    const auto* first = reinterpret_cast<const unsigned char*>(buffer.Data);
    bytes.insert(bytes.end(), first, first + static_cast<std::size_t>(buffer.Size) * sizeof(T));
}

// Field by field: the command's padding bytes are not part of what it draws.
void AppendCommand(std::vector<unsigned char>& bytes, const ImDrawCmd& command) {
    Append(bytes, command.ClipRect);
    Append(bytes, reinterpret_cast<std::uintptr_t>(command.TextureId));
    Append(bytes, command.VtxOffset);
    Append(bytes, command.IdxOffset);
    Append(bytes, command.ElemCount);
    Append(bytes, reinterpret_cast<std::uintptr_t>(command.UserCallback));
    Append(bytes, reinterpret_cast<std::uintptr_t>(command.UserCallbackData));
}

}  // namespace

bool FrameDrawsAnyTexture(const ImDrawData& data, const std::function<bool(std::uintptr_t texture)>& filled) {
    for (int index = 0; index < data.CmdListsCount; ++index)
        for (const ImDrawCmd& command : data.CmdLists[index]->CmdBuffer)
            if (filled(reinterpret_cast<std::uintptr_t>(command.TextureId))) return true;
    return false;
}

bool DrawnFrameRecord::TakeAndCompare(const ImDrawData& data, int framebuffer_width, int framebuffer_height) {
    taken_.clear();
    Append(taken_, framebuffer_width);
    Append(taken_, framebuffer_height);
    Append(taken_, data.DisplayPos);
    Append(taken_, data.DisplaySize);
    Append(taken_, data.FramebufferScale);
    Append(taken_, data.CmdListsCount);
    for (int index = 0; index < data.CmdListsCount; ++index) {
        const ImDrawList& list = *data.CmdLists[index];
        AppendBuffer(taken_, list.VtxBuffer);
        AppendBuffer(taken_, list.IdxBuffer);
        Append(taken_, list.CmdBuffer.Size);
        for (const ImDrawCmd& command : list.CmdBuffer) AppendCommand(taken_, command);
    }
    // Until a frame has been kept, or after Forget, the answer is false whatever the bytes say.
    return kept_valid_ && taken_ == kept_;
}

void DrawnFrameRecord::KeepTaken() {
    // Swapping saves a copy and lets both vectors reuse their memory. The taken bytes are then
    // those of an older frame, so each call needs a TakeAndCompare before it.
    std::swap(taken_, kept_);
    kept_valid_ = true;
}
