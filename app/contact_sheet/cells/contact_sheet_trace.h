#pragma once
// The contact sheet's draw trace: while armed, every card draw is kept as an
// event (time, interface frame, row, wanted and drawn frame, playhead, state)
// and, when the card shows a new picture, the picture's mean colour around
// each armed sample point. Scripts arm it and read it through
// "contact-sheet"; one read hands out at most 100,000 events and keeps the
// rest for the next. Main thread.
#include <cstdint>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr uint64_t kTraceLeastEvents = 1000;
inline constexpr uint64_t kTraceMostEvents = 2000000;
inline constexpr uint64_t kTraceDefaultEvents = 200000;
inline constexpr uint64_t kTraceMostBytes = 64ull << 20;
inline constexpr std::size_t kTraceReadEvents = 100000;
inline constexpr std::size_t kTraceMostPoints = 64;

// The events that fit the trace's byte limit with `points` sample points each.
uint64_t TraceEventCapacity(uint64_t asked, std::size_t points);

void ArmContactSheetTrace(std::vector<std::pair<float, float>> points, uint64_t max_events);
void DisarmContactSheetTrace();
// Empties the events (and the dropped count); a new trace generation.
void ClearContactSheetTrace();
bool ContactSheetTraceArmed();
// The generation a cell's last traced picture belongs to.
int32_t ContactSheetTraceGeneration();

struct ContactSheetTraceDraw {
    double time = 0.0;
    int32_t ui_frame = 0;
    int32_t index = -1;
    int32_t wanted = 0;
    int32_t drawn = -1;
    int32_t playhead = 0;
    int32_t state = 0;
    uint32_t texture = 0;  // read back for the samples when not 0
};
void NoteContactSheetTraceDraw(const ContactSheetTraceDraw& draw);

// "trace_armed", "trace_events"; with `read` also "trace", "trace_dropped"
// and "trace_more" (the events kept for the next read).
void AddContactSheetTraceReport(nlohmann::json& answer, bool read);
