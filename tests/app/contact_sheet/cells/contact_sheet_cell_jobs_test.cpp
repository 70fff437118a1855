// The order the pump hands the contact sheet's pool its jobs in: the pool
// makes every job's first picture in list order, so the cards on screen come
// before those scrolled or clipped out of view, each group in its cards'
// order, whatever their paths' order;
// and the order the workers take the jobs' frames in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/contact_sheet/cells/contact_sheet_job_plan.h"
#include "foundation/debug_log.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"
#include "tests/app/contact_sheet/cells/shared_jobs.h"

namespace {

// A plan made afresh.
ContactSheetJobPlan PlanOf(const std::vector<const ContactSheetCellEntry*>& cells, double now) {
    ContactSheetJobPlan plan;
    PlanContactSheetJobs(cells, now, plan);
    return plan;
}

// The jobs of a plan made afresh, as the pool would hold them.
std::vector<ContactSheetCellJob> JobsOf(const ContactSheetJobPlan& plan) {
    ContactSheetHandedJobs handed;
    handed.Take(plan);
    std::vector<ContactSheetCellJob> jobs;
    for (const auto& job : handed.Jobs()) jobs.push_back(*job);
    return jobs;
}

// The list the pump would hand the pool now, and the cells asking (`demand`).
std::vector<ContactSheetCellJob> ContactSheetCellJobsNow(double now, int32_t& demand) {
    const ContactSheetJobPlan plan = PlanOf(ContactSheetCellsInSheetOrder(), now);
    demand = plan.demand;
    return JobsOf(plan);
}

const char* const kJobCasePaths[] = {"/shots/jobs_case/a.mov", "/shots/jobs_case/b.mov", "/shots/jobs_case/c.mov"};

// A 48-frame movie row of the playlist and a 64x36 card's ask for it.
PlaylistItem VideoRow(const std::string& path, bool settled) {
    PlaylistItem row;
    row.path = path;
    row.is_video = true;
    row.duration = 48;
    row.input_space_resolved = settled;
    return row;
}

ContactSheetCellAsk CardAsk() {
    ContactSheetCellAsk ask;
    ask.card_w = 64;
    ask.card_h = 36;
    return ask;
}

// Each row's cell asked for as a card of the viewer asks, on screen or not,
// row i as card cards[i].
void AskForCells(const std::vector<bool>& on_screen, const std::vector<int32_t>& cards) {
    for (size_t i = 0; i < on_screen.size(); ++i) {
        const PlaylistItem row = VideoRow(kJobCasePaths[i], false);
        ContactSheetCellAsk ask = CardAsk();
        ask.index = cards[i];
        ask.cells = 3;
        ask.on_screen = on_screen[i];
        ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
    }
}

std::vector<std::string> JobPathsNow(int32_t& demand) {
    std::vector<std::string> paths;
    for (const ContactSheetCellJob& job : ContactSheetCellJobsNow(SecondsSinceStart(), demand))
        paths.push_back(job.path);
    return paths;
}

TEST(ContactSheetCellJobsNow, CardsOnScreenComeBeforeTheRestEachInCardOrder) {
    for (const char* path : kJobCasePaths) StoreMeasuredClipSize(ClipPathKey(path), {640, 360});
    SetContactSheetCacheBudget(1ull << 30);
    struct Case {
        std::vector<bool> on_screen;
        std::vector<int32_t> cards;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {{false, false, true}, {0, 1, 2}, {kJobCasePaths[2], kJobCasePaths[0], kJobCasePaths[1]}},
        {{false, true, false}, {0, 1, 2}, {kJobCasePaths[1], kJobCasePaths[0], kJobCasePaths[2]}},
        {{true, true, true}, {0, 1, 2}, {kJobCasePaths[0], kJobCasePaths[1], kJobCasePaths[2]}},
        {{true, true, true}, {2, 0, 1}, {kJobCasePaths[1], kJobCasePaths[2], kJobCasePaths[0]}},
        {{true, false, true}, {2, 0, 1}, {kJobCasePaths[2], kJobCasePaths[0], kJobCasePaths[1]}},
    };
    for (const Case& c : cases) {
        AskForCells(c.on_screen, c.cards);
        int32_t demand = 0;
        EXPECT_EQ(JobPathsNow(demand), c.order);
        EXPECT_EQ(demand, 3) << "every cell asking counts, in view or not";
    }
    DropContactSheetCells();
}

// A cell whose media's facts are not known yet: when its row's grade waits
// for them it asks for the facts alone, but a row whose input space is
// settled already asks for its picture at once, the facts brought along.
TEST(ContactSheetCellJobsNow, OnlyACellWhoseGradeWaitsAsksForItsFactsAlone) {
    const std::string path = "/shots/facts_jobs_case/plate.mov";
    StoreMeasuredClipSize(ClipPathKey(path), {640, 360});
    SetContactSheetCacheBudget(1ull << 30);
    struct Case {
        const char* what;
        bool settled, user_set;
        bool facts_only, read_facts;
        std::size_t frames;
    };
    const Case cases[] = {
        {"the grade waits for the facts", false, false, true, false, 1},
        {"the player settled the row's space", true, false, false, true, 12},
        {"the user chose the space", false, true, false, true, 12},
    };
    for (const Case& c : cases) {
        PlaylistItem row = VideoRow(path, c.settled);
        row.color_space_user_set = c.user_set;
        const ContactSheetCellAsk ask = CardAsk();
        ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
        int32_t demand = 0;
        const std::vector<ContactSheetCellJob> jobs = ContactSheetCellJobsNow(SecondsSinceStart(), demand);
        ASSERT_EQ(jobs.size(), 1u) << c.what;
        EXPECT_EQ(jobs[0].facts_only, c.facts_only) << c.what;
        EXPECT_EQ(jobs[0].read_facts, c.read_facts) << c.what;
        EXPECT_EQ(jobs[0].frames.size(), c.frames) << c.what;
        DropContactSheetCells();
    }
}

// A card asked for before its clip was measured gets its picture size, and so
// its job, at the first ask after the measure lands, not a second later.
TEST(ContactSheetCellJobsNow, ACellTakesItsSizeAsSoonAsTheClipIsMeasured) {
    const std::string path = "/shots/late_measure_case/plate.mov";
    SetContactSheetCacheBudget(1ull << 30);
    const PlaylistItem row = VideoRow(path, true);
    const ContactSheetCellAsk ask = CardAsk();
    const ContactSheetCell* cell = RequestContactSheetCell(row, ask);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tier_w, 0) << "not measured yet";
    StoreMeasuredClipSize(ClipPathKey(path), {640, 360});
    cell = RequestContactSheetCell(row, ask);
    EXPECT_GT(cell->tier_w, 0);
    int32_t demand = 0;
    EXPECT_EQ(ContactSheetCellJobsNow(SecondsSinceStart(), demand).size(), 1u);
    DropContactSheetCells();
}

// The handed list reports a change with everything a job takes from its
// cell and with nothing else, so that the hand-over, which leaves the pool the
// list it holds while none is reported, never withholds a changed list.
TEST(ContactSheetHandedJobs, ReportsAChangeExactlyWhenTheJobListChanges) {
    const std::string path = "/shots/jobs_mark_case/plate.mov";
    StoreMeasuredClipSize(ClipPathKey(path), {640, 360});
    SetContactSheetCacheBudget(1ull << 30);
    const PlaylistItem row = VideoRow(path, true);
    ContactSheetCellAsk ask = CardAsk();
    ask.frame = 10;
    struct Case {
        const char* what;
        std::function<void(PlaylistItem&, ContactSheetCellAsk&)> change;
        double later = 0.0;
    };
    const Case cases[] = {
        {"asked again unchanged", [](PlaylistItem&, ContactSheetCellAsk&) {}},
        {"the card scrolled out of view", [](PlaylistItem&, ContactSheetCellAsk& a) { a.on_screen = false; }},
        {"the card wants another frame", [](PlaylistItem&, ContactSheetCellAsk& a) { a.frame = 30; }},
        {"the row's grade changed", [](PlaylistItem& r, ContactSheetCellAsk&) { r.grading.Edit().exposure = 1.0f; }},
        {"the row's input space is no longer settled",
         [](PlaylistItem& r, ContactSheetCellAsk&) { r.input_space_resolved = false; }},
        {"the card stopped asking", [](PlaylistItem&, ContactSheetCellAsk&) {}, 1.0},
    };
    for (const Case& c : cases) {
        ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
        const double now = SecondsSinceStart();
        ContactSheetHandedJobs handed;
        const ContactSheetJobPlan plan_before = PlanOf(ContactSheetCellsInSheetOrder(), now);
        handed.Take(plan_before);
        const std::vector<ContactSheetCellJob> before = JobsOf(plan_before);
        PlaylistItem changed_row = row;
        ContactSheetCellAsk changed_ask = ask;
        c.change(changed_row, changed_ask);
        ASSERT_NE(RequestContactSheetCell(changed_row, changed_ask), nullptr);
        const double then = SecondsSinceStart() + c.later;
        const ContactSheetJobPlan plan_after = PlanOf(ContactSheetCellsInSheetOrder(), then);
        const std::vector<ContactSheetCellJob> after = JobsOf(plan_after);
        const auto same_jobs = [](const std::vector<ContactSheetCellJob>& a,
                                  const std::vector<ContactSheetCellJob>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
                return x.key == y.key && x.generation == y.generation && x.frames == y.frames && x.ranks == y.ranks &&
                       x.on_screen == y.on_screen && x.facts_only == y.facts_only && x.read_facts == y.read_facts;
            });
        };
        EXPECT_EQ(handed.Take(plan_after), !same_jobs(before, after)) << c.what;
        EXPECT_EQ(std::string(c.what) == "asked again unchanged", same_jobs(before, after)) << c.what;
        DropContactSheetCells();
    }
}

// The count a card out of view keeps its answer by moves with its cell's new
// settings and with a drop of every cell, never with an ask that changes nothing.
TEST(ContactSheetCellChangesAt, MovesWhenTheCellsAnswerMay) {
    const std::string path = "/shots/changes_case/plate.mov";
    StoreMeasuredClipSize(ClipPathKey(path), {640, 360});
    SetContactSheetCacheBudget(1ull << 30);
    PlaylistItem row = VideoRow(path, true);
    ContactSheetCellAsk ask = CardAsk();
    ask.index = 3;
    ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
    uint64_t changes = ContactSheetCellChangesAt(3);
    const auto moved = [&changes] {
        const uint64_t now = ContactSheetCellChangesAt(3);
        const bool moved = now != changes;
        changes = now;
        return moved;
    };
    ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
    EXPECT_FALSE(moved()) << "asked again unchanged";
    ask.frame = 20;
    ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
    EXPECT_FALSE(moved()) << "another frame wanted: the card's own ask tells it";
    row.grading.Edit().exposure = 1.0f;
    ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
    EXPECT_TRUE(moved()) << "the row's grade changed";
    EXPECT_EQ(ContactSheetCellChangesAt(4), ContactSheetCellChangesAt(5)) << "other rows' counts stand";
    DropContactSheetCells();
    EXPECT_TRUE(moved()) << "every cell dropped";
}

// A cell asking now for frames 5 and 6, its picture in view, near it or far
// from it; `holds_first` puts frame 5 in its ring, `first_unreadable` rests it.
struct PlacedCell {
    const char* key;
    bool on_screen, near_view;
    bool holds_first = false, first_unreadable = false;
};

ContactSheetCellEntry CellEntry(const PlacedCell& placed, double now) {
    ContactSheetCell cell;
    cell.ring_requested = true;
    cell.last_request = now;
    cell.item = std::make_shared<const PlaylistItem>();
    cell.tier_w = cell.tier_h = 64;
    cell.grade.resolved = true;
    cell.facts.known = true;
    cell.wanted_frames = {5, 6};
    cell.on_screen = placed.on_screen;
    cell.near_view = placed.near_view;
    if (placed.holds_first) cell.ring[0].frame = 5;
    if (placed.first_unreadable) cell.unreadable[5] = {5, now};
    return {placed.key, std::move(cell)};
}

// The keys of the plan's jobs in its order.
std::vector<std::string> KeysOf(const ContactSheetJobPlan& plan) {
    std::vector<std::string> keys;
    for (const ContactSheetPlannedJob& job : plan.jobs) keys.push_back(*job.key);
    return keys;
}

// The cells far from the view are listed only once every cell in or near it
// has its first picture (or rests an unreadable one): their decodes must not
// take the processors from the frames that show the pictures in view.
TEST(ContactSheetCellJobsNow, CellsFarFromTheViewWaitForTheFirstPicturesInAndNearIt) {
    struct Case {
        const char* what;
        std::vector<PlacedCell> cells;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"a card in view still wants its first picture", {{"far", false, false}, {"seen", true, true}}, {"seen"}},
        {"a card near the view still wants its first picture",
         {{"far", false, false}, {"seen", true, true, true}, {"near", false, true}},
         {"seen", "near"}},
        {"every card in and near the view has its first picture",
         {{"far", false, false}, {"seen", true, true, true}, {"near", false, true, true}},
         {"seen", "near", "far"}},
        {"the first picture in view is unreadable",
         {{"far", false, false}, {"seen", true, true, false, true}},
         {"seen", "far"}},
        {"no card in or near the view", {{"far a", false, false}, {"far b", false, false}}, {"far a", "far b"}},
    };
    for (const Case& c : cases) {
        const double now = 100.0;
        std::vector<ContactSheetCellEntry> entries;
        entries.reserve(c.cells.size());
        for (const PlacedCell& placed : c.cells) entries.push_back(CellEntry(placed, now));
        std::vector<const ContactSheetCellEntry*> cells;
        for (const ContactSheetCellEntry& entry : entries) cells.push_back(&entry);
        const ContactSheetJobPlan plan = PlanOf(cells, now);
        EXPECT_EQ(KeysOf(plan), c.order) << c.what;
        EXPECT_EQ(plan.demand, static_cast<int32_t>(c.cells.size())) << c.what << ": every cell asking counts";
    }
}

// A card in view whose first picture does not come (a slow clip, a decode
// that fails unreported) holds the cells far from the view back for a second
// at most, else they would read as stalled; a new wait holds them afresh.
TEST(ContactSheetCellJobsNow, CellsFarFromTheViewWaitASecondAtMost) {
    std::vector<ContactSheetCellEntry> entries = {CellEntry({"far", false, false}, 0.0),
                                                  CellEntry({"seen", true, true}, 0.0)};
    ContactSheetCell& seen = entries[1].second;
    const std::vector<const ContactSheetCellEntry*> cells = {&entries[0], &entries[1]};
    ContactSheetJobPlan plan;  // each planned over the last, as the hand-over plans
    const auto plan_at = [&](double now) {
        for (ContactSheetCellEntry& entry : entries) entry.second.last_request = now;
        PlanContactSheetJobs(cells, now, plan);
        return KeysOf(plan);
    };
    double far_listed = -1.0;
    for (int32_t step = 0; step <= 30 && far_listed < 0.0; ++step) {
        const double now = 100.0 + 0.1 * step;
        const std::vector<std::string> order = plan_at(now);
        if (order.size() > 1) far_listed = now;
        EXPECT_EQ(order.front(), "seen") << "at " << now << ": the card in view comes first";
    }
    EXPECT_NEAR(far_listed, 101.0, 1e-6) << "the far cell is listed once the card in view has waited a second";
    seen.ring[0].frame = 5;
    EXPECT_EQ(plan_at(102.0), (std::vector<std::string>{"seen", "far"})) << "the first picture landed";
    EXPECT_LT(plan.view_waiting_since, 0.0) << "no wait stands";
    seen.wanted_frames = {7, 8};
    EXPECT_EQ(plan_at(102.1), std::vector<std::string>{"seen"})
        << "a new first picture wanted holds the far cell again";
    EXPECT_EQ(plan_at(102.9), std::vector<std::string>{"seen"});
    EXPECT_EQ(plan_at(103.1), (std::vector<std::string>{"seen", "far"}));
}

// Everything the pool reads of a job.
bool SameJob(const ContactSheetCellJob& a, const ContactSheetCellJob& b) {
    return a.key == b.key && a.path == b.path && a.movie == b.movie && a.file_list_stamp == b.file_list_stamp &&
           a.proxy_scale == b.proxy_scale && a.target_w == b.target_w && a.target_h == b.target_h &&
           a.generation == b.generation && a.item == b.item && a.grade.resolved == b.grade.resolved &&
           a.frames == b.frames && a.ranks == b.ranks && a.steps_pane == b.steps_pane && a.facts_only == b.facts_only &&
           a.read_facts == b.read_facts && a.on_screen == b.on_screen;
}

// The list kept from plan to plan, each job made again only where its cell's
// wants changed, is after every change the list made afresh from the plan,
// and it reports a change exactly when that list differs from the last.
TEST(ContactSheetHandedJobs, AfterEveryChangeEqualTheListMadeAfresh) {
    using Change = std::function<void(std::vector<ContactSheetCellEntry>&)>;
    const auto cell = [](std::vector<ContactSheetCellEntry>& entries, std::size_t at) -> ContactSheetCell& {
        return entries[at].second;
    };
    struct Case {
        const char* what;
        std::vector<Change> steps;
    };
    const Case cases[] = {
        {"pictures filed one by one, the far cell listed once the view has its first",
         {[&](auto& e) { cell(e, 0).ring[0].frame = 5; }, [&](auto& e) { cell(e, 1).ring[0].frame = 5; },
          [&](auto& e) { cell(e, 0).ring[1].frame = 6; }, [&](auto& e) { cell(e, 2).ring[0].frame = 5; }}},
        {"a card scrolled out of view and back",
         {[&](auto& e) { cell(e, 0).on_screen = false; }, [&](auto& e) { cell(e, 0).on_screen = true; }}},
        {"a card wants other frames",
         {[&](auto& e) {
              cell(e, 1).wanted_frames = {7, 8};
          },
          [&](auto& e) {
              cell(e, 1).wanted_frames = {7, 8, 9};
          }}},
        {"a frame made ahead of the ones still wanted", {[&](auto& e) {
             cell(e, 0).wanted_frames = {4, 5, 6};
             cell(e, 0).ring[2].frame = 4;
         }}},
        {"a row read as a movie", {[&](auto& e) { cell(e, 0).movie = !cell(e, 0).movie; }}},
        {"a cell's settings changed", {[&](auto& e) {
             cell(e, 1).generation = 99;
             cell(e, 1).tier_w = 32;
         }}},
        {"a frame found unreadable, then rested enough",
         {[&](auto& e) {
              cell(e, 0).unreadable[5] = {5, 100.0};
          },
          [&](auto& e) {
              cell(e, 0).unreadable[5] = {5, 0.0};
          }}},
        {"a cell stopped asking, then asked again",
         {[&](auto& e) { cell(e, 1).last_request = 0.0; }, [&](auto& e) { cell(e, 1).last_request = 100.0; }}},
        {"a grade waiting for the facts",
         {[&](auto& e) {
              cell(e, 0).facts.known = false;
              cell(e, 0).grade.resolved = false;
          },
          [&](auto& e) { cell(e, 0).facts.known = true; }, [&](auto& e) { cell(e, 0).grade.resolved = true; }}},
        {"a one-frame card's grade waiting for the facts, then settled first",
         {[&](auto& e) { cell(e, 0).wanted_frames = {5}; },
          [&](auto& e) {
              cell(e, 0).facts.known = false;
              cell(e, 0).grade.resolved = false;
          },
          [&](auto& e) { cell(e, 0).grade.resolved = true; }, [&](auto& e) { cell(e, 0).facts.known = true; }}},
        {"the cards reordered", {[&](auto& e) { std::swap(cell(e, 0).index, cell(e, 1).index); }}},
        {"nothing changed", {[](auto&) {}, [](auto&) {}}},
    };
    const double now = 100.0;
    for (const Case& c : cases) {
        std::vector<ContactSheetCellEntry> entries = {CellEntry({"a", true, true}, now),
                                                      CellEntry({"b", false, true}, now),
                                                      CellEntry({"far", false, false}, now)};
        for (std::size_t at = 0; at < entries.size(); ++at) {
            cell(entries, at).index = static_cast<int32_t>(at);
            cell(entries, at).generation = at + 1;
            cell(entries, at).path = entries[at].first;
        }
        const auto in_card_order = [&entries] {
            std::vector<const ContactSheetCellEntry*> cells;
            for (const ContactSheetCellEntry& entry : entries) cells.push_back(&entry);
            std::sort(cells.begin(), cells.end(),
                      [](const auto* x, const auto* y) { return x->second.index < y->second.index; });
            return cells;
        };
        // Planned over the last plan's jobs as the hand-over plans.
        ContactSheetJobPlan plan;
        PlanContactSheetJobs(in_card_order(), now, plan);
        ContactSheetHandedJobs handed;
        handed.Take(plan);
        std::vector<ContactSheetCellJob> last = JobsOf(PlanOf(in_card_order(), now));
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            c.steps[step](entries);
            PlanContactSheetJobs(in_card_order(), now, plan);
            const ContactSheetJobList kept = handed.Jobs();
            const bool changed = handed.Take(plan);
            const ContactSheetJobPlan fresh_plan = PlanOf(in_card_order(), now);
            EXPECT_EQ(plan.demand, fresh_plan.demand) << c.what << ", step " << step;
            const std::vector<ContactSheetCellJob> afresh = JobsOf(fresh_plan);
            ASSERT_EQ(handed.Jobs().size(), afresh.size()) << c.what << ", step " << step;
            for (std::size_t n = 0; n < afresh.size(); ++n)
                EXPECT_TRUE(SameJob(*handed.Jobs()[n], afresh[n])) << c.what << ", step " << step << ", job " << n;
            const bool differs = !std::equal(afresh.begin(), afresh.end(), last.begin(), last.end(), SameJob);
            EXPECT_EQ(changed, differs) << c.what << ", step " << step;
            if (!differs)
                EXPECT_EQ(handed.Jobs(), kept) << c.what << ", step " << step << ": the same jobs, not copies";
            last = afresh;
        }
    }
}

}  // namespace

namespace {

// A job of `frames` at `ranks` in its cell's wanted list.
ContactSheetCellJob RankedJob(const std::string& key, std::vector<int32_t> frames, std::vector<int32_t> ranks,
                              bool on_screen = true) {
    ContactSheetCellJob job;
    job.key = key;
    job.frames = std::move(frames);
    job.ranks = std::move(ranks);
    job.on_screen = on_screen;
    return job;
}

}  // namespace

// The workers' next frame: a cell whose most wanted picture is already made
// lists its second first, and that one must wait behind every other cell's
// most wanted picture, even where the worker holds the first cell's decoder.
TEST(PickContactSheetClaim, EveryCellsMostWantedFrameComesBeforeAnyCellsSecond) {
    struct Case {
        const char* what;
        std::vector<ContactSheetCellJob> jobs;
        std::vector<std::string> mine;  // the worker's own cells; the others are free
        std::vector<std::pair<std::string, int32_t>> claimed;
        int32_t job, at;
    };
    const Case cases[] = {
        {"a made cell's second frame waits behind a free cell's first",
         {RankedJob("made", {5, 6}, {1, 2}), RankedJob("free", {0, 1}, {0, 1})},
         {"made"},
         {},
         1,
         0},
        {"at one rank the worker's own cell comes first",
         {RankedJob("free", {0}, {0}), RankedJob("own", {3}, {0})},
         {"own"},
         {},
         1,
         0},
        {"at one rank a free cell on screen comes before the worker's own out of view",
         {RankedJob("own unseen", {0}, {0}, false), RankedJob("free seen", {0}, {0})},
         {"own unseen"},
         {},
         1,
         0},
        {"a free unseen cell's first frame still comes before an own seen cell's second",
         {RankedJob("own seen", {1}, {1}), RankedJob("free unseen", {0}, {0}, false)},
         {"own seen"},
         {},
         1,
         0},
        {"a claimed frame is passed over for the next at its rank",
         {RankedJob("a", {0, 1}, {0, 1}), RankedJob("b", {0, 1}, {0, 1})},
         {},
         {{"a", 0}},
         1,
         0},
        {"once every first frame is claimed the seconds come in list order",
         {RankedJob("a", {0, 1}, {0, 1}), RankedJob("b", {0, 1}, {0, 1})},
         {},
         {{"a", 0}, {"b", 0}},
         0,
         1},
        {"nothing left", {RankedJob("a", {0}, {0})}, {}, {{"a", 0}}, -1, -1},
    };
    for (const Case& c : cases) {
        const auto mine = [&c](const ContactSheetCellJob& job) {
            return std::find(c.mine.begin(), c.mine.end(), job.key) != c.mine.end();
        };
        const ContactSheetClaimPick pick = PickContactSheetClaim(
            Shared(c.jobs), [&](const ContactSheetCellJob& job, bool as_own) { return mine(job) == as_own; },
            [&c](const ContactSheetCellJob& job, std::size_t at) {
                return std::find(c.claimed.begin(), c.claimed.end(), std::make_pair(job.key, job.frames[at])) !=
                       c.claimed.end();
            });
        EXPECT_EQ(pick.job, c.job) << c.what;
        EXPECT_EQ(pick.at, c.at) << c.what;
    }
}
