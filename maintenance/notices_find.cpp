/*
 * Searches a text for a query, ignoring the case of ASCII letters only, with the position kept in
 * a NoticesFind that the caller passes to each step. FindInNotices moves to the next or previous
 * match and may raise a selection that SelectFoundText hands out once; RecountNoticeMatches counts
 * again only when the query changes.
 */
#include "maintenance/notices_find.h"

#include <algorithm>

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(const std::string& text, const std::string& query, size_t at) {
    for (size_t i = 0; i < query.size(); ++i)
        if (FoldAscii(text[at + i]) != FoldAscii(query[i])) return false;
    return true;
}

}  // namespace

size_t CountNoticeMatches(const std::string& text, const std::string& query) {
    if (query.empty() || text.size() < query.size()) return 0;
    size_t count = 0;
    // Overlapping matches count: "aa" is found twice in "aaa".
    for (size_t at = 0; at + query.size() <= text.size(); ++at)
        if (MatchesAt(text, query, at)) ++count;
    return count;
}

void FindInNotices(NoticesFind& find, const std::string& text, const std::string& query, bool backward) {
    find.not_found = false;
    if (query.empty()) return;
    if (text.size() < query.size()) {
        find.match = -1;
        find.not_found = true;
        find.found = false;
        return;
    }
    const int64_t k = static_cast<int64_t>(text.size() - query.size() + 1);
    int64_t start =
        find.match >= 0 ? (backward ? find.match : find.match + 1) : (backward ? static_cast<int64_t>(text.size()) : 0);
    start = std::min(start, k);
    for (int64_t i = 0; i < k; ++i) {
        // A text of 10 and a query of 3 give k = 8 positions. Backward from match 5 the first
        // tried is (8 - 0 - 1 + 5) % 8 = 4, and 5 itself comes last. The clamp of start to k makes
        // a fresh backward search begin at 7.
        const int64_t at = backward ? (k - i - 1 + start) % k : (start + i) % k;
        if (MatchesAt(text, query, static_cast<size_t>(at))) {
            find.match = at;
            find.found = true;
            return;
        }
    }
    find.match = -1;
    find.not_found = true;
    find.found = false;
}

void RecountNoticeMatches(NoticesFind& find, const std::string& text, const std::string& query) {
    if (query.empty() || query == find.counted) return;
    find.count = CountNoticeMatches(text, query);
    find.counted = query;
    find.not_found = false;
}

bool SelectFoundText(NoticesFind& find, size_t query_length, size_t text_length, int32_t& start, int32_t& end) {
    const bool pending = find.select_request && find.match >= 0;
    // Cleared even without a match, so an old request cannot select a later one.
    find.select_request = false;
    if (!pending) return false;
    start = static_cast<int32_t>(find.match);
    end = static_cast<int32_t>(std::min(static_cast<size_t>(find.match) + query_length, text_length));
    return true;
}
