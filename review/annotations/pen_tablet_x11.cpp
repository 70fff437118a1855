// The X11 side of the pen: its own connection to the display, on which the
// raw pointer events of each marked window's screen are selected and read.
// The window's X11 handle comes from GLFW, handed in by the player: the only
// use this library makes of the player's window.
#include "review/annotations/pen_tablet.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

// The 0 for a null window is dropped later by NewWindowHandles, so such a window is not marked.
uintptr_t NativeWindowOf(GLFWwindow* window) { return window ? static_cast<uintptr_t>(glfwGetX11Window(window)) : 0; }

#ifdef DOVRANE_HAVE_XINPUT2

#include <map>
#include <set>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"

namespace {

// Everything the pen reading keeps between frames. A null display means there is nothing to poll;
// roots holds the root windows whose events are already selected, and marked is a running total
// that is not lowered.
struct PenConnection {
    Display* display = nullptr;
    int opcode = 0;
    bool tried = false;
    std::map<int32_t, PenDevice> devices;
    std::set<Window> roots;
    std::vector<uintptr_t> remembered;
    int32_t marked = 0;
};

PenConnection& PenDisplay() {
    static PenConnection connection;
    DOVRANE_MAIN_THREAD_STATIC(connection);
    return connection;
}

std::string AtomName(Display* display, Atom atom) {
    // Asking the server for the name of None would raise an X error, so an unlabelled axis gets an
    // empty string here.
    if (atom == None) return {};
    char* name = XGetAtomName(display, atom);
    std::string text = name ? name : "";
    if (name) XFree(name);
    return text;
}

// Rebuilds the whole table, so unplugged devices drop out and changed axis ranges are picked up.
void ReadDevices(PenConnection& c) {
    c.devices.clear();
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(c.display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = info[i];
        // Master pointers merge the input of several devices; the axes that belong to a tablet are
        // read from the slave or floating device itself.
        if (device.use != XISlavePointer && device.use != XIFloatingSlave) continue;
        std::vector<std::string> labels;
        std::vector<std::pair<double, double>> ranges;
        for (int k = 0; k < device.num_classes; ++k) {
            if (device.classes[k]->type != XIValuatorClass) continue;
            const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(device.classes[k]);
            if (valuator->number < 0) continue;
            // The axis number is the index, because TakeRawEvent later uses it as a bit position
            // in the event's mask. If axis 2 comes first, both vectors grow to 3 and the gaps keep
            // empty labels until filled.
            if (static_cast<std::size_t>(valuator->number) >= labels.size()) {
                labels.resize(static_cast<std::size_t>(valuator->number) + 1);
                ranges.resize(labels.size());
            }
            labels[static_cast<std::size_t>(valuator->number)] = AtomName(c.display, valuator->label);
            ranges[static_cast<std::size_t>(valuator->number)] = {valuator->min, valuator->max};
        }
        const PenDevice pen = ClassifyPointerDevice(device.deviceid, device.name ? device.name : "", labels, ranges);
        // Devices that are no pen are stored as well, with pressure_valuator -1, which
        // ApplyPenEvent treats as no pen.
        c.devices[device.deviceid] = pen;
        if (pen.pressure_valuator >= 0)
            WriteDebugLog(std::string("[Pen] tablet pen found: ") + (device.name ? device.name : ""));
    }
    XIFreeDeviceInfo(info);
}

bool Open(PenConnection& c) {
    // The connection is attempted once; after a failure, later calls return false without trying
    // again.
    if (c.display || c.tried) return c.display != nullptr;
    c.tried = true;
    c.display = XOpenDisplay(nullptr);
    if (!c.display) return false;
    // The version has to be announced before other XInput2 requests. It also decides how the
    // server treats this client, including whether raw events reach it during a grab.
    int event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(c.display, "XInputExtension", &c.opcode, &event, &error) ||
        XIQueryVersion(c.display, &major, &minor) != Success) {
        WriteInfoLog("[Pen] XInput2 is not offered by the display: pens draw as a mouse");
        XCloseDisplay(c.display);
        c.display = nullptr;
        return false;
    }
    ReadDevices(c);
    return true;
}

// Raw events come whatever grab is active; the hierarchy tells of tablets plugged in.
bool SelectRawEvents(PenConnection& c, Window root) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_HierarchyChanged);
    // Raw events can be selected only on a root window, and hierarchy changes only for
    // XIAllDevices.
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
    return XISelectEvents(c.display, root, &mask, 1) == Success;
}

Window RootOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    // Only the root is wanted, but Xlib hands over the child list too and the caller has to free
    // it.
    if (children) XFree(children);
    return root;
}

void TakeRawEvent(PenConnection& c, const XIRawEvent& raw) {
    // The source names the physical device, while deviceid may be the master it is attached to,
    // which the table does not hold.
    auto found = c.devices.find(raw.sourceid);
    if (found == c.devices.end()) found = c.devices.find(raw.deviceid);
    const PenDevice* device = found != c.devices.end() ? &found->second : nullptr;
    int32_t button = 0;
    if (raw.evtype == XI_RawButtonPress) button = raw.detail;
    if (raw.evtype == XI_RawButtonRelease) button = -raw.detail;
    double value = 0.0;
    bool has_value = false;
    // mask_len counts bytes, hence the 8; the test keeps the loop from reading past the mask.
    if (device && device->pressure_valuator >= 0 && device->pressure_valuator < raw.valuators.mask_len * 8) {
        // The values are packed: one for each set bit below the pressure's.
        int index = 0;
        // With bits 0 and 2 set and pressure on axis 2, bit 0 moves index to 1, bit 1 is skipped
        // and bit 2 reads raw_values[1].
        for (int bit = 0; bit <= device->pressure_valuator; ++bit) {
            if (!XIMaskIsSet(raw.valuators.mask, bit)) continue;
            if (bit == device->pressure_valuator) {
                value = raw.raw_values[index];
                has_value = true;
            }
            ++index;
        }
    }
    ApplyPenEvent(TabletPenState(), device, has_value ? &value : nullptr, button);
}

}  // namespace

int32_t MarkPenWindows(const std::vector<uintptr_t>& windows) {
    PenConnection& c = PenDisplay();
    const std::vector<uintptr_t> fresh = NewWindowHandles(windows, c.remembered);
    if (fresh.empty() || !Open(c)) return c.marked;
    for (uintptr_t handle : fresh) {
        const Window root = RootOf(c.display, static_cast<Window>(handle));
        if (root == 0) continue;
        // Windows on one screen share a root, so its events are selected once while every such
        // window still counts as marked.
        if (!c.roots.count(root) && SelectRawEvents(c, root)) c.roots.insert(root);
        if (c.roots.count(root)) ++c.marked;
    }
    XFlush(c.display);
    return c.marked;
}

void PollTabletPen() {
    PenConnection& c = PenDisplay();
    if (!c.display) return;
    // XNextEvent blocks on an empty queue, so it is called only while events are pending.
    while (XPending(c.display) > 0) {
        XEvent event;
        XNextEvent(c.display, &event);
        XGenericEventCookie& cookie = event.xcookie;
        // The order matters: cookie.data is valid only after XGetEventData succeeds, and only then
        // must it be freed. Skipped events therefore bypass XFreeEventData.
        if (cookie.type != GenericEvent || cookie.extension != c.opcode || !XGetEventData(c.display, &cookie)) continue;
        if (cookie.evtype == XI_HierarchyChanged) ReadDevices(c);
        else
            TakeRawEvent(c, *static_cast<const XIRawEvent*>(cookie.data));
        XFreeEventData(c.display, &cookie);
    }
}

#else

int32_t MarkPenWindows(const std::vector<uintptr_t>&) { return 0; }
void PollTabletPen() {}

#endif
