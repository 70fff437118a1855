#include "app/input/mouse_button_pacing.h"

#include "app/input/button_change_place.h"
#include "app/input/click_to_drawn.h"
#include "app/input/pointer_input_record.h"
#include "app/input/press_event_timing.h"
#include "app/input/queued_button_release.h"
#include "platform/main_thread.h"
#include "platform/threads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace {

constexpr int kPacedButtons = 3;                // left, right, middle
constexpr std::size_t kMostQueuedChanges = 16;  // a stuck queue never outgrows a burst

struct ButtonChange {
    bool pressed = false;
    double at = 0.0;          // when it reached the window
    double earliest = 0.0;    // the earliest it can have been made
    ButtonChangePlace place;  // where the pointer stood then
};

struct ButtonPacing {
    GLFWmousebuttonfun chained = nullptr;
    GLFWcursorposfun chained_move = nullptr;
    GLFWscrollfun chained_scroll = nullptr;
    bool pointer_input_seen = false;
    // The pointer's place as the moves came, in the order of the button
    // changes: the back end reads the place once a frame, by when the
    // pointer may have left what was pressed.
    bool pointer_known = false;
    double pointer_x = 0.0, pointer_y = 0.0;
    int64_t moves_reported = 0;
    // The changes the read under way delivered (button, place in its queue):
    // their places settle as it ends.
    std::vector<std::pair<std::size_t, std::size_t>> unsettled;
    GLFWwindow* window = nullptr;
    std::array<std::deque<ButtonChange>, kPacedButtons> changes;
    std::array<bool, kPacedButtons> shown{};
    int64_t changes_queued = 0;
    int64_t changes_shown = 0;
    PressEventTiming press_timing;
    // The read of events under way (for a read that may wait, the thread's
    // waits as it began) and the end of the one before.
    bool read_waits = false;
    int64_t waits_at_read_start = -1;
    double last_read_end = 0.0;
    // Where the interface was last told the pointer stands.
    bool handed_known = false;
    ImVec2 handed{};
    // A change (or the press after a pointer's arrival) waits for a later frame.
    bool changes_wait = false;
    // The button whose press this frame shows with nothing of it queued after
    // it when the frame began; -1 for none.
    int pressed_now = -1;
};

ButtonPacing& Pacing() {
    static ButtonPacing pacing;
    DOVRANE_MAIN_THREAD_STATIC(pacing);
    return pacing;
}

// A read that may wait and has not waited yet found its events queued: they
// may have been made while the loop drew a frame. Judged by whether the
// thread slept, not by how soon they came: on a busy machine the thread can
// be kept from running for longer than any fixed allowance right as the
// read begins.
bool ReadHasNotWaited(const ButtonPacing& pacing) {
    return pacing.waits_at_read_start >= 0 && CurrentThreadWaits() == pacing.waits_at_read_start;
}

void QueueButtonChange(GLFWwindow* window, int button, int action, int mods) {
    ButtonPacing& pacing = Pacing();
    pacing.pointer_input_seen = true;
    if (button >= 0 && button < kPacedButtons && (action == GLFW_PRESS || action == GLFW_RELEASE)) {
        std::deque<ButtonChange>& queue = pacing.changes[static_cast<std::size_t>(button)];
        if (queue.size() < kMostQueuedChanges) {
            double pointer_x = 0.0, pointer_y = 0.0;
            glfwGetCursorPos(window, &pointer_x, &pointer_y);
            if (!pacing.pointer_known) {
                pacing.pointer_x = pointer_x;
                pacing.pointer_y = pointer_y;
                pacing.pointer_known = true;
            }
            const double now = glfwGetTime();
            const bool was_queued = !pacing.read_waits || ReadHasNotWaited(pacing);
            const double earliest = was_queued ? std::min(pacing.last_read_end, now) : now;
            const ButtonChangePlace place{pacing.pointer_x, pacing.pointer_y, pointer_x, pointer_y,
                                          pacing.moves_reported};
            queue.push_back({action == GLFW_PRESS, now, earliest, place});
            pacing.unsettled.emplace_back(static_cast<std::size_t>(button), queue.size() - 1);
            NotePointerButtonEvent(button, action == GLFW_PRESS, now, place);
            ++pacing.changes_queued;
        }
    }
    if (pacing.chained) pacing.chained(window, button, action, mods);
}

void NoteMove(GLFWwindow* window, double x, double y) {
    ButtonPacing& pacing = Pacing();
    pacing.pointer_input_seen = true;
    pacing.pointer_known = true;
    pacing.pointer_x = x;
    pacing.pointer_y = y;
    ++pacing.moves_reported;
    if (pacing.chained_move) pacing.chained_move(window, x, y);
}

void NoteScroll(GLFWwindow* window, double x, double y) {
    ButtonPacing& pacing = Pacing();
    pacing.pointer_input_seen = true;
    if (pacing.chained_scroll) pacing.chained_scroll(window, x, y);
}

// The places of the changes the last read delivered; the pointer stays where
// the last of them settled when no move came after it.
void SettleReadChanges(ButtonPacing& pacing) {
    for (const auto& [button, index] : pacing.unsettled) {
        ButtonChangePlace& place = pacing.changes[button][index].place;
        SettlePlace(place, pacing.moves_reported);
        if (place.moves_before != pacing.moves_reported) continue;  // a reported move placed the pointer since
        pacing.pointer_x = place.x;
        pacing.pointer_y = place.y;
    }
    pacing.unsettled.clear();
}

ButtonChange TakeChange(ButtonPacing& pacing, std::deque<ButtonChange>& queue) {
    const ButtonChange change = queue.front();
    queue.pop_front();
    ++pacing.changes_shown;
    return change;
}

// A pointer moved by a script can reach the window without a move event
// (seen under Xvfb on a busy machine): its place stays where it was last
// reported. The changes of a read take their own places (above); once the
// events are read the pointer's place is asked for too, and a change no event
// told of is taken as a move, so hovering and a click with no move before it
// see where the pointer is.
void TakeUnreportedMove(ButtonPacing& pacing) {
    if (pacing.window == nullptr || !pacing.pointer_known) return;
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(pacing.window, &x, &y);
    if (x == pacing.pointer_x && y == pacing.pointer_y) return;
    // Asked only for a place that moved: each ask is round trips to the
    // display server, which a busy machine answers late, after every read.
    if (glfwGetWindowAttrib(pacing.window, GLFW_HOVERED) == GLFW_TRUE) NoteMove(pacing.window, x, y);
}

ImVec2 PlaceOf(const ButtonChange& change) {
    return ImVec2(static_cast<float>(change.place.x), static_cast<float>(change.place.y));
}

void NoteHanded(ButtonPacing& pacing, const ImGuiIO& io) {
    pacing.handed = io.MousePos;
    pacing.handed_known = true;
}

// A press that comes with the move that brought the pointer (a scripted
// click, a pen touching down) would reach the interface in the frame the
// pointer arrives, and a tab takes no press the pointer was not over the
// frame before. Such a press waits one frame while the interface is handed
// the move alone, as a mouse brings it; the buttons stay as shown.
bool HandOutMoveBeforePress(ButtonPacing& pacing, ImGuiIO& io) {
    if (!pacing.handed_known) return false;
    for (int button = 0; button < kPacedButtons; ++button) {
        const auto index = static_cast<std::size_t>(button);
        const std::deque<ButtonChange>& queue = pacing.changes[index];
        const auto press = std::find_if(queue.begin(), queue.end(), [&](const ButtonChange& change) {
            return change.pressed != pacing.shown[index];
        });
        if (press == queue.end() || !press->pressed) continue;
        const ImVec2 place = PlaceOf(*press);
        if (std::abs(place.x - pacing.handed.x) < 0.5f && std::abs(place.y - pacing.handed.y) < 0.5f) return false;
        for (int other = 0; other < kPacedButtons; ++other)
            io.MouseDown[other] = pacing.shown[static_cast<std::size_t>(other)];
        io.MousePos = place;
        NoteHanded(pacing, io);
        pacing.changes_wait = true;
        glfwPostEmptyEvent();
        return true;
    }
    return false;
}

}  // namespace

void KeepEveryMouseButtonChange(GLFWwindow* window) {
    ButtonPacing& pacing = Pacing();
    pacing.window = window;
    pacing.chained = glfwSetMouseButtonCallback(window, QueueButtonChange);
    pacing.chained_move = glfwSetCursorPosCallback(window, NoteMove);
    pacing.chained_scroll = glfwSetScrollCallback(window, NoteScroll);
}

void NoteEventReadStarts(bool waits) {
    Pacing().read_waits = waits;
    Pacing().waits_at_read_start = waits ? CurrentThreadWaits() : -1;
}

void NoteEventReadEnds(double now) {
    SettleReadChanges(Pacing());
    Pacing().last_read_end = now;
    TakeUnreportedMove(Pacing());
}

int64_t MouseButtonChangesQueued() { return Pacing().changes_queued; }

int64_t MouseButtonChangesShown() { return Pacing().changes_shown; }

bool TakePointerInputSeen() {
    ButtonPacing& pacing = Pacing();
    // A change still queued is input the next frames must show.
    bool queued = false;
    for (const auto& queue : pacing.changes) queued = queued || !queue.empty();
    return std::exchange(pacing.pointer_input_seen, false) || queued;
}

void PaceMouseButtons() {
    ButtonPacing& pacing = Pacing();
    if (pacing.window == nullptr) return;
    SettleReadChanges(pacing);  // changes delivered outside a read of events
    ImGuiIO& io = ImGui::GetIO();
    pacing.pressed_now = -1;
    if (HandOutMoveBeforePress(pacing, io)) return;
    bool waiting = false;
    const ButtonChange* latest_shown = nullptr;
    ButtonChange shown_changes[kPacedButtons];
    for (int button = 0; button < kPacedButtons; ++button) {
        const auto index = static_cast<std::size_t>(button);
        std::deque<ButtonChange>& queue = pacing.changes[index];
        // Changes that repeat the state shown are no change.
        while (!queue.empty() && queue.front().pressed == pacing.shown[index]) TakeChange(pacing, queue);
        const bool was_down = pacing.shown[index];
        double at = glfwGetTime();
        if (!queue.empty()) {
            const ButtonChange& change = shown_changes[index] = TakeChange(pacing, queue);
            pacing.shown[index] = change.pressed;
            at = change.at;
            if (change.pressed && !was_down) {
                pacing.press_timing.ShowPress(io, button, change.earliest, change.at);
                if (queue.empty()) pacing.pressed_now = button;
            }
            if (latest_shown == nullptr || change.at >= latest_shown->at) latest_shown = &change;
        } else {
            pacing.shown[index] = glfwGetMouseButton(pacing.window, button) == GLFW_PRESS;
        }
        if (was_down && !pacing.shown[index]) PlayerClickLog().NoteReleaseRead(button, at);
        io.MouseDown[button] = pacing.shown[index];
        waiting = waiting || !queue.empty();
    }
    // A change is shown where it happened: a quick click and move away, read
    // in one slow frame, would otherwise land where the pointer went.
    if (latest_shown != nullptr) io.MousePos = PlaceOf(*latest_shown);
    NoteHanded(pacing, io);
    pacing.changes_wait = waiting;
    if (waiting) glfwPostEmptyEvent();
}

bool MouseChangesWaitForNextFrame() {
    const ButtonPacing& pacing = Pacing();
    return pacing.changes_wait || (pacing.pressed_now >= 0 && ButtonReleaseQueued(pacing.window, pacing.pressed_now));
}
