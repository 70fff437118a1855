/*
 * Keeps, on the main thread, a cell for each clip asked for: the frames its card wants, its size
 * and grade, and a ring of textures. An ask refreshes the cell and gives it a new generation when
 * its settings differ. The pump files the workers' results by key and generation, forgets stale
 * cells and hands the pool its next job list. Drawing picks the nearest picture and notes what was
 * shown, which later helps decide the slot a new picture may replace. The state sits in
 * main-thread statics and takes no lock.
 */
#include "app/contact_sheet/cells/contact_sheet_cells.h"

#include <filesystem>

#include "foundation/sequence_frame_digits.h"
#include "media/kinds/media_kinds.h"
#include "ui/contact_sheet/contact_sheet_card_footer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/cells/contact_sheet_cell_json.h"
#include "app/contact_sheet/cells/contact_sheet_job_plan.h"
#include "app/contact_sheet/cells/far_cell_room.h"
#include "app/contact_sheet/cells/contact_sheet_trace.h"
#include "platform/main_thread.h"
#include "viewer/thumbnail_textures.h"
#include "colour/render_snapshot.h"
#include "foundation/debug_log.h"
#include "media/cache/proxy_fit.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/clip_records/decode_records.h"
#include "colour/input_space_guess.h"
#include "foundation/paths.h"
#include "settings/preference_store.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"

namespace {

using nlohmann::json;

constexpr float kPaneMovieScale = 0.5f;
// Bounds the uploads one pump spends on cards out of view; results beyond it stay in the pool's
// queue for a later tick.
constexpr int32_t kMostUnseenResultsPerTick = 64;

std::map<std::string, ContactSheetCell>& ContactSheetCellCache() {
    static std::map<std::string, ContactSheetCell> cells;
    DOVRANE_MAIN_THREAD_STATIC(cells);
    return cells;
}

uint64_t& CacheBudget() {
    static uint64_t budget = 0;
    DOVRANE_MAIN_THREAD_STATIC(budget);
    return budget;
}

// One counter serves all cells, so a cell made again for the same key cannot share a generation
// with results still on their way to the one before it. The first number handed out is 1.
uint64_t NextGeneration() {
    static uint64_t generation = 0;
    DOVRANE_MAIN_THREAD_STATIC(generation);
    return ++generation;
}

struct ResetMark {
    double when = 0.0;
    int32_t frame = 0;
};
ResetMark& TheResetMark() {
    static ResetMark mark;
    DOVRANE_MAIN_THREAD_STATIC(mark);
    return mark;
}

int32_t InterfaceFrame() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

// The latest ask of any cell and the interface frame it came in: the pump,
// which runs before the tick's frame, tells by it whether the last frame
// drawn showed the sheet.
struct LatestAsk {
    double when = 0.0;
    // No frame InterfaceFrame returns is negative, so before the first ask the pump cannot take
    // the last frame for one that showed the sheet.
    int32_t frame = -1;
};
LatestAsk& TheLatestAsk() {
    static LatestAsk latest;
    DOVRANE_MAIN_THREAD_STATIC(latest);
    return latest;
}

void NoteAsk(ContactSheetCell& cell, double now) {
    cell.last_request = now;
    TheLatestAsk() = {now, InterfaceFrame()};
}

// The results filed since the start: a landed picture's claim ends only with
// the next job list handed to the pool.
uint64_t& ResultsFiled() {
    static uint64_t filed = 0;
    DOVRANE_MAIN_THREAD_STATIC(filed);
    return filed;
}

// Hashes what the look of a cell's pictures depends on. The wanted frame, the playhead and the row
// index stay out, so moving through a clip or reordering rows keeps the ring; a setting that
// alters the pixels has to be added here, or old pictures would go on showing.
uint64_t SettingsSignature(const PlaylistItem& row, const ContactSheetCellGrade& grade, const ContactSheetCell& cell) {
    ContactSheetHash fnv;
    fnv.Text(row.path);
    fnv.Value(row.duration);
    fnv.Value(cell.tier);
    fnv.Value(cell.tier_w);
    fnv.Value(cell.tier_h);
    fnv.Value(grade.resolved);
    fnv.Value(grade.made);
    fnv.Value(grade.grade);
    fnv.Text(row.input_space_name);
    // A CDL without effect adds nothing, so attaching a neutral one does not have the pictures
    // made again.
    if (CdlValues::HasEffect(row.cdl)) fnv.Value(row.cdl->values);
    fnv.Value(row.flip_h);
    fnv.Value(row.flip_v);
    fnv.Value(row.rotation);
    fnv.Value(row.par_idx);
    fnv.Value(row.custom_par);
    fnv.Value(row.color_space_user_set);
    fnv.Value(cell.pixel_aspect);
    return fnv.Digest();
}

void DeleteTexture(uint32_t texture) { DeleteUnownedTexture(GlThumbnailTextures(), texture); }

// Each slot is reset as its texture goes, so that no later draw or refill reaches a deleted
// texture.
void DropTextures(ContactSheetCell& cell) {
    for (ContactSheetCellSlot& slot : cell.ring) {
        DeleteTexture(slot.texture);
        slot = ContactSheetCellSlot{};
    }
}

// The picture size from the table of probed sizes, looked up at every ask so
// that a card's picture is asked for as soon as its clip is measured; a clip
// not in it yet is measured in the background, started at most once a second.
void LookUpSize(ContactSheetCell& cell, double now) {
    MeasuredClipSize size;
    if (FindMeasuredClipSize(ClipPathKey(cell.path), size) && size.width > 0 && size.height > 0) {
        cell.width = size.width;
        cell.height = size.height;
        return;
    }
    // A negative size_try means no measurement was started yet. The time is noted before the
    // start, so asks coming each frame do not start one after another while the first still runs.
    if (cell.size_try >= 0.0 && now - cell.size_try <= 1.0) return;
    cell.size_try = now;
    StartClipMeasure(cell.path, cell.movie);
}

// by_row holds, for each row index, the running count at that row's last change. The count only
// grows, so a reader can keep the number it saw and compare it later.
struct CellChanges {
    std::vector<uint64_t> by_row;
    uint64_t count = 0;
    uint64_t floor = 0;  // the count at the last drop of every cell
};
CellChanges& TheCellChanges() {
    static CellChanges changes;
    DOVRANE_MAIN_THREAD_STATIC(changes);
    return changes;
}

// The highest row index the tables by index accept. They are resized to index + 1, so this also
// bounds their memory at 1048576 entries; rows beyond it are left out.
constexpr int32_t kMostAspectRows = 1048575;

void NoteCellChange(const ContactSheetCell& cell) {
    if (cell.index < 0 || cell.index > kMostAspectRows) return;
    CellChanges& changes = TheCellChanges();
    const auto at = static_cast<size_t>(cell.index);
    if (changes.by_row.size() <= at) changes.by_row.resize(at + 1, 0);
    changes.by_row[at] = ++changes.count;
}

std::vector<float>& RowPixelAspects() {
    static std::vector<float> aspects;
    DOVRANE_MAIN_THREAD_STATIC(aspects);
    return aspects;
}

// Needs the cell's width and height, so the facts must be refreshed first. The tier follows the
// card size, the picture budget and the number of cells; as it is part of the signature, a change
// in any of these can have the ring made again.
void ChooseTier(ContactSheetCell& cell, const ContactSheetCellAsk& ask) {
    if (ask.steps_pane) {
        // Panes decode at a fixed scale and keep the decoded size.
        cell.tier = cell.movie ? kPaneMovieScale : 1.0f;
        // Zero sides ask for no scaling to a target, and they also keep a pane out of the tier log
        // line in TakeNewSettings.
        cell.tier_w = cell.tier_h = 0;
        return;
    }
    float row_tier = 0.0f;
    // A clip without a measured proxy scale, or with one that is not positive, counts as full
    // size.
    cell.item_tier = MeasuredProxyScaleOf(cell.path, row_tier) && row_tier > 0.0f ? row_tier : 1.0f;
    const float fit = ProxyScaleForFit(cell.width, cell.height, ask.card_w, ask.card_h);
    cell.tier =
        ContactSheetCellTier(cell.width, cell.height, fit, cell.item_tier, ContactSheetPictureBudgetNow(), ask.cells);
    cell.tier_w = ContactSheetTierSide(cell.width, cell.tier);
    cell.tier_h = ContactSheetTierSide(cell.height, cell.tier);
}

// Starts the ring over for changed settings. The new generation makes FileResult refuse pictures
// still being made with the old ones. The slots keep their textures and only lose their frame, so
// SlotForPicture sees them as free and UploadToSlot refills them instead of allocating again.
void TakeNewSettings(ContactSheetCell& cell, uint64_t signature, float old_tier,
                     std::shared_ptr<const PlaylistItem> snapshot) {
    // Logged only when the tier itself changed: a tier of 0.25 is written as 1/4. The test for a
    // positive tier also guards the division.
    if (cell.tier > 0.0f && cell.tier != old_tier && cell.tier_w > 0)
        WriteInfoLog("[ContactSheet] " + cell.label + ": tier 1/" + std::to_string(std::lround(1.0f / cell.tier)) +
                     " (" + std::to_string(cell.tier_w) + "x" + std::to_string(cell.tier_h) + ")");
    NoteCellChange(cell);
    cell.signature = signature;
    cell.generation = NextGeneration();
    cell.item = std::move(snapshot);
    for (ContactSheetCellSlot& slot : cell.ring) slot.frame = -1;
    cell.unreadable.clear();
    cell.gaps.clear();
}

// A row whose input space its cell settled (from the media's facts) goes to
// the workers with that space, which their colour processor reads. False
// when the row's own grade holds.
bool SettledRow(const ContactSheetCellGrade& grade, const PlaylistItem& row, PlaylistItem& settled) {
    if (!grade.resolved || row.color_space_user_set || row.input_space_resolved) return false;
    // The change is made on a copy, so the playlist's row does not take on the space its cell
    // worked out.
    settled = row;
    settled.input_space_resolved = true;
    settled.grading.Edit().input_space = grade.grade.input_space;
    settled.grading.Edit().display_space = grade.grade.display_space;
    return true;
}

// The row's path and kind, and the label read from them, worked out again
// only when they change: every card asks each frame.
void TakeRowName(ContactSheetCell& cell, const PlaylistItem& row) {
    if (!cell.label.empty() && cell.path == row.path && cell.movie == row.is_video) return;
    cell.path = row.path;
    cell.movie = row.is_video;
    cell.label = ContactSheetRowLabel(row);
}

// The order matters: the facts bring the size, pixel aspect and default space, the tier needs the
// size, and the signature needs all of them with the grade. The row is snapshotted only when the
// signature changed, which spares a copy per card and frame.
ContactSheetCell* Request(const PlaylistItem& row, const ContactSheetCellAsk& ask,
                          const std::function<std::shared_ptr<const PlaylistItem>()>& snapshot) {
    if (!ContactSheetRowHasCell(row)) return nullptr;
    const double now = SecondsSinceStart();
    std::string key = ContactSheetCellKey(row.path, ask.steps_pane);
    auto& cells = ContactSheetCellCache();
    auto found = cells.find(key);
    if (found == cells.end()) {
        // Only a new cell can be turned away for lack of room, and only when the ask may wait; a
        // cell already held is served. The caller must be ready for null.
        if (ask.may_wait && !RoomForNewFarCell()) return nullptr;
        found = cells.try_emplace(std::move(key)).first;
    }
    ContactSheetCell& cell = found->second;
    NoteAsk(cell, now);
    cell.ring_requested = true;
    cell.index = ask.index;
    TakeRowName(cell, row);
    cell.duration = row.duration;
    RefreshContactSheetCellFacts(cell, row, now);
    const float old_tier = cell.tier;
    ChooseTier(cell, ask);
    const ContactSheetCellGrade grade = ContactSheetCellGradeOf(
        row.grading, row.color_space_user_set, row.input_space_resolved, cell.facts, cell.default_input_space);
    PlaylistItem settled;
    const bool from_facts = SettledRow(grade, row, settled);
    const uint64_t signature = SettingsSignature(row, grade, cell);
    // The pump sets the signature to 0 when it drops a ring, which brings the cell through here
    // again at its next ring request.
    if (signature != cell.signature || !cell.item) {
        TakeNewSettings(cell, signature, old_tier,
                        from_facts ? std::make_shared<const PlaylistItem>(SnapshotItemForRender(settled)) : snapshot());
        cell.grade = grade;
    }
    cell.wanted = ask.frame;
    cell.scrubbing = ask.scrubbing;
    cell.on_screen = ask.on_screen;
    cell.near_view = ask.on_screen || ask.near_view;
    ContactSheetWantRequest want;
    want.wanted = ask.frame;
    want.count = row.duration;
    want.movie = row.is_video;
    want.scrubbing = ask.scrubbing;
    want.playing = ask.playing;
    want.reverse = ask.reverse;
    want.playhead = ask.playhead;
    want.first = ask.first;
    want.last = ask.last;
    want.map_to_clip = !ask.steps_pane;
    want.timing = ask.timing;
    // Worked out at each ask, whatever the signature says, since the playhead and the wanted frame
    // move while the settings stand still.
    cell.wanted_frames = ContactSheetWantedFrames(want);
    return &cell;
}

// The slot a new picture of `frame` goes to, or -1 when it is kept out.
int32_t SlotForPicture(const ContactSheetCell& cell, int32_t frame) {
    const auto& ring = cell.ring;
    for (size_t i = 0; i < ring.size(); ++i)
        if (ring[i].frame == frame) return static_cast<int32_t>(i);
    for (size_t i = 0; i < ring.size(); ++i)
        if (ring[i].frame < 0) return static_cast<int32_t>(i);
    int32_t worst = -1;
    int64_t worst_distance = -1;
    auto ahead = [&cell](int32_t f) {
        const int64_t d = static_cast<int64_t>(f) - cell.wanted;
        // Without a duration there is no loop to wrap round, and the remainder below would divide
        // by zero.
        if (cell.duration < 1) return d < 0 ? -d : d;
        const int64_t m = d % cell.duration;
        return m < 0 ? m + cell.duration : m;
    };
    auto apart = [&cell](int32_t f) { return std::llabs(static_cast<int64_t>(f) - cell.wanted); };
    for (size_t i = 0; i < ring.size(); ++i) {
        // While scrubbing, the picture last drawn keeps its slot, so the card does not lose what
        // it shows to a picture that merely arrived. If no other slot is left, the new picture is
        // kept out.
        if (cell.scrubbing && ring[i].frame == cell.last_frame) continue;
        const int64_t d = cell.scrubbing ? apart(ring[i].frame) : ahead(ring[i].frame);
        if (d > worst_distance) {
            worst = static_cast<int32_t>(i);
            worst_distance = d;
        }
    }
    if (worst < 0) return -1;
    const int64_t mine = cell.scrubbing ? apart(frame) : ahead(frame);
    // The new picture must be strictly nearer. With 100 wanted, 95 and 105 are equally far, and
    // neither pushes the other out while scrubbing.
    return mine < worst_distance ? worst : -1;
}

// The slot's record changes only after the texture took the pixels, so a failed upload or refill
// leaves the old record standing and is not counted. A result without a picture has sides of 0 and
// stops at the first line.
void UploadToSlot(ContactSheetCell& cell, ContactSheetCellSlot& slot, const ContactSheetCellResult& result) {
    if (result.width < 1 || result.height < 1) return;
    ThumbnailPicture picture;
    picture.width = result.width;
    picture.height = result.height;
    picture.pixels = result.pixels.data();
    picture.byte_size = result.pixels.size();
    if (slot.texture == 0) {
        slot.texture = GlThumbnailTextures().Upload(picture);
    } else if (!RefillThumbnailTexture(slot.texture, picture)) {
        return;
    }
    if (slot.texture == 0) return;
    slot.width = result.width;
    slot.height = result.height;
    slot.frame = result.frame;
    slot.file_frame = result.file_frame;
    slot.missing_before = result.missing_before;
    // A refilled texture keeps its id, so this number is what tells a drawer that the picture
    // inside it is a new one.
    slot.upload = ++cell.uploads;
    ++(result.from_cache ? cell.from_ram : cell.decoded);
}

void FileResult(const ContactSheetCellResult& result, double now) {
    // Counted even when the cell is gone or the picture is refused below, since the frame's claim
    // still needs a new job list to end it.
    ++ResultsFiled();
    auto found = ContactSheetCellCache().find(result.key);
    if (found == ContactSheetCellCache().end()) return;
    ContactSheetCell& cell = found->second;
    NoteCellChange(cell);
    // Taken before the generation is compared: facts describe the media, so they hold even when
    // the settings changed while the job ran. Known facts are replaced only while provisional.
    if (result.facts_read && (!cell.facts.known || cell.facts.provisional)) cell.facts = result.facts;
    if (result.generation != cell.generation || result.not_graded) return;
    if (result.unreadable) {
        // Kept by frame, with the file frame and the time, until a picture of that frame lands or
        // the settings change.
        cell.unreadable[result.frame] = {result.file_frame, now};
        ++cell.failed;
        return;
    }
    cell.unreadable.erase(result.frame);
    // Noted before a slot is sought, so a gap in the sequence is remembered even if the picture
    // itself finds no room in the ring.
    if (result.missing_before > 0 && result.file_frame >= 0) cell.gaps[result.file_frame] = result.missing_before;
    const int32_t slot = SlotForPicture(cell, result.frame);
    if (slot >= 0) UploadToSlot(cell, cell.ring[static_cast<size_t>(slot)], result);
}

// Files a taken result and hands its pixels back to the pool, whose workers free them.
void FileAndHandBack(ContactSheetCellResult& result, double now) {
    FileResult(result, now);
    // Must follow the filing, which uploads from these pixels. Only the pixels are moved away; the
    // result's key stays readable for the caller.
    ReturnContactSheetPixels(std::move(result.pixels));
}

}  // namespace

std::string ContactSheetCellKey(const std::string& path, bool steps_pane) {
    // The prefix gives a pane its own cell beside the sheet's cell of the same clip, and the
    // report uses it to leave panes out. Rows with the same path share a cell, whose index and
    // wanted frame are those of the latest ask.
    return (steps_pane ? "steps:" : "") + ClipPathKey(path);
}

bool ContactSheetRowHasCell(const PlaylistItem& row) { return !row.path.empty() && row.duration > 0; }

const ContactSheetCell* RequestContactSheetCell(const PlaylistItem& row, const ContactSheetCellAsk& ask) {
    return Request(row, ask, [&row] { return std::make_shared<const PlaylistItem>(SnapshotItemForRender(row)); });
}

// Here the cell may keep the caller's own pointer instead of a copy, so the row behind it must not
// be changed afterwards.
const ContactSheetCell* RequestContactSheetCell(const std::shared_ptr<const PlaylistItem>& row,
                                                const ContactSheetCellAsk& ask) {
    if (!row) return nullptr;
    return Request(*row, ask, [&row] { return row; });
}

void RefreshContactSheetCellFacts(ContactSheetCell& cell, const PlaylistItem& row, double now) {
    const int64_t changes = ClipRecords().ChangeCount();
    // The records are read again only when they changed since the last look and more than a second
    // has passed. The change count is stored only on such a look, so a change that comes within
    // the second is picked up after it.
    if ((!cell.facts.known || cell.facts.provisional) && changes != cell.facts_changes &&
        (cell.facts_try < 0.0 || now - cell.facts_try > 1.0)) {
        cell.facts_changes = changes;
        cell.facts_try = now;
        DecodeOptions record;
        if (ClipRecords().Get(cell.path, record) && !record.metadata.empty())
            cell.facts = CellFactsFromMetadata(record.metadata);
    }
    const PreferenceValues& preferences = Preferences();
    // The default space is worked out again only when a preference changed. It feeds the cell's
    // grade and through it the signature, so a new preference can have the pictures made again at
    // the next ask.
    if (preferences.default_space_scene_linear != cell.linear_default_seen ||
        preferences.default_space_display != cell.display_default_seen) {
        cell.linear_default_seen = preferences.default_space_scene_linear;
        cell.display_default_seen = preferences.default_space_display;
        cell.default_input_space =
            PickByLinearExtension(cell.path, cell.linear_default_seen, cell.display_default_seen);
    }
    // Once both sides are known, the size is not looked up again for this cell.
    if (cell.width < 1 || cell.height < 1) LookUpSize(cell, now);
    cell.pixel_aspect = ContactSheetRowPixelAspect(cell.facts, row.par_idx, row.custom_par, cell.width, cell.height);
    // The aspect is also stored by row index, so that it can be read without finding the cell. The
    // stored value outlives the cell; a row not yet asked for reads as 1.0.
    if (cell.index < 0 || cell.index > kMostAspectRows) return;
    std::vector<float>& aspects = RowPixelAspects();
    const auto at = static_cast<size_t>(cell.index);
    if (aspects.size() <= at) aspects.resize(at + 1, 1.0f);
    aspects[at] = cell.pixel_aspect;
}

float ContactSheetRowPixelAspectAt(int32_t index) {
    const std::vector<float>& aspects = RowPixelAspects();
    if (index < 0 || static_cast<size_t>(index) >= aspects.size()) return 1.0f;
    return aspects[static_cast<size_t>(index)];
}

// Keeps a cell and its facts alive for a card that needs no ring pictures. With ring_requested
// off, the next pump frees its textures. The pointer stays valid until the pump forgets the cell
// or the cells are dropped, as map nodes do not move.
const ContactSheetCell* TouchContactSheetCell(const PlaylistItem& row, int32_t index) {
    if (row.path.empty()) return nullptr;
    const double now = SecondsSinceStart();
    ContactSheetCell& cell = ContactSheetCellCache()[ContactSheetCellKey(row.path, false)];
    NoteAsk(cell, now);
    cell.ring_requested = false;
    cell.index = index;
    TakeRowName(cell, row);
    cell.duration = row.duration;
    cell.wanted_frames.clear();
    RefreshContactSheetCellFacts(cell, row, now);
    return &cell;
}

// The larger of the row's own number and the floor. If a row last changed at 5 and a drop then
// raises the count from 7 to 8, the row reads 8; its next change reads 9. Rows without an entry
// read the floor.
uint64_t ContactSheetCellChangesAt(int32_t index) {
    const CellChanges& changes = TheCellChanges();
    const bool held = index >= 0 && static_cast<size_t>(index) < changes.by_row.size();
    return std::max(changes.floor, held ? changes.by_row[static_cast<size_t>(index)] : 0);
}

const ContactSheetCell* FindContactSheetCell(const std::string& key) {
    const auto found = ContactSheetCellCache().find(key);
    return found == ContactSheetCellCache().end() ? nullptr : &found->second;
}

namespace {
// One entry per slot, in ring order, so that an index found in this list is also the slot's. A
// slot without a texture gives -1.
std::vector<int32_t> SlotFrames(const ContactSheetCell& cell) {
    std::vector<int32_t> frames;
    for (const ContactSheetCellSlot& slot : cell.ring) frames.push_back(slot.texture != 0 ? slot.frame : -1);
    return frames;
}
}  // namespace

const ContactSheetCellSlot* NearestRingSlot(const ContactSheetCell& cell, int32_t frame) {
    const int32_t slot = NearestRingSlot(SlotFrames(cell), frame, cell.duration);
    return slot < 0 ? nullptr : &cell.ring[static_cast<size_t>(slot)];
}

namespace {

// Strip thumbnails are made with the row's own grade: they stand beside the
// ring pictures only when that grade reads and shows what the cell's does.
bool StripGradedLikeCell(const ContactSheetCell& cell, const PlaylistItem& row) {
    return cell.grade.resolved && (row.input_space_resolved || row.color_space_user_set) &&
           row.grading->input_space == cell.grade.grade.input_space &&
           row.grading->display_space == cell.grade.grade.display_space;
}

}  // namespace

// Starts from the nearest ring picture; with none, nothing is picked and the strip is not tried. A
// strip picture wins when nearer, or when equally near and earlier: with 50 wanted, a strip's 48
// beats the ring's 52, but a strip's 52 does not beat the ring's 48.
ContactSheetCellPicture PickContactSheetCellPicture(const ContactSheetCell& cell, const PlaylistItem& row,
                                                    int32_t frame) {
    ContactSheetCellPicture picked;
    const int32_t slot = NearestRingSlotEitherSide(SlotFrames(cell), frame);
    if (slot < 0) return picked;
    const ContactSheetCellSlot& ring = cell.ring[static_cast<size_t>(slot)];
    picked = {ring.texture, ring.upload, ring.frame, ring.missing_before, ring.file_frame, "ring"};
    const auto layer = row.timeline_textures.find(0);
    if (layer == row.timeline_textures.end() || !StripGradedLikeCell(cell, row)) return picked;
    for (const auto& [strip_frame, texture] : layer->second) {
        if (texture == 0) continue;
        const int64_t distance = std::llabs(int64_t{strip_frame} - frame);
        const int64_t best = std::llabs(int64_t{picked.frame} - frame);
        if (distance < best || (distance == best && strip_frame < picked.frame))
            picked = {texture, 0, strip_frame, 0, -1, "strip"};
    }
    return picked;
}

void NoteContactSheetCellDraw(const std::string& key, int32_t wanted, int32_t shown, ContactSheetCardVerdict verdict,
                              uint32_t texture, uint64_t identity, int32_t playhead, const std::string& source) {
    auto found = ContactSheetCellCache().find(key);
    if (found == ContactSheetCellCache().end()) return;
    ContactSheetCell& cell = found->second;
    const int32_t tick = InterfaceFrame();
    // A cell drawn twice in one interface frame counts once, so the draw counters count frames and
    // not calls.
    if (cell.last_draw_tick == tick) return;
    cell.last_draw_tick = tick;
    const double now = SecondsSinceStart();
    cell.last_draw = now;
    cell.source = source;
    const bool was_stalled = cell.stalled;
    // An unreadable frame is a settled answer, so it ends a stall just as a picture does.
    if (texture != 0 || verdict.state == kCardUnreadable) {
        cell.stall_start = -1.0;
        cell.stalled = false;
    } else {
        if (cell.stall_start < 0.0) cell.stall_start = now;
        // The limit is 5 seconds while the cell has no tier size and 30 once it has one. A card
        // without a size that is empty from second 10 on counts as stalled at 15.
        cell.stalled = now - cell.stall_start >= (cell.tier_w < 1 ? 5.0 : 30.0);
    }
    if (cell.stalled != was_stalled) NoteCellChange(cell);
    ++cell.draws;
    // The order must match the numeric values of the verdict's state, which indexes this table;
    // the clamp keeps an odd value inside it.
    uint64_t* counters[] = {&cell.exact_draws, &cell.late_draws, &cell.missing_draws, &cell.unreadable_draws,
                            &cell.waiting_draws};
    ++*counters[std::clamp<int32_t>(verdict.state, 0, 4)];
    if (verdict.state == kCardLate) cell.max_late = std::max(cell.max_late, verdict.late_by);
    // The texture id alone does not tell, as a slot is refilled in place; the identity and the
    // frame shown are compared too. The last values must therefore be stored after this test.
    const bool new_picture =
        texture != 0 && (texture != cell.last_texture || identity != cell.last_identity || shown != cell.last_frame);
    if (new_picture) {
        ++cell.displayed_frames;
        cell.shown_times.push_back(now);
    }
    if (ContactSheetTraceArmed()) {
        // The texture goes along only for a new picture, or for the cell's first one in this trace
        // generation; repeated draws of the same picture are noted with texture 0.
        const bool sample = texture != 0 && (new_picture || cell.trace_mark != ContactSheetTraceGeneration());
        NoteContactSheetTraceDraw(
            {now, tick, cell.index, wanted, texture != 0 ? shown : -1, playhead, verdict.state, sample ? texture : 0u});
        if (sample) cell.trace_mark = ContactSheetTraceGeneration();
    }
    cell.last_texture = texture;
    cell.last_identity = identity;
    cell.last_frame = texture != 0 ? shown : -1;
    while (!cell.shown_times.empty() && now - cell.shown_times.front() > 1.0) cell.shown_times.pop_front();
    cell.wanted = wanted;
    cell.drawn = texture != 0 ? shown : -1;
    cell.state = verdict.state;
    cell.late_by = verdict.late_by;
}

// The map is ordered by key, and the stable sort keeps that order among cells with the same index,
// so the list does not shuffle between ticks. The pointers hold until a cell is erased.
std::vector<const ContactSheetCellEntry*> ContactSheetCellsInSheetOrder() {
    std::vector<const ContactSheetCellEntry*> cells;
    cells.reserve(ContactSheetCellCache().size());
    for (const auto& entry : ContactSheetCellCache()) cells.push_back(&entry);
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto* a, const auto* b) { return a->second.index < b->second.index; });
    return cells;
}

// Results land first, so that the job plan at the end is made from rings that already hold this
// tick's pictures. Forgotten cells go before the plan too and so ask for nothing more.
void PumpContactSheetCells() {
    const double now = SecondsSinceStart();
    // Every picture made for a card on screen lands in this tick, however
    // many cards out of view finished before it; those wait their turn.
    LandContactSheetPicturesInView();
    for (int32_t i = 0; i < kMostUnseenResultsPerTick; ++i) {
        std::optional<ContactSheetCellResult> result = TakeContactSheetResult(false);
        if (!result) break;
        FileAndHandBack(*result, now);
    }
    const LatestAsk& latest = TheLatestAsk();
    const bool last_frame_asked = latest.frame == InterfaceFrame();
    for (auto it = ContactSheetCellCache().begin(); it != ContactSheetCellCache().end();) {
        ContactSheetCell& cell = it->second;
        if (ContactSheetCellForgotten(cell.last_request, latest.when, last_frame_asked, now)) {
            DropTextures(cell);
            it = ContactSheetCellCache().erase(it);
            continue;
        }
        if (!cell.ring_requested && cell.signature != 0) {
            // Asked for strip pictures only now: a later ring request starts afresh.
            DropTextures(cell);
            // Zero also keeps this block from running again each tick until a ring is requested.
            cell.signature = 0;
            cell.tier = 0.0f;
            cell.tier_w = 0;
        }
        ++it;
    }
    HandContactSheetJobs();
}

void LandContactSheetPicturesInView() {
    const double now = SecondsSinceStart();
    while (std::optional<ContactSheetCellResult> result = TakeContactSheetResult(true)) FileAndHandBack(*result, now);
}

ContactSheetPicturesLanded LandContactSheetPicturesOutOfView() {
    const double now = SecondsSinceStart();
    ContactSheetPicturesLanded landed;
    while (std::optional<ContactSheetCellResult> result = TakeContactSheetResult(false)) {
        FileAndHandBack(*result, now);
        ++landed.count;
        const auto found = ContactSheetCellCache().find(result->key);
        // A result waits in the queue its job was made for, but its card may have come into view
        // since. This tells the caller that a picture now on screen was among them.
        landed.shown = landed.shown || (found != ContactSheetCellCache().end() && found->second.on_screen);
    }
    return landed;
}

namespace {

// What the pool was last handed, so that the same list is not handed again
// each frame and each tick.
struct HandedJobs {
    // False until the first hand-over and after a drop, which lets the next list through even if
    // it equals the default state.
    bool held = false;
    int32_t demand = 0;
    uint64_t results = 0;
    ContactSheetJobPlan plan;
    ContactSheetHandedJobs jobs;
};
HandedJobs& Handed() {
    static HandedJobs handed;
    DOVRANE_MAIN_THREAD_STATIC(handed);
    return handed;
}

}  // namespace

void HandContactSheetJobs() {
    HandedJobs& handed = Handed();
    ContactSheetJobPlan& plan = handed.plan;
    PlanContactSheetJobs(ContactSheetCellsInSheetOrder(), SecondsSinceStart(), plan);
    // Taken on each call, before the early return, so that the comparison is made against the
    // latest plan.
    const bool changed = handed.jobs.Take(plan);
    // A filed picture's claim is released only by a new hand-over.
    if (handed.held && !changed && handed.demand == plan.demand && handed.results == ResultsFiled()) return;
    handed.held = true;
    handed.demand = plan.demand;
    handed.results = ResultsFiled();
    // With nothing to make, no workers are started, but the empty list is still handed over so
    // that the pool stops on the old one.
    if (!plan.jobs.empty()) StartContactSheetPool(ContactSheetPictureBudgetNow());
    ReplaceContactSheetJobs(handed.jobs.Jobs(), plan.demand);
}

void SetContactSheetCacheBudget(uint64_t cache_budget_bytes) { CacheBudget() = cache_budget_bytes; }

uint64_t ContactSheetPictureBudgetNow() { return ContactSheetPictureBudget(CacheBudget()); }

// Counts 4 bytes per pixel, so a 480x270 picture adds 518400. Slots emptied by new settings count
// as well, since they keep their texture. The sides are widened before multiplying, so that the
// product does not overflow 32 bits.
uint64_t ContactSheetPictureBytes() {
    uint64_t bytes = 0;
    for (const auto& [key, cell] : ContactSheetCellCache())
        for (const ContactSheetCellSlot& slot : cell.ring)
            if (slot.texture != 0)
                bytes += static_cast<uint64_t>(std::max(slot.width, 0)) *
                         static_cast<uint64_t>(std::max(slot.height, 0)) * 4u;
    return bytes;
}

// The jobs are forgotten first, then the record of the last hand-over, so that an identical plan
// is handed out again afterwards. The textures must be deleted before the cells that hold their
// ids are cleared.
void DropContactSheetCells() {
    ForgetContactSheetJobs();
    Handed() = {};
    for (auto& [key, cell] : ContactSheetCellCache()) DropTextures(cell);
    ContactSheetCellCache().clear();
    // The floor rises above each number given so far, so every row reads as changed, including
    // those whose cells are gone.
    TheCellChanges().floor = ++TheCellChanges().count;
}

// Clears the counts and stall marks but keeps cells, textures and jobs, so a measurement can begin
// on a filled sheet. The report's elapsed time and frame count run from the mark set here, or from
// zero before the first reset.
void ResetContactSheetCellCounters() {
    for (auto& [key, cell] : ContactSheetCellCache()) {
        cell.draws = cell.exact_draws = cell.late_draws = cell.missing_draws = cell.unreadable_draws =
            cell.waiting_draws = 0;
        cell.displayed_frames = cell.from_ram = cell.decoded = cell.failed = 0;
        cell.max_late = 0;
        cell.stall_start = -1.0;
        cell.stalled = false;
        cell.shown_times.clear();
    }
    ContactSheetProduced& produced = ContactSheetProducedCounters();
    produced.from_ram = 0;
    produced.decoded = 0;
    produced.failed = 0;
    ClearContactSheetTrace();
    TheResetMark() = {SecondsSinceStart(), InterfaceFrame()};
    TheCellChanges().floor = ++TheCellChanges().count;  // no cell is stalled any more
}

void AddContactSheetCellReport(json& answer) {
    const double now = SecondsSinceStart();
    answer["elapsed"] = now - TheResetMark().when;
    answer["ui_frames"] = InterfaceFrame() - TheResetMark().frame;
    answer["budget_bytes"] = ContactSheetPictureBudgetNow();
    answer["ring_bytes"] = ContactSheetPictureBytes();
    ContactSheetPoolJson(answer);
    // The workers go on counting meanwhile; each number is read on its own, so the three need not
    // belong to the same moment.
    const ContactSheetProduced& produced = ContactSheetProducedCounters();
    answer["produced"] = {{"decoded", produced.decoded.load()},
                          {"failed", produced.failed.load()},
                          {"from_ram", produced.from_ram.load()}};
    std::vector<const ContactSheetCell*> drawn;
    // Only cards drawn within the last second are listed, panes excluded, so cells merely kept
    // alive do not appear.
    for (const auto& [key, cell] : ContactSheetCellCache())
        if (key.rfind("steps:", 0) != 0 && cell.last_draw >= 0.0 && now - cell.last_draw < 1.0) drawn.push_back(&cell);
    std::sort(drawn.begin(), drawn.end(), [](const auto* a, const auto* b) { return a->index < b->index; });
    json cells = json::array();
    for (const ContactSheetCell* cell : drawn) cells.push_back(ContactSheetCellJson(*cell, now));
    answer["cells"] = std::move(cells);
}

std::string ContactSheetRowLabel(const PlaylistItem& row) {
    // The stem drops only the last extension: beauty.1001.exr gives beauty.1001, so a sequence's
    // frame number is still in the name handed on, along with the flag that it is no movie.
    const std::filesystem::path file(row.path);
    // Rows carry no tracker shot name or version id of their own: the file name tells both.
    return ContactSheetCellLabel(file.stem().string(), VersionTokenOf(file.filename().string()), !row.is_video, "", "");
}
