#pragma once
// The contact sheet's picture cells: for each clip a ring of up to twelve
// textures around the frame its card wants, filled by the "qj-csheet" pool.
// The sheet's cards and the Steps grid's panes ("steps:" keys) ask for their
// cell every interface frame (a card out of view only when its answer may
// have changed, and every 0.1 s); once a tick the pump uploads what the pool made
// and hands it the job list of the frames still missing when that changed.
// Every draw of a card is counted (exact, late, missing, unreadable,
// waiting) for the "contact-sheet" report and its trace. Main thread only,
// except the pool.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/contact_sheet/cells/contact_sheet_cell_facts.h"
#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "ui/contact_sheet/contact_sheet_cell_rules.h"

struct PlaylistItem;

struct ContactSheetCellSlot {
    int32_t frame = -1;
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t file_frame = -1;
    int32_t missing_before = 0;
    uint64_t upload = 0;
};

struct ContactSheetUnreadable {
    int32_t file_frame = -1;
    double when = 0.0;
};

struct ContactSheetCell {
    bool ring_requested = false;
    std::string path;
    bool movie = false;
    int32_t duration = 0;
    int32_t index = -1;
    std::string label;
    int32_t width = 0, height = 0;                        // the media's size; 0 until measured
    ContactSheetCellFacts facts{false, -1, 0.0f, false};  // unknown until a facts job or the records tell
    int64_t facts_changes = -1;  // the clip records' change count the facts were last looked up at
    double facts_try = -1.0;
    int32_t linear_default_seen = -1000, display_default_seen = -1000;
    int32_t default_input_space = -1;  // the path's kind's default space
    double size_try = -1.0;
    float pixel_aspect = 1.0f;
    float item_tier = 1.0f;
    float tier = 0.0f;
    int32_t tier_w = 0, tier_h = 0;
    uint64_t signature = 0;
    uint64_t generation = 0;
    std::shared_ptr<const PlaylistItem> item;
    ContactSheetCellGrade grade;
    std::vector<ContactSheetCellSlot> ring = std::vector<ContactSheetCellSlot>(kContactSheetRingSlots);
    uint64_t uploads = 0;
    std::map<int32_t, ContactSheetUnreadable> unreadable;
    std::map<int32_t, int32_t> gaps;  // file frame number -> numbers missing before it
    int32_t wanted = 0;
    bool scrubbing = false;
    std::vector<int32_t> wanted_frames;
    double last_request = 0.0;
    int32_t drawn = -1;
    bool on_screen = true;  // its card's picture was within the view when last asked for
    bool near_view = true;  // or within a view's length of it
    int32_t state = kCardWaiting;
    int32_t late_by = 0;
    std::string source = "none";
    uint32_t last_texture = 0;
    uint64_t last_identity = 0;
    int32_t last_frame = -1;
    int32_t last_draw_tick = -1;
    int32_t trace_mark = -1;  // the trace generation of the last sampled picture
    double stall_start = -1.0;
    bool stalled = false;
    double last_draw = -1.0;
    uint64_t draws = 0, exact_draws = 0, late_draws = 0, missing_draws = 0, unreadable_draws = 0, waiting_draws = 0;
    uint64_t displayed_frames = 0;
    uint64_t from_ram = 0, decoded = 0, failed = 0;
    int32_t max_late = 0;
    std::deque<double> shown_times;
};

// What a card or pane asks of its cell this frame.
struct ContactSheetCellAsk {
    int32_t index = -1;
    int32_t card_w = 0, card_h = 0;  // the picture area in pixels
    int32_t cells = 1;               // cells sharing the picture budget
    int32_t frame = 0;
    bool playing = false;
    bool scrubbing = false;
    int32_t playhead = 0;
    int32_t first = 0, last = -1;
    bool reverse = false;
    ContactSheetClipTiming timing;
    bool steps_pane = false;
    bool on_screen = true;  // the picture lies within the view's visible area
    bool near_view = true;  // or within the view's own width and height of it
    bool may_wait = false;  // far from the view: a new cell may be made in a later frame
};

std::string ContactSheetCellKey(const std::string& path, bool steps_pane);
// The card's and the cell's label: "shot · version" from the row's file name.
std::string ContactSheetRowLabel(const PlaylistItem& row);

// Main thread, every interface frame a cell is shown. `row` is read for the
// settings its pictures depend on; a new snapshot of it is made only when
// they change (a new generation: older pictures are dropped). Null for a row
// without path or frames (ContactSheetRowHasCell), and for an ask that may
// wait whose new cell finds the frame's room for new cells taken: it is made
// when asked in a later frame (one is asked for).
const ContactSheetCell* RequestContactSheetCell(const PlaylistItem& row, const ContactSheetCellAsk& ask);
bool ContactSheetRowHasCell(const PlaylistItem& row);
// The same for a row already copied out (the Steps panes keep one per pane).
const ContactSheetCell* RequestContactSheetCell(const std::shared_ptr<const PlaylistItem>& row,
                                                const ContactSheetCellAsk& ask);
// Main thread: the row's cell for a card that shows strip thumbnails (the
// sheet outside the synced mode), asking for no ring pictures, so that the
// pump lets its textures go; it still reports its draws. Null for a row
// without path.
const ContactSheetCell* TouchContactSheetCell(const PlaylistItem& row, int32_t index);
const ContactSheetCell* FindContactSheetCell(const std::string& key);
// Main thread: a count that moves whenever what the card of row `index` is
// told of its cell may have changed (a picture or a failure filed, new
// settings, a stall noticed, every cell dropped).
uint64_t ContactSheetCellChangesAt(int32_t index);
// Main thread, on every request: the cell's facts from the clip records (at
// most once a second while they are missing or provisional and the records
// changed), its kind's default input space, its probed picture size and the
// row's pixel aspect, which also goes into the list the cards read.
void RefreshContactSheetCellFacts(ContactSheetCell& cell, const PlaylistItem& row, double now);
// The pixel aspect the cell of row `index` last found; 1 for a row without one.
float ContactSheetRowPixelAspectAt(int32_t index);
// The ring slot of `frame`, else the latest before it in play order; null for none.
const ContactSheetCellSlot* NearestRingSlot(const ContactSheetCell& cell, int32_t frame);
// What a card draws of its cell, and where it came from.
struct ContactSheetCellPicture {
    uint32_t texture = 0;
    uint64_t identity = 0;  // the ring slot's upload sequence; 0 for a strip picture
    int32_t frame = -1;
    int32_t missing_before = 0;
    int32_t file_frame = -1;
    const char* source = "none";  // "ring", "strip" or "none"
};
// While scrubbing, under the playlist lock: the ring picture nearest to
// `frame` either side (the smaller frame on equal distance). The row's strip
// thumbnails compete once the ring holds a picture, when they are graded as
// the cell's pictures are (the row's input space settled and the same input
// and display spaces as the cell's grade): a nearer strip frame, or an
// equally near smaller one, wins.
ContactSheetCellPicture PickContactSheetCellPicture(const ContactSheetCell& cell, const PlaylistItem& row,
                                                    int32_t frame);

// Main thread, once per card draw: state counters, stall time and trace.
void NoteContactSheetCellDraw(const std::string& key, int32_t wanted, int32_t shown, ContactSheetCardVerdict verdict,
                              uint32_t texture, uint64_t identity, int32_t playhead, const std::string& source);

// Main thread, once a tick: uploads finished pictures, forgets cells not
// asked for in 5 s of drawn frames (an idle sheet keeps its cells; a closed
// one loses them; ContactSheetCellForgotten) and hands the pool the frames
// still wanted.
void PumpContactSheetCells();
// Main thread: uploads every picture the pool made for a card on screen.
void LandContactSheetPicturesInView();
// Main thread, paused, inside the wait for the next frame: uploads every
// picture the pool made for a card out of view, says how many, and whether
// one of those cards has come into view since, so that a frame must show it.
struct ContactSheetPicturesLanded {
    int32_t count = 0;
    bool shown = false;
};
ContactSheetPicturesLanded LandContactSheetPicturesOutOfView();
// Main thread: hands the pool the jobs of the cells asked for so far,
// unless it holds that list already and no picture was filed since. The
// sheet calls it once its cards asked, so that the workers decode while the
// frame that first shows them is still being drawn, a tick before the pump.
void HandContactSheetJobs();
// Every cell in its card's order, which is the order a reader sees them in
// and the order of the pool's job list (contact_sheet_job_plan.h).
using ContactSheetCellEntry = std::pair<const std::string, ContactSheetCell>;
std::vector<const ContactSheetCellEntry*> ContactSheetCellsInSheetOrder();
// The frame cache's byte budget the sheet's share is taken from.
void SetContactSheetCacheBudget(uint64_t cache_budget_bytes);
uint64_t ContactSheetPictureBudgetNow();
// Main thread: the bytes the ring textures hold (RGBA8).
uint64_t ContactSheetPictureBytes();
// Main thread: every cell and texture goes, waiting jobs are forgotten.
void DropContactSheetCells();

// The report of "contact-sheet": pool counts, produced counters and the
// cells drawn within the last second. `reset` zeroes every counter first.
void ResetContactSheetCellCounters();
void AddContactSheetCellReport(nlohmann::json& answer);
