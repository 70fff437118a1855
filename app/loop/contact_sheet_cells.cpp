/*
 * Supplies graded frame pictures for contact sheet cells without holding up the interface. A
 * request queues the frames a cell lacks, one worker thread reads and grades them, and the pump
 * uploads the results as textures into the cell's ring. The queue, the results and the epoch are
 * shared under one mutex; the cells and their textures carry no lock, so they must stay on the
 * requesting thread. A generation per cell and an epoch for all of them keep late results from
 * landing in the wrong place.
 */
#include "app/loop/contact_sheet_cells.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <utility>

#include "app/loop/ocio_view_pump.h"
#include "app/loop/thumbnail_textures.h"
#include "foundation/main_loop_wake.h"
#include "foundation/thread_names.h"
#include "media/decode/ffmpeg_decoder.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/thumbnail_grade.h"
#include "versions/step_playlist_file.h"

namespace {

// Beyond this the oldest waiting job is dropped, since newer requests are nearer to what is on
// screen now.
constexpr std::size_t kMostWaitingJobs = 48;
constexpr std::size_t kMostOpenMovies = kMaxSteps;
constexpr float kPaneMovieScale = 0.5f;
constexpr int32_t kFramesAheadWhilePlaying = 6;
// How long a request counts as pending. After that the frame may be queued again, which covers
// jobs that were dropped or could not be graded.
constexpr double kAskAgainMs = 2000.0;

double PaneSteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// `read` false means the frame could not be decoded. `read` true with empty `rgba` means it was
// decoded but has no graded picture, and the pump treats the two differently.
struct ContactSheetCellResult {
    std::string key;
    uint64_t generation = 0;
    int32_t frame = 0;
    bool read = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

struct PaneWorker {
    // Guards all the fields below.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<ContactSheetCellJob> jobs;
    std::vector<ContactSheetCellResult> results;
    uint64_t epoch = 0;  // raised by every drop: older jobs' pictures are not kept
    bool started = false;
};

PaneWorker& Worker() {
    static PaneWorker worker;
    return worker;
}

std::map<std::string, ContactSheetCell>& Cells() {
    static std::map<std::string, ContactSheetCell> cells;
    return cells;
}

// Movies the worker keeps open, the one used last at the front.
struct OpenMovie {
    std::string path;
    std::unique_ptr<FFmpegDecoder> decoder;
};

// Finds or opens the movie's decoder and moves it to the front, so the one unused longest is
// closed first. Returns nullptr when the path is not a thumbnail source or does not open.
FFmpegDecoder* MovieDecoder(std::list<OpenMovie>& open, const std::string& path) {
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->path != path) continue;
        open.splice(open.begin(), open, it);
        return open.front().decoder.get();
    }
    if (!IsThumbnailSourcePath(path)) return nullptr;
    auto decoder = std::make_unique<FFmpegDecoder>();
    decoder->noAudio = true;
    // Set before Open, because opening already reads from the file.
    decoder->SetReadDeadline(std::chrono::steady_clock::now() + kThumbnailReadPatience);
    if (!decoder->Open(path, 1, kPaneMovieScale, false)) return nullptr;
    open.push_front({path, std::move(decoder)});
    while (open.size() > kMostOpenMovies) open.pop_back();
    return open.front().decoder.get();
}

// The frame as 8-bit RGB.
bool ReadPaneFrame(std::list<OpenMovie>& open, const ContactSheetCellJob& job, std::vector<uint8_t>& rgb, int32_t& width,
                   int32_t& height) {
    const std::string& path = job.item->path;
    if (IsMoviePath(path)) {
        FFmpegDecoder* decoder = MovieDecoder(open, path);
        if (decoder == nullptr) return false;
        // The deadline is a point in time, so a decoder kept from an earlier job needs a new one
        // for each read.
        decoder->SetReadDeadline(std::chrono::steady_clock::now() + kThumbnailReadPatience);
        std::vector<uint8_t> bytes;
        int32_t number = -1;
        if (!decoder->ReadFrameAt(job.frame, bytes, width, height, number, {}) || width < 1 || height < 1) {
            // After a failed read the movie is closed, so a later job starts with a fresh decoder.
            open.remove_if([&path](const OpenMovie& movie) { return movie.path == path; });
            return false;
        }
        const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // The buffer's length tells 4 bytes a pixel from 3. For 100x50, 20000 bytes or more means
        // 4, and less is read as 3; under 15000 the picture is refused.
        const std::size_t step = bytes.size() >= area * 4 ? 4 : 3;
        if (bytes.size() < area * step) return false;
        rgb.resize(area * 3);
        for (std::size_t i = 0; i < area; ++i) std::copy_n(bytes.data() + i * step, 3, rgb.data() + i * 3);
        return true;
    }
    const FloatThumbnail picture = ReadPictureThumbnail(path, job.frame);
    if (picture.empty()) return false;
    width = picture.width;
    height = picture.height;
    const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    rgb.resize(area * 3);
    // Each channel is clamped to 0..1 and rounded by the added half: 0.5 becomes 127.5 + 0.5 =
    // 128. The alpha is left out.
    for (std::size_t i = 0; i < area; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] = static_cast<uint8_t>(std::clamp(picture.rgba[i * 4 + c], 0.0f, 1.0f) * 255.0f + 0.5f);
    return true;
}

// The exact road, when the table cannot serve the picture.
bool GradePaneExactly(const ContactSheetCellJob& job, const std::vector<uint8_t>& rgb, int32_t& width, int32_t height,
                      std::vector<uint8_t>& out) {
    // The grade takes four floats a pixel, so room is made for an opaque alpha beside each three
    // bytes.
    std::vector<float> pixels(rgb.size() / 3 * 4);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        for (std::size_t c = 0; c < 3; ++c) pixels[i * 4 + c] = static_cast<float>(rgb[i * 3 + c]) / 255.0f;
        pixels[i * 4 + 3] = 1.0f;
    }
    int32_t h = height;
    return GradeThumbnailPixels(std::move(pixels), width, h, ThumbnailColourStateOfItem(*job.item), *job.item,
                                RowOcioTwin(*job.item), out);
}

// Tries the grade table first and grades exactly when the table cannot serve. If neither gives a
// picture, `rgba` is left empty.
void RunPaneJob(std::list<OpenMovie>& open, const ContactSheetCellJob& job, ContactSheetCellResult& result) {
    std::vector<uint8_t> rgb;
    int32_t width = 0, height = 0;
    if (!ReadPaneFrame(open, job, rgb, width, height)) return;
    // Set before grading, so a grade that fails is not taken for an unreadable frame.
    result.read = true;
    const StepsGridGrade::Result graded = StepsPaneGradeRgb8(job, rgb, width, height, result.rgba);
    if (graded == StepsGridGrade::kGraded) {
        StepsGridGrade::TableGradedPictures().fetch_add(1);
    } else if (graded == StepsGridGrade::kCannotServe) {
        StepsGridGrade::ExactGradedPictures().fetch_add(1);
        if (!GradePaneExactly(job, rgb, width, height, result.rgba)) result.rgba.clear();
    } else {
        result.rgba.clear();
    }
    // Copied after grading, because both ways of grading take the width by reference and may
    // change it.
    result.width = width;
    result.height = height;
}

void PaneWorkerLoop() {
    PaneWorker& worker = Worker();
    // Belongs to this thread alone, so the decoders need no lock.
    std::list<OpenMovie> open;
    for (;;) {
        ContactSheetCellJob job;
        uint64_t epoch = 0;
        {
            std::unique_lock<std::mutex> lock(worker.mutex);
            // The condition is tested again on every wake, so a wake without a job does no harm.
            // Ten seconds without work end in the idle branch.
            if (!worker.wake.wait_for(lock, std::chrono::seconds(10), [&] { return !worker.jobs.empty(); })) {
                open.clear();  // idle: no movie stays open
                continue;
            }
            job = std::move(worker.jobs.front());
            worker.jobs.pop_front();
            // Taken under the same lock as the job, so a drop made after this moment shows as a
            // difference below.
            epoch = worker.epoch;
        }
        ContactSheetCellResult result;
        result.key = job.key;
        result.generation = job.generation;
        result.frame = job.frame;
        // Runs without the lock: reading and grading are slow, and requests must be able to queue
        // meanwhile.
        RunPaneJob(open, job, result);
        {
            std::lock_guard<std::mutex> lock(worker.mutex);
            // The cells were dropped while this job ran, so its picture is thrown away.
            if (epoch != worker.epoch) continue;
            worker.results.push_back(std::move(result));
        }
        // The main loop may be asleep, and the result is only collected once it pumps.
        RequestMainLoopWake(0x20);
    }
}

void QueuePaneJob(ContactSheetCellJob job) {
    PaneWorker& worker = Worker();
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        // Tested and set under the lock, so only one worker is ever started, with the first job.
        if (!worker.started) {
            worker.started = true;
            StartNamedThread("qj-csheet", PaneWorkerLoop).detach();
        }
        worker.jobs.push_back(std::move(job));
        while (worker.jobs.size() > kMostWaitingJobs) worker.jobs.pop_front();
    }
    worker.wake.notify_one();
}

// The ratio for a row's `par_idx`. 0 and 1 both give square pixels.
float PaneAspectOf(const PlaylistItem& item) {
    switch (item.par_idx) {
    case 2: return 1.33f;
    case 3: return 1.5f;
    case 4: return 2.0f;
    case 5: return item.custom_par;
    default: return 1.0f;
    }
}

void DeleteTexture(uint32_t texture) {
    // Fetched once, at the first call, and kept for the run. Texture 0 means there is nothing to
    // delete.
    static const ThumbnailTextureHooks hooks = GlThumbnailTextureHooks();
    if (texture != 0 && hooks.delete_texture) hooks.delete_texture(texture);
}

// Keeps the twelve frames nearest to the one filed last.
void FileInRing(ContactSheetCell& cell, ContactSheetCellSlot slot) {
    // A frame filed a second time replaces its slot, and the old texture is deleted so that it
    // does not leak.
    for (ContactSheetCellSlot& kept : cell.ring) {
        if (kept.frame != slot.frame) continue;
        DeleteTexture(kept.texture);
        kept = slot;
        return;
    }
    cell.ring.push_back(slot);
    if (cell.ring.size() <= static_cast<std::size_t>(kContactSheetCellRing)) return;
    // The ring is now one over its limit, and the slot farthest from the new frame goes. With
    // frames 10 to 21 held and 30 just filed, frame 10 is dropped. The new slot is at distance 0
    // and so stays.
    auto far = std::max_element(cell.ring.begin(), cell.ring.end(), [&](const auto& a, const auto& b) {
        return std::abs(a.frame - slot.frame) < std::abs(b.frame - slot.frame);
    });
    DeleteTexture(far->texture);
    cell.ring.erase(far);
}

// Grades `count` colours as a one-line picture of `row`: the table's entries
// are the exact grade of each colour.
bool GradeColoursAsRow(std::vector<float> colours, int32_t count, std::vector<uint8_t>& out,
                       const ThumbnailColourState& colour, const PlaylistItem& row, const ColorTwinPtr& twin) {
    // The grade may change the size it is given. The result counts only if it is still `count` by
    // 1, otherwise the entries would no longer match their colours.
    int32_t w = count, h = 1;
    return GradeThumbnailPixels(std::move(colours), w, h, colour, row, twin, out) && w == count && h == 1;
}

}  // namespace

// The prefix gives the steps pane a cell of its own for a clip that the sheet shows too.
std::string ContactSheetCellKey(const std::string& path, bool steps_pane) {
    return (steps_pane ? "steps:" : "") + ClipPathKey(path);
}

// Grades through the table kept for this cell's key and generation, so an item that changed does
// not use the former table. Returns kCannotServe when there is no table, and the worker then
// grades exactly.
StepsGridGrade::Result StepsPaneGradeRgb8(const ContactSheetCellJob& job, const std::vector<uint8_t>& rgb, int32_t& width,
                                          int32_t height, std::vector<uint8_t>& out) {
    // A list of colours has no orientation or pixel shape: the table's
    // entries are graded without them and the picture takes them after.
    PlaylistItem colours_row = *job.item;
    // Only the copy is changed; the flips and the pixel shape are read from the job's item further
    // down.
    colours_row.flip_h = false;
    colours_row.flip_v = false;
    colours_row.par_idx = 0;
    const ColorTwinPtr twin = RowOcioTwin(colours_row);
    std::shared_ptr<StepsGridGrade::Table> table =
        StepsGridGrade::GetStepsGradeTable(StepsGridGrade::TheGradeTables(), job.key, job.generation, twin);
    if (!table) return StepsGridGrade::kCannotServe;
    const ThumbnailColourState colour = ThumbnailColourStateOfItem(colours_row);
    // Holds local variables by reference, so it must not be kept beyond this call.
    const StepsGridGrade::GradeFunction grade = [&](std::vector<float> pixels, int32_t count,
                                                    std::vector<uint8_t>& graded) {
        return GradeColoursAsRow(std::move(pixels), count, graded, colour, colours_row, twin);
    };
    const StepsGridGrade::Result result =
        StepsGridGrade::GradeRgb8ThroughTable(rgb, width, height, job.item->flip_h, job.item->flip_v,
                                              PaneAspectOf(*job.item), *table, grade, out);
    // The picture at hand takes the exact road; the renewal is for those that follow.
    if (result == StepsGridGrade::kCannotServe)
        StepsGridGrade::RenewFullTable(StepsGridGrade::TheGradeTables(), job.key, table);
    return result;
}

// Returns the cell at once with whatever it holds and queues what is missing, so callers must
// expect an empty ring. Returns nullptr for a row without a path or a duration.
const ContactSheetCell* RequestContactSheetCell(const std::shared_ptr<const PlaylistItem>& item, int32_t /*row_index*/,
                                                int32_t /*width*/, int32_t /*height*/, int32_t /*cells*/, int32_t frame,
                                                bool playing, bool /*scrubbing*/, int32_t /*playhead*/, int32_t first,
                                                int32_t last, bool reverse, double /*rate*/, bool steps_pane) {
    if (!item || item->path.empty() || item->duration <= 0) return nullptr;
    const std::string key = ContactSheetCellKey(item->path, steps_pane);
    const StepsFrameRange range{first, last};
    ContactSheetCell& cell = Cells()[key];
    // Compared by pointer, so a new item object counts as a change even with equal contents.
    // Raising the generation makes the pump refuse results still under way for the old item, and
    // frames once unreadable get another try.
    if (cell.item != item) {
        cell.item = item;
        cell.path = item->path;
        ++cell.generation;
        cell.asked.clear();
        cell.unreadable.clear();
    }
    const double now = PaneSteadyMs();
    // Paused, only the frame itself is wanted; playing, it and the six that follow.
    const int32_t ahead = playing ? kFramesAheadWhilePlaying : 0;
    int32_t wanted = frame;
    for (int32_t i = 0; i <= ahead; ++i) {
        // Frames outside the clip and those known to be unreadable are passed over, but the walk
        // goes on to the next.
        if (wanted >= 0 && wanted < item->duration && !cell.unreadable.count(wanted)) {
            const bool held = std::any_of(cell.ring.begin(), cell.ring.end(), [&](const ContactSheetCellSlot& slot) {
                return slot.frame == wanted;
            });
            auto asked = cell.asked.find(wanted);
            // A frame asked for 500 ms ago is still waiting; one asked for 2000 ms ago or more is
            // asked for again.
            const bool waiting = asked != cell.asked.end() && now - asked->second < kAskAgainMs;
            if (!held && !waiting) {
                cell.asked[wanted] = now;
                QueuePaneJob({key, cell.generation, item, wanted});
            }
        }
        // Moves on by the play range and direction, so reverse play loads the frames that really
        // come next.
        wanted = NextFrameInRange(wanted, range, reverse);
    }
    // Adding other cells to a std::map does not move this one, so the pointer holds until
    // DropContactSheetCells() clears the map.
    return &cell;
}

const ContactSheetCell* FindContactSheetCell(const std::string& key) {
    const auto found = Cells().find(key);
    return found == Cells().end() ? nullptr : &found->second;
}

// The closest picture to show while the exact frame is on its way, or nullptr when the ring has
// none. Of two equally near slots the one earlier in the ring wins: for frame 12 that may be 10 or
// 14.
const ContactSheetCellSlot* NearestRingSlot(const ContactSheetCell& cell, int32_t frame) {
    const ContactSheetCellSlot* best = nullptr;
    for (const ContactSheetCellSlot& slot : cell.ring)
        if (slot.texture != 0 && (best == nullptr || std::abs(slot.frame - frame) < std::abs(best->frame - frame)))
            best = &slot;
    return best;
}

void PumpContactSheetCells() {
    std::vector<ContactSheetCellResult> results;
    {
        std::lock_guard<std::mutex> lock(Worker().mutex);
        // The swap keeps the lock short; the uploads below run without it.
        results.swap(Worker().results);
    }
    if (results.empty()) return;
    static const ThumbnailTextureHooks hooks = GlThumbnailTextureHooks();
    for (ContactSheetCellResult& result : results) {
        auto found = Cells().find(result.key);
        // The cell was dropped, or its item has changed since the job was queued.
        if (found == Cells().end() || found->second.generation != result.generation) continue;
        ContactSheetCell& cell = found->second;
        if (!result.read) {
            cell.asked.erase(result.frame);
            // Kept until the item changes, so a broken frame is not read over and over.
            cell.unreadable.insert(result.frame);
            continue;
        }
        if (result.rgba.empty()) continue;  // not graded yet: asked again after a pause
        cell.asked.erase(result.frame);
        ThumbnailPicture picture;
        picture.width = result.width;
        picture.height = result.height;
        // Points into `result`, which has to live until the upload has returned.
        picture.pixels = result.rgba.data();
        picture.byte_size = result.rgba.size();
        const uint32_t texture = hooks.upload ? hooks.upload(picture) : 0;
        if (texture != 0) FileInRing(cell, {result.frame, texture, result.width, result.height});
    }
}

// Counts 4 bytes a pixel from the slots' sizes: a 480x270 slot adds 518400. Negative sizes count
// as 0 before the cast to unsigned, which would make them huge.
uint64_t ContactSheetPictureBytes() {
    uint64_t bytes = 0;
    for (const auto& [key, cell] : Cells())
        for (const ContactSheetCellSlot& slot : cell.ring)
            bytes += static_cast<uint64_t>(std::max(slot.width, 0)) * static_cast<uint64_t>(std::max(slot.height, 0)) * 4u;
    return bytes;
}

void DropContactSheetCells() {
    {
        std::lock_guard<std::mutex> lock(Worker().mutex);
        Worker().jobs.clear();
        Worker().results.clear();
        // Raised under the same lock that empties the lists, so a job still in the worker's hands
        // is refused when it finishes.
        ++Worker().epoch;
    }
    // The slots hold the texture ids, so the textures must be deleted before the cells are
    // cleared. Pointers handed out earlier are invalid afterwards.
    for (auto& [key, cell] : Cells())
        for (const ContactSheetCellSlot& slot : cell.ring) DeleteTexture(slot.texture);
    Cells().clear();
}
