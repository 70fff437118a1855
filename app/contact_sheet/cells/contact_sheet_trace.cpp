/*
 * Keeps a queue of card draws in one main-thread static and hands it out as JSON. Arming empties
 * the queue and sets its sample points and capacity; each noted draw is then appended, with its
 * texture read back when there is one to sample. A read takes events off the front, which makes
 * room for further draws.
 */
#include "app/contact_sheet/cells/contact_sheet_trace.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "viewer/gl_texture_readback.h"

namespace {

using nlohmann::json;

struct TraceEvent {
    ContactSheetTraceDraw draw;
    std::vector<uint8_t> samples;  // R, G, B per point
    int32_t width = 0, height = 0;
};

struct Trace {
    bool armed = false;
    std::vector<std::pair<float, float>> points;
    uint64_t capacity = kTraceDefaultEvents;
    std::deque<TraceEvent> events;
    uint64_t dropped = 0;
    int32_t generation = 0;
};

Trace& TheTrace() {
    static Trace trace;
    DOVRANE_MAIN_THREAD_STATIC(trace);
    return trace;
}

// The mean of the 3 x 3 pixels around each point, rows and columns clamped.
std::vector<uint8_t> SamplePicture(const std::vector<uint8_t>& rgba, int32_t w, int32_t h,
                                   const std::vector<std::pair<float, float>>& points) {
    std::vector<uint8_t> samples;
    for (const auto& [u, v] : points) {
        // A point at u = 1 lands one column past the edge: with w = 100, cx is 100 and the three
        // columns 99, 100 and 101 all clamp to 99. Without the clamp the read would leave the
        // buffer.
        const auto cx = static_cast<int32_t>(u * static_cast<float>(w));
        const auto cy = static_cast<int32_t>(v * static_cast<float>(h));
        int32_t sum[3] = {0, 0, 0};
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t x = std::clamp(cx + dx, 0, w - 1), y = std::clamp(cy + dy, 0, h - 1);
                const uint8_t* p =
                    &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
        // Adding 4 before dividing by 9 rounds to the nearest value: a sum of 13 gives 1, a sum of
        // 14 gives 2.
        for (const int32_t c : sum) samples.push_back(static_cast<uint8_t>((c + 4) / 9));
    }
    return samples;
}

}  // namespace

uint64_t TraceEventCapacity(uint64_t asked, std::size_t points) {
    const uint64_t wanted = std::clamp(asked, kTraceLeastEvents, kTraceMostEvents);
    const uint64_t event_bytes = sizeof(TraceEvent) + 3 * static_cast<uint64_t>(points);
    // The byte limit is applied last, so it wins even over the least event count. Samples count 3
    // bytes a point, thus 192 bytes an event for 64 points.
    return std::min(wanted, kTraceMostBytes / event_bytes);
}

void ArmContactSheetTrace(std::vector<std::pair<float, float>> points, uint64_t max_events) {
    Trace& trace = TheTrace();
    ClearContactSheetTrace();
    trace.capacity = TraceEventCapacity(max_events, points.size());
    trace.points = std::move(points);
    trace.armed = true;
}

// Events, points and capacity stay, so what was recorded can still be read after disarming.
void DisarmContactSheetTrace() { TheTrace().armed = false; }

void ClearContactSheetTrace() {
    Trace& trace = TheTrace();
    trace.events.clear();
    trace.dropped = 0;
    // Marks taken under the former generation no longer equal the current one.
    ++trace.generation;
}

bool ContactSheetTraceArmed() { return TheTrace().armed; }

int32_t ContactSheetTraceGeneration() { return TheTrace().generation; }

void NoteContactSheetTraceDraw(const ContactSheetTraceDraw& draw) {
    Trace& trace = TheTrace();
    if (!trace.armed) return;
    // A full trace keeps its earliest events and turns new ones away, before the costly texture
    // readback.
    if (trace.events.size() >= trace.capacity) {
        ++trace.dropped;
        return;
    }
    TraceEvent event;
    event.draw = draw;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (draw.texture != 0 && !trace.points.empty() && ReadTextureRGBA(draw.texture, w, h, rgba) && w > 0 && h > 0 &&
        rgba.size() >= static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        event.samples = SamplePicture(rgba, w, h, trace.points);
        event.width = w;
        event.height = h;
    }
    // The event is kept even when nothing could be sampled; its samples are then empty.
    trace.events.push_back(std::move(event));
}

void AddContactSheetTraceReport(json& answer, bool read) {
    Trace& trace = TheTrace();
    answer["trace_armed"] = trace.armed;
    answer["trace_events"] = trace.events.size();
    if (!read) return;
    json events = json::array();
    // Fixed before the loop, since each turn shortens the queue. With 250,000 events waiting,
    // three reads hand out 100,000, 100,000 and 50,000.
    const size_t count = std::min(trace.events.size(), kTraceReadEvents);
    for (size_t i = 0; i < count; ++i) {
        const TraceEvent& e = trace.events.front();
        const ContactSheetTraceDraw& d = e.draw;
        // Seven values without samples, ten with them, so a reader can tell the two by length.
        json entry = json::array({d.time, d.ui_frame, d.index, d.wanted, d.drawn, d.playhead, d.state});
        if (!e.samples.empty()) {
            entry.push_back(e.samples);
            entry.push_back(e.width);
            entry.push_back(e.height);
        }
        events.push_back(std::move(entry));
        trace.events.pop_front();
    }
    answer["trace"] = std::move(events);
    answer["trace_dropped"] = trace.dropped;
    answer["trace_more"] = trace.events.size();
}
