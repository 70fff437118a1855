#pragma once
// The job list the cells asking now make for the pool, planned before each
// job's texts, row and grade are copied out, and the list last handed, in
// which a job is made again only when its cell's wants changed: a sheet of a
// thousand cards asks every frame and files pictures one by one, and each
// filed picture changes one cell's job. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "foundation/fnv1a.h"

// The FNV step over whole words, then the bytes left (Fnv1aAppendWords): the
// cells hash their rows' settings each frame, a thousand grades at a time.
class ContactSheetHash {
public:
    uint64_t Digest() const { return hash_; }
    void Bytes(const void* data, std::size_t size) { hash_ = Fnv1aAppendWords(hash_, data, size); }
    template <typename T>
    void Value(const T& value) {
        Bytes(&value, sizeof(value));
    }
    void Text(const std::string& text) {
        Value(text.size());
        Bytes(text.data(), text.size());
    }

private:
    uint64_t hash_ = kFnv1aOffsetBasis;
};

// A cell's job: the frames it still wants (most wanted first) and their ranks.
struct ContactSheetPlannedJob {
    const std::string* key = nullptr;
    const ContactSheetCell* cell = nullptr;
    bool facts_only = false;
    bool read_facts = false;
    std::vector<int32_t> frames, ranks;
};

// The jobs of the cells asking at `now`: those whose pictures are on screen,
// then those near the view, then the rest, once none of these wants its most
// wanted frame any more or they have wanted one for a second without a break;
// each group in the order of `cells` (the cards' order), and how many cells
// ask (`demand`). Planned into `plan` over its last jobs, whose frame lists
// keep their room (a thousand cells are planned twice a turn), reading its
// `view_waiting_since` as the last plan's.
struct ContactSheetJobPlan {
    std::vector<ContactSheetPlannedJob> jobs;
    int32_t demand = 0;
    double view_waiting_since =
        -1.0;  // since when a cell in or near the view has wanted its first picture; -1 for none
};
void PlanContactSheetJobs(const std::vector<const ContactSheetCellEntry*>& cells, double now,
                          ContactSheetJobPlan& plan);

// The jobs last handed to the pool, in the plan's order. A cell's job is
// kept while what it takes from the cell stands (fixed by the cell's settings
// generation, but for the frames still wanted, their ranks, the facts asked
// for and whether its picture is on screen), else made again from the cell.
class ContactSheetHandedJobs {
public:
    // The plan's jobs; true when the list differs from the last one taken.
    bool Take(const ContactSheetJobPlan& plan);
    const ContactSheetJobList& Jobs() const { return jobs_; }

private:
    // Each job's cell and place in `jobs_`, in the cells' address order.
    using KeptJob = std::pair<const ContactSheetCell*, std::size_t>;
    const std::shared_ptr<const ContactSheetCellJob>* Kept(const ContactSheetCell* cell) const;

    ContactSheetJobList jobs_, next_;
    std::vector<KeptJob> by_cell_;
};
