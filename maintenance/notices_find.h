#pragma once
// The find box of the licence notices: a search that folds only the ASCII
// capitals (licence texts are mostly English, and folding other letters would
// move match positions in UTF-8), wrapping around the text either way, and the
// count of matches shown beside it.
#include <cstdint>
#include <string>

struct NoticesFind {
    int64_t match = -1;           // byte position of the current match; -1 none
    bool not_found = false;       // the last search found nothing
    bool found = false;           // the last search moved the match
    bool select_request = false;  // the text box is to select the match
    std::string counted;          // the query the count was made for
    size_t count = 0;
};

// Every start position where `query` matches, overlapping; 0 for an empty query.
size_t CountNoticeMatches(const std::string& text, const std::string& query);

// Moves the match to the next (or, `backward`, the previous) occurrence,
// wrapping around; nothing happens for an empty query.
void FindInNotices(NoticesFind& find, const std::string& text, const std::string& query, bool backward);

// Keeps the count in step with the query.
void RecountNoticeMatches(NoticesFind& find, const std::string& text, const std::string& query);

// The selection the text box is to take for a pending request: false when
// none is pending or there is no match; the request is cleared either way.
bool SelectFoundText(NoticesFind& find, size_t query_length, size_t text_length, int32_t& start, int32_t& end);
