#pragma once
// The shot-name pattern, compiled once per pattern text and searched with
// bounded effort. Patterns come from the user's "naming_rules.json" and run
// on the thread that adds playlist rows, under the playlist's lock: a
// pattern that backtracks without end ("(a+)+" on a long name) must fail
// fast instead of hanging the player or exhausting its stack.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The groups of one match: each group's text, or none when it took no part.
using RegexGroups = std::vector<std::optional<std::string>>;

// One match: each group's text, where the whole match starts, and where
// each group ends (std::string::npos for a group that took no part).
struct RegexMatch {
    RegexGroups groups;
    size_t start = 0;
    std::vector<size_t> ends;
};

// The text of a group; empty for a negative number, one beyond the match's
// groups, or a group that took no part.
std::string GroupText(const RegexGroups& groups, int32_t group);

class NamingRegex {
public:
    ~NamingRegex();
    NamingRegex(const NamingRegex&) = delete;
    NamingRegex& operator=(const NamingRegex&) = delete;

    // None with `error` set when the pattern does not compile.
    static std::unique_ptr<NamingRegex> Compile(const std::string& pattern, std::string& error, bool caseless = false);

    // The number of capture groups (group 0, the whole match, not counted).
    int32_t CaptureCount() const;

    // Searches the pattern anywhere in `text`. True with the groups (0 the
    // whole match, then each capture group) on a match; false without one.
    // An error of the search (its effort limits reached) gives false with
    // `error` set.
    bool Search(const std::string& text, RegexGroups& groups, std::string& error) const;
    bool Search(const std::string& text, RegexMatch& match, std::string& error) const;

private:
    struct Compiled;
    explicit NamingRegex(std::unique_ptr<Compiled> compiled);
    std::unique_ptr<Compiled> compiled_;
};

// A compiled pattern kept for reuse while its text stays the same.
struct NamingRegexCache {
    std::string pattern;  // the last pattern tried
    std::unique_ptr<NamingRegex> compiled;
    std::string error;  // why the last compile failed
    bool tried = false;
    int32_t compile_count = 0;
    // The search errors already reported for `pattern`, so each is logged once.
    bool search_error_reported = false;

    // The compiled pattern, or none when it does not compile (tried once per text).
    const NamingRegex* Get(const std::string& text);
};
