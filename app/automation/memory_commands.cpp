/*
 * Answers the automation commands on memory and decoding, and describes each one in the table that
 * MemoryCommands returns. An entry joins a command's name to its handler, the request members it
 * takes, the members of its reply and a help text with examples. A handler reads a value without
 * testing for it where the entry marks it Required, so entry and handler have to change together.
 * The largest handler, ram-info, gathers the playlist rows, the cache's facts, track B and the
 * disk and video-memory figures into one JSON reply, with the helpers above it each supplying a
 * part.
 */
#include "app/automation/memory_commands.h"
#include "app/memory/clip_traces.h"
#include "media/cache/ram_scan.h"
#include "media/decode/fills/intra_fill.h"
#include "media/cache/playing_or_switching.h"
#include "app/automation/status/ram_info_breakdown.h"
#include "app/automation/status/ram_info_items.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/automation/cache_commands.h"
#include "app/memory/memory_upkeep.h"
#include "media/cache/memory_accounts.h"
#include "app/commands/command_dispatch.h"
#include "app/preload/slow_decode_tick.h"
#include "app/preload/track_fill_status.h"
#include "media/cache/fill_status_texts.h"
#include "media/decode/decode_workers/decode_workers.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_requests_slots.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/frame_id.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "foundation/debug_log.h"
#include "media/cache/disk_cache.h"
#include "media/cache/memory_budget.h"
#include "media/cache/memory_budget_command.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_fit_state.h"
#include "media/cache/ram_fit_track_b.h"
#include "media/cache/proxy_fit.h"
#include "media/gpu/gpu_beta_status.h"
#include "app/viewport/smart_status.h"
#include "app/memory/vram_ring_wiring.h"
#include "media/gpu/vram_budget.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "foundation/json_text.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/playback/playback_clock_state.h"

namespace {

using nlohmann::json;

// Turns byte counts into GiB for ram-info. With an integer byte count the division drops the
// fraction: 25000000000 / 1073741824 is 23.28 and is reported as 23.
constexpr uint64_t kGiB = 1024ull * 1024ull * 1024ull;

// The RAM limit is read as a whole number before it is clamped, so that a
// fraction or a boolean never turns silently into a limit.
std::string RamLimitRefusal(const json&) {
    // The refused value is ignored, so one sentence answers a fraction, a boolean or a text. The
    // upper bound is asked for at each call because it depends on the machine.
    return "value must be a whole number of GiB, 1 to " + std::to_string(HardCeilingGiB());
}

// Reads the value without a test because the entry in MemoryCommands marks it Required and bounds
// it to int32_t. SetRamLimitGb returns the limit it settled on, and that number goes into the
// answer, not the one asked for: with a machine ceiling of 20, a request for 64 reports 20.
std::string IpcSetRamLimitGb(IpcRequest& request, const CommandContext& context) {
    if (!context.ram_cache) return CommandRefusal("set-ram-limit-gb", "the RAM cache is not running");
    // The limit reaches the running cache before the save is tried, so a failed save leaves it in
    // force for this run. That is why the refusal carries the limit as well as the reason.
    const int32_t limit = SetRamLimitGb(*request.Args().Whole("value"), *context.ram_cache);
    // The limit is a setting like any other: kept in the file at once, and a
    // save that failed is the answer rather than an "ok".
    if (!SaveSessionConfigNow())
        return CommandRefusal("set-ram-limit-gb", SettingsNotSavedReason(), {{"value", limit}});
    return RamLimitCommandAnswer(limit);
}

// A number, cut to whole GiB and clamped to 0 ... 256 (0 automatic); the
// budget is worked out again at once.
std::string IpcSetVramRingLimitGb(IpcRequest& request, const CommandContext&) {
    // The clamp comes before the cast because converting a double outside the range of int32_t is
    // undefined behaviour. The cast then cuts toward zero: 12.9 becomes 12, 300 becomes 256, and
    // both -3 and 0.5 become 0, which means automatic.
    const double wanted =
        std::clamp(*request.Args().Number("value"), 0.0, static_cast<double>(kLargestVramRingLimitGb));
    Preferences().vram_ring_manual_gb = static_cast<int32_t>(wanted);
    // Has to run between storing the preference and building the answer, so that the
    // VramRingBudget read below belongs to the new limit.
    ComputeVramRingBudget();
    return CommandOk("set-vram-ring-limit-gb",
                     {{"value", Preferences().vram_ring_manual_gb}, {"vram_ring_budget_bytes", VramRingBudget()}});
}

// The value is Required in the entry, so this command only sets and cannot be used to ask. The
// preference is stored first, since the save that follows is what keeps the choice.
std::string IpcSetHardwareDecode(IpcRequest& request, const CommandContext& context) {
    const bool on = *request.Args().Flag("value");
    Preferences().hardware_decode_enabled = on;
    SaveSessionConfig(context.state.current_frame);
    return CommandOk("set-hardware-decode", {{"value", on}});
}

// The four beta GPU switches; a change is saved with the session configuration.
std::string IpcGpuSwitch(IpcRequest& request, const CommandContext& context) {
    // One handler serves the four switches: request.Command() tells HandleGpuBetaCommand which one
    // is meant, and the flag goes on as an optional, empty when the request has no value. The save
    // is handed over as a callback that holds context by reference, so it may only be called while
    // this handler is still running.
    const json answer = HandleGpuBetaCommand(request.Command(), request.Args().Flag("value"),
                                             [&context] { SaveSessionConfig(context.state.current_frame); });
    return answer.dump();
}

std::string IpcSetSlowDecodeTier(IpcRequest& request, const CommandContext& context) {
    const std::optional<std::string> value = request.Args().Text("value");
    // A lambda rather than a stored word, because the state can change between here and its use:
    // the last line calls it after SetSlowDecodeTier, so the reply tells the rule then in force.
    auto word = [] { return IsSlowDecodeOff() ? "off" : "auto"; };
    // Without a value the command only reports; nothing is changed or saved.
    if (!value) return CommandOk("set-slow-decode-tier", {{"value", word()}});
    const std::string& text = *value;
    std::string lower = text;
    // Folds ASCII capitals only, independent of the locale: 'O' is 79, and 79 - 65 + 97 gives 111,
    // 'o', so "OFF" passes as "off". Other bytes stay as they are, and the original spelling is
    // kept in text for the refusal to quote.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower != "auto" && lower != "off")
        return CommandRefusal("set-slow-decode-tier", "unknown value \"" + text + "\": auto or off");
    // The argument tells whether the rule is off, so "off" passes true and "auto" passes false.
    SetSlowDecodeTier(lower == "off");
    SaveSessionConfig(context.state.current_frame);
    return CommandOk("set-slow-decode-tier", {{"value", word()}});
}

// A given "value" is the wanted state; without one the mode flips.
std::string IpcPrecachePlaylist(IpcRequest& request, const CommandContext&) {
    const bool on = WholePlaylistPrecacheOn();
    // The mode offers only a toggle, so a wanted state is reached by toggling when it differs from
    // the present one. With the mode on, value true changes nothing, however often it is sent,
    // while a request without value wants false and toggles.
    const bool wanted = request.Args().Flag("value").value_or(!on);
    if (wanted != on) ToggleWholePlaylistPrecacheWithNotice();
    // Asks for the mode again instead of echoing wanted, so the answer tells what the toggle
    // achieved.
    return CommandOk("precache-playlist", {{"value", WholePlaylistPrecacheOn()}});
}

// A given "value" is the wanted state; without one it flips. Without a clip
// on screen nothing changes and the answer is false.
std::string IpcFullQuality(IpcRequest& request, const CommandContext&) {
    const bool forced = CurrentClipFullQualityForced();
    // A missing flag becomes the opposite of the present state, which makes the test below toggle;
    // an equal value skips it. The state is then read afresh, because without a clip it stays
    // false even when true was wanted.
    const bool wanted = request.Args().Flag("value").value_or(!forced);
    if (wanted != forced) ToggleFullQualityForCurrentClip();
    return CommandOk("full-quality", {{"value", CurrentClipFullQualityForced()}});
}

// The fit's suggestion is applied on the next tick, before the fit looks again.
std::string IpcRamFitApply(IpcRequest&, const CommandContext&) {
    // One copy of the published fit serves the test, the request and the answer, so the scale,
    // tier and rows reported belong together even if the fit publishes again meanwhile.
    const RamFitPublished fit = ReadRamFit();
    // A negative tier means that there is no suggestion. The scale is tested as "not greater than
    // 0" so that a NaN is refused along with zero and negative numbers; a plain <= 0 would let a
    // NaN through.
    if (fit.suggestion_tier < 0 || !(fit.plan.suggested_tier > 0.0f)) {
        const char* reason = "nothing to apply: the fit has no suggestion";
        return CommandRefusal("ram-fit-apply", reason, {{"message", reason}});
    }
    RequestRamFitApply(fit.plan.suggested_tier);
    return CommandOk(
        "ram-fit-apply",
        {{"scale", fit.plan.suggested_tier}, {"tier", fit.suggestion_tier}, {"rows", fit.suggestion_rows}});
}

// Counts layer 0 only. The clip_id goes to the cache as it was sent, whereas ram-info first turns
// a row's path into a key with FrameID. It is dereferenced without a test because the entry
// requires it.
std::string IpcCacheClipFrames(IpcRequest& request, const CommandContext& context) {
    const std::optional<std::string> clip = request.Args().Text("clip_id");
    const RAMCache* cache = context.ram_cache;
    if (cache == nullptr) return CommandRefusal("cache-clip-frames", "the RAM cache is not running");
    return CommandOk("cache-clip-frames", {{"clip_id", *clip},
                                           {"frame_count", cache->CachedFrameList(*clip, 0).size()},
                                           {"ram_current_bytes", cache->UsedBytes()},
                                           {"ram_max_bytes", cache->EffectiveLimit()}});
}

// A movie's fill is its intra fill's (none for a movie never filled that
// way); the sequence on screen has the paused fill.
// A movie's own intra fill speaks for it; else the track's paused fill.
std::string RowFillState(const std::string& path, bool on_screen, int32_t track = 0) {
    // The text for kFillNoThread is the sign that no intra fill ran, so the comparison depends on
    // IntraFillStateOf giving the very text that FillStateText gives. A row off screen returns
    // that text unchanged; only the row on screen goes on to the track's paused fill.
    const std::string intra = IntraFillStateOf(path);
    if (intra != FillStateText(kFillNoThread, 0) || !on_screen) return intra;
    return TrackFillStateText(track);
}

// The rows as "items" lists them, each row's clip key going to `rows`; the
// cache is asked for every row at once.
std::vector<RamInfoItem> RamInfoItemsOf(const RAMCache& cache, RamInfoRows& rows) {
    std::vector<RamInfoItem> items;
    {
        PlaylistManager& playlist = Playlist();
        // Covers the whole walk, because row is a reference into the playlist and the size must
        // not change between steps. The inner block releases the lock before the cache is asked,
        // so the playlist is not held up by that query.
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        items.reserve(playlist.size());
        for (uint64_t i = 0; i < playlist.size(); ++i) {
            const PlaylistItem& row = playlist.at(i);
            // Keys and items grow by one together, so index i means the same row in both. The key
            // is FrameID's form of the path, while the item keeps the path as the playlist has it.
            rows.keys.push_back(FrameID(row.path).path);
            const bool on_screen = static_cast<int32_t>(i) == rows.current_row;
            items.push_back({row.path, row.duration, RowFillState(row.path, on_screen), {}});
        }
    }
    // Relies on one result for each key, in the order of the keys; with fewer, facts[i] below
    // would read past the end. The facts are asked for layer 0, whichever layer is shown.
    std::vector<ClipFrameFacts> facts = cache.FrameFactsOfClips(rows.keys, 0);
    for (std::size_t i = 0; i < items.size(); ++i) items[i].cached = std::move(facts[i]);
    return items;
}

// Track B's movie fill: its intra fill's text, "no fill thread" when none ran.
std::string TrackBMovieFillState(std::string path) {
    // Changes the by-value copy, so the caller's path keeps its spelling: D:\shots\a.mov is looked
    // up as D:/shots/a.mov.
    std::replace(path.begin(), path.end(), '\\', '/');
    return IntraFillStateOf(path);
}

// Track B's clip in the cache: {"present": false} when B is empty.
json TrackBRamStatus(const CommandContext& context, const RAMCache& cache, bool with_frames) {
    // A movie on track B goes first; only without one is the first file of the track's sequence
    // used, and when both are empty the track is reported as not present. The choice also decides
    // the layer, the source of the duration, the fit figure and the fill text below.
    const std::string movie = TrackMovies().MoviePath(1);
    const bool is_movie = !movie.empty();
    const std::string path = is_movie ? movie : TrackClipFiles(1).FirstPath();
    if (path.empty()) return {{"present", false}};
    // The key is built from key_path_b when the clip facts have one, else from the path found
    // above. The reply gives that path unchanged, so "path" and "clip_id" can differ.
    const std::string clip_id = FrameID(context.facts.key_path_b.empty() ? path : context.facts.key_path_b).path;
    const int32_t layer = is_movie ? 0 : context.facts.layer_b;
    const std::vector<int32_t> frames = cache.CachedFrameList(clip_id, layer);
    // A movie's length is the frame count its film thread holds; a sequence's is the number of its
    // files.
    const int64_t duration = is_movie ? int64_t{FilmThreads().Track(kFilmTrackB).total_frames.load()}
                                      : static_cast<int64_t>(TrackClipFiles(1).Count());
    const std::optional<std::string> shared_from = cache.AliasTarget(clip_id);
    // The bytes are asked for the clip as a whole, while the frame and placeholder counts are for
    // one layer, so dividing one by the other need not give the size of a frame. "shown" needs the
    // comparison to be on and a view other than 0. "shared_from" is null when the cache knows no
    // alias for the clip.
    json status = {{"present", true},
                   {"kind", is_movie ? "video" : "sequence"},
                   {"path", path},
                   {"clip_id", clip_id},
                   {"duration", duration},
                   {"layer", layer},
                   {"cached_frames", frames.size()},
                   {"placeholder_frames", cache.CountPlaceholders(clip_id, layer)},
                   {"cached_bytes", cache.BytesOfClip(clip_id)},
                   {"fit_share_bytes", MeasuredFiguresOfRow(path, is_movie ? -1.0f : PlaybackProxyScale().load())},
                   {"fit_budget_bytes", RamFitBudget(cache.Limit(), RamFitSystemCap().load())},
                   {"shown", context.state.ab_compare_on && context.state.ab_view != 0},
                   {"fill_state", is_movie ? TrackBMovieFillState(path) : TrackFillStateText(1)},
                   {"shared_from", shared_from ? json(*shared_from) : json(nullptr)},
                   {"shared_frames", cache.CountFramesSharedThroughAlias(clip_id, layer)}};
    // The count is in the reply either way; the numbers themselves, one for each cached frame, are
    // added only on request.
    if (with_frames) status["cached_frame_numbers"] = frames;
    return status;
}

std::string IpcRamInfo(IpcRequest& request, const CommandContext& context) {
    const std::optional<bool> frames = request.Args().Flag("frames");
    const RAMCache* cache = context.ram_cache;
    if (cache == nullptr) return CommandRefusal("ram-info", "the RAM cache is not running");
    RamInfoRows rows;
    // The current row has to be set before RamInfoItemsOf runs, which compares each index with it
    // to find the row on screen. That call also adds the keys, so rows is complete only after it.
    rows.current_row = CurrentRowOnScreen();
    // A movie on track A is looked up in layer 0, a sequence in the layer from the clip facts;
    // TrackBRamStatus follows the same rule for track B.
    rows.shown_layer = TrackMovies().MoviePath(0).empty() ? context.facts.layer_a : 0;
    const std::vector<RamInfoItem> items = RamInfoItemsOf(*cache, rows);
    // Without a disk cache the figures are default-constructed, so the disk members stay in the
    // reply and its shape does not change.
    const DiskCacheFigures disk = context.disk_cache ? ReadDiskCacheFigures(*context.disk_cache) : DiskCacheFigures{};
    json answer = {{"available_ram_gb", MachineRam() / kGiB},
                   {"ram_limit_gb", Preferences().ram_limit_gb},
                   {"ram_hard_ceiling_gb", HardCeilingGiB()},
                   {"cache_bytes", cache->UsedBytes()},
                   {"cache_max_bytes", cache->EffectiveLimit()},
                   {"is_playing_state", context.state.playing},
                   {"viewer_watching", IsPlayingOrSwitching()},
                   {"streaming_seek_requested", FilmThreads().Track(kFilmTrackA).seek_requested.load()},
                   {"streaming_seek_requested_b", FilmThreads().Track(kFilmTrackB).seek_requested.load()},
                   {"preload_all_to_ram", Preferences().preload_all_to_ram},
                   {"track_b", TrackBRamStatus(context, *cache, frames.value_or(false))},
                   {"disk_cache_bytes", disk.used_bytes},
                   {"disk_spills_written", disk.spills_written},
                   {"disk_spills_skipped_cheap", disk.spills_skipped_cheap},
                   {"disk_read_gbps", disk.read_gbps},
                   {"memory", MemoryStatusJson()},
                   {"scrubbing_tracks", context.clock.was_scrubbing},
                   {"bg_fills_running", OpenSlotsInUse()},
                   {"sequence_decodes", static_cast<double>(DecodeCounters().frames_decoded.load())},
                   {"sequence_decodes_skipped", static_cast<double>(DecodeCounters().frames_already_cached.load())},
                   {"vram_ring_manual_gb", Preferences().vram_ring_manual_gb}};
    // These additions go inside the object that MemoryStatusJson supplied, so they must follow the
    // initialiser. The operator[] creates a member that is missing, but throws if "memory" is
    // neither an object nor null.
    answer["memory"]["disk_spills_skipped_queue_full"] = disk.spills_skipped_queue_full;
    answer["memory"]["vram_ring_used_bytes"] = TheVramRing().vram_bytes();
    AddViewerSmartParts(answer["memory"]["smart"]);
    // Read once, so that the automatic budget, its source and the process figures below come from
    // the same reading.
    const VramBudgetFigures vram = ReadVramBudgetFigures();
    const TopProcessSample biggest = RamScanTopProcess();
    answer["biggest_other_program"] = {{"name", biggest.name}, {"bytes", biggest.bytes}};
    answer["vram_ring_budget_bytes"] = VramRingBudget();
    answer["vram_ring_auto_bytes"] = vram.auto_budget;
    answer["vram_ring_budget_source"] = vram.source;
    answer["vram_process_budget_bytes"] = vram.process_budget;
    answer["vram_process_usage_bytes"] = vram.process_usage;
    uint64_t counted = 0;
    RamInfoSums sums;
    // Breakdown reports the bytes it counted through its argument, and RamInfoBreakdownJson hands
    // back sums the same way. The members that use either have to be written after this line;
    // before it, counted is still 0.
    answer["breakdown"] = RamInfoBreakdownJson(cache->Breakdown(counted), rows, sums);
    answer["clip_traces"] = ClipTracesJson(context.shown);
    // Stands beside "cache_bytes", which comes from UsedBytes, so that the two figures can be
    // compared.
    answer["cache_bytes_counted"] = counted;
    answer["unlisted_bytes"] = sums.unlisted_bytes;
    answer["other_layer_bytes"] = sums.other_layer_bytes;
    // The rows go in under "items" as text already written, not as JSON values. The answer is
    // moved from here, so a new member has to be added above this line.
    return CommandOkWithText("ram-info", std::move(answer), "items",
                             RamInfoItemsText(items, sums.rows, frames.value_or(false)));
}

// Built during static initialisation, so MemoryCommands must not be called from a static
// initialiser in another source file, where this string may not exist yet.
const std::string kSwitch = "true or false; optional (without it the answer only tells)";

// Writes the entry and its examples from the command's name, so the switches read alike:
// set-gpu-yuv gets the example request {"cmd":"set-gpu-yuv","value":false}. The member names the
// state object in the reply and has to match what HandleGpuBetaCommand answers. The value is not
// Required, since a request without it only asks.
CommandEntry GpuSwitchEntry(const std::string& name, const std::string& what, const std::string& member,
                            const std::string& summary) {
    return {name,
            IpcGpuSwitch,
            {FlagMember("value").Doc(kSwitch, "on")},
            {member, "value"},
            {"Switches " + what + " (a beta) and saves the choice; answers the switch and its state.",
             R"({"cmd":")" + name + R"(","value":false})",
             R"({"cmd":")" + name + R"(",")" + member + R"(":{...,"state":"off","summary":")" + summary +
                 R"j("},"status":"ok","value":false})j"}};
}

}  // namespace

// The examples are fixed text and do not follow a change in a reply. The reply list of ram-info
// names the top-level members that IpcRamInfo writes, not the nested ones, so a member added there
// belongs in this list too.
std::vector<CommandEntry> MemoryCommands() {
    CommandEntry clip_frames{
        "cache-clip-frames",
        IpcCacheClipFrames,
        {TextMember("clip_id")
             .Required()
             .RefusedAs("clip_id (a clip's path) is required")
             .Doc("text, required", "the clip's path")},
        {"clip_id", "frame_count", "ram_current_bytes", "ram_max_bytes"},
        {"How many frames of a clip the RAM cache holds, and the cache's fill and limit.",
         R"j({"cmd":"cache-clip-frames","clip_id":"/shots/sh010.mov"})j",
         R"j({"clip_id":"/shots/sh010.mov","cmd":"cache-clip-frames","frame_count":39,"ram_current_bytes":242611200,"ram_max_bytes":14804950602,"status":"ok"})j"},
        kReachesFiles};
    // Gives a request without clip_id the same sentence as one whose clip_id is refused. Setting
    // it takes a named entry, which is why this one is built apart from the list.
    clip_frames.missing_answer = "clip_id (a clip's path) is required";
    // The member of set-ram-limit-gb takes the full int32_t range, so a number above the ceiling
    // passes here and is held by SetRamLimitGb; RamLimitRefusal answers what the member rejects,
    // such as 7.5. Where a value is not Required, its absence has a meaning: flip the mode, or
    // only tell it. The moved clip_frames must not be used after this list.
    return {
        {"set-ram-limit-gb",
         IpcSetRamLimitGb,
         {WholeMember("value", INT32_MIN, INT32_MAX)
              .Required()
              .RefusedBy(RamLimitRefusal)
              .Doc("integer, required; 1 to the machine's ceiling", "GiB")},
         {"value"},
         {"Sets the RAM cache's limit in GiB and saves it; a number above the machine's ceiling is held to it. A "
          "save that fails answers an error with the reason and the limit in force.",
          R"j({"cmd":"set-ram-limit-gb","value":8})j", R"j({"cmd":"set-ram-limit-gb","status":"ok","value":8})j"}},
        {"ram-info",
         IpcRamInfo,
         {FlagMember("frames").Doc("true or false; default false", "lists each row's cached frame numbers too")},
         {"available_ram_gb",
          "biggest_other_program",
          "breakdown",
          "bg_fills_running",
          "cache_bytes",
          "cache_bytes_counted",
          "cache_max_bytes",
          "clip_traces",
          "disk_cache_bytes",
          "disk_read_gbps",
          "disk_spills_skipped_cheap",
          "disk_spills_written",
          "is_playing_state",
          "items",
          "memory",
          "other_layer_bytes",
          "preload_all_to_ram",
          "ram_hard_ceiling_gb",
          "ram_limit_gb",
          "scrubbing_tracks",
          "sequence_decodes",
          "sequence_decodes_skipped",
          "streaming_seek_requested",
          "streaming_seek_requested_b",
          "track_b",
          "unlisted_bytes",
          "viewer_watching",
          "vram_process_budget_bytes",
          "vram_process_usage_bytes",
          "vram_ring_auto_bytes",
          "vram_ring_budget_bytes",
          "vram_ring_budget_source",
          "vram_ring_manual_gb"},
         {"The memory the player uses and may use: the RAM cache's limit and fill, each row's cached frames and "
          "fill, track B's clip, the disk cache, the GPU ring and the biggest other program.",
          R"j({"cmd":"ram-info"})j",
          R"j({"available_ram_gb":23,"breakdown":[...],"cache_bytes":466561792,"cache_max_bytes":5473288850,"cmd":"ram-info","items":[{"cached_frames":82,"duration":96,"fill_state":"...","index":0,"path":"/shots/sh010.mov","placeholder_frames":0}],"ram_limit_gb":8,"status":"ok","track_b":{"present":false},...})j"},
         kAloneOnlyReads},
        std::move(clip_frames),
        {"set-vram-ring-limit-gb",
         IpcSetVramRingLimitGb,
         {NumberMember("value")
              .RefusedAs("value must be a number of GiB, 0 (automatic) to 256")
              .Required()
              .Doc("number, required; cut to whole GiB and held to 0 to 256", "GiB")},
         {"value", "vram_ring_budget_bytes"},
         {"Sets the GPU picture ring's limit in GiB (0 lets the player choose) and works the budget out again.",
          R"j({"cmd":"set-vram-ring-limit-gb","value":0})j",
          R"j({"cmd":"set-vram-ring-limit-gb","status":"ok","value":0,"vram_ring_budget_bytes":1064405504})j"}},
        {"set-hardware-decode",
         IpcSetHardwareDecode,
         {FlagMember("value").Required().Doc(kSwitch, "on")},
         {"value"},
         {"Switches the decoders' hardware acceleration and saves the choice.",
          R"j({"cmd":"set-hardware-decode","value":true})j",
          R"j({"cmd":"set-hardware-decode","status":"ok","value":true})j"}},
        {"set-slow-decode-tier",
         IpcSetSlowDecodeTier,
         {TextMember("value")
              .RefusedAs("unknown value \"\": auto or off")
              .Doc("\"auto\" or \"off\" (letter case free); optional", "the rule")},
         {"value"},
         {"Lets the player drop to a lower proxy tier while decoding cannot keep up (\"auto\"), or never "
          "(\"off\"); saved. Without \"value\" only answers.",
          R"({"cmd":"set-slow-decode-tier","value":"off"})",
          R"({"cmd":"set-slow-decode-tier","status":"ok","value":"off"})"}},
        {"precache-playlist",
         IpcPrecachePlaylist,
         {FlagMember("value").Doc("true or false; optional", "on")},
         {"value"},
         {"Switches the caching of the whole playlist in RAM; without \"value\" it flips.",
          R"j({"cmd":"precache-playlist","value":true})j",
          R"j({"cmd":"precache-playlist","status":"ok","value":true})j"},
         kReachesFiles},
        {"full-quality",
         IpcFullQuality,
         {FlagMember("value").Doc("true or false; optional", "forced")},
         {"value"},
         {"Forces full quality (no proxy tier) for the clip on screen; without \"value\" it flips. Without a clip "
          "nothing changes and the answer is false.",
          R"j({"cmd":"full-quality","value":true})j", R"j({"cmd":"full-quality","status":"ok","value":true})j"}},
        {"ram-fit-apply",
         IpcRamFitApply,
         {},
         {"rows", "scale", "tier"},
         {"Applies the proxy tier the RAM fit suggests so that the playlist fits in memory, on the next frame.",
          R"j({"cmd":"ram-fit-apply"})j",
          R"j({"cmd":"ram-fit-apply","message":"nothing to apply: the fit has no suggestion","reason":"nothing to apply: the fit has no suggestion","status":"error"})j"}},
        GpuSwitchEntry("set-gpu-decode", "the graphics card's decoding of .kvbx frames", "gpu_decode",
                       "Off (your choice): the processor decodes .kvbx frames."),
        GpuSwitchEntry("set-gpu-prores", "the graphics card's decoding of ProRes", "gpu_prores",
                       "Off: the processor decodes ProRes."),
        GpuSwitchEntry("set-gpu-video-decode", "the graphics card's decoding of movies", "gpu_video_decode",
                       "Off (your choice): the processor decodes movies."),
        GpuSwitchEntry("set-gpu-yuv", "the conversion of movie pictures to RGB on the graphics card", "gpu_yuv",
                       "Off (your choice): the processor converts movie frames to RGB."),
    };
}
