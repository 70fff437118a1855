/*
 * Compiles patterns with PCRE2 and runs them under fixed limits on effort, depth and heap. Compile
 * hands out an object only for a pattern that compiled, so the searches use its code without a
 * check. A search borrows the calling thread's match block and copies the group texts and ends out
 * of it before returning, because the next search on that thread overwrites it. NamingRegexCache
 * sits on top and compiles again only when the pattern text changes.
 */
#include "versions/naming_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// Bounds of one search: enough for any sane shot-name pattern on a file
// name, far below what would stall the main thread or overflow its stack.
constexpr uint32_t kMatchLimit = 200000;
constexpr uint32_t kDepthLimit = 2000;
// PCRE2 takes this limit in kibibytes, so 8 * 1024 is 8 MiB.
constexpr uint32_t kHeapLimitKibibytes = 8 * 1024;

std::string Pcre2Message(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof(buffer));
    if (length < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

// One match block per thread, kept between searches: a block made for each
// search also makes the match's frame memory again, and a long playlist's
// load searches once a row.
class ThreadMatchData {
public:
    ~ThreadMatchData() { pcre2_match_data_free(data_); }

    // A block with room for `pairs` offset pairs, whichever pattern came before.
    pcre2_match_data* For(uint32_t pairs) {
        // The block only grows: after a pattern needing 5 pairs, one needing 3 reuses it and one
        // needing 8 replaces it. Freeing a null block does nothing, which covers the first call.
        if (data_ == nullptr || pcre2_get_ovector_count(data_) < pairs) {
            pcre2_match_data_free(data_);
            data_ = pcre2_match_data_create(pairs, nullptr);
        }
        return data_;
    }

private:
    pcre2_match_data* data_ = nullptr;
};

pcre2_match_data* ThreadMatchDataFor(uint32_t pairs) {
    thread_local ThreadMatchData data;
    return data.For(pairs);
}

}  // namespace

std::string GroupText(const RegexGroups& groups, int32_t group) {
    if (group < 0 || group >= static_cast<int32_t>(groups.size()) || !groups[static_cast<size_t>(group)]) return {};
    return *groups[static_cast<size_t>(group)];
}

struct NamingRegex::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    ~Compiled() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

NamingRegex::NamingRegex(std::unique_ptr<Compiled> compiled) : compiled_(std::move(compiled)) {}
// Defined here, where Compiled is complete, because unique_ptr needs the full type to delete it.
NamingRegex::~NamingRegex() = default;

std::unique_ptr<NamingRegex> NamingRegex::Compile(const std::string& pattern, std::string& error, bool caseless) {
    auto compiled = std::make_unique<Compiled>();
    int code = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_ALT_BSUX and PCRE2_MATCH_UNSET_BACKREF read the escapes and back
    // references the way ECMAScript patterns mean them.
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | (caseless ? PCRE2_CASELESS : 0u), &code,
                                   &offset, nullptr);
    if (compiled->code == nullptr) {
        error = Pcre2Message(code) + " at offset " + std::to_string(offset);
        return nullptr;
    }
    compiled->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled->context, kMatchLimit);
    pcre2_set_depth_limit(compiled->context, kDepthLimit);
    pcre2_set_heap_limit(compiled->context, kHeapLimitKibibytes);
    return std::unique_ptr<NamingRegex>(new NamingRegex(std::move(compiled)));
}

int32_t NamingRegex::CaptureCount() const {
    uint32_t count = 0;
    pcre2_pattern_info(compiled_->code, PCRE2_INFO_CAPTURECOUNT, &count);
    return static_cast<int32_t>(count);
}

bool NamingRegex::Search(const std::string& text, RegexGroups& groups, std::string& error) const {
    RegexMatch match;
    const bool found = Search(text, match, error);
    groups = std::move(match.groups);
    return found;
}

bool NamingRegex::Search(const std::string& text, RegexMatch& match, std::string& error) const {
    RegexGroups& groups = match.groups;
    groups.clear();
    match.ends.clear();
    // One pair for the whole match and one for each capture group; with that much room PCRE2 does
    // not return 0, its sign of a block too small.
    const int32_t count = CaptureCount() + 1;
    pcre2_match_data* data = ThreadMatchDataFor(static_cast<uint32_t>(count));
    const int result = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data,
                                   compiled_->context);
    // `error` is not touched when there is no match, so a caller that tells the two kinds of false
    // apart must pass it in empty.
    if (result == PCRE2_ERROR_NOMATCH || result == 0) return false;
    if (result < 0) {
        error = Pcre2Message(result);
        return false;
    }
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data);
    match.start = offsets[0];
    for (int32_t group = 0; group < count; ++group) {
        const PCRE2_SIZE start = offsets[2 * group];
        const PCRE2_SIZE end = offsets[2 * group + 1];
        // `result` is one more than the highest group that matched. With (a)|(b), "a" gives 2, so
        // group 2 is filled in as none; "b" gives 3 and group 1 is unset. Both lists thus get
        // CaptureCount() + 1 entries and share their index.
        if (group >= result || start == PCRE2_UNSET) {
            groups.emplace_back(std::nullopt);
            match.ends.push_back(std::string::npos);
        } else {
            groups.emplace_back(text.substr(start, end - start));
            match.ends.push_back(end);
        }
    }
    return true;
}

const NamingRegex* NamingRegexCache::Get(const std::string& text) {
    // A text that failed is remembered as well and returns null without another compile. The
    // pointer holds until Get is called with a different text.
    if (tried && text == pattern) return compiled.get();
    pattern = text;
    tried = true;
    error.clear();
    search_error_reported = false;
    ++compile_count;
    compiled = NamingRegex::Compile(text, error);
    return compiled.get();
}
