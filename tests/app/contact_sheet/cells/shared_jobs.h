#pragma once
// Jobs written out whole in a case, as the pool's list holds them.
#include <memory>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"

inline ContactSheetJobList Shared(const std::vector<ContactSheetCellJob>& jobs) {
    ContactSheetJobList list;
    for (const ContactSheetCellJob& job : jobs) list.push_back(std::make_shared<const ContactSheetCellJob>(job));
    return list;
}
