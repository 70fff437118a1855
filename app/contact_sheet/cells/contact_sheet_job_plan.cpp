#include "app/contact_sheet/cells/contact_sheet_job_plan.h"

#include <algorithm>
#include <iterator>

namespace {

// A cell not asked for within this long has no jobs.
constexpr double kRingWindow = 0.25;
// A frame found unreadable is not asked for again before this long.
constexpr double kUnreadablePause = 3.0;
// The cells far from the view wait at most this long behind the first
// pictures wanted in and near it, lest a slow or failing clip there starve them.
constexpr double kFarCellsHold = 1.0;

// The cell's job, written over `plan` (the room of its frame lists kept).
void PlanJob(const std::string& key, const ContactSheetCell& cell, double now, ContactSheetPlannedJob& plan) {
    plan.key = &key;
    plan.cell = &cell;
    // Facts alone only where the grade waits for them.
    plan.facts_only = !cell.facts.known && !cell.grade.resolved;
    plan.read_facts = !cell.facts.known && cell.grade.resolved;
    plan.frames.clear();
    plan.ranks.clear();
    for (std::size_t rank = 0; rank < cell.wanted_frames.size(); ++rank) {
        if (plan.facts_only && !plan.frames.empty()) break;
        const int32_t frame = cell.wanted_frames[rank];
        const bool held = std::any_of(cell.ring.begin(), cell.ring.end(),
                                      [frame](const ContactSheetCellSlot& slot) { return slot.frame == frame; });
        const auto bad = cell.unreadable.find(frame);
        const bool resting = bad != cell.unreadable.end() && now - bad->second.when < kUnreadablePause;
        if (held || resting) continue;
        plan.frames.push_back(frame);
        plan.ranks.push_back(static_cast<int32_t>(rank));
    }
}

ContactSheetCellJob JobOf(const ContactSheetPlannedJob& plan) {
    const ContactSheetCell& cell = *plan.cell;
    ContactSheetCellJob job;
    job.key = *plan.key;
    job.path = cell.path;
    job.movie = cell.movie;
    job.file_list_stamp = cell.duration;
    job.proxy_scale = cell.tier;
    job.target_w = cell.tier_w;
    job.target_h = cell.tier_h;
    job.generation = cell.generation;
    job.item = cell.item;
    job.grade = cell.grade;
    job.steps_pane = plan.key->rfind("steps:", 0) == 0;
    job.facts_only = plan.facts_only;
    job.read_facts = plan.read_facts;
    job.on_screen = cell.on_screen;
    job.frames = plan.frames;
    job.ranks = plan.ranks;
    return job;
}

// Whether a planned job still wants its cell's most wanted frame.
bool WantsFirstPicture(const ContactSheetPlannedJob& job) { return !job.ranks.empty() && job.ranks.front() == 0; }

// Whether the pool is to be handed the job: one with frames to decode, and a
// picture graded before the input space is settled would be refused, so
// until then only the facts are asked for.
bool JobToHand(const ContactSheetPlannedJob& job, const ContactSheetCell& cell) {
    return !job.frames.empty() && (job.facts_only || cell.grade.resolved);
}

// Plans the cells' jobs after the `count` planned already, each written over
// the job that stood in its place; those the pool is not to be handed are
// left out.
void PlanJobs(const std::vector<const ContactSheetCellEntry*>& cells, double now, ContactSheetJobPlan& plan,
              std::size_t& count) {
    for (const ContactSheetCellEntry* entry : cells) {
        if (count == plan.jobs.size()) plan.jobs.emplace_back();
        ContactSheetPlannedJob& job = plan.jobs[count];
        PlanJob(entry->first, entry->second, now, job);
        if (JobToHand(job, entry->second)) ++count;
    }
}

}  // namespace

void PlanContactSheetJobs(const std::vector<const ContactSheetCellEntry*>& cells, double now,
                          ContactSheetJobPlan& plan) {
    plan.demand = 0;
    std::vector<const ContactSheetCellEntry*> seen, near_view, far;
    for (const ContactSheetCellEntry* entry : cells) {
        const auto& [key, cell] = *entry;
        const bool steps = key.rfind("steps:", 0) == 0;
        if (!cell.ring_requested || now - cell.last_request > kRingWindow || !cell.item || (cell.tier_w < 1 && !steps))
            continue;
        ++plan.demand;
        (cell.on_screen ? seen : cell.near_view ? near_view : far).push_back(entry);
    }
    std::size_t count = 0;
    PlanJobs(seen, now, plan, count);
    PlanJobs(near_view, now, plan, count);
    // The cells far from the view wait while a cell in or near it wants its
    // first picture, so that their decodes leave the frames that show those
    // pictures the processors, but only for a while.
    const auto planned = plan.jobs.begin() + static_cast<std::ptrdiff_t>(count);
    const bool view_wants = std::any_of(plan.jobs.begin(), planned, WantsFirstPicture);
    const double since = plan.view_waiting_since;
    plan.view_waiting_since = !view_wants ? -1.0 : since < 0.0 ? now : since;
    if (!view_wants || now - plan.view_waiting_since >= kFarCellsHold) PlanJobs(far, now, plan, count);
    plan.jobs.resize(count);
}

// Whether a job made before still is the one its cell plans now: the rest
// of what a job takes from its cell is fixed by the cell's settings
// generation, which no other cell ever has.
bool SameWants(const ContactSheetCellJob& job, const ContactSheetPlannedJob& plan) {
    return job.generation == plan.cell->generation && job.movie == plan.cell->movie &&
           job.on_screen == plan.cell->on_screen && job.facts_only == plan.facts_only &&
           job.read_facts == plan.read_facts && job.frames == plan.frames && job.ranks == plan.ranks;
}

const std::shared_ptr<const ContactSheetCellJob>* ContactSheetHandedJobs::Kept(const ContactSheetCell* cell) const {
    const auto found = std::lower_bound(by_cell_.begin(), by_cell_.end(), KeptJob{cell, 0},
                                        [](const KeptJob& a, const KeptJob& b) { return a.first < b.first; });
    return found != by_cell_.end() && found->first == cell ? &jobs_[found->second] : nullptr;
}

bool ContactSheetHandedJobs::Take(const ContactSheetJobPlan& plan) {
    next_.clear();
    next_.reserve(plan.jobs.size());
    for (const ContactSheetPlannedJob& planned : plan.jobs) {
        const std::shared_ptr<const ContactSheetCellJob>* kept = Kept(planned.cell);
        next_.push_back(kept != nullptr && SameWants(**kept, planned)
                            ? *kept
                            : std::make_shared<const ContactSheetCellJob>(JobOf(planned)));
    }
    const bool changed = next_ != jobs_;
    std::swap(jobs_, next_);
    next_.clear();  // the jobs dropped go now, not at the next list
    by_cell_.clear();
    for (std::size_t at = 0; at < jobs_.size(); ++at) by_cell_.emplace_back(plan.jobs[at].cell, at);
    std::sort(by_cell_.begin(), by_cell_.end());
    return changed;
}
