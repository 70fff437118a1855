/*
 * Cuts the triangles added to an ImGui draw list since a marker, working on its index, vertex and
 * command buffers directly. The marker must be taken before the batch is drawn and the cut made
 * after it, on the same list. The added indices are copied out and the index buffer is shortened
 * to the marker; each command's triangles are then written back in order, and the command's range
 * is adjusted to match. New corners are appended as vertices, and ImGui's write positions are set
 * again at the end.
 */
#include "review/annotations/draw_list_clip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui.h>

namespace {

// Vertices reachable from one command's vertex offset with a 16-bit index, 0 to 65535.
constexpr uint32_t kIndexLimit = 65536;

// Zero or more is inside. Only the sign and the ratio of two such values are used, so the plane
// need not be normalised.
float Side(const HalfPlane& plane, const ImDrawVert& v) { return plane.a * v.pos.x + plane.b * v.pos.y + plane.c; }

ImU32 MixColour(ImU32 from, ImU32 to, float t) {
    ImU32 mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 0xFF), b = static_cast<float>((to >> shift) & 0xFF);
        const long value = std::clamp(std::lround(a + (b - a) * t), 0L, 255L);
        mixed |= static_cast<ImU32>(value) << shift;
    }
    return mixed;
}

ImDrawVert Crossing(const ImDrawVert& p, const ImDrawVert& q, float dp, float dq) {
    // One end is inside and the other outside, so the difference is not zero. Sides of 3 and -1
    // give 0.75, three quarters of the way from p to q.
    const float t = dp / (dp - dq);
    ImDrawVert v;
    v.pos = ImVec2(p.pos.x + (q.pos.x - p.pos.x) * t, p.pos.y + (q.pos.y - p.pos.y) * t);
    v.uv = ImVec2(p.uv.x + (q.uv.x - p.uv.x) * t, p.uv.y + (q.uv.y - p.uv.y) * t);
    v.col = MixColour(p.col, q.col, t);
    return v;
}

// Appends one triangle of `command` (its indices relative to the command's
// vertex offset), cut to the half-plane.
void AppendClipped(ImDrawList& list, const ImDrawCmd& command, const ImDrawIdx corners[3], const HalfPlane& plane) {
    // Copies, because appending corners below can reallocate the vertex buffer.
    ImDrawVert v[3];
    float d[3];
    int inside = 0;
    for (int i = 0; i < 3; ++i) {
        v[i] = list.VtxBuffer[static_cast<int>(command.VtxOffset + corners[i])];
        d[i] = Side(plane, v[i]);
        if (d[i] >= 0.0f) ++inside;
    }
    if (inside == 0) return;
    if (inside == 3) {
        for (int i = 0; i < 3; ++i) list.IdxBuffer.push_back(corners[i]);
        return;
    }
    // Walks the edges in order, keeping inside corners and adding a point wherever an edge
    // crosses. One corner inside gives three points, two give four.
    std::vector<ImDrawVert> polygon;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (d[i] >= 0.0f) polygon.push_back(v[i]);
        if ((d[i] >= 0.0f) != (d[j] >= 0.0f)) polygon.push_back(Crossing(v[i], v[j], d[i], d[j]));
    }
    // Indices count from the command's vertex offset, not from the start of the buffer.
    const uint32_t first = static_cast<uint32_t>(list.VtxBuffer.Size) - command.VtxOffset;
    if (first + polygon.size() > kIndexLimit) {
        ImDrawVert centroid;
        centroid.pos =
            ImVec2((v[0].pos.x + v[1].pos.x + v[2].pos.x) / 3.0f, (v[0].pos.y + v[1].pos.y + v[2].pos.y) / 3.0f);
        if (Side(plane, centroid) >= 0.0f)
            for (int i = 0; i < 3; ++i) list.IdxBuffer.push_back(corners[i]);
        return;
    }
    for (const ImDrawVert& corner : polygon) list.VtxBuffer.push_back(corner);
    // A fan from the first point: four points become 0-1-2 and 0-2-3.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        list.IdxBuffer.push_back(static_cast<ImDrawIdx>(first));
        list.IdxBuffer.push_back(static_cast<ImDrawIdx>(first + i));
        list.IdxBuffer.push_back(static_cast<ImDrawIdx>(first + i + 1));
    }
}

}  // namespace

DrawListMarker MarkDrawList(const ImDrawList& list) { return {list.IdxBuffer.Size}; }

void ClipDrawListToHalfPlane(ImDrawList& list, const DrawListMarker& marker, const HalfPlane& plane) {
    if (marker.index_count < 0 || marker.index_count >= list.IdxBuffer.Size) return;
    const auto mark = static_cast<uint32_t>(marker.index_count);
    // A copy, since the loop writes its results over the same stretch of the index buffer.
    const std::vector<ImDrawIdx> added(list.IdxBuffer.Data + mark, list.IdxBuffer.Data + list.IdxBuffer.Size);
    list.IdxBuffer.resize(marker.index_count);
    // The batch is found by its indices, not by the command last at the marker:
    // ImGui merges triangles into the command before when texture and clip
    // match, dropping or replacing the empty command that was last.
    for (ImDrawCmd& command : list.CmdBuffer) {
        const uint32_t end = command.IdxOffset + command.ElemCount;
        if (command.IdxOffset < mark && end <= mark) continue;  // wholly before the marker
        const uint32_t begin = std::max(command.IdxOffset, mark);
        const uint32_t kept_before = begin - command.IdxOffset;  // indices before the marker stay as they are
        // With the marker at 300, a command covering 240 to 360 keeps its offset and its first 60
        // indices; if its other 60 come back as 45 it counts 105, and a following command then
        // starts at 345.
        if (command.IdxOffset >= mark) command.IdxOffset = static_cast<uint32_t>(list.IdxBuffer.Size);
        const uint32_t appended_from = static_cast<uint32_t>(list.IdxBuffer.Size);
        for (uint32_t i = begin; i + 2 < end; i += 3) {
            const std::size_t at = i - mark;
            if (at + 2 >= added.size()) break;
            AppendClipped(list, command, &added[at], plane);
        }
        command.ElemCount = kept_before + (static_cast<uint32_t>(list.IdxBuffer.Size) - appended_from);
    }
    // The buffers may have moved or changed length, so the positions ImGui draws from next are
    // recomputed; stale ones would corrupt whatever is drawn afterwards.
    list._VtxWritePtr = list.VtxBuffer.Data + list.VtxBuffer.Size;
    list._IdxWritePtr = list.IdxBuffer.Data + list.IdxBuffer.Size;
    list._VtxCurrentIdx = static_cast<unsigned int>(list.VtxBuffer.Size) - list.CmdBuffer.back().VtxOffset;
}
