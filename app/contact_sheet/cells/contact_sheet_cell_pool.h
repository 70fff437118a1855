#pragma once
// The contact sheet's picture pool: workers "qj-csheet-N" take frames from
// the job list the main thread replaces each tick (the cards on screen
// listed first), most wanted frame of every cell before any cell's second,
// in list order, decode them (a movie stays open and reads forward; an image
// sequence's files are listed once per frame count), scale them to the cell's
// tier size, grade them as the row is graded and hand the RGBA8 pictures back
// through lock-free queues, the cards on screen apart from the rest. Open
// decoders are bounded by bytes, least recently used closed first, each with
// one decode thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/contact_sheet/cells/contact_sheet_cell_facts.h"
#include "versions/steps_grade_table.h"

struct PlaylistItem;

struct ContactSheetCellJob {
    std::string key;
    std::string path;
    bool movie = false;
    int32_t file_list_stamp = 0;  // the frame count the sequence was listed for
    float proxy_scale = 1.0f;
    int32_t target_w = 0, target_h = 0;  // 0: the decoded size (Steps panes)
    uint64_t generation = 0;
    std::shared_ptr<const PlaylistItem> item;  // flips, pixel aspect, CDL and the space its colour processor reads
    ContactSheetCellGrade grade;
    std::vector<int32_t> frames;  // most wanted first
    std::vector<int32_t> ranks;   // each frame's place in its cell's wanted list (0: the most wanted)
    bool steps_pane = false;
    bool facts_only = false;  // the media's facts, no picture
    // A picture whose grade is settled without the facts brings them along
    // from the decoder it opens, saving the cell a round of its own for them.
    bool read_facts = false;
    bool on_screen = true;  // the cell's picture lies within the view
};

// The pool's job list. Each job is shared, so that a list changed in one cell
// hands the pool that cell's new job and the others as they stood.
using ContactSheetJobList = std::vector<std::shared_ptr<const ContactSheetCellJob>>;

struct ContactSheetCellResult {
    std::string key;
    uint64_t generation = 0;
    int32_t frame = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top first
    bool unreadable = false;
    bool not_graded = false;
    bool from_cache = false;
    int32_t file_frame = -1;
    int32_t missing_before = 0;
    bool facts_read = false;      // `facts` were read from the media (a facts job, or a picture's read_facts)
    bool on_screen = true;        // its job's: which queue it waits in
    ContactSheetCellFacts facts;  // otherwise the stand-by default
};

// The job and place in its frames a worker claims next: every cell's most
// wanted frame before any cell's second (by rank, so that a cell whose most
// wanted frame is made does not put its second among the others' first),
// at each rank the cells on screen before those out of view (a worker's own
// unseen cells would otherwise hold back the free ones the viewer waits
// for), within each the worker's own cells before free ones, then list order.
// `may_take(job, mine)` says whether the worker may take a job's frame as
// its own or as a free cell's, `claimed(job, at)` whether another took it.
struct ContactSheetClaimPick {
    int32_t job = -1, at = -1;
};
ContactSheetClaimPick PickContactSheetClaim(
    const ContactSheetJobList& jobs, const std::function<bool(const ContactSheetCellJob&, bool)>& may_take,
    const std::function<bool(const ContactSheetCellJob&, std::size_t)>& claimed);

// Starts the workers when none run (processors and memory decide how many),
// as the player's start-up does; otherwise only sets `decoder_bytes`, the
// bound of each worker's open decoders. Every plan calls it, so a host
// without the start-up (a test, a bench) gets its workers with its first plan.
void StartContactSheetPool(uint64_t decoder_bytes);
// Ends the workers once their current job is done and waits for them; the
// next start begins anew. The close calls it with the other thumbnail workers,
// before the frame memory a worker may be reading from goes.
void StopContactSheetPool();
// Main thread: the new job list, the demand and the active worker count.
void ReplaceContactSheetJobs(ContactSheetJobList jobs, int32_t demand);
// Main thread: a result taken; its claim is released by the next job list,
// so that the list still handed out cannot have it made again. The results of cells on
// screen wait apart from those out of view, so that the pictures the viewer
// shows are never queued behind a sheet's worth of unseen ones; `on_screen`
// says which queue to take from.
std::optional<ContactSheetCellResult> TakeContactSheetResult(bool on_screen);
// Main thread: a filed result's pixels, handed back for a worker to free.
// They came from a worker's heap, whose lock that worker, preempted on a
// busy machine, can hold for tens of milliseconds while the main thread
// would wait to free them.
void ReturnContactSheetPixels(std::vector<uint8_t> pixels);
// Forgets every job and claim; pictures of jobs in flight are dropped.
void ForgetContactSheetJobs();

// Process-wide counters of the pictures made.
struct ContactSheetProduced {
    std::atomic<uint64_t> from_ram{0}, decoded{0}, failed{0};
};
ContactSheetProduced& ContactSheetProducedCounters();
// "workers", "active_workers", "demand".
void ContactSheetPoolJson(nlohmann::json& object);

// The processors of this process's affinity mask (the hardware count when
// unreadable) and the machine's RAM as the memory budget takes it (lowered,
// never raised, by a simulated machine; 0 when unknown).
int32_t ProcessorCountFromAffinity();
uint64_t ContactSheetMemoryBytes();

// A pane's 8-bit frame (3 or 4 channels) sampled down to target_w x
// target_h RGB8, each target pixel taking the source pixel nearest to its
// centre. False, with `rgb` incomplete, for a bad size or channel count and
// as soon as a sampled pixel is not opaque: that picture goes the float road.
bool NearestRgb8Downscale(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t target_w,
                          int32_t target_h, std::vector<uint8_t>& rgb);

// The worker's grade of an RGB8 pane picture through the pane's table,
// turned and mirrored as its row shows (the sides come back turned).
StepsGridGrade::Result StepsPaneGradeRgb8(const ContactSheetCellJob& job, const std::vector<uint8_t>& rgb,
                                          int32_t& width, int32_t& height, std::vector<uint8_t>& out);
