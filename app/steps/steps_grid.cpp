/*
 * Shows one line's clip from the steps side by side, each pane at the frame that matches the clock
 * step's playhead. Clips of unknown length are queued by StartStepsProbe and measured on probe
 * threads; TakeStepsProbeResults writes the answers into the stack's rows. DrawStepsGrid asks the
 * contact sheet's cells for pictures, and StepsGridWaitGate looks into the same cells to decide
 * whether the playhead must hold for a late pane. The record, item cache, probe tables and gate
 * belong to the main thread; probe threads hand their results over through the locked inbox.
 */
#include "app/steps/steps_grid.h"

#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/shared_state/main_loop_state.h"
#include "app/steps/steps_bar.h"
#include "app/steps/steps_view.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "foundation/paths.h"
#include "media/readers/image_sequence.h"
#include "media/readers/sequence_file_cache.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/timeline_sources.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/sequence_files.h"
#include "settings/preference_store.h"
#include "ui/theme_colour_lookup.h"
#include "versions/step_playlist_file.h"
#include "versions/steps_grid.h"
#include "viewer/view_mode.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr int kPaneGround = 283, kPaneText = 7, kPaneOutline = 11;
// How long a path whose probe failed is left alone before StartStepsProbe queues it again.
constexpr double kProbeRetryMs = 3000.0;
constexpr int32_t kMostProbeThreads = 4;

float GridInterfaceScale() {
    const float scale = ImGui::GetIO().FontGlobalScale;
    return scale > 0.0f ? scale : 1.0f;
}

double GridSteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct GridRecord {
    std::vector<StepsPaneState> panes;
    // Starts far in the past, so a grid that was never drawn does not pass for one drawn lately:
    // at frame 0 the distance is 1000, not 2 or less.
    int64_t drawn_frame = -1000;
};

GridRecord& Record() {
    static GridRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

// ---- Pane items ----

struct PaneItemCache {
    // Items by clip path, valid for the one line, stack content and playlist change noted below.
    // StepsPaneItem empties the map as soon as one of the three differs.
    std::map<std::string, std::shared_ptr<const PlaylistItem>> items;
    int32_t line = -2;
    uint64_t content_generation = ~0ull;
    int64_t playlist_change = -1;
};

PaneItemCache& ItemCache() {
    static PaneItemCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

// ---- Probes ----

struct ProbeJob {
    // The stack's replace count when the job was queued; a result with an older count is not
    // written into the stack.
    uint64_t token = 0;
    int32_t step = 0;
    int32_t line = 0;
    std::string path;
    int32_t default_start = 1001;
};

struct StepsProbeResult {
    uint64_t token = 0;
    int32_t step = 0;
    int32_t line = 0;
    std::string path;
    int32_t frames = 0;
    int32_t first_frame = 1;
};

// The mutex guards the results. The two counters are atomic so that the main thread can look at
// them every frame without taking the lock.
struct ProbeInbox {
    std::mutex mutex;
    std::vector<StepsProbeResult> results;
    std::atomic<int32_t> count{0};
    // Raised by the main thread before a probe starts and lowered by the probe itself at its end.
    std::atomic<int32_t> running{0};
};

ProbeInbox& Inbox() {
    static ProbeInbox inbox;
    return inbox;
}

struct ProbeTables {
    // Paths from the moment they are queued until their result is taken, so several steps using
    // the same file cause one probe.
    std::set<std::string> in_flight;
    // The steady-clock milliseconds of each path's last failure, removed when a later probe
    // succeeds.
    std::map<std::string, double> failed_at;
    std::deque<ProbeJob> waiting;  // beyond the running threads
};

ProbeTables& Probes() {
    static ProbeTables tables;
    DOVRANE_MAIN_THREAD_STATIC(tables);
    return tables;
}

// The listing is kept where track B's loader and the decode workers look
// for a sequence's files: under the path's key and its first frame's.
void KeepSequenceListing(const std::string& path, const std::vector<std::string>& files) {
    if (files.empty()) return;
    // When the path given is itself the first file, both keys are equal and the listing is stored
    // once.
    SequenceFiles().Store(NormalizePathKey(path), files);
    const std::string first = NormalizePathKey(files.front());
    if (first != NormalizePathKey(path)) SequenceFiles().Store(first, files);
}

// Measures one clip away from the main thread. A movie gives its decoder's frame count, a sequence
// the number of files listed. A count of 0 stands for failure, and a result is posted in that case
// too, because the path stays in flight until one is taken.
void StepsProbeThread(ProbeJob job) {
    StepsProbeResult result{job.token, job.step, job.line, job.path, 0, 1};
    if (IsMoviePath(job.path)) {
        if (IsThumbnailSourcePath(job.path)) {
            FFmpegDecoder decoder;
            decoder.noAudio = true;
            // The deadline bounds the reading, so a file on a stalled disk does not hold one of
            // the few probe threads for good.
            decoder.SetReadDeadline(std::chrono::steady_clock::now() + kThumbnailReadPatience);
            // The count is limited to 2 to the power of 30 before the cast, so it fits 32 bits.
            if (decoder.Open(job.path, 1, 0.125f, false))
                result.frames = static_cast<int32_t>(std::clamp<int64_t>(decoder.frameCount, 0, 1 << 30));
        }
        // A movie is numbered from the preferred start number, whether or not it could be opened.
        result.first_frame = job.default_start;
    } else if (IsThumbnailSourcePath(job.path)) {
        const std::vector<std::string> files = ListSequenceFiles(job.path);
        KeepSequenceListing(job.path, files);
        result.frames = static_cast<int32_t>(std::min<std::size_t>(files.size(), 1u << 30));
        // An empty listing falls back to the path itself for the frame number.
        const std::string& first = files.empty() ? job.path : files.front();
        result.first_frame = FirstFrameNumberOfClip(-1, false, FrameNumberTextOfPath(first), job.default_start);
    }
    ProbeInbox& inbox = Inbox();
    {
        std::lock_guard<std::mutex> lock(inbox.mutex);
        inbox.results.push_back(std::move(result));
        // Raised under the same lock under which the reader empties the list and sets the count to
        // 0, so count and list stay in step.
        inbox.count.fetch_add(1);
    }
    // The order matters: the result is posted and the thread's place freed before the wake, so the
    // woken main loop finds both the answer and room for the next job.
    inbox.running.fetch_sub(1);
    RequestMainLoopWake(0x20);
}

// Starts queued jobs up to the limit. With six waiting and none running, four start and two stay
// queued until a later call finds a free place.
void StartWaitingProbes() {
    ProbeTables& probes = Probes();
    while (!probes.waiting.empty() && Inbox().running.load() < kMostProbeThreads) {
        // Counted here and not in the thread: a thread that has not begun yet would otherwise be
        // missed by the loop's check, and too many would start.
        Inbox().running.fetch_add(1);
        StartOwnedThread("qj-steps-probe", [job = std::move(probes.waiting.front())] { StepsProbeThread(job); });
        probes.waiting.pop_front();
    }
}

// ---- Drawing ----

int32_t CurrentClipFrameRange(const MainLoopState& state, const StepsStack& stack, int32_t line,
                              StepsFrameRange& range) {
    // Without a clock row the length is taken as 0, and the in and out points are clamped against
    // that.
    const StepsStack::Row* clock = StepRowOfLine(stack, stack.clock, line);
    const int32_t m = clock != nullptr ? clock->frames : 0;
    range = ClampPlayRange(state.in_point, state.out_point, m);
    return m;
}

// Draws one pane and files what it really showed. The ground, label and outline appear even when
// there is no picture yet.
void DrawPane(const MainLoopState& state, PlaylistManager* playlist, const StepsPane& pane,
              const std::array<float, 4>& box, int32_t first, StepsFrameRange play, StepsPaneState& filed) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(box[0], box[1]), ImVec2(box[2], box[3]), ThemeColorU32(kPaneGround));
    const StepsStack& stack = TheStepsStack();
    if (pane.has_frame) {
        const std::shared_ptr<const PlaylistItem> item = StepsPaneItem(playlist, pane.step, pane.line);
        if (item && item->duration > 0) {
            // StepsPaneItem gives an item only when this row exists, so the pointer is not checked
            // again.
            const StepsStack::Row* row = StepRowOfLine(stack, pane.step, pane.line);
            // The offset turns the clock's frames into this clip's. With the clock starting at
            // 1001 and this clip at 1009 it is -8: clock frame 20, number 1021, is frame 12 here.
            const StepsFrameRange range = PaneFrameRange(first - row->first_frame, play, item->duration);
            ContactSheetCellAsk ask;
            ask.card_w = static_cast<int32_t>(box[2] - box[0]);
            ask.card_h = static_cast<int32_t>(box[3] - box[1]);
            ask.cells = static_cast<int32_t>(stack.steps.size());
            ask.frame = ask.playhead = pane.frame;
            ask.playing = state.playing;
            ask.first = range.first;
            ask.last = range.last;
            ask.reverse = state.reverse;
            ask.timing.sheet_rate = ShownClipFps();
            ask.steps_pane = true;
            const ContactSheetCell* cell = RequestContactSheetCell(item, ask);
            // The nearest picture stands in while the wanted one is still missing. If frame 40 is
            // wanted and 39 is shown, the pane is filed as drawn 39, "held".
            const ContactSheetCellSlot* slot = cell != nullptr ? NearestRingSlot(*cell, pane.frame) : nullptr;
            if (slot != nullptr && slot->width > 0) {
                // Keeps the division for the aspect away from zero.
                const float h = slot->height < 2 ? 1.0f : static_cast<float>(slot->height);
                const std::array<float, 4> picture = FitAspectInBox(static_cast<float>(slot->width) / h, box);
                draw->AddImage(GlTextureId(slot->texture), ImVec2(picture[0], picture[1]),
                               ImVec2(picture[2], picture[3]));
                filed.drawn = slot->frame;
                filed.state = slot->frame == pane.frame ? "exact" : "held";
            }
        }
    }
    const float scale = GridInterfaceScale();
    draw->AddText(ImVec2(box[0] + std::round(8.0f * scale), box[3] - ImGui::GetFontSize() - std::round(6.0f * scale)),
                  ThemeColorU32(kPaneText), pane.label.c_str());
    if (pane.is_current)
        draw->AddRect(ImVec2(box[0], box[1]), ImVec2(box[2], box[3]), ThemeColorU32(kPaneOutline), 0.0f, 0,
                      std::max(std::round(2.0f * scale), 1.0f));
}

}  // namespace

// Gives the playlist item a pane's picture is requested with, or null when the step has no clip on
// this line. For the clock step the real playlist row is copied when its path matches, so the pane
// keeps that row's settings; otherwise a bare item is built from the step's row.
std::shared_ptr<const PlaylistItem> StepsPaneItem(PlaylistManager* playlist, int32_t step, int32_t line) {
    const StepsStack& stack = TheStepsStack();
    const StepsStack::Row* row = StepRowOfLine(stack, step, line);
    if (row == nullptr || row->path.empty()) return nullptr;
    PaneItemCache& cache = ItemCache();
    const int64_t change = playlist != nullptr ? static_cast<int64_t>(playlist->change_count.load()) : -1;
    if (cache.line != line || cache.content_generation != stack.content_generation || cache.playlist_change != change) {
        cache.items.clear();
        cache.line = line;
        cache.content_generation = stack.content_generation;
        cache.playlist_change = change;
    }
    // The length is compared as well as the path: an item made while the length was unknown has to
    // be built again once a probe has filled it in.
    if (const auto found = cache.items.find(row->path);
        found != cache.items.end() && found->second->duration == row->frames)
        return found->second;
    auto item = std::make_shared<PlaylistItem>();
    bool of_playlist = false;
    if (step == stack.clock && playlist != nullptr) {
        // Held over the size check and the copy, so the row cannot go away between them.
        std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
        if (line >= 0 && static_cast<uint64_t>(line) < playlist->size() &&
            playlist->at(static_cast<uint64_t>(line)).path == row->path) {
            *item = playlist->at(static_cast<uint64_t>(line));
            of_playlist = true;
        }
    }
    item->path = row->path;
    if (item->display_name.empty()) item->display_name = row->name;
    item->is_video = IsMoviePath(row->path);
    item->duration = row->frames;
    // A path without a playlist row takes the input space a new row of it starts with.
    if (!of_playlist) item->input_space_resolved = true;
    // Reached only when an item is made, not on a cache hit, so the request is not repeated every
    // frame.
    StartClipMeasure(row->path, item->is_video);
    cache.items[row->path] = item;
    return item;
}

void DrawStepsGrid(const MainLoopState& state, PlaylistManager* playlist, int32_t line) {
    const ScreenRect context_line = EssentialContextLineBox();
    // An empty item as tall as the overlap pushes the cursor below the context line.
    if (!context_line.IsEmpty() && context_line.y1 > ImGui::GetCursorScreenPos().y)
        ImGui::Dummy(ImVec2(0.0f, context_line.y1 - ImGui::GetCursorScreenPos().y));
    const ImVec2 space = ImGui::GetContentRegionAvail();
    // Too small to draw. The drawn frame is not renewed here, so after two frames the grid no
    // longer counts as shown and playback stops waiting for it.
    if (space.x < 8.0f || space.y < 8.0f) return;
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (!ImGui::BeginChild("##StepsGrid", space, false, kFlags)) {
        // Dear ImGui wants EndChild after every BeginChild, even one that returned false.
        ImGui::EndChild();
        return;
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    StepsStack& stack = TheStepsStack();
    const int32_t first = ClockFirstFrameNumber(stack, line);
    const std::vector<StepsPane> panes =
        BuildStepsPanes(stack, line, state.current_frame, first, first + state.current_frame);
    const float gap = std::max(std::round(4.0f * GridInterfaceScale()), 0.0f);
    const std::vector<std::array<float, 4>> boxes =
        StepsPaneBoxes(static_cast<int32_t>(panes.size()), origin.x, origin.y, space.x, space.y, gap);
    StepsFrameRange play;
    CurrentClipFrameRange(state, stack, line, play);
    GridRecord& record = Record();
    // Starts every pane's record afresh, so no drawn frame or state is left over from the last
    // frame.
    record.panes.assign(panes.size(), StepsPaneState{});
    int32_t clicked = -1;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const StepsPane& pane = panes[i];
        StepsPaneState& filed = record.panes[i];
        filed.step = pane.step;
        filed.row = pane.line;
        filed.wanted = pane.has_frame ? pane.frame : -1;
        filed.box = boxes[i];
        DrawPane(state, playlist, pane, boxes[i], first, play, filed);
        // The buttons all have the same name; the pane's index keeps their identities apart.
        ImGui::PushID(static_cast<int>(i));
        ImGui::SetCursorScreenPos(ImVec2(boxes[i][0], boxes[i][1]));
        // Dear ImGui does not accept an invisible button of zero size, so each side is at least 1.
        if (ImGui::InvisibleButton(
                "##pane", ImVec2(std::max(boxes[i][2] - boxes[i][0], 1.0f), std::max(boxes[i][3] - boxes[i][1], 1.0f))))
            clicked = pane.step;
        ImGui::PopID();
    }
    record.drawn_frame = ImGui::GetFrameCount();
    ImGui::EndChild();
    // Applied after the loop, so all panes of this frame are drawn with the same current step.
    if (clicked >= 0) stack.SetCurrentStep(clicked);
}

// The context is checked first because the frame count is read from it. A grid drawn in frame 100
// counts up to frame 102.
bool StepsGridDrawnLately() {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - Record().drawn_frame <= 2;
}

bool StepsGridShown() { return StepsViewActive() && TheStepsView().display == 1; }

const std::vector<StepsPaneState>& StepsPaneStates() { return Record().panes; }

// Queues the clips of this line whose length is still unknown. The clock step is left out, as are
// paths already in flight and those that failed less than three seconds ago.
void StartStepsProbe(int32_t line) {
    const StepsStack& stack = TheStepsStack();
    ProbeTables& probes = Probes();
    const double now = GridSteadyMs();
    for (int32_t step = 0; step < static_cast<int32_t>(stack.steps.size()); ++step) {
        if (step == stack.clock) continue;
        const StepsStack::Row* row = StepRowOfLine(stack, step, line);
        if (row == nullptr || row->path.empty() || row->frames > 0 || probes.in_flight.count(row->path)) continue;
        const auto failed = probes.failed_at.find(row->path);
        if (failed != probes.failed_at.end() && now - failed->second < kProbeRetryMs) continue;
        probes.in_flight.insert(row->path);
        probes.waiting.push_back({stack_replace_count, step, line, row->path, Preferences().default_start_number});
    }
    StartWaitingProbes();
}

void TakeStepsProbeResults() {
    ProbeInbox& inbox = Inbox();
    // Comes before the early return, so queued jobs move up even in a frame that brings no result.
    StartWaitingProbes();
    if (inbox.count.load() == 0) return;
    std::vector<StepsProbeResult> results;
    {
        std::lock_guard<std::mutex> lock(inbox.mutex);
        // Swapping keeps the lock short: the results are worked through after it is released, and
        // probe threads can post meanwhile.
        results.swap(inbox.results);
        inbox.count.store(0);
    }
    ProbeTables& probes = Probes();
    StepsStack& stack = TheStepsStack();
    const double now = GridSteadyMs();
    for (const StepsProbeResult& result : results) {
        // The tables are settled before the stack is compared. A result for a replaced stack must
        // still release its path, or that path would never be probed again.
        probes.in_flight.erase(result.path);
        if (result.frames > 0) probes.failed_at.erase(result.path);
        else
            probes.failed_at[result.path] = now;
        if (result.token != stack_replace_count) continue;
        const StepsStack::Row* found = StepRowOfLine(stack, result.step, result.line);
        // Steps can be moved or removed while a probe runs; a result whose place now holds another
        // path is dropped.
        if (found == nullptr || found->path != result.path) continue;
        // The lookup returns a read-only row, so the same step and line are indexed again to get
        // one that can be written.
        StepsStack::Row& row =
            stack.steps[static_cast<std::size_t>(result.step)].rows[static_cast<std::size_t>(result.line)];
        const int32_t frames = std::max(result.frames, 0);
        // An answer that changes nothing does not touch the stack.
        if (frames == row.frames && result.first_frame == row.first_frame) continue;
        row.frames = frames;
        row.first_frame = result.first_frame;
        stack.Touch();
    }
}

namespace {

StepsWaitGate& Gate() {
    static StepsWaitGate gate;
    DOVRANE_MAIN_THREAD_STATIC(gate);
    return gate;
}

}  // namespace

// Being drawn lately is part of the condition because drawing is what requests the pictures: a
// grid that is not drawn would keep the playhead waiting for frames nobody asked for.
bool GridPlaying() { return StepsViewActive() && TheStepsView().display == 1 && StepsGridDrawnLately(); }

const StepsWaitGate& TheStepsWaitGate() { return Gate(); }

// Returns true when the playhead must stay on this frame because a pane lacks the next one. It
// looks one frame ahead: the clock's next frame is translated into each clip and searched in that
// clip's cell.
bool StepsGridWaitGate(MainLoopState& state, bool playing, int32_t frame) {
    StepsWaitGate& gate = Gate();
    if (!playing || !GridPlaying()) {
        if (gate.waiting) gate.Reset();
        return false;
    }
    const StepsStack& stack = TheStepsStack();
    const int32_t line = CurrentRowOnScreen();
    // Waiting time gathered for another line or other steps must not count here, so the gate
    // starts again.
    if (stack.content_generation != gate.content_generation || line != gate.line) {
        gate.Reset();
        gate.content_generation = stack.content_generation;
        gate.line = line;
    }
    const StepsStack::Row* clock = StepRowOfLine(stack, stack.clock, line);
    if (clock == nullptr) return false;
    const StepsFrameRange range = ClampPlayRange(state.in_point, state.out_point, clock->frames);
    const int32_t next = NextFrameInRange(frame, range, state.reverse);
    const std::vector<StepsPane> panes =
        BuildStepsPanes(stack, line, frame, clock->first_frame, clock->first_frame + frame);
    std::vector<StepsPaneNeed> needs(panes.size());
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const StepsStack::Row* row = StepRowOfLine(stack, panes[i].step, line);
        // The need keeps its default values, yet its place in the list stays, since the verdict
        // names panes by index.
        if (row == nullptr || row->path.empty()) continue;
        // Worked out in 64 bits so that the sum cannot overflow. Next frame 20 with starts 1001
        // and 1009 gives 12; next frame 3 gives -5, before this clip begins.
        const int64_t t = static_cast<int64_t>(next) + clock->first_frame - row->first_frame;
        const bool has_next = row->frames > 0 && t >= 0 && t < row->frames;
        bool failed = Probes().failed_at.count(row->path) > 0;
        const ContactSheetCell* cell = FindContactSheetCell(ContactSheetCellKey(row->path, true));
        StepsPaneNeed& need = needs[i];
        if (cell != nullptr && has_next) {
            const auto frame_t = static_cast<int32_t>(t);
            // Only the exact frame makes a pane ready; the nearest picture that DrawPane would
            // hold is not enough.
            for (const ContactSheetCellSlot& slot : cell->ring) need.ready = need.ready || slot.frame == frame_t;
            // A frame found unreadable will not arrive, so the pane is not waited for.
            failed = failed || cell->unreadable.count(frame_t) > 0;
        }
        need.needs = !failed;
        need.has = has_next || panes[i].probing;
    }
    const StepsGateVerdict verdict = EvaluateStepsWaitGate(gate, GridSteadyMs(), needs);
    for (const int32_t pane : verdict.given_up)
        WriteWarningLog("[Steps] " +
                        stack.steps[static_cast<std::size_t>(panes[static_cast<std::size_t>(pane)].step)].name +
                        " kept the playhead waiting 3 s: it goes on without it");
    if (verdict.log && verdict.waiting_for >= 0)
        WriteInfoLog(
            "[Steps] waiting for " +
            stack.steps[static_cast<std::size_t>(panes[static_cast<std::size_t>(verdict.waiting_for)].step)].name);
    // Asks for another turn of the loop, so the gate is judged again while the playhead stands
    // still.
    if (verdict.hold) RequestMainLoopWake(0x20);
    return verdict.hold;
}

uint64_t StepsGridMemoryBytes() {
    return StepsGridGrade::FiguresOf(StepsGridGrade::TheGradeTables()).bytes + ContactSheetPictureBytes();
}

void DropStepsGrid() {
    DropContactSheetCells();
    StepsGridGrade::DropAllTables(StepsGridGrade::TheGradeTables());
    ItemCache().items.clear();
    // Matches none of the playlist's lines, so the next StepsPaneItem call sets the cache up anew.
    // The probe tables are left as they are, and probes still running report as usual.
    ItemCache().line = -2;
}
