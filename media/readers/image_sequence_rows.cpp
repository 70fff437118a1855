#include "media/readers/image_sequence_rows.h"

#include <utility>

#include "media/readers/image_sequence.h"
#include "media/readers/installed_hooks.h"

namespace {

InstalledHooks<SequenceRowHooks>& RowHooks() {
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
    for (int32_t row = 0; row < hooks->row_count(); ++row) {
        const std::string row_path = RowPathOf(*hooks, row);
        if (!row_path.empty() && SequenceKeyOfPath(row_path) == key) return row;
    }
    return -1;
}

int32_t RowOfSequenceCached(SequenceRowMemo& memo, const std::string& path, int32_t row_count,
                            const std::string& fs_path) {
    if (memo.valid && memo.path == path && memo.row_count == row_count) {
        if (memo.result == -1) return -1;
        if (RowPathOf(*RowHooks().Current(), memo.result) == memo.row_path) return memo.result;
    }
    memo.valid = true;
    memo.path = path;
    memo.row_count = row_count;
    memo.result = FindRowOfSequence(fs_path);
    memo.row_path = memo.result >= 0 ? RowPathOf(*RowHooks().Current(), memo.result) : std::string();
    ++memo.recomputations;
    return memo.result;
}

bool HandOverSlotHolds(const std::string& path) {
    const auto hooks = RowHooks().Current();
    if (!hooks->hand_over_key) return false;
    const std::optional<std::string> key = hooks->hand_over_key();
    return key && *key == ClipPathKey(path);
}
