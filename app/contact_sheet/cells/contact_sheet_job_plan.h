#pragma once
// The job list the cells asking now make for the pool, planned before each
// job's texts, row and grade are copied out, with a mark that stays while
// the list would stay the same: a sheet of a thousand cards asks every frame,
// and the pool is handed a new list only when the mark moves or a picture
// landed. Main thread only.
#include <cstddef>
#include <cstdint>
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
// ask (`demand`). `view_waiting_since` is the last plan's, -1 for none.
struct ContactSheetJobPlan {
    std::vector<ContactSheetPlannedJob> jobs;
    int32_t demand = 0;
    double view_waiting_since = -1.0;  // since when a cell in or near the view has wanted its first picture
};
ContactSheetJobPlan PlanContactSheetJobs(const std::vector<const ContactSheetCellEntry*>& cells, double now,
                                         double view_waiting_since = -1.0);

// Equal marks, equal lists.
uint64_t ContactSheetJobPlanMark(const ContactSheetJobPlan& plan);

// The plan's jobs as the pool takes them.
std::vector<ContactSheetCellJob> ContactSheetJobsOf(const ContactSheetJobPlan& plan);
