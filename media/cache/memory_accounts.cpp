/*
 * Runs the memory pass: it tabulates the bytes each user holds, corrects the table with the
 * process's own figures, publishes it with reserves, steps the pressure rule and resizes the RAM
 * cache. The order matters, because the cache limit is computed from the published reserves and
 * the pressure cap. What has to outlive a pass sits in one mutex-guarded record, read by the
 * status JSON and the disk queue floor. Two atomics hold the precache mode and whether its ceiling
 * notice has been given.
 */
#include "media/cache/memory_accounts.h"

#include "media/cache/proxy_fit.h"
#include "media/cache/ram_fit_state.h"
#include "media/cache/screen_fit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "media/cache/full_quality.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "platform/main_thread.h"
#include "platform/system_memory.h"

namespace {

using nlohmann::json;

constexpr uint64_t kAccountsMiB = 1ull << 20;
// Least weight of one frame in flight, for when the shown frame is small or absent: 10 frames with
// nothing on screen count as 80 MiB.
constexpr uint64_t kMinimumFrameInFlight = 8 * kAccountsMiB;
constexpr uint64_t kSmallestCap = 64 * kAccountsMiB;
constexpr double kShedSpacingSeconds = 2.0;
constexpr double kCalmReleaseSeconds = 10.0;
constexpr double kCeilingNoticeShare = 0.97;

// The mutex guards all the other fields. The process figures keep their last valid reading, and
// the peak only grows until the test reset.
struct PassRecord {
    std::mutex mutex;
    ProcessMemoryFigures process;
    uint64_t peak_private = 0;
    MemoryPressureState pressure;
    PressureStall stall;
    SystemMemoryReading reading;
    uint64_t disk_floor = 0;
};

PassRecord& Record() {
    static PassRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

std::atomic<bool> g_precache_whole_playlist{false};
std::atomic<bool> g_ceiling_notice_given{false};

ProcessMemoryFigures ReadOwnProcess() {
    const ProcessMemory memory = ReadProcessMemory();
    return {memory.valid, memory.private_bytes, memory.resident_bytes};
}

// A file that cannot be opened leaves the text empty, which parses to an invalid reading with zero
// averages.
PressureStall ReadOwnPressureStall() {
    std::ifstream file("/proc/pressure/memory");
    std::stringstream text;
    text << file.rdbuf();
    return ParsePressureStall(text.str());
}

// A monotonic clock, so that setting the system time neither stretches nor skips the shed spacing
// and the calm period.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The values are unsigned: without the test, a larger b would wrap around to a huge byte count.
uint64_t ClampedSub(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// Collects what is known without the process figures. Other stays 0 here, and decode in flight is
// only an estimate that SettleOther may lower.
std::array<uint64_t, kMemoryComponentCount> PostsOf(const RAMCache& cache, const MemoryAccountInputs& inputs) {
    std::array<uint64_t, kMemoryComponentCount> posts{};
    auto at = [&posts](MemoryComponent component) -> uint64_t& { return posts[static_cast<size_t>(component)]; };
    at(MemoryComponent::Cache) = cache.UsedBytes();
    at(MemoryComponent::PoolIdle) = inputs.pool_idle;
    at(MemoryComponent::DecodeInFlight) =
        inputs.frames_in_flight * std::max(inputs.shown_frame_bytes, kMinimumFrameInFlight);
    at(MemoryComponent::DiskWriteQueue) = inputs.disk_write_queue;
    at(MemoryComponent::SharedVramRing) = GpuSharesSystemRam() ? inputs.shared_vram_ring : 0;
    at(MemoryComponent::Thumbnails) = inputs.thumbnails;
    at(MemoryComponent::ContactSheet) = inputs.contact_sheet;
    return posts;
}

// What the process figures say the unnamed rest of the process holds.
void SettleOther(std::array<uint64_t, kMemoryComponentCount>& posts, uint64_t private_bytes) {
    auto at = [&posts](MemoryComponent component) -> uint64_t& { return posts[static_cast<size_t>(component)]; };
    // The shared texture ring is not in this sum, so it takes nothing away from the remainder
    // computed below.
    const uint64_t known = at(MemoryComponent::Cache) + at(MemoryComponent::PoolIdle) +
                           at(MemoryComponent::DiskWriteQueue) + at(MemoryComponent::Thumbnails) +
                           at(MemoryComponent::ContactSheet);
    // The estimate may not exceed what the process has left. With 1000 private and 900 known, an
    // estimate of 300 becomes 100 and Other 0; an estimate of 60 stays and Other becomes 40.
    at(MemoryComponent::DecodeInFlight) =
        std::min(at(MemoryComponent::DecodeInFlight), ClampedSub(private_bytes, known));
    at(MemoryComponent::Other) = ClampedSub(private_bytes, known + at(MemoryComponent::DecodeInFlight));
}

// A sixteenth of the cache allowance, held between 128 MiB and 1 GiB: 8 GiB gives 512 MiB,
// anything up to 2 GiB gives 128 MiB, and 16 GiB or more gives 1 GiB.
uint64_t DiskFloorFor(uint64_t allowance) {
    return std::min(std::max(std::max(allowance, 512 * kAccountsMiB) / 16, 128 * kAccountsMiB), 1024 * kAccountsMiB);
}

std::string Decimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Reads the machine before taking the record's lock and releases the lock before calling the
// decoder callback and the cache, so neither runs while the record is held.
void UpdateMemoryPressure(RAMCache& cache, const MemoryPassReaders& readers, double now) {
    const SystemMemoryReading reading = ReadSystemMemory();
    const PressureStall stall = readers.stall ? readers.stall() : ReadOwnPressureStall();
    PassRecord& record = Record();
    bool shed = false;
    uint64_t cap = 0;
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        record.reading = reading;
        record.stall = stall;
        shed = StepMemoryPressure(record.pressure, PressureLevelFor(reading), cache.UsedBytes(), now);
        cap = record.pressure.cap;
        // Published on every pass, not only after a shed: this is how a cap that calm has set back
        // to 0 reaches the limit calculation.
        SetPressureCap(cap);
        if (!shed) return;
        WriteInfoLog(std::string("[Memory] pressure ") + PressureLevelName(record.pressure.level) +
                     ": the cache sheds to " + Decimal(static_cast<double>(cap) / 1e9) + " GB (PSI some " +
                     Decimal(stall.some_avg10) + " %, full " + Decimal(stall.full_avg10) + " %, available " +
                     Decimal(static_cast<double>(reading.ram_free) / 1e9) + " GB)");
    }
    if (readers.release_original_decoder) readers.release_original_decoder("memory pressure");
    // False skips the dead band, so even a cut of less than 64 MiB takes effect at once.
    UpdateRamCacheLimit(cache, false);
}

// Speaks once the cache is at least 97 % full while some clips are not entirely in RAM; with a
// limit of 10 GB that is from 9.7 GB. The early returns leave the flag unset, so the next pass
// tries again.
void GiveCeilingNotice(const RAMCache& cache, int32_t clips, int32_t clips_in_ram, const MemoryPassReaders& readers) {
    const uint64_t limit = cache.EffectiveLimit();
    if (clips_in_ram >= clips || limit == 0) return;
    if (static_cast<double>(cache.UsedBytes()) < kCeilingNoticeShare * static_cast<double>(limit)) return;
    g_ceiling_notice_given = true;
    const std::string text = "Memory ceiling reached: " + std::to_string(clips_in_ram) + " of " +
                             std::to_string(clips) + " clips are entirely in RAM, the others play from disk";
    if (readers.notice) readers.notice(text);
    WriteInfoLog("[Memory] precache whole playlist: " + text);
}

json ComponentsJson(const std::array<uint64_t, kMemoryComponentCount>& values) {
    // Names are paired with values by index, so their order has to follow the MemoryComponent
    // values; reordering one side alone would put bytes under the wrong name.
    static const char* const kNames[kMemoryComponentCount] = {
        "cache",         "pool_idle", "decode_in_flight", "disk_write_queue", "shared_vram_ring", "thumbnails",
        "contact_sheet", "other"};
    json object = json::object();
    for (size_t i = 0; i < kMemoryComponentCount; ++i) object[kNames[i]] = values[i];
    return object;
}

// What Smart RAM-Fit sees of the screen: the scale the clip on screen needs,
// the playback scale, the viewer and the monitor in pixels and the zoom.
json SmartJson() {
    const ScreenViewFacts view = PublishedScreenViewFacts();
    return {{"screen_tier", RamFitScreenScale().load()},
            {"proxy_scale", PlaybackProxyScale().load()},
            {"viewer_px", {view.viewer_width, view.viewer_height}},
            {"screen_px", {view.monitor_width, view.monitor_height}},
            {"shown_px_per_src_px", view.zoom},
            {"scopes_open", view.scopes_open},
            {"shown_frame_scale", view.shown_frame_scale},
            {"shown_reduced", view.shown_frame_scale < 0.999999f},
            {"forced_full_clips", ForcedFullQualityCount()}};
}

}  // namespace

const char* PressureLevelName(PressureLevel level) {
    switch (level) {
        case PressureLevel::kModerate: return "moderate";
        case PressureLevel::kSevere: return "severe";
        default: return "none";
    }
}

PressureLevel PressureLevelFor(const SystemMemoryReading& reading) {
    // Without a usable reading no pressure is assumed; the test for 0 also protects the division
    // below.
    if (!reading.valid || reading.total_ram == 0) return PressureLevel::kNone;
    const double free_share = static_cast<double>(reading.ram_free) / static_cast<double>(reading.total_ram);
    const uint64_t available =
        reading.commit_limit != 0 ? reading.commit_free + reading.page_file_growth : reading.ram_free;
    // Tested first because a share under 5 % is also under 10 %. Severe looks at free RAM alone,
    // while moderate also needs commit to be short where a limit exists: 7 % free with ample
    // commit gives none.
    if (free_share < 0.05) return PressureLevel::kSevere;
    if (free_share < 0.10 && (reading.commit_limit == 0 || available < SystemMemoryMargin(reading.total_ram)))
        return PressureLevel::kModerate;
    return PressureLevel::kNone;
}

// Advances the rule by one pass. Pressure lowers the cap in steps, and calm removes it in one go.
bool StepMemoryPressure(MemoryPressureState& state, PressureLevel level, uint64_t used, double now) {
    state.level = level;
    if (level == PressureLevel::kNone) {
        // A negative calm_since means that calm has not begun, so only the first calm pass records
        // its time. Any pass under pressure resets it, and the 10 seconds then start over.
        if (state.calm_since < 0.0) state.calm_since = now;
        if (state.cap != 0 && now - state.calm_since >= kCalmReleaseSeconds) state.cap = 0;
        return false;
    }
    state.calm_since = -1.0;
    // The cap stays as it is between sheds, giving the last cut time to show in the readings. The
    // initial last_shed lies far in the past, so the first shed does not wait.
    if (now - state.last_shed < kShedSpacingSeconds) return false;
    // Starting from the smaller of use and cap makes repeated sheds compound even if the cache has
    // not shrunk yet. At moderate pressure 10 GB gives a cap of 9 GB, and the next shed gives 8.1
    // GB.
    const uint64_t base = state.cap != 0 ? std::min(used, state.cap) : used;
    const double keep = level == PressureLevel::kSevere ? 0.75 : 0.90;
    // The floor also keeps the cap from reaching 0, which would mean no cap at all.
    state.cap = std::max(static_cast<uint64_t>(static_cast<double>(base) * keep), kSmallestCap);
    state.last_shed = now;
    ++state.sheds;
    return true;
}

// Takes only the avg10 figure from the start of each line and ignores the other fields.
PressureStall ParsePressureStall(const std::string& text) {
    PressureStall stall;
    bool some = false, full = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        double value = 0.0;
        if (std::sscanf(line.c_str(), "some avg10=%lf", &value) == 1) {
            stall.some_avg10 = value;
            some = true;
        } else if (std::sscanf(line.c_str(), "full avg10=%lf", &value) == 1) {
            stall.full_avg10 = value;
            full = true;
        }
    }
    stall.valid = some && full;
    // One line without the other is dropped entirely, so an invalid result never carries a stray
    // average.
    if (!stall.valid) stall = PressureStall{};
    return stall;
}

// Clip counts are used only while the ceiling notice is pending; at other times the defaults of 0
// do no harm.
void UpdateMemoryAccounts(RAMCache& cache, const MemoryAccountInputs& inputs, const MemoryPassReaders& readers,
                          int32_t clips, int32_t clips_in_ram) {
    std::array<uint64_t, kMemoryComponentCount> posts = PostsOf(cache, inputs);
    const ProcessMemoryFigures process = readers.process ? readers.process() : ReadOwnProcess();
    PassRecord& record = Record();
    // Uses the allowance set by an earlier pass, since this pass sets the new one at its end.
    // Before any allowance exists the floor is 128 MiB.
    const uint64_t floor = DiskFloorFor(CacheAllowance());
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        // With an invalid reading the posts keep their raw estimates, Other stays 0 and the record
        // keeps the previous figures.
        if (process.valid) {
            record.process = process;
            record.peak_private = std::max(record.peak_private, process.private_bytes);
            SettleOther(posts, process.private_bytes);
        }
        record.disk_floor = floor;
    }
    MemoryAccounts accounts;
    accounts.posts = posts;
    // Posts say what is held now, and reserved says what the cache must leave free. The reserve
    // starts as a copy and is raised below, so that the cache does not grow into room an empty
    // pool or queue will need later.
    accounts.reserved = posts;
    auto reserved = [&accounts](MemoryComponent component) -> uint64_t& {
        return accounts.reserved[static_cast<size_t>(component)];
    };
    reserved(MemoryComponent::PoolIdle) = std::max(reserved(MemoryComponent::PoolIdle), floor);
    reserved(MemoryComponent::DiskWriteQueue) = std::max(reserved(MemoryComponent::DiskWriteQueue), floor);
    reserved(MemoryComponent::SharedVramRing) =
        std::max(reserved(MemoryComponent::SharedVramRing), ComputeMemoryBudget().gpu_share);
    // Has to come before the two steps below, as both can recompute the cache limit from these
    // reserves.
    WriteMemoryAccounts(accounts);
    UpdateMemoryPressure(cache, readers, readers.clock ? readers.clock() : SteadySeconds());
    if (NeedsCeilingCount()) GiveCeilingNotice(cache, clips, clips_in_ram, readers);
    // Runs after a shed too; the limit was then just applied, so the dead band normally makes this
    // call do nothing.
    UpdateRamCacheLimit(cache, true);
}

// Returns 0 until the first pass has run.
uint64_t DiskWriteQueueFloor() {
    std::lock_guard<std::mutex> lock(Record().mutex);
    return Record().disk_floor;
}

bool WholePlaylistPrecacheOn() { return g_precache_whole_playlist.load(); }

bool NeedsCeilingCount() { return g_precache_whole_playlist.load() && !g_ceiling_notice_given.load(); }

void ToggleWholePlaylistPrecache(const std::function<void(const std::string&)>& notice) {
    const bool on = !g_precache_whole_playlist.load();
    g_precache_whole_playlist = on;
    // Cleared on each flip, so switching the mode on again can give the notice again.
    g_ceiling_notice_given = false;
    if (notice)
        notice(on ? "Precaching the whole playlist, within the memory ceiling"
                  : "Precache of the whole playlist stopped: the clips around the one on screen only");
    WriteInfoLog(std::string("[Memory] precache whole playlist ") + (on ? "on" : "off"));
}

json MemoryStatusJson() {
    const MemoryAccounts accounts = ReadMemoryAccounts();
    // With valid process figures and known posts within them, this total equals the private bytes
    // plus the shared texture ring, because Other fills the gap.
    uint64_t counted = 0;
    for (uint64_t value : accounts.posts) counted += value;
    PassRecord& record = Record();
    std::lock_guard<std::mutex> lock(record.mutex);
    return {{"total_ram_bytes", MachineRam()},
            {"ram_simulated", IsRamSimulated()},
            {"hard_ceiling_bytes", HardCeiling()},
            {"hard_ceiling_gb", HardCeilingGiB()},
            {"ceiling_bytes", MemoryCeiling()},
            {"system_share", 0.2},
            {"gpu_shares_ram", GpuSharesSystemRam()},
            {"cache_allowance_bytes", CacheAllowance()},
            {"process_private_bytes", record.process.private_bytes},
            {"process_resident_bytes", record.process.resident_bytes},
            {"process_counted_bytes", record.process.private_bytes},
            {"process_peak_counted_bytes", record.peak_private},
            {"process_peak_private_bytes", record.peak_private},
            {"posts", ComponentsJson(accounts.posts)},
            {"reserved", ComponentsJson(accounts.reserved)},
            {"counted_total_bytes", counted},
            {"smart", SmartJson()},
            {"pressure",
             {{"level", PressureLevelName(record.pressure.level)},
              {"cap_bytes", record.pressure.cap},
              {"sheds", record.pressure.sheds},
              {"psi_valid", record.stall.valid},
              {"psi_some_avg10", record.stall.some_avg10},
              {"psi_full_avg10", record.stall.full_avg10},
              {"mem_available_bytes", record.reading.ram_free}}}};
}

namespace detail {
// Clears only the state kept here. The published accounts and the pressure cap belong to the
// memory budget and are cleared by ResetMemoryBudgetForTest.
void ResetMemoryAccountsForTest() {
    PassRecord& record = Record();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.process = {};
    record.peak_private = 0;
    record.pressure = {};
    record.stall = {};
    record.reading = {};
    record.disk_floor = 0;
    g_precache_whole_playlist = false;
    g_ceiling_notice_given = false;
}
}  // namespace detail
