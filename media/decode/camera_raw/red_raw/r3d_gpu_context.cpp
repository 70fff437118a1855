/*
 * Chooses one OpenCL device for debayering and shares out its use. SetUp orders the listed
 * devices, offers them to the SDK in turn and stops at the first one accepted; every other ending
 * goes through GiveUp, which leaves `ready` at 0. The texts and the device list sit behind
 * stateMutex, while AcquireWorkLock hands out the separate workMutex, so Snapshot can answer while
 * GPU work holds the latter. ReportR3dGpuFailure records a failed step and leaves `ready` as it
 * is.
 */
#include "media/decode/camera_raw/red_raw/r3d_gpu_context.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "platform/private_folder.h"

namespace {

constexpr const char* kSettingUp = "setting up (REDCL may compile its kernels for 15-45 s on a first run)";

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool IsDiscrete(const OpenClGpuDevice& device) { return !device.integrated; }

// The platform name joins the text because a device name alone may not contain a vendor word.
int DeviceVendorClass(const OpenClGpuDevice& device) {
    return GpuVendorClass(device.vendorId, device.vendor + " " + device.deviceName + " " + device.platformName);
}

// Device a goes before device b.
bool GoesBefore(const OpenClGpuDevice& a, const OpenClGpuDevice& b, const DisplayIdentity& display,
                const std::string& variable) {
    // The keys run from strongest to weakest, and a key decides only when the two devices differ
    // in it. A discrete Intel card with 8 GB therefore goes before an integrated AMD device with
    // 16 GB: neither vendor rank nor memory is reached. Full equality gives false both ways, as a
    // sort comparison must.
    const bool namedA = NamedByDeviceVariable(a, variable), namedB = NamedByDeviceVariable(b, variable);
    if (namedA != namedB) return namedA;
    if (IsDiscrete(a) != IsDiscrete(b)) return IsDiscrete(a);
    const bool drivesA = DrivesDisplay(a, display), drivesB = DrivesDisplay(b, display);
    if (drivesA != drivesB) return drivesA;
    const int rankA = GpuVendorRank(DeviceVendorClass(a)), rankB = GpuVendorRank(DeviceVendorClass(b));
    if (rankA != rankB) return rankA < rankB;
    if (a.globalMemoryBytes != b.globalMemoryBytes) return a.globalMemoryBytes > b.globalMemoryBytes;
    return a.computeUnits > b.computeUnits;
}

// Joins the facts that speak for the chosen device into one text, such as "discrete, drives the
// display, NVIDIA".
std::string ChoiceReason(const std::vector<OpenClGpuDevice>& devices, const OpenClGpuDevice& chosen,
                         const DisplayIdentity& display, const std::string& variable) {
    std::vector<std::string> parts;
    if (NamedByDeviceVariable(chosen, variable)) parts.emplace_back("named by DOVRANE_R3D_OPENCL_DEVICE");
    if (IsDiscrete(chosen)) {
        parts.emplace_back("discrete");
    } else {
        const bool anyDiscrete = std::any_of(devices.begin(), devices.end(), IsDiscrete);
        parts.emplace_back(anyDiscrete ? "integrated" : "integrated (no discrete card offered OpenCL)");
    }
    if (DrivesDisplay(chosen, display)) {
        parts.emplace_back("drives the display");
    } else if (!display.vendor.empty()) {
        parts.emplace_back("not the display's card (" + display.vendor + ")");
    }
    static const char* const kVendorNames[] = {"NVIDIA", "AMD", "Intel"};
    const int vendor = DeviceVendorClass(chosen);
    parts.emplace_back(vendor >= 0 && vendor < 3 ? kVendorNames[vendor] : "other");
    std::string reason;
    for (const std::string& part : parts) reason += (reason.empty() ? "" : ", ") + part;
    return reason;
}

}  // namespace

// The id wins over the text; the words are searched only for an id not listed here, such as the 0
// that DrivesDisplay passes.
int GpuVendorClass(uint32_t vendorId, const std::string& text) {
    if (vendorId == 0x10DE) return 0;
    if (vendorId == 0x1002 || vendorId == 0x1022) return 1;
    if (vendorId == 0x8086) return 2;
    const std::string lower = ToLowerAscii(text);
    if (Contains(lower, "nvidia") || Contains(lower, "geforce") || Contains(lower, "quadro")) return 0;
    if (Contains(lower, "amd") || Contains(lower, "radeon") || Contains(lower, "advanced micro devices")) return 1;
    if (Contains(lower, "intel")) return 2;
    return 3;
}

// Classes can't be compared directly as ranks: unknown is class 3 but rank 2, ahead of Intel,
// which is class 2 but rank 3.
int GpuVendorRank(int vendorClass) {
    switch (vendorClass) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 3;
        default: return 2;
    }
}

std::string DescribeOpenClDevice(const OpenClGpuDevice& device) {
    char figures[96];
    // The division drops the remainder, so 8589934592 bytes print as 8192 MB. Only the figures go
    // through the fixed buffer; the names are appended as strings and can have any length.
    std::snprintf(figures, sizeof figures, "%s, %llu MB, %u CU", device.integrated ? "integrated" : "discrete",
                  static_cast<unsigned long long>(device.globalMemoryBytes / (1024ull * 1024ull)), device.computeUnits);
    return device.deviceName + " (" + device.platformName + "; " + figures + ")";
}

bool NamedByDeviceVariable(const OpenClGpuDevice& device, const std::string& variable) {
    // An empty word is found in every text, so without this check an unset variable would name
    // every device.
    if (variable.empty()) return false;
    const std::string wanted = ToLowerAscii(variable);
    // A part of either name is enough, in any ASCII letter case. One word can thus name several
    // devices, and the later keys of GoesBefore then order them.
    return Contains(ToLowerAscii(device.deviceName), wanted.c_str()) ||
           Contains(ToLowerAscii(device.platformName), wanted.c_str());
}

// The match is by vendor class only, so two cards of the display's vendor both count as driving
// it. An unknown class never matches, or two unrelated unknown vendors would look like the same
// card.
bool DrivesDisplay(const OpenClGpuDevice& device, const DisplayIdentity& display) {
    if (display.vendor.empty() && display.renderer.empty()) return false;
    const int displayClass = GpuVendorClass(0, display.vendor + " " + display.renderer);
    return displayClass != 3 && displayClass == DeviceVendorClass(device);
}

R3dDeviceChoice ChooseR3dOpenClDevice(const std::vector<OpenClGpuDevice>& devices, const DisplayIdentity& display,
                                      const std::string& variable) {
    R3dDeviceChoice choice;
    // The order holds indices into `devices`, starting as 0, 1, 2 and so on; the "first" setting
    // returns it unsorted.
    for (std::size_t i = 0; i < devices.size(); ++i) choice.order.push_back(i);
    if (devices.empty()) {
        choice.reason = "no OpenCL GPU device";
        return choice;
    }
    if (ToLowerAscii(variable) == "first") {
        choice.reason = "DOVRANE_R3D_OPENCL_DEVICE=first: the ICD loader's order";
        return choice;
    }
    // Devices that tie in every key keep their listed order, because the sort is stable.
    std::stable_sort(choice.order.begin(), choice.order.end(), [&](std::size_t a, std::size_t b) {
        return GoesBefore(devices[a], devices[b], display, variable);
    });
    // front() needs a non-empty order, which the early return for an empty list guarantees.
    choice.reason = ChoiceReason(devices, devices[choice.order.front()], display, variable);
    return choice;
}

std::string R3dKernelFolder(const std::string& cacheFolder, std::string& problem) {
    // A relative path would depend on the working directory, so only an absolute one is taken.
    if (cacheFolder.empty() || cacheFolder.front() != '/') {
        problem = "no user cache folder";
        return {};
    }
    const std::string folder = cacheFolder + "/DovraneReview/R3dKernels";
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        problem = folder + ": " + check.problem;
        return {};
    }
    return folder;
}

// Always returns false, so SetUp can return its result directly. The state lock is released before
// the log is written.
bool R3dGpuContext::GiveUp(const std::string& text) {
    {
        std::lock_guard lock(stateMutex);
        reason = text;
    }
    WriteWarningLog("[R3D GPU] debayer unavailable, R3D frames decode on the CPU this session: " + text);
    return false;
}

bool R3dGpuContext::SetUp(R3dSdk& sdk, const OpenClListing& listing, const DisplayIdentity& display,
                          const std::string& variable, const std::string& cacheFolder) {
    {
        // The lock covers only these writes, not the SDK calls below, so a snapshot taken during a
        // long kernel compile returns at once and shows the setting-up text.
        std::lock_guard lock(stateMutex);
        tried = true;
        reason = kSettingUp;
    }
    if (listing.countError != 0 || listing.platformCount == 0) {
        return GiveUp("no OpenCL platform (clGetPlatformIDs: " + OpenClErrorText(listing.countError) +
                      "): no graphics driver with OpenCL is installed");
    }
    if (listing.listError != 0) return GiveUp("clGetPlatformIDs failed: " + OpenClErrorText(listing.listError));
    const std::vector<OpenClGpuDevice>& found = listing.devices;
    {
        // Stored before any device is tried, so the status still lists the devices when all of
        // them are refused.
        std::lock_guard lock(stateMutex);
        devices.clear();
        for (const OpenClGpuDevice& device : found) devices.push_back(DescribeOpenClDevice(device));
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        WriteInfoLog("[R3D GPU] OpenCL GPU device " + std::to_string(i) + ": " + DescribeOpenClDevice(found[i]));
    if (found.empty())
        return GiveUp("no OpenCL GPU device on " + std::to_string(listing.platformCount) + " OpenCL platform(s)");

    const R3dDeviceChoice choice = ChooseR3dOpenClDevice(found, display, variable);
    WriteInfoLog("[R3D GPU] display: " +
                 (display.vendor.empty() ? std::string("unknown") : display.vendor + " / " + display.renderer) +
                 (variable.empty() ? "" : "; DOVRANE_R3D_OPENCL_DEVICE=" + variable));
    std::string problem;
    const std::string kernels = R3dKernelFolder(cacheFolder, problem);
    // A missing folder doesn't end the set-up; the SDK is then given an empty folder name.
    if (kernels.empty())
        WriteWarningLog("[R3D GPU] kernel cache folder could not be made (" + problem +
                        "): kernels recompile every launch");

    std::string refusals;
    for (const std::size_t index : choice.order) {
        const OpenClGpuDevice& device = found[index];
        std::string error;
        if (sdk.AcceptGpuDevice(device, kernels, error)) {
            {
                std::lock_guard lock(stateMutex);
                platformName = device.platformName;
                deviceName = device.deviceName;
                // The choice's reason describes only the front device, so a device accepted later
                // needs its own text.
                why = index == choice.order.front() ? choice.reason : "the devices before it were refused";
                reason.clear();
            }
            WriteInfoLog("[R3D GPU] debayer on " + DescribeOpenClDevice(device) + ": " + why);
            // Set after the names are stored, so code that sees `ready` as 1 finds them filled in.
            ready = 1;
            return true;
        }
        WriteWarningLog("[R3D GPU] " + device.deviceName + " (" + device.platformName + "): " + error);
        // Collects every refusal for GiveUp, in the form "device A: error; device B: error".
        refusals += (refusals.empty() ? "" : "; ") + device.deviceName + ": " + error;
    }
    return GiveUp(refusals);
}

R3dGpuSnapshot R3dGpuContext::Snapshot() const {
    std::lock_guard lock(stateMutex);
    // The values fill R3dGpuSnapshot by position, so they must follow its member order; two
    // swapped strings would still compile.
    return {tried, ready.load() != 0, platformName, deviceName, why, reason, lastFailure, devices};
}

// Playback announces itself in playbackWaiters before it blocks and withdraws only once it holds
// the mutex, so other work sees it throughout the wait. Other work polls until things are quiet:
// if playback last ended at 1000 ms, it may start from 1300 ms. playbackInFlight and
// lastPlaybackEndMs are only read here.
std::unique_lock<std::mutex> R3dGpuContext::AcquireWorkLock(bool playback) {
    if (playback) {
        ++playbackWaiters;
        std::unique_lock lock(workMutex);
        --playbackWaiters;
        return lock;
    }
    const auto quiet = [this] {
        return playbackWaiters.load() <= 0 && playbackInFlight.load() <= 0 &&
               SteadyClockMs() - lastPlaybackEndMs.load() >= 300;
    };
    for (;;) {
        if (quiet()) {
            std::unique_lock lock(workMutex);
            // Playback may have arrived while this thread was blocked on the mutex, so the test is
            // repeated with the lock held. On failure, `continue` destroys the lock and lets
            // playback in.
            if (quiet()) return lock;
            continue;
        }
        // Sleeps without holding the mutex.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ReportR3dGpuFailure(R3dGpuContext& context, const std::string& step, int64_t code) {
    const std::string text = step + " failed (code " + std::to_string(code) + ")";
    {
        std::lock_guard lock(context.stateMutex);
        context.lastFailure = text;
    }
    static std::mutex countsMutex;
    static std::map<std::string, int> counts;
    int before = 0;
    {
        std::lock_guard lock(countsMutex);
        // A new step starts at 0 and the old count is returned, so calls one to three see 0, 1 and
        // 2 and are logged, while the fourth sees 3 and is not. The key is the step alone, so
        // different codes share a count; lastFailure is updated every time.
        before = counts[step]++;
    }
    if (before < 3) WriteWarningLog("[R3D GPU] " + text + "; this frame falls back to the CPU decoder");
}
