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

ContactSheetPlannedJob PlanJob(const std::string& key, const ContactSheetCell& cell, double now) {
    ContactSheetPlannedJob plan;
    plan.key = &key;
    plan.cell = &cell;
    // Facts alone only where the grade waits for them.
    plan.facts_only = !cell.facts.known && !cell.grade.resolved;
    plan.read_facts = !cell.facts.known && cell.grade.resolved;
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
    return plan;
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

}  // namespace

ContactSheetJobPlan PlanContactSheetJobs(const std::vector<const ContactSheetCellEntry*>& cells, double now,
                                         double view_waiting_since) {
    ContactSheetJobPlan plan;
    std::vector<ContactSheetPlannedJob> near_view;
    std::vector<const ContactSheetCellEntry*> far;
    for (const ContactSheetCellEntry* entry : cells) {
        const auto& [key, cell] = *entry;
        const bool steps = key.rfind("steps:", 0) == 0;
        if (!cell.ring_requested || now - cell.last_request > kRingWindow || !cell.item || (cell.tier_w < 1 && !steps))
            continue;
        ++plan.demand;
        if (!cell.on_screen && !cell.near_view) {
            far.push_back(entry);
            continue;
        }
        ContactSheetPlannedJob job = PlanJob(key, cell, now);
        if (!JobToHand(job, cell)) continue;
        (cell.on_screen ? plan.jobs : near_view).push_back(std::move(job));
    }
    plan.jobs.insert(plan.jobs.end(), std::make_move_iterator(near_view.begin()),
                     std::make_move_iterator(near_view.end()));
    // The cells far from the view wait while a cell in or near it wants its
    // first picture, so that their decodes leave the frames that show those
    // pictures the processors, but only for a while.
    const bool view_wants = std::any_of(plan.jobs.begin(), plan.jobs.end(), WantsFirstPicture);
    plan.view_waiting_since = !view_wants ? -1.0 : view_waiting_since < 0.0 ? now : view_waiting_since;
    if (view_wants && now - plan.view_waiting_since < kFarCellsHold) return plan;
    for (const ContactSheetCellEntry* entry : far) {
        ContactSheetPlannedJob job = PlanJob(entry->first, entry->second, now);
        if (JobToHand(job, entry->second)) plan.jobs.push_back(std::move(job));
    }
    return plan;
}

// What each job takes from its cell is fixed by the cell's settings
// generation, but for the frames still wanted and whether its picture is on
// screen.
uint64_t ContactSheetJobPlanMark(const ContactSheetJobPlan& plan) {
    ContactSheetHash hash;
    hash.Value(plan.demand);
    hash.Value(plan.jobs.size());
    for (const ContactSheetPlannedJob& job : plan.jobs) {
        hash.Value(job.cell->generation);
        hash.Value(job.cell->on_screen);
        hash.Value(job.facts_only);
        hash.Value(job.read_facts);
        hash.Value(job.frames.size());
        hash.Bytes(job.frames.data(), job.frames.size() * sizeof(int32_t));
        hash.Bytes(job.ranks.data(), job.ranks.size() * sizeof(int32_t));
    }
    return hash.Digest();
}

std::vector<ContactSheetCellJob> ContactSheetJobsOf(const ContactSheetJobPlan& plan) {
    std::vector<ContactSheetCellJob> jobs;
    jobs.reserve(plan.jobs.size());
    for (const ContactSheetPlannedJob& job : plan.jobs) jobs.push_back(JobOf(job));
    return jobs;
}
