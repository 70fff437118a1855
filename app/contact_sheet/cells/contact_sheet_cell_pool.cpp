#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"

#include <cmath>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <concurrentqueue/concurrentqueue.h>
#include <nlohmann/json.hpp>

#include "app/contact_sheet/cells/contact_sheet_facts_read.h"
#include "colour/ocio_twins.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/memory_refusal_guard.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/sample_rgb_grid.h"
#include "media/readers/picture_reader.h"
#include "model/grade_param_table.h"
#include "model/picture_orientation.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "platform/system_memory.h"
#include "platform/thread_priority.h"
#include "platform/worker_pool.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/sequence_files.h"
#include "playlist/thumbnail_grade.h"
#include "ui/contact_sheet/contact_sheet_cell_rules.h"

namespace {

constexpr std::size_t kMostOpenDecoders = 16;
constexpr uint64_t kDecoderGuessBytes = 8ull << 20;  // before its first picture says more
// How often a pool with no job list looks again of its own accord.
constexpr std::chrono::seconds kIdlePoolLook{5};

using Claim = std::tuple<int32_t, uint64_t, std::string>;

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    ContactSheetJobList jobs;
    std::set<Claim> claimed;
    int32_t workers = 0;
    int32_t active = 1;
    int32_t demand = 0;
    uint64_t epoch = 0;  // raised by a forget: pictures of older work are dropped
    uint64_t decoder_bytes = 256ull << 20;
    std::map<std::string, int32_t> owner;  // the worker holding each cell's open decoder
    moodycamel::ConcurrentQueue<ContactSheetCellResult> seen_results, unseen_results;
    moodycamel::ConcurrentQueue<std::vector<uint8_t>> spent_pixels;  // freed by the workers
    std::unique_ptr<WorkerPool> threads;                             // while started: a loop for each worker
    bool stopping = false;
    int32_t first_pictures_running = 0;  // claims of a card on screen's most wanted frame being made
};

// Claims whose results the main thread took: held until the next job list,
// which is made after those pictures were filed and so no longer lists them,
// where the list still handed out would have them made again. Only the main
// thread takes results and hands job lists, so landing a picture never waits
// for the pool's lock, which a worker preempted on a busy machine can hold
// for tens of milliseconds while it picks its next job.
std::set<Claim>& LandedClaims() {
    static std::set<Claim> landed;
    DOVRANE_MAIN_THREAD_STATIC(landed);
    return landed;
}

// Never destroyed: the close joins the workers, and the player ends by _Exit.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

// A worker's open movie.
struct OpenDecoder {
    std::unique_ptr<FFmpegDecoder> decoder;
    float scale = 1.0f;
    uint64_t bytes = kDecoderGuessBytes;
    uint64_t used = 0;
};

// A worker's listing of an image sequence.
struct SequenceListing {
    int32_t stamp = -1;
    std::vector<std::string> files;
    std::vector<int32_t> missing;
    std::vector<bool> present;  // false where a missing file keeps its place
};

// A hole of missing files is shown as the picture before it with the hole's
// "MISSING" chip: the frame drawn is the last file before the hole, and the
// hole is told as the frames missing before the file after it. False when no
// file stands before the hole.
bool StandInForHole(const SequenceListing& listing, int32_t& frame, ContactSheetCellResult& result) {
    const auto at = static_cast<std::size_t>(frame);
    std::size_t before = at, after = at;
    while (before > 0 && !listing.present[before]) --before;
    while (after < listing.files.size() && !listing.present[after]) ++after;
    if (!listing.present[before]) return false;
    const int32_t first_missing = FrameNumberInFileName(listing.files[before + 1]);
    const int32_t last_missing = FrameNumberInFileName(listing.files[after - 1]);
    result.file_frame = last_missing + 1;
    result.missing_before = last_missing - first_missing + 1;
    frame = static_cast<int32_t>(before);
    return true;
}

struct WorkerTables {
    std::map<std::string, OpenDecoder> decoders;
    std::map<std::string, SequenceListing> sequences;
    uint64_t uses = 0;
};

void CloseDecodersOverBudget(WorkerTables& tables, uint64_t budget) {
    auto total = [&tables] {
        uint64_t sum = 0;
        for (const auto& [key, open] : tables.decoders) sum += open.bytes;
        return sum;
    };
    while (tables.decoders.size() > 1 && (tables.decoders.size() > kMostOpenDecoders || total() > budget)) {
        auto oldest = std::min_element(tables.decoders.begin(), tables.decoders.end(),
                                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        tables.decoders.erase(oldest);
    }
}

OpenDecoder* DecoderFor(WorkerTables& tables, const ContactSheetCellJob& job, uint64_t budget) {
    auto found = tables.decoders.find(job.key);
    if (found != tables.decoders.end() && std::abs(found->second.scale - job.proxy_scale) <= 0.001f) {
        found->second.used = ++tables.uses;
        return &found->second;
    }
    if (found != tables.decoders.end()) tables.decoders.erase(found);
    if (!IsThumbnailSourcePath(job.path)) return nullptr;
    OpenDecoder open;
    open.decoder = std::make_unique<FFmpegDecoder>();
    open.decoder->noAudio = true;
    open.decoder->SetReadDeadline(std::chrono::steady_clock::now() + kThumbnailReadPatience);
    // One decode thread: a sheet may hold many movies open at once.
    if (!open.decoder->Open(job.path, 1, job.proxy_scale, false)) return nullptr;
    open.scale = job.proxy_scale;
    open.used = ++tables.uses;
    tables.decoders[job.key] = std::move(open);
    CloseDecodersOverBudget(tables, budget);
    found = tables.decoders.find(job.key);
    return found == tables.decoders.end() ? nullptr : &found->second;
}

// A decoded 8-bit movie frame: its bytes, size and bytes per pixel.
struct MovieFrame {
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0, channels = 3;
};

bool ReadMovieFrame(WorkerTables& tables, const ContactSheetCellJob& job, int32_t frame, uint64_t budget,
                    MovieFrame& out) {
    OpenDecoder* open = DecoderFor(tables, job, budget);
    if (open == nullptr) return false;
    open->decoder->SetReadDeadline(std::chrono::steady_clock::now() + kThumbnailReadPatience);
    int32_t number = -1;
    if (!open->decoder->ReadFrameAt(frame, out.bytes, out.width, out.height, number, {}) || out.width < 1 ||
        out.height < 1) {
        tables.decoders.erase(job.key);  // the next job opens it afresh
        return false;
    }
    const std::size_t area = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    out.channels = out.bytes.size() >= area * 4 ? 4 : 3;
    if (out.bytes.size() < area * static_cast<std::size_t>(out.channels)) return false;
    open->bytes = static_cast<uint64_t>(area) * 4u * 4u;  // its own frame and the decoder's few
    return true;
}

const SequenceListing& ListingFor(WorkerTables& tables, const ContactSheetCellJob& job) {
    SequenceListing& listing = tables.sequences[job.key];
    if (listing.stamp != job.file_list_stamp) {
        listing.stamp = job.file_list_stamp;
        listing.files = ListSequenceFiles(job.path);
        if (listing.files.empty() && IsThumbnailSourcePath(job.path)) listing.files = {job.path};
        listing.missing = SequenceMissingBefore(listing.files);
        // The listing keeps a place for each missing file (the frames carry
        // their file numbers): those places are marked to be shown as holes.
        listing.present.assign(listing.files.size(), true);
        for (std::size_t i = 0; i < listing.files.size(); ++i) {
            std::error_code ignored;
            listing.present[i] = std::filesystem::exists(listing.files[i], ignored);
        }
    }
    return listing;
}

// The cell's grade as the thumbnail road takes it.
ThumbnailColourState ColourOfCellGrade(const ContactSheetCellGrade& grade) {
    ThumbnailColourState colour;
    colour.ready = grade.resolved;
    colour.made = grade.made;
    colour.grade = grade.grade;
    return colour;
}

bool GradeFloatPicture(const ContactSheetCellJob& job, std::vector<float> pixels, int32_t width, int32_t height,
                       ContactSheetCellResult& result) {
    int32_t w = width, h = height;
    if (!GradeThumbnailPixels(std::move(pixels), w, h, ColourOfCellGrade(job.grade), *job.item, RowOcioTwin(*job.item),
                              result.pixels))
        return false;
    result.width = w;
    result.height = h;
    return true;
}

// A frame the player already decoded, scaled to the cell's tier size: only a
// ready picture in memory (not one on the graphics card, nor a failed
// decode's stand-in) of a sample type the scaling reads and bytes enough.
bool ScaleCachedFrame(const ContactSheetCellJob& job, int32_t frame, std::vector<float>& pixels) {
    const RAMCache* cache = FilmThreads().ram_cache.load();
    if (cache == nullptr) return false;
    // The shared record keeps its pixels whatever the cache does meanwhile.
    const FrameDataPtr held = cache->Get(FrameID(job.path, frame, 0));
    if (!held || held->state != kFrameStateReady || !held->pixels || held->placeholder) return false;
    const FrameData& cached = *held;
    if (cached.kind != kFrameKindCpuPixels || cached.width < 1 || cached.height < 1) return false;
    CellSamples samples = CellSamples::k8Bit;
    if (cached.gl_type == kGlFloat) samples = CellSamples::kFloat;
    else if (cached.gl_type == kGlHalfFloat)
        samples = CellSamples::kHalf;
    else if (cached.gl_type != kGlUnsignedByte)
        return false;
    pixels = ScaleCellPicture(cached.pixels->data(), cached.pixels->size(), cached.width, cached.height,
                              cached.has_alpha ? 4 : 3, samples, job.target_w, job.target_h);
    return !pixels.empty();
}

// A sheet cell's picture: from the frames the player holds in RAM, else
// decoded at the job's scale; scaled to its tier size. False when no picture
// could be had.
bool MakeSheetPicture(WorkerTables& tables, const ContactSheetCellJob& job, int32_t frame, uint64_t budget,
                      ContactSheetCellResult& result, std::vector<float>& pixels) {
    if (job.movie) {
        result.from_cache = ScaleCachedFrame(job, frame, pixels);
        if (result.from_cache) return true;
        MovieFrame decoded;
        if (!ReadMovieFrame(tables, job, frame, budget, decoded)) return false;
        pixels = ScaleCellPicture(decoded.bytes.data(), decoded.bytes.size(), decoded.width, decoded.height,
                                  decoded.channels, CellSamples::k8Bit, job.target_w, job.target_h);
        return !pixels.empty();
    }
    const SequenceListing& listing = ListingFor(tables, job);
    if (frame < 0 || static_cast<std::size_t>(frame) >= listing.files.size()) return false;
    if (!listing.present[static_cast<std::size_t>(frame)]) {
        if (!StandInForHole(listing, frame, result)) return false;
    } else {
        result.file_frame = FrameNumberInFileName(listing.files[static_cast<std::size_t>(frame)]);
        result.missing_before = listing.missing[static_cast<std::size_t>(frame)];
    }
    const std::string& file = listing.files[static_cast<std::size_t>(frame)];
    result.from_cache = ScaleCachedFrame(job, frame, pixels);
    if (result.from_cache) return true;
    if (!IsThumbnailSourcePath(file)) return false;
    std::vector<uint8_t> bytes;
    const DecodeResult decoded = DecodeImage(file, bytes, 0, job.proxy_scale, 32, true, false, nullptr);
    if (!decoded.ok || decoded.compressed_format != 0) return false;
    if (decoded.gl_type != kGlFloat && decoded.gl_type != kGlUnsignedByte) return false;
    pixels = ScaleCellPicture(bytes.data(), bytes.size(), decoded.width, decoded.height, decoded.channels == 3 ? 3 : 4,
                              decoded.gl_type == kGlFloat ? CellSamples::kFloat : CellSamples::k8Bit, job.target_w,
                              job.target_h);
    return !pixels.empty();
}

// RGB8 widened to float RGBA with alpha 1.
std::vector<float> Rgb8ToRgbaFloat(const std::vector<uint8_t>& rgb) {
    std::vector<float> pixels(rgb.size() / 3 * 4);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        for (std::size_t c = 0; c < 3; ++c) pixels[i * 4 + c] = static_cast<float>(rgb[i * 3 + c]) / 255.0f;
        pixels[i * 4 + 3] = 1.0f;
    }
    return pixels;
}

// The exact road for a pane picture the grade table cannot serve.
bool GradePaneExactly(const ContactSheetCellJob& job, const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                      ContactSheetCellResult& result) {
    return GradeFloatPicture(job, Rgb8ToRgbaFloat(rgb), width, height, result);
}

}  // namespace

bool NearestRgb8Downscale(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t target_w,
                          int32_t target_h, std::vector<uint8_t>& rgb) {
    return SampleRgbGrid(pixels, width, height, channels, target_w, target_h, rgb);
}

namespace {

// A pane only shows its tier's size: the frame is sampled straight down to it,
// unless it is that small already or a sampled pixel is not opaque, when the
// whole frame is kept.
bool ShrinkPaneFrame(const ContactSheetCellJob& job, const MovieFrame& decoded, std::vector<uint8_t>& rgb,
                     int32_t& width, int32_t& height) {
    if (job.target_w < 1 || job.target_h < 1 || job.target_w >= decoded.width || job.target_h >= decoded.height)
        return false;
    if (!NearestRgb8Downscale(decoded.bytes.data(), decoded.width, decoded.height, decoded.channels, job.target_w,
                              job.target_h, rgb))
        return false;
    width = job.target_w;
    height = job.target_h;
    return true;
}

// A Steps pane's frame as 8-bit RGB, at the pane's decode scale.
bool ReadPaneRgb(WorkerTables& tables, const ContactSheetCellJob& job, int32_t frame, uint64_t budget,
                 std::vector<uint8_t>& rgb, int32_t& width, int32_t& height) {
    if (job.movie) {
        MovieFrame decoded;
        if (!ReadMovieFrame(tables, job, frame, budget, decoded)) return false;
        if (ShrinkPaneFrame(job, decoded, rgb, width, height)) return true;
        width = decoded.width;
        height = decoded.height;
        const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        rgb.resize(area * 3);
        for (std::size_t i = 0; i < area; ++i)
            std::copy_n(decoded.bytes.data() + i * static_cast<std::size_t>(decoded.channels), 3, rgb.data() + i * 3);
        return true;
    }
    const FloatThumbnail picture = ReadPictureThumbnail(job.path, frame);
    if (picture.empty()) return false;
    width = picture.width;
    height = picture.height;
    const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    rgb.resize(area * 3);
    for (std::size_t i = 0; i < area; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] =
                static_cast<uint8_t>(std::lround(std::clamp(picture.rgba[i * 4 + c], 0.0f, 1.0f) * 255.0f));
    return true;
}

void RunPaneJob(WorkerTables& tables, const ContactSheetCellJob& job, int32_t frame, uint64_t budget,
                ContactSheetCellResult& result) {
    std::vector<uint8_t> rgb;
    int32_t width = 0, height = 0;
    if (!ReadPaneRgb(tables, job, frame, budget, rgb, width, height)) {
        result.unreadable = true;
        return;
    }
    const StepsGridGrade::Result graded = StepsPaneGradeRgb8(job, rgb, width, height, result.pixels);
    if (graded == StepsGridGrade::kGraded) {
        StepsGridGrade::TableGradedPictures().fetch_add(1);
        result.width = width;
        result.height = height;
    } else if (graded == StepsGridGrade::kCannotServe) {
        StepsGridGrade::ExactGradedPictures().fetch_add(1);
        result.not_graded = !GradePaneExactly(job, rgb, width, height, result);
    } else {
        result.not_graded = true;
    }
}

// A movie's facts come from its open decoder (opened now when needed, so the
// pictures that follow read on from it); a picture's from its header.
ContactSheetCellFacts FactsOf(WorkerTables& tables, const ContactSheetCellJob& job, uint64_t budget) {
    if (!job.movie) return PictureCellFacts(ListingFor(tables, job).files, job.path);
    const OpenDecoder* open = DecoderFor(tables, job, budget);
    return open != nullptr ? CellFactsFromMetadata(open->decoder->metadata) : ContactSheetCellFacts{};
}

void RunJob(WorkerTables& tables, const ContactSheetCellJob& job, int32_t frame, uint64_t budget,
            ContactSheetCellResult& result) {
    ContactSheetProduced& produced = ContactSheetProducedCounters();
    if (job.facts_only || job.read_facts) {
        result.facts = FactsOf(tables, job, budget);
        result.facts_read = true;
    }
    if (job.facts_only) {
        result.not_graded = true;
        return;
    }
    if (job.steps_pane) {
        RunPaneJob(tables, job, frame, budget, result);
    } else {
        std::vector<float> pixels;
        if (!MakeSheetPicture(tables, job, frame, budget, result, pixels)) {
            result.unreadable = true;
        } else {
            result.not_graded = !GradeFloatPicture(job, std::move(pixels), job.target_w, job.target_h, result);
        }
    }
    if (result.unreadable) produced.failed.fetch_add(1);
    else if (!result.not_graded)
        (result.from_cache ? produced.from_ram : produced.decoded).fetch_add(1);
}

// Every cell's most wanted frame before any cell's second. A cell whose
// decoder a worker holds open is that worker's alone, so that a playing cell
// reads forward in one decoder instead of being sought again in each worker
// that takes one of its frames; a worker takes up new cells only up to its
// share of them.
bool MayTake(const Pool& pool, int32_t number, const std::string& key, bool mine, int32_t owned, int32_t share) {
    const auto found = pool.owner.find(key);
    const bool free = found == pool.owner.end() || found->second >= pool.active;
    if (mine) return found != pool.owner.end() && found->second == number;
    return free && owned < share;
}

// A job without ranks lists its frames most wanted first, each its own rank.
int32_t RankAt(const ContactSheetCellJob& job, std::size_t at) {
    return at < job.ranks.size() ? job.ranks[at] : static_cast<int32_t>(at);
}

// Whether a card on screen still waits for its most wanted frame to be taken up.
bool FirstPictureUnclaimedInView(const Pool& pool) {
    for (const auto& shared : pool.jobs) {
        const ContactSheetCellJob& job = *shared;
        if (!job.on_screen) continue;
        for (std::size_t at = 0; at < job.frames.size() && RankAt(job, at) == 0; ++at)
            if (pool.claimed.count(Claim{job.frames[at], job.generation, job.key}) == 0) return true;
    }
    return false;
}

// `first_in_view`: the claim is a card on screen's most wanted frame.
bool ClaimWork(Pool& pool, int32_t number, ContactSheetCellJob& job, int32_t& frame, bool& first_in_view) {
    const int32_t active = std::max(1, pool.active);
    const auto jobs = static_cast<int32_t>(pool.jobs.size());
    const int32_t share = (jobs + active - 1) / active;
    // Only the cells asked now count: decoders of cells gone from the sheet close in time.
    const auto owned = static_cast<int32_t>(std::count_if(pool.jobs.begin(), pool.jobs.end(), [&](const auto& j) {
        const auto found = pool.owner.find(j->key);
        return found != pool.owner.end() && found->second == number;
    }));
    const ContactSheetClaimPick pick = PickContactSheetClaim(
        pool.jobs,
        [&](const ContactSheetCellJob& j, bool mine) { return MayTake(pool, number, j.key, mine, owned, share); },
        [&](const ContactSheetCellJob& j, std::size_t at) {
            return pool.claimed.count(Claim{j.frames[at], j.generation, j.key}) != 0;
        });
    if (pick.job < 0) return false;
    const ContactSheetCellJob& picked = *pool.jobs[static_cast<std::size_t>(pick.job)];
    frame = picked.frames[static_cast<std::size_t>(pick.at)];
    pool.claimed.insert(Claim{frame, picked.generation, picked.key});
    first_in_view = picked.on_screen && RankAt(picked, static_cast<std::size_t>(pick.at)) == 0;
    if (first_in_view) ++pool.first_pictures_running;
    job = picked;
    job.frames.clear();
    job.ranks.clear();
    return true;
}

// After a job: the worker owns the cells it holds decoders for, no others.
void NoteOwnedCells(Pool& pool, int32_t number, const WorkerTables& tables, const std::string& key) {
    for (auto it = pool.owner.begin(); it != pool.owner.end();) {
        if (it->second == number && tables.decoders.count(it->first) == 0) it = pool.owner.erase(it);
        else
            ++it;
    }
    if (tables.decoders.count(key) != 0) pool.owner[key] = number;
}

void WorkerRound(Pool& pool, int32_t number, WorkerTables& tables) {
    for (std::vector<uint8_t> spent; pool.spent_pixels.try_dequeue(spent);) {}
    ContactSheetCellJob job;
    int32_t frame = 0;
    bool first_in_view = false;
    uint64_t epoch = 0, budget = 0;
    {
        std::unique_lock lock(pool.mutex);
        // Without a job list (no sheet open, as from the start) the pool
        // sleeps on its condition, which a plan and the stop notify: the
        // player keeps these threads from its start.
        if (number >= pool.active) {
            pool.wake.wait_for(lock, pool.jobs.empty() ? kIdlePoolLook : std::chrono::milliseconds(500),
                               [&] { return number < pool.active || pool.stopping; });
            if (number >= pool.active) return;
        }
        if (pool.stopping) return;
        if (!ClaimWork(pool, number, job, frame, first_in_view)) {
            // A list all claimed is looked at again soon.
            pool.wake.wait_for(lock, pool.jobs.empty() ? kIdlePoolLook : std::chrono::milliseconds(20));
            return;
        }
        epoch = pool.epoch;
        budget = pool.decoder_bytes / static_cast<uint64_t>(std::max(1, pool.workers));
    }
    ContactSheetCellResult result;
    result.key = job.key;
    result.generation = job.generation;
    result.frame = frame;
    result.on_screen = job.on_screen;
    RunJob(tables, job, frame, budget, result);
    bool more_first_pictures = false;
    {
        std::lock_guard lock(pool.mutex);
        NoteOwnedCells(pool, number, tables, job.key);
        if (first_in_view) --pool.first_pictures_running;
        if (epoch != pool.epoch) return;
        more_first_pictures = pool.first_pictures_running > 0 || FirstPictureUnclaimedInView(pool);
    }
    if (result.on_screen) {
        pool.seen_results.enqueue(std::move(result));
        RequestMainLoopWake(more_first_pictures ? kSheetPicturesHeldWake : kSheetPicturesWake);
        return;
    }
    // A card out of view changes nothing on screen: the wait lands its
    // picture between frames and draws none for it.
    pool.unseen_results.enqueue(std::move(result));
    RequestMainLoopWake(WakeReason::Thumbnail);
}

bool StopAsked(Pool& pool) {
    std::lock_guard lock(pool.mutex);
    return pool.stopping;
}

void ContactSheetCellWorker(int32_t number) {
    // The cards are background work: below the picture on screen and the interface.
    SetCurrentThreadBackground();
    Pool& pool = ThePool();
    WorkerTables tables;
    RunWithMemoryRefusalGuard("[ContactSheet]", [&] {
        // After a refusal the decoders are closed first: they hold the most memory.
        if (!tables.decoders.empty()) {
            tables.decoders.clear();
            std::lock_guard lock(pool.mutex);
            NoteOwnedCells(pool, number, tables, {});
        }
        while (!StopAsked(pool)) WorkerRound(pool, number, tables);
    });
}

// Grades `count` colours as a one-line picture of `row`: the table's entries
// are the exact grade of each colour.
bool GradeColoursAsRow(std::vector<float> colours, int32_t count, std::vector<uint8_t>& out,
                       const ThumbnailColourState& colour, const PlaylistItem& row, const ColorTwinPtr& twin) {
    int32_t w = count, h = 1;
    return GradeThumbnailPixels(std::move(colours), w, h, colour, row, twin, out) && w == count && h == 1;
}

}  // namespace

ContactSheetClaimPick PickContactSheetClaim(
    const ContactSheetJobList& jobs, const std::function<bool(const ContactSheetCellJob&, bool)>& may_take,
    const std::function<bool(const ContactSheetCellJob&, std::size_t)>& claimed) {
    int32_t last_rank = -1;
    for (const auto& shared : jobs)
        if (const ContactSheetCellJob& j = *shared; !j.frames.empty())
            last_rank = std::max(last_rank, RankAt(j, j.frames.size() - 1));
    for (int32_t rank = 0; rank <= last_rank; ++rank)
        for (const bool seen : {true, false})
            for (const bool mine : {true, false})
                for (std::size_t n = 0; n < jobs.size(); ++n) {
                    const ContactSheetCellJob& j = *jobs[n];
                    if (j.on_screen != seen) continue;
                    for (std::size_t at = 0; at < j.frames.size() && RankAt(j, at) <= rank; ++at) {
                        if (RankAt(j, at) != rank || !may_take(j, mine) || claimed(j, at)) continue;
                        return {static_cast<int32_t>(n), static_cast<int32_t>(at)};
                    }
                }
    return {};
}

StepsGridGrade::Result StepsPaneGradeRgb8(const ContactSheetCellJob& job, const std::vector<uint8_t>& rgb,
                                          int32_t& width, int32_t& height, std::vector<uint8_t>& out) {
    // A list of colours has no orientation or pixel shape: the table's
    // entries are graded without them and the picture takes them after.
    PlaylistItem colours_row = *job.item;
    colours_row.flip_h = false;
    colours_row.flip_v = false;
    colours_row.rotation = 0;
    colours_row.par_idx = 0;
    const ColorTwinPtr twin = RowOcioTwin(colours_row);
    std::shared_ptr<StepsGridGrade::Table> table =
        StepsGridGrade::GetStepsGradeTable(StepsGridGrade::TheGradeTables(), job.key, job.generation, twin);
    if (!table) return StepsGridGrade::kCannotServe;
    const ThumbnailColourState colour = ColourOfCellGrade(job.grade);
    const StepsGridGrade::GradeFunction grade = [&](std::vector<float> pixels, int32_t count,
                                                    std::vector<uint8_t>& graded) {
        return GradeColoursAsRow(std::move(pixels), count, graded, colour, colours_row, twin);
    };
    const StepsGridGrade::Result result = StepsGridGrade::GradeRgb8ThroughTable(
        rgb, width, height, PixelAspectOfIndex(job.item->par_idx, job.item->custom_par), *table, grade, out);
    if (result == StepsGridGrade::kGraded) OrientPicture(out, width, height, 4, OrientationOfRow(*job.item));
    if (result == StepsGridGrade::kCannotServe)
        StepsGridGrade::RenewFullTable(StepsGridGrade::TheGradeTables(), job.key, table);
    return result;
}

int32_t ProcessorCountFromAffinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
    return static_cast<int32_t>(std::thread::hardware_concurrency());
}

uint64_t ContactSheetMemoryBytes() {
    return SimulatedMachineRam(ReadMemInfo().total_bytes, ReadMemorySimulation().ram_bytes);
}

void StartContactSheetPool(uint64_t decoder_bytes) {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    pool.decoder_bytes = std::max<uint64_t>(decoder_bytes, 32ull << 20);
    if (pool.workers > 0) return;
    pool.workers = ContactSheetPoolThreads(ProcessorCountFromAffinity(), ContactSheetMemoryBytes());
    pool.threads = WorkerPool::StartLoops(
        {.thread_name = "qj-csheet", .workers = static_cast<size_t>(pool.workers)},
        [](const std::atomic<bool>&, size_t index) { ContactSheetCellWorker(static_cast<int32_t>(index)); });
}

void StopContactSheetPool() {
    Pool& pool = ThePool();
    std::unique_ptr<WorkerPool> threads;
    {
        std::lock_guard lock(pool.mutex);
        pool.stopping = true;
        threads.swap(pool.threads);
    }
    pool.wake.notify_all();
    threads.reset();  // the workers lock the pool's mutex on their way out
    ForgetContactSheetJobs();
    std::lock_guard lock(pool.mutex);
    pool.owner.clear();
    pool.workers = 0;
    pool.stopping = false;
}

void ReplaceContactSheetJobs(ContactSheetJobList jobs, int32_t demand) {
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        pool.demand = demand;
        pool.active = std::min(pool.workers, std::max(1, demand));
        pool.jobs = std::move(jobs);
        for (const Claim& claim : LandedClaims()) pool.claimed.erase(claim);
    }
    LandedClaims().clear();
    pool.wake.notify_all();
}

std::optional<ContactSheetCellResult> TakeContactSheetResult(bool on_screen) {
    Pool& pool = ThePool();
    ContactSheetCellResult result;
    if (!(on_screen ? pool.seen_results : pool.unseen_results).try_dequeue(result)) return std::nullopt;
    LandedClaims().insert(Claim{result.frame, result.generation, result.key});
    return result;
}

void ReturnContactSheetPixels(std::vector<uint8_t> pixels) {
    if (pixels.capacity() > 0) ThePool().spent_pixels.enqueue(std::move(pixels));
}

void ForgetContactSheetJobs() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    pool.jobs.clear();
    pool.claimed.clear();
    LandedClaims().clear();
    ++pool.epoch;
    ContactSheetCellResult dropped;
    while (pool.seen_results.try_dequeue(dropped) || pool.unseen_results.try_dequeue(dropped)) {}
}

ContactSheetProduced& ContactSheetProducedCounters() {
    static ContactSheetProduced* produced = new ContactSheetProduced;
    return *produced;
}

void ContactSheetPoolJson(nlohmann::json& object) {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    object["workers"] = pool.workers;
    object["active_workers"] = pool.workers > 0 ? pool.active : 0;
    object["demand"] = pool.demand;
}
