/*
 * Looks up a playlist row by sequence key through callbacks kept in one process-wide slot, which
 * SetSequenceRowHooks fills.
 */
#include "media/readers/image_sequence_rows.h"

#include <utility>

#include "media/readers/image_sequence.h"
#include "media/readers/installed_hooks.h"

namespace {

InstalledHooks<SequenceRowHooks>& RowHooks() {
    // Never deleted, so threads still reading during program exit find it alive.
    static auto* const hooks = new InstalledHooks<SequenceRowHooks>();
    return *hooks;
}

std::string RowPathOf(const SequenceRowHooks& hooks, int32_t row) {
    return hooks.row_path ? hooks.row_path(row) : std::string();
}

}  // namespace

void SetSequenceRowHooks(SequenceRowHooks hooks) { RowHooks().Install(std::move(hooks)); }

int32_t FindRowOfSequence(const std::string& path) {
    const auto hooks = RowHooks().Current();
    if (!hooks->row_count) return -1;
    const std::string key = SequenceKeyOfPath(path);
    // The row count is asked again on each pass, because the playlist can shrink meanwhile.
    for (int32_t row = 0; row < hooks->row_count(); ++row) {
        const std::string row_path = RowPathOf(*hooks, row);
        if (!row_path.empty() && SequenceKeyOfPath(row_path) == key) return row;
    }
    return -1;
}
