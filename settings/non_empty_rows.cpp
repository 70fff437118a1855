/*
 * Filters out empty texts in one pass and translates a row index into its position among those
 * kept.
 */
#include "settings/non_empty_rows.h"

NonEmptyRows IndicesOfNonEmpty(const std::vector<std::string>& texts, int32_t index) {
    NonEmptyRows rows;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        if (index >= 0 && static_cast<std::size_t>(index) == i) {
            rows.position = static_cast<int32_t>(rows.indices.size());
        }
        rows.indices.push_back(i);
    }
    return rows;
}
