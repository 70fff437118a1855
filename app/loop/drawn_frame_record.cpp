#include "app/loop/drawn_frame_record.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <imgui.h>

namespace {

template <typename T>
void Append(std::vector<unsigned char>& bytes, const T& value) {
    const auto* first = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof(T));
}

template <typename T>
void AppendBuffer(std::vector<unsigned char>& bytes, const ImVector<T>& buffer) {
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

constexpr std::size_t kCommandBytes = sizeof(ImVec4) + 3 * sizeof(std::uintptr_t) + 3 * sizeof(unsigned int);
constexpr std::size_t kHeaderBytes = 3 * sizeof(int) + 3 * sizeof(ImVec2);

struct ListSpan {
    std::size_t begin = 0, end = 0;
    std::size_t vertices = 0, indices = 0, commands = 0;
    int vertex_count = 0, index_count = 0, command_count = 0;
};

struct RecordLayout {
    int framebuffer_width = 0, framebuffer_height = 0;
    ImVec2 display_pos, framebuffer_scale;
    std::vector<ListSpan> lists;
};

template <typename T>
T At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Walks a record as TakeAndCompare wrote it; none when it is cut short.
std::optional<RecordLayout> LayoutOf(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    RecordLayout layout;
    layout.framebuffer_width = At<int>(bytes, 0);
    layout.framebuffer_height = At<int>(bytes, sizeof(int));
    layout.display_pos = At<ImVec2>(bytes, 2 * sizeof(int));
    layout.framebuffer_scale = At<ImVec2>(bytes, 2 * sizeof(int) + 2 * sizeof(ImVec2));
    const int lists = At<int>(bytes, kHeaderBytes - sizeof(int));
    std::size_t at = kHeaderBytes;
    // Reads a count and steps over that many items of `size` bytes.
    auto take = [&](std::size_t size, int& count, std::size_t& first) {
        if (at + sizeof(int) > bytes.size()) return false;
        count = At<int>(bytes, at);
        first = at + sizeof(int);
        at = first + static_cast<std::size_t>(std::max(count, 0)) * size;
        return count >= 0 && at <= bytes.size();
    };
    for (int index = 0; index < lists; ++index) {
        ListSpan span;
        span.begin = at;
        if (!take(sizeof(ImDrawVert), span.vertex_count, span.vertices) ||
            !take(sizeof(ImDrawIdx), span.index_count, span.indices) ||
            !take(kCommandBytes, span.command_count, span.commands))
            return std::nullopt;
        span.end = at;
        layout.lists.push_back(span);
    }
    return layout;
}

struct CommandFacts {
    ImVec4 clip;
    unsigned int vertex_offset = 0, index_offset = 0, elements = 0;
    std::uintptr_t callback = 0;
};

CommandFacts CommandAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    CommandFacts command;
    command.clip = At<ImVec4>(bytes, offset);
    offset += sizeof(ImVec4) + sizeof(std::uintptr_t);
    command.vertex_offset = At<unsigned int>(bytes, offset);
    command.index_offset = At<unsigned int>(bytes, offset + sizeof(unsigned int));
    command.elements = At<unsigned int>(bytes, offset + 2 * sizeof(unsigned int));
    command.callback = At<std::uintptr_t>(bytes, offset + 3 * sizeof(unsigned int));
    return command;
}

bool SameBytes(const std::vector<unsigned char>& a, std::size_t a_at, const std::vector<unsigned char>& b,
               std::size_t b_at, std::size_t size) {
    return std::memcmp(a.data() + a_at, b.data() + b_at, size) == 0;
}

// A box in the interface's coordinates; empty while min passes max.
struct Box {
    ImVec2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
    bool empty() const { return min.x >= max.x || min.y >= max.y; }
    void Add(ImVec2 point) {
        min = ImVec2(std::min(min.x, point.x), std::min(min.y, point.y));
        max = ImVec2(std::max(max.x, point.x), std::max(max.y, point.y));
    }
    void Add(const Box& other) {
        if (other.empty()) return;
        Add(other.min);
        Add(other.max);
    }
    Box ClippedTo(const ImVec4& clip) const {
        Box clipped;
        clipped.min = ImVec2(std::max(min.x, clip.x), std::max(min.y, clip.y));
        clipped.max = ImVec2(std::min(max.x, clip.z), std::min(max.y, clip.w));
        return clipped;
    }
    bool Meets(const ImVec4& clip) const { return !ClippedTo(clip).empty(); }
};

// The two frames' same list: the box of every triangle that differs between
// them, each cut to its command's clip; none when the lists differ in more
// than triangles' vertices and indices.
std::optional<Box> ChangedTriangles(const std::vector<unsigned char>& before, const ListSpan& a,
                                    const std::vector<unsigned char>& now, const ListSpan& b) {
    if (a.vertex_count != b.vertex_count || a.index_count != b.index_count || a.command_count != b.command_count ||
        !SameBytes(before, a.commands, now, b.commands, static_cast<std::size_t>(b.command_count) * kCommandBytes))
        return std::nullopt;
    Box changed;
    for (int c = 0; c < b.command_count; ++c) {
        const CommandFacts command = CommandAt(now, b.commands + static_cast<std::size_t>(c) * kCommandBytes);
        if (command.callback != 0) continue;
        const std::size_t last = std::size_t{command.index_offset} + command.elements;
        if (last > static_cast<std::size_t>(b.index_count)) return std::nullopt;
        for (std::size_t corner = command.index_offset; corner + 3 <= last; corner += 3) {
            Box triangle;
            bool differs = false;
            for (std::size_t k = corner; k < corner + 3; ++k) {
                const std::size_t index_at = k * sizeof(ImDrawIdx);
                const std::size_t va = command.vertex_offset + At<ImDrawIdx>(before, a.indices + index_at);
                const std::size_t vb = command.vertex_offset + At<ImDrawIdx>(now, b.indices + index_at);
                if (va >= static_cast<std::size_t>(a.vertex_count) || vb >= static_cast<std::size_t>(b.vertex_count))
                    return std::nullopt;
                const std::size_t at_a = a.vertices + va * sizeof(ImDrawVert);
                const std::size_t at_b = b.vertices + vb * sizeof(ImDrawVert);
                differs = differs || !SameBytes(before, at_a, now, at_b, sizeof(ImDrawVert));
                triangle.Add(At<ImVec2>(before, at_a));
                triangle.Add(At<ImVec2>(now, at_b));
            }
            if (differs) changed.Add(triangle.ClippedTo(command.clip));
        }
    }
    return changed;
}

// Whether any callback but the state reset has a clip the box meets.
bool MeetsACallback(const std::vector<unsigned char>& bytes, const RecordLayout& layout, const Box& box) {
    const auto reset = reinterpret_cast<std::uintptr_t>(ImDrawCallback_ResetRenderState);
    for (const ListSpan& list : layout.lists) {
        for (int c = 0; c < list.command_count; ++c) {
            const CommandFacts command = CommandAt(bytes, list.commands + static_cast<std::size_t>(c) * kCommandBytes);
            if (command.callback != 0 && command.callback != reset && box.Meets(command.clip)) return true;
        }
    }
    return false;
}

// The box in framebuffer pixels, a pixel wider on every side for the
// rasterizer's rounding, inside the framebuffer.
FramePixelArea PixelsOf(const Box& box, const RecordLayout& layout) {
    const ImVec2 scale = layout.framebuffer_scale;
    const int left = std::max(0, static_cast<int>(std::floor((box.min.x - layout.display_pos.x) * scale.x)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor((box.min.y - layout.display_pos.y) * scale.y)) - 1);
    const int right = std::min(layout.framebuffer_width,
                               static_cast<int>(std::ceil((box.max.x - layout.display_pos.x) * scale.x)) + 1);
    const int bottom = std::min(layout.framebuffer_height,
                                static_cast<int>(std::ceil((box.max.y - layout.display_pos.y) * scale.y)) + 1);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

}  // namespace

std::optional<FramePixelArea> DrawnFrameRecord::TakenChangesWithin() const {
    if (!kept_valid_ || taken_.size() < kHeaderBytes || kept_.size() < kHeaderBytes ||
        !SameBytes(taken_, 0, kept_, 0, kHeaderBytes))
        return std::nullopt;
    const std::optional<RecordLayout> before = LayoutOf(kept_), now = LayoutOf(taken_);
    if (!before || !now || before->lists.size() != now->lists.size()) return std::nullopt;
    Box changed;
    for (std::size_t index = 0; index < now->lists.size(); ++index) {
        const ListSpan& a = before->lists[index];
        const ListSpan& b = now->lists[index];
        if (a.end - a.begin == b.end - b.begin && SameBytes(kept_, a.begin, taken_, b.begin, b.end - b.begin)) continue;
        const std::optional<Box> list_changes = ChangedTriangles(kept_, a, taken_, b);
        if (!list_changes) return std::nullopt;
        changed.Add(*list_changes);
    }
    if (changed.empty()) return FramePixelArea{};
    if (MeetsACallback(taken_, *now, changed)) return std::nullopt;
    const FramePixelArea area = PixelsOf(changed, *now);
    const long long whole = static_cast<long long>(now->framebuffer_width) * now->framebuffer_height;
    if (2LL * area.width * area.height > whole) return std::nullopt;
    return area;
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
    return kept_valid_ && taken_ == kept_;
}

void DrawnFrameRecord::KeepTaken() {
    std::swap(taken_, kept_);
    kept_valid_ = true;
}
