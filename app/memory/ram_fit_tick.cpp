/*
 * Weighs the playlist's rows and track B's clip against the RAM budget and settles the scale at
 * which Auto clips are decoded. UpdateRamFit first keeps the system cap, then compares a hash of
 * the inputs with that of the last walk and stops when nothing moved. Otherwise it weighs the
 * rows, then track B, and compares a second hash, made of the results, before it pays for a
 * re-fit. Refit computes the plan, stores the scales, sheds frames of the old scale and publishes
 * the outcome. The state between ticks lives in one main-thread static, so these steps must stay
 * on that thread and in this order.
 */
#include "app/memory/ram_fit_tick.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/fnv1a.h"
#include "media/cache/full_quality.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_fit_state.h"
#include "media/cache/ram_fit_track_b.h"
#include "media/cache/screen_fit.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/decode_workers/original_frame_reads.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playback/transport/fps_preset.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "playlist/row_scale_coarsen.h"
#include "settings/interface_state_level.h"

namespace {

// Stands for "no cap known" both in the stored cap and in what the cache reports, so it must be
// tested before any ratio is taken.
constexpr uint64_t kUnknownCap = UINT64_MAX;
constexpr double kCountEveryMs = 250.0;
// Clips not measured yet are asked again this often (a failed measure waits
// its own retry time), though nothing else moved.
constexpr double kUnmeasuredWalkEveryMs = 1000.0;

// One weighed clip with what the tick needs beside the plan's view of it.
struct FitEntry {
    RamFitClip clip;
    std::string path;
    std::string key;
    uint64_t key_hash = 0;  // Fnv1a64 of `key`, for the change signature
    bool keyed = false;     // `key` and `key_hash` are those of `path`
    // The tier the fit works with: Auto for each row in the essential interface, whatever the row
    // stores. stored_tier keeps the row's own value, so the published fit can carry both.
    int32_t tier_setting = kRamFitAutoTier;
    int32_t stored_tier = kRamFitAutoTier;
    // Above zero only for an Auto clip whose scale comes from the view, on screen or as track B in
    // compare. Such a clip bypasses the plan's scale in StoreClipScales and is not adjustable in
    // LadderOf.
    float screen_scale = 0.0f;
    bool track_b = false;
};

// What the tick keeps between turns.
struct TickMemory {
    std::string screen_key;
    // Stays negative until the first tick has stored a frame, so that tick cannot be taken for a
    // loop wrap.
    int32_t frame = -1;
    bool reverse = false;
    double last_count_ms = -1e9;
    uint64_t logged_cap = kUnknownCap;  // the cap the last console line stated
    uint64_t signature = 0;
    uint64_t inputs = 0;      // InputsOf at the last walk of the rows; 0 walks on the next tick
    bool unmeasured = false;  // the last walk met a clip without its size
    double walked_ms = -1e9;
    // Keys that were on screen at the last re-fit. A clip that has just left the screen keeps its
    // old frames through one more re-fit.
    std::set<std::string> protected_keys;
    // The last walk's entries, rows first: a row whose path is the same keeps
    // its key, so a long playlist's walk does not make every key again.
    std::vector<FitEntry> entries;
};

TickMemory& RamFitMemory() {
    static TickMemory memory;
    DOVRANE_MAIN_THREAD_STATIC(memory);
    return memory;
}

double SteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string SixDecimalGb(uint64_t bytes) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(bytes) / 1e9);
    return text;
}

int32_t BytesPerPixel(const std::string& path, bool movie, bool alpha) {
    // Movies are weighed at one byte a channel. Other pictures are weighed with four channels at
    // the decode depth: 32 bits give 16 bytes, 16 bits give 8, anything else 4.
    if (movie) return alpha ? 4 : 3;
    const int32_t bits = DecodeBitDepth(path);
    return bits == 32 ? 16 : bits == 16 ? 8 : 4;
}

RamFitClip ClipOf(const std::string& key, const std::string& path, bool movie, bool alpha, int32_t frames, double fps,
                  int32_t tier) {
    RamFitClip clip;
    MeasuredClipSize size;
    // Without a measured size the width and height keep the defaults of RamFitClip; the callers
    // read a width below 1 as not measured yet and give such a clip no screen scale.
    if (FindMeasuredClipSize(key, size)) {
        clip.width = size.width;
        clip.height = size.height;
    }
    clip.frame_count = frames;
    clip.video = movie;
    clip.bytes_per_pixel = BytesPerPixel(path, movie, alpha);
    // 240 frames at 24 fps last 10 seconds. A rate of zero or less gives a duration of 0 instead
    // of a division by zero.
    clip.duration = fps > 0.0 ? frames / fps : 0.0;
    clip.proxy_tier = tier;
    // A row whose probe is still to come gets its size from that probe.
    if ((clip.width < 1 || clip.height < 1) && !PendingClipProbes().Contains(path)) StartClipMeasure(path, movie);
    return clip;
}

bool Streamed(const RamFitClip& clip) { return clip.video && clip.duration > kRamFitStreamedSeconds; }

ScreenFitInput ScreenInputOf(const RamFitClip& clip, const std::string& key, bool scopes_open) {
    const ScreenViewFacts view = PublishedScreenViewFacts();
    const MeasuredClipSize monitor = DisplayBox();
    ScreenFitInput in;
    in.width = clip.width;
    in.height = clip.height;
    in.viewer_width = view.viewer_width;
    in.viewer_height = view.viewer_height;
    in.monitor_width = monitor.width;
    in.monitor_height = monitor.height;
    in.fullscreen = view.fullscreen;
    in.zoom = view.zoom;
    in.scopes_open = scopes_open;
    in.full_quality_forced = IsFullQualityForced(key);
    in.quarter_turn = view.quarter_turn;
    return in;
}

int32_t ScreenStateOf(const RamFitClip& clip, float scale, uint64_t budget) {
    // Written as a negated comparison so that a NaN scale also ends here and never reaches the
    // byte count.
    if (!(scale > 0.0f)) return kScreenFitNone;
    // Streaming is tested before the budget, so a long movie reports that it streams even when its
    // bytes would fit.
    if (Streamed(clip)) return kScreenStreams;
    return static_cast<uint64_t>(RamFitClipBytesAt(clip, scale)) <= budget ? kScreenFits : kScreenDoesNotFit;
}

// Takes, or counts, the bytes the system lets the cache hold: on a clip
// change, a loop wrap or while paused, never in the middle of playback.
void KeepSystemCap(const RAMCache& cache, const RamFitTickInputs& in, bool clip_changed, bool wrapped) {
    // c is the cap in use and k the one the cache reports now. The branches below run from the
    // strongest reason to the weakest: a new clip takes any different value, even an unknown one;
    // an unknown k is otherwise ignored; an unknown c takes the first known k.
    std::atomic<uint64_t>& cap = RamFitSystemCap();
    const uint64_t c = cap.load();
    const uint64_t k = cache.ShortageCap();
    TickMemory& memory = RamFitMemory();
    bool take = false;
    if (clip_changed && k != c) take = true;
    else if (k == kUnknownCap)
        take = false;
    else if (c == kUnknownCap)
        take = true;
    else if (in.playing && !wrapped)
        take = false;
    else
        take = k < 0.9 * static_cast<double>(c) || k > 1.1 * static_cast<double>(c);
    if (take) {
        cap.store(k);
        // Paused, the cap follows the machine's free memory, which other
        // programs move back and forth every few seconds: the verdict's own
        // line says when that changes what the fit decides.
        const bool paused_retake = !clip_changed && c != kUnknownCap && !in.playing;
        if (k != kUnknownCap && !paused_retake && CapWorthALine(memory.logged_cap, k, clip_changed)) {
            const char* why = clip_changed || c == kUnknownCap ? " (clip opened)" : " (loop)";
            WriteInfoLog("[RamFit] system cap taken: " + SixDecimalGb(k) + " GB" + why);
            memory.logged_cap = k;
        }
        return;
    }
    const double now = SteadyMs();
    // Only a paused clip or a loop wrap gets this far, the same moments at which a cap may be
    // taken; a changed clip or an empty screen leaves the cap alone.
    if (clip_changed || memory.screen_key.empty() || (in.playing && !wrapped)) return;
    // Reached when k lies above c but inside the dead band. The time limit keeps the byte count of
    // the clip from running on each tick.
    if (now - memory.last_count_ms < kCountEveryMs || c == kUnknownCap || k <= c) return;
    memory.last_count_ms = now;
    // The cap rises to what the cache really holds, but not beyond k. With c at 10 GB, k at 10.5
    // GB and 10.2 GB held for the clip, the cap becomes 10.2 GB; with 9 GB held it stays at 10.
    const uint64_t held = std::min<uint64_t>(k, cache.BytesOfClip(in.screen_path));
    if (held > c) {
        cap.store(held);
        if (!CapWorthALine(memory.logged_cap, held, false)) return;
        WriteInfoLog("[RamFit] system cap counted: " + SixDecimalGb(held) +
                     " GB (what the cache holds for the clip on screen)");
        memory.logged_cap = held;
    }
}

// Makes the entry weigh the clip at `path` afresh, keeping its key when the
// path is the one it held.
void ResetEntry(FitEntry& entry, const std::string& path) {
    // The keyed flag matters for a new entry whose row has an empty path: the two paths are equal
    // although no key was made yet.
    if (!entry.keyed || entry.path != path) {
        entry.path = path;
        entry.key = ClipPathKey(path);
        entry.key_hash = Fnv1a64(entry.key);
        entry.keyed = true;
    }
    // Everything but the path and its key is cleared, since the entry may have been weighed with
    // another tier, size or screen scale, or may have been track B's, in the last walk.
    entry.clip = RamFitClip();
    entry.tier_setting = kRamFitAutoTier;
    entry.stored_tier = kRamFitAutoTier;
    entry.screen_scale = 0.0f;
    entry.track_b = false;
}

// Weighs every row into `entries`, whose earlier entries (of the last walk)
// lend their keys to rows at the same place with the same path.
void RowEntries(std::vector<FitEntry>& entries, PlaylistManager& playlist, const RamFitTickInputs& in,
                const std::string& screen_key, uint64_t budget, int32_t& screen_item, int32_t& screen_state,
                int32_t& screen_tier) {
    const bool essential = IsEssentialInterface();
    // Held for the whole walk so that rows cannot move under the index. The entries are copies, so
    // the later steps of the tick work on them without this lock.
    std::lock_guard lock(playlist.RowMutex);
    entries.reserve(playlist.size() + 1);
    // The resize drops track B's entry at the end of the last walk. If a row was added, that entry
    // takes the new row's place, and ResetEntry gives it the key of the new path. The extra slot
    // reserved above is for track B.
    entries.resize(playlist.size());
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        const PlaylistItem& row = playlist.at(i);
        FitEntry& entry = entries[i];
        ResetEntry(entry, row.path);
        const bool on_screen = !screen_key.empty() && entry.key == screen_key;
        bool alpha = false;
        // The playing clip's own alpha flag counts first; otherwise the measured one does, and a
        // clip without a measurement is weighed as having no alpha.
        if (row.is_video) alpha = (on_screen && in.screen_alpha) || (FindMeasuredClipAlpha(entry.key, alpha) && alpha);
        const int32_t tier = essential ? kRamFitAutoTier : row.proxy_idx;
        entry.clip = ClipOf(entry.key, row.path, row.is_video, alpha, row.duration,
                            FpsPresetValue(row.target_fps_idx, row.custom_fps), tier);
        entry.stored_tier = row.proxy_idx;
        entry.tier_setting = tier;
        // Only Auto rows follow the screen. If the clip on screen stands on several such rows,
        // each gets the screen scale and the last one becomes screen_item.
        if (tier == kRamFitAutoTier && on_screen && entry.clip.width > 0) {
            entry.screen_scale = ScreenProxyScale(ScreenInputOf(entry.clip, entry.key, in.scopes_open));
            entry.clip.proxy_tier = NearestProxyTier(entry.screen_scale);
            screen_tier = entry.clip.proxy_tier;
            screen_state = ScreenStateOf(entry.clip, entry.screen_scale, budget);
            screen_item = static_cast<int32_t>(i);
        }
    }
}

float TierScaleOrZero(int32_t tier) {
    // Zero, a negative number and NaN become 0, which the callers read as no scale to share.
    const float scale = ProxyTierScale(tier);
    return scale > 0.0f ? scale : 0.0f;
}

// Track B's clip: its own screen scale in compare, one scale shared with the
// clip on screen, and nothing to weigh when it reads a row's frames.
void FitCompareTrack(std::vector<FitEntry>& entries, const RamFitTickInputs& in, int32_t screen_item,
                     int32_t& screen_tier, RamFitPublished& out) {
    // Leaves the published track B index and row at their defaults, which the index checks in
    // Refit rely on.
    if (in.track_b_path.empty()) return;
    const bool essential = IsEssentialInterface();
    FitEntry b;
    ResetEntry(b, in.track_b_path);
    b.track_b = true;
    const int32_t tier = essential ? kRamFitAutoTier : ClipProxyTier(in.track_b_path);
    b.clip = ClipOf(b.key, b.path, in.track_b_movie, in.track_b_movie && in.track_b_alpha, in.track_b_frames,
                    FpsPresetValue(in.playback_fps_preset, in.playback_custom_fps), tier);
    b.stored_tier = tier;
    b.tier_setting = tier;
    // lb stays 0 outside compare, for a fixed tier or for a clip not measured yet. B then gets no
    // screen scale, and an Auto clip is left to the plan.
    float lb = 0.0f;
    const bool automatic = tier == kRamFitAutoTier;
    if (in.compare && automatic && b.clip.width > 0)
        lb = ScreenProxyScale(ScreenInputOf(b.clip, b.key, in.scopes_open));
    if (in.compare && screen_item >= 0 && (!automatic || b.clip.width > 0)) {
        FitEntry& a = entries[static_cast<size_t>(screen_item)];
        const float own_b = automatic ? lb : TierScaleOrZero(tier);
        // In compare the larger scale wins: A at 0.25 and B at 0.5 are both decoded at 0.5. A
        // fixed B also takes part and can raise A, but keeps its own tier, because lb is replaced
        // only for an automatic B.
        const float shared = a.screen_scale > 0.0f && own_b > 0.0f ? std::max(a.screen_scale, own_b)
                             : a.screen_scale > 0.0f               ? a.screen_scale
                                                                   : own_b;
        a.screen_scale = shared;
        a.clip.proxy_tier = NearestProxyTier(shared);
        screen_tier = a.clip.proxy_tier;
        if (automatic) lb = shared;
    }
    if (automatic && lb > 0.0f) {
        b.clip.proxy_tier = NearestProxyTier(lb);
        b.screen_scale = lb;
        b.tier_setting = kRamFitAutoTier;
    }
    // The same clip on a row: B reads that row's frames when the row is decoded at least as large.
    const float b_scale = ProxyScaleFor(in.track_b_path, in.track_b_movie, false);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The hash rejects most rows cheaply; the full key comparison guards against two keys with
        // the same hash.
        if (entries[i].key_hash != b.key_hash || entries[i].key != b.key) continue;
        out.track_b_row = static_cast<int32_t>(i);
        // The small margin lets scales that differ only by float rounding count as equal. When B
        // can read the row's frames, its frame count becomes 0, so the same frames are not weighed
        // twice against the budget.
        if (ProxyScaleFor(entries[i].path, entries[i].clip.video, false) + 0.0001f >= b_scale) {
            out.track_b_shares = true;
            b.clip.frame_count = 0;
            b.clip.duration = 0.0;
        }
        break;
    }
    out.track_b_index = static_cast<int32_t>(entries.size());
    // Track B's entry comes after the rows, so an index below it is still a playlist row and
    // matches the plan's arrays.
    entries.push_back(std::move(b));
}

// The running value is multiplied before each addition, so the order of the values counts.
// Unsigned arithmetic wraps on overflow, which is fine for a value that is only compared.
uint64_t Mix(uint64_t h, uint64_t v) { return h * 1000003ull + v; }

// Keeps six decimals, so 0.5 goes in as 500000. The step through a signed integer gives negative
// values a defined conversion.
uint64_t MixScale(uint64_t h, double scale) { return Mix(h, static_cast<uint64_t>(static_cast<int64_t>(scale * 1e6))); }

// Everything the weighing reads besides the rows' own facts, which move the
// playlist's generation, and the measured sizes, which raise their flag: while
// none of it moved, the rows are not walked again.
uint64_t InputsOf(const PlaylistManager& playlist, const RamFitTickInputs& in, const std::string& screen_key,
                  uint64_t budget) {
    // Row edits are seen only through the generation and the document number. A new fact that the
    // weighing reads from elsewhere must be mixed in here, or a change to it will not start a
    // walk.
    uint64_t h = Mix(static_cast<uint64_t>(playlist.generation.load()), playlist.document.load());
    h = Mix(h, Fnv1a64(screen_key));
    h = Mix(h, Fnv1a64(in.track_b_path));
    h = Mix(h, Fnv1a64(in.track_b_key));
    h = Mix(h, static_cast<uint64_t>(in.track_b_frames));
    h = Mix(h, static_cast<uint64_t>(in.playback_fps_preset));
    h = MixScale(h, in.playback_custom_fps);
    // Each flag has its own bit, so no two combinations give the same number.
    const uint64_t flags = (in.track_b_movie ? 1u : 0u) | (in.track_b_alpha ? 2u : 0u) | (in.compare ? 4u : 0u) |
                           (in.screen_alpha ? 8u : 0u) | (in.scopes_open ? 16u : 0u) |
                           (IsEssentialInterface() ? 32u : 0u) | (IsFullQualityForced(screen_key) ? 64u : 0u);
    h = Mix(h, flags);
    h = Mix(h, budget);
    const DecodePictureSettings& depth = DecodeSettings();
    h = Mix(h, static_cast<uint64_t>(depth.cache_bit_depth.load()) * 4 + (depth.cache_float.load() ? 2 : 0) +
                   (depth.cache_8bit_save_ram.load() ? 1 : 0));
    const MeasuredClipSize monitor = DisplayBox();
    // The factor keeps width and height apart: 1920 x 1080 gives 125832120, 1080 x 1920 gives
    // 70781880. The 64-bit constant keeps the product from overflowing an int at widths from 32768
    // up.
    h = Mix(h, static_cast<uint64_t>(65537ll * monitor.width + monitor.height));
    const ScreenViewFacts view = PublishedScreenViewFacts();
    h = Mix(h, static_cast<uint64_t>(65537ll * view.viewer_width + view.viewer_height));
    h = Mix(h, (view.fullscreen ? 2u : 0u) | (view.quarter_turn ? 1u : 0u));
    h = MixScale(h, view.zoom);
    if (!in.track_b_path.empty()) {
        h = Mix(h, static_cast<uint64_t>(ClipProxyTier(in.track_b_path)));
        h = MixScale(h, ProxyScaleFor(in.track_b_path, in.track_b_movie, false));
        h = Mix(h, IsFullQualityForced(ClipPathKey(in.track_b_path)) ? 1 : 0);
    }
    return h | 1;  // never 0, which asks for a walk
}

uint64_t SignatureOf(const std::vector<FitEntry>& entries, int32_t screen_item, int32_t screen_state,
                     const RamFitPublished& out, uint64_t budget) {
    // Hashes the results of the weighing rather than its inputs. Inputs can move without changing
    // a result, as when a small zoom step leaves the scale as it was, and then no re-fit is
    // needed.
    uint64_t h = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FitEntry& e = entries[i];
        if (static_cast<int32_t>(i) == screen_item) {
            // Taken in thousandths: 0.5001 and 0.5004 both give 500 and count as the same scale.
            h = Mix(h, static_cast<uint64_t>(static_cast<int64_t>(e.screen_scale * 1000.0f)));
            h = Mix(h, static_cast<uint64_t>(screen_state));
        }
        h = Mix(h, e.key_hash);
        h = Mix(h, static_cast<uint64_t>(e.clip.height + 7 * e.clip.width + 8191 * e.clip.proxy_tier +
                                         31 * e.clip.frame_count));
        h = Mix(h, static_cast<uint64_t>(e.stored_tier));
        h = Mix(h, static_cast<uint64_t>(e.clip.bytes_per_pixel));
        if (e.track_b) h = Mix(h, static_cast<uint64_t>(static_cast<int64_t>(e.screen_scale * 1000.0f)));
    }
    h = Mix(h, static_cast<uint64_t>(out.track_b_row + 2));
    h = Mix(h, out.track_b_shares ? 1 : 0);
    h = Mix(h, budget);
    const MeasuredClipSize monitor = DisplayBox();
    return Mix(h, static_cast<uint64_t>(65537ll * monitor.width + monitor.height));
}

// Gives every Auto clip its scale (and every measured clip outside the fixed
// ones its measured scale); the clips whose scale changed shed their frames
// at the old scale, except those on screen.
void StoreClipScales(const std::vector<FitEntry>& entries, const PlaylistRamFit& plan, RAMCache* cache,
                     const RamFitTickInputs& in, const std::string& screen_key, const RamFitPublished& out) {
    // What each key asks for, on views of the entries' keys (which outlive
    // the table): a key any fixed row holds keeps its scale.
    struct Wanted {
        float scale = 0.0f;
        bool scaled = false;
        bool fixed = false;
    };
    std::unordered_map<std::string_view, Wanted> wanted;
    wanted.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const FitEntry& e = entries[i];
        // Rows with the same key share one record. The last scale written wins, while fixed stays
        // set once any of those rows has a fixed tier.
        Wanted& w = wanted[e.key];
        if (e.screen_scale > 0.0f) {
            w.scale = e.screen_scale;
            w.scaled = true;
            RamFitScreenScale().store(e.screen_scale);
        } else if (e.tier_setting == kRamFitAutoTier) {
            w.scale = plan.scales[i];
            w.scaled = true;
        } else {
            w.fixed = true;
        }
    }
    // Collected inside the table callback and used after it returns, so the cache is not called
    // from within it.
    std::vector<std::pair<std::string, float>> changes;
    WithAutoScaleTables([&](AutoScaleTables& tables) {
        for (const auto& [key, measured] : tables.measured_fit_scales) {
            const auto found = wanted.find(key);
            // A key held by a fixed row is skipped even if another row of the same clip is Auto;
            // the table keeps what it had for it.
            if (found != wanted.end() && found->second.fixed) continue;
            // A measured clip that no entry asks for goes back to its measured scale, for example
            // after its row was removed.
            const float t = found != wanted.end() && found->second.scaled ? found->second.scale : measured;
            const auto held = tables.auto_proxy_scales.find(key);
            // A first scale is not recorded as a change, since no earlier scale is known whose
            // frames could be shed.
            if (held == tables.auto_proxy_scales.end()) {
                tables.auto_proxy_scales.emplace(key, t);
                continue;
            }
            // Differences of up to a thousandth are ignored; otherwise rounding alone could throw
            // away cached frames.
            if (std::fabs(held->second - t) <= 0.001f) continue;
            changes.emplace_back(key, t);
            held->second = t;
        }
    });
    TickMemory& memory = RamFitMemory();
    const std::string b_key = in.track_b_path.empty() ? std::string() : ClipPathKey(in.track_b_path);
    const std::string b_row_key =
        out.track_b_row >= 0 ? entries[static_cast<size_t>(out.track_b_row)].key : std::string();
    if (cache != nullptr) {
        for (const auto& [key, scale] : changes) {
            // The clips on screen switch scale through the cache's staging.
            if (key == screen_key || key == b_key || key == b_row_key || memory.protected_keys.count(key) != 0)
                continue;
            for (const FitEntry& e : entries) {
                if (e.key == key) cache->ShedOldTierFrames(e.path, scale, 0, e.clip.frame_count, false);
            }
        }
    }
    // Replaced only after the shedding above, which needs the keys of the previous re-fit.
    memory.protected_keys.clear();
    for (const std::string* key : {&screen_key, &b_key, &b_row_key})
        if (!key->empty()) memory.protected_keys.insert(*key);
}

std::vector<RamFitLadderItem> LadderOf(const std::vector<FitEntry>& entries, const PlaylistRamFit& plan) {
    std::vector<RamFitLadderItem> ladder;
    ladder.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const FitEntry& e = entries[i];
        RamFitLadderItem item;
        item.clip = e.clip;
        // Only playlist rows with a fixed tier from 0 to 3 can be moved by the suggestion. Track B
        // and clips that follow the screen still count with their bytes.
        item.adjustable = !e.track_b && e.screen_scale <= 0.0f && e.tier_setting >= 0 && e.tier_setting <= 3;
        item.plan_bytes = plan.bytes[i];
        item.plan_scale = plan.scales[i];
        item.streamed = plan.streamed[i];
        ladder.push_back(item);
    }
    return ladder;
}

// What a re-fit compares with the fit it replaces.
struct RamFitPlanVerdict {
    int32_t verdict = kRamFitFits;
    float suggested_tier = 0.0f;
    int32_t screen_state = kScreenFitNone;
};

void Refit(std::vector<FitEntry>& entries, RAMCache* cache, const RamFitTickInputs& in, const std::string& screen_key,
           uint64_t budget, int32_t screen_item, int32_t screen_state, int32_t screen_tier, RamFitPublished out) {
    // Only the last verdict is needed, not a copy of every row's entry.
    RamFitPlanVerdict previous;
    // Read before the new fit is published; later the comparison would be made with the new fit
    // itself.
    ReadRamFitWith([&previous](const RamFitPublished& fit) {
        previous = {fit.plan.verdict, fit.plan.suggested_tier, fit.screen_state};
    });
    std::vector<RamFitClip> clips;
    clips.reserve(entries.size());
    for (const FitEntry& e : entries) clips.push_back(e.clip);
    const MeasuredClipSize monitor = DisplayBox();
    PlaylistRamFit plan = ComputePlaylistRamFit(clips, budget, monitor.width, monitor.height);
    // The original-frame reader's open decoder makes room first.
    const int64_t held = OriginalFrameMemoryInUse();
    if (plan.total > budget && held > 0) {
        ReleaseOriginalFrameDecoder("the playlist fit needs room");
        // Only part of the freed memory is credited: 2 GB held by the decoder raises the budget by
        // 1.7 GB. The plan is then computed again with it.
        budget += static_cast<uint64_t>(0.85 * static_cast<double>(held));
        plan = ComputePlaylistRamFit(clips, budget, monitor.width, monitor.height);
    }
    if (in.compare && screen_item >= 0 && out.track_b_index >= 0 && entries[out.track_b_index].screen_scale > 0.0f &&
        screen_state != kScreenFitNone && screen_state != kScreenStreams) {
        // In compare both clips must fit together. With a budget of 10 GB, 6 GB for A and 5 GB for
        // B fit one by one, but their 11 GB do not.
        const uint64_t both = static_cast<uint64_t>(plan.bytes[static_cast<size_t>(screen_item)]) +
                              static_cast<uint64_t>(plan.bytes[static_cast<size_t>(out.track_b_index)]);
        screen_state = both <= budget ? kScreenFits : kScreenDoesNotFit;
    }
    const RamFitSuggestion suggestion = SuggestRamFitTier(LadderOf(entries, plan), plan.budget);
    // The ladder has the last word on the suggestion: a tier it finds replaces the plan's own, and
    // a suggestion it cannot confirm becomes "does not fit".
    if (suggestion.tier >= 0) {
        plan.verdict = kRamFitFitsAtSuggestedTier;
        plan.suggested_tier = ProxyTierScale(suggestion.tier);
    } else if (plan.verdict == kRamFitFitsAtSuggestedTier) {
        plan.verdict = kRamFitDoesNotFit;
        plan.suggested_tier = 0.0f;
    }
    StoreClipScales(entries, plan, cache, in, screen_key, out);

    out.plan = plan;
    out.suggestion_tier = suggestion.tier;
    out.suggestion_rows = suggestion.lowered;
    out.screen_state = screen_state;
    out.screen_tier = screen_tier;
    out.items.reserve(entries.size());
    out.paths.reserve(entries.size());
    out.tier_settings.reserve(entries.size());
    out.stored_tiers.reserve(entries.size());
    for (const FitEntry& e : entries) {
        out.items.push_back(e.clip);
        out.paths.push_back(e.path);
        out.tier_settings.push_back(e.screen_scale > 0.0f ? kRamFitAutoTier : e.tier_setting);
        out.stored_tiers.push_back(e.stored_tier);
    }
    if (out.track_b_index >= 0 && cache != nullptr && !in.track_b_key.empty())
        out.track_b_cached_bytes = static_cast<int64_t>(cache->BytesOfClip(in.track_b_key));
    RamFitTrackBItem b_item;
    if (out.track_b_index >= 0) {
        const auto b = static_cast<size_t>(out.track_b_index);
        b_item = {entries[b].path, plan.measured[b], plan.streamed[b], plan.scales[b],
                  static_cast<uint64_t>(plan.bytes[b])};
    }
    // Published without track B too: the empty item then replaces the one of the last fit.
    PublishRamFitTrackBItem(b_item);
    const bool changed = previous.verdict != plan.verdict ||
                         std::fabs(previous.suggested_tier - plan.suggested_tier) > 0.001f ||
                         previous.screen_state != screen_state;
    // A notice the user dismissed may return once the verdict, the suggested tier or the screen
    // state differs from what was dismissed.
    if (changed) RamFitNoticeIgnored().store(false);
    const size_t count = entries.size();
    const bool verdict_changed = previous.verdict != plan.verdict;
    // The published fit is moved from here on; the log line below uses the local plan and the
    // count taken before.
    PublishRamFit(std::move(out));
    if (verdict_changed) WriteInfoLog(RamFitVerdictLogLine(plan, count));
}

}  // namespace

bool CapWorthALine(uint64_t last_logged, uint64_t cap, bool clip_opened) {
    // A newly opened clip and the first cap get a line. Otherwise the cap must move by more than
    // ten percent from the last logged one, so slow drift is logged once it adds up.
    if (clip_opened || last_logged == kUnknownCap) return true;
    const double last = static_cast<double>(last_logged);
    const double now = static_cast<double>(cap);
    return now < 0.9 * last || now > 1.1 * last;
}

void UpdateRamFit(PlaylistManager& playlist, RAMCache* cache, const RamFitTickInputs& in) {
    TickMemory& memory = RamFitMemory();
    const std::string screen_key = in.screen_path.empty() ? std::string() : ClipPathKey(in.screen_path);
    const bool clip_changed = screen_key != memory.screen_key;
    memory.screen_key = screen_key;
    // A wrap is a jump against the direction of play by more than one frame, or a change of
    // direction. Forward, 239 to 0 is a wrap, while 100 to 99 is not.
    const bool wrapped = in.playing && memory.frame >= 0 &&
                         (in.reverse != memory.reverse || (!in.reverse && in.frame < memory.frame - 1) ||
                          (in.reverse && in.frame > memory.frame + 1));
    memory.frame = in.frame;
    memory.reverse = in.reverse;
    // Must run before the budget is computed, which reads the cap that may be stored here.
    if (cache != nullptr) KeepSystemCap(*cache, in, clip_changed, wrapped);
    const uint64_t budget = RamFitBudget(cache != nullptr ? cache->Limit() : 0, RamFitSystemCap().load());
    const bool asked =
        TakeRamFitRecompute() | TakeRamFitRecomputeRequest() | (MeasurementsChangedFlag().exchange(0) != 0);
    const uint64_t inputs = InputsOf(playlist, in, screen_key, budget);
    const double now = SteadyMs();
    const bool retry = memory.unmeasured && now - memory.walked_ms >= kUnmeasuredWalkEveryMs;
    if (!asked && !retry && inputs == memory.inputs) return;
    memory.inputs = inputs;
    memory.walked_ms = now;

    int32_t screen_item = -1;
    int32_t screen_state = kScreenFitNone;
    int32_t screen_tier = -1;
    std::vector<FitEntry>& entries = memory.entries;
    RowEntries(entries, playlist, in, screen_key, budget, screen_item, screen_state, screen_tier);
    RamFitPublished out;
    out.rows_fitted = entries.size();
    FitCompareTrack(entries, in, screen_item, screen_tier, out);
    memory.unmeasured = std::any_of(entries.begin(), entries.end(), [](const FitEntry& e) { return e.clip.width < 1; });
    if (screen_item >= 0) {
        const FitEntry& a = entries[static_cast<size_t>(screen_item)];
        // Weighed again because FitCompareTrack may have raised this clip's scale after RowEntries
        // judged it.
        screen_state = ScreenStateOf(a.clip, a.screen_scale, budget);
    }

    const uint64_t signature = SignatureOf(entries, screen_item, screen_state, out, budget);
    // An explicit request re-fits even with equal results. Without one, this return leaves the
    // stored inputs in place, so the following ticks stop before the walk.
    if (!asked && signature == memory.signature) return;
    memory.signature = signature;
    // A re-fit stores the clips' scales, which the next weighing reads
    // (track B sharing a row's frames): that one walks the rows once more.
    memory.inputs = 0;
    Refit(entries, cache, in, screen_key, budget, screen_item, screen_state, screen_tier, std::move(out));
}

// Coarsens the playlist's rows to the given scale through CoarsenRowScales, with hooks that store
// the playback scale, shed frames and ask for a new fit. The hooks refer to the playlist, so they
// must not be kept beyond its life.
int32_t ApplyRamFitTier(PlaylistManager& playlist, RAMCache* cache, float scale) {
    RowScaleHooks hooks;
    hooks.set_current_proxy = [](int32_t, float tier_scale) { PlaybackProxyScale().store(tier_scale); };
    hooks.recount_cached_runs = [&playlist, cache](int32_t row, float tier_scale) {
        // The row is checked against the playlist because the hook gets only a number; without a
        // cache there is nothing to shed.
        if (cache == nullptr || row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        cache->ShedOldTierFrames(item.path, tier_scale, 0, item.duration, false);
    };
    hooks.raise_ram_fit_flags = [] {
        // Marks the notice as ignored and leaves the fit to the next UpdateRamFit, where Refit
        // clears the mark again if the outcome has changed.
        RamFitNoticeIgnored().store(true);
        RequestRamFitRecompute();
    };
    return CoarsenRowScales(playlist, scale, hooks);
}
