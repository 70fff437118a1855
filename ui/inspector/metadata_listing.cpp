/*
 * Turns two key/value maps into rows for display and keeps the rules for pins and shortened keys.
 * CollectMetadataRows makes one row per key; FlatMetadataRows and BuildMetadataListing both start
 * from it and apply the same search and difference filter, the first giving one sorted list, the
 * second up to five groups with counts and a reason when nothing is shown. Apart from the pin
 * functions, which edit the caller's list, the functions keep no state and depend on their
 * arguments alone. The last part shortens keys to a width measured by the caller's function.
 */
#include "ui/inspector/metadata_listing.h"

#include <algorithm>
#include <map>
#include <cctype>
#include <array>
#include "ui/toolkit/fitted_caption.h"

namespace {

// Bytes outside A to Z pass unchanged, so folding keeps the length of a text and leaves multi-byte
// UTF-8 characters whole.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldedText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// These three tables are tried in order by MetadataKeyGroup. Entries without a star must match the
// whole key: "width" takes "Width" but not "sensorWidth", which falls to group 4.
constexpr std::array<std::string_view, 8> kImagePatterns{
    "dataWindow", "displayWindow", "pixelAspectRatio", "screenWindow*", "lineOrder", "channels", "width", "height"};
constexpr std::array<std::string_view, 10> kCameraPatterns{"focal*",  "focus*",   "FNumber", "aperture", "iso",
                                                           "shutter", "worldTo*", "camera*", "lens*",    "render*"};
constexpr std::array<std::string_view, 10> kFilePatterns{
    "openexr:*", "oiio:*", "exr:*", "compression", "chunkCount", "hostname", "software", "DateTime", "codec", "format"};

template <size_t N>
bool MatchesAny(std::string_view key, const std::array<std::string_view, N>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [key](std::string_view p) { return MatchesKeyPattern(key, p); });
}

std::string TrimmedBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

size_t CodePoints(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes long,
    // counts once.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Appends the row of one key: where it is present, its values, whether they
// differ (only when both sides are listed) and their matrix sizes.
void AddMetadataCompareRow(std::vector<MetadataCompareRow>& rows, const std::string& key, const MetadataMap& a,
                           const MetadataMap& b, int32_t choice, const std::vector<std::string>& pinned) {
    MetadataCompareRow row;
    row.key = key;
    row.group = MetadataKeyGroup(key);
    row.pinned = std::find(pinned.begin(), pinned.end(), key) != pinned.end();
    // A pinned row is filed under 0 while group keeps its own kind, so the listing can index its
    // groups by order.
    row.order = row.pinned ? 0 : row.group;
    // The side that is not listed stays absent even when its map holds the key; the search and the
    // differs test rely on that.
    if (const auto found = a.find(key); found != a.end() && choice != 1) {
        row.present_a = true;
        row.value_a = found->second;
        row.matrix_a = MatrixSizeOfValue(row.value_a);
    }
    if (const auto found = b.find(key); found != b.end() && choice != 0) {
        row.present_b = true;
        row.value_b = found->second;
        row.matrix_b = MatrixSizeOfValue(row.value_b);
    }
    // Presence is compared as well as text, so a key with an empty value in A and no entry in B
    // still differs.
    row.differs = choice == 2 && (row.present_a != row.present_b || row.value_a != row.value_b);
    rows.push_back(std::move(row));
}

// Expects the search text already folded, since only the row's side is folded here. An empty
// search matches every row, and a value is searched only on a side that is listed.
bool RowMatches(const MetadataCompareRow& row, const std::string& folded, int32_t choice) {
    if (folded.empty()) return true;
    if (FoldedText(row.key).find(folded) != std::string::npos) return true;
    if (choice != 1 && row.present_a && FoldedText(row.value_a).find(folded) != std::string::npos) return true;
    return choice != 0 && row.present_b && FoldedText(row.value_b).find(folded) != std::string::npos;
}

}  // namespace

bool MatchesKeyPattern(std::string_view key, std::string_view pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        const std::string_view stem = pattern.substr(0, pattern.size() - 1);
        // The length test keeps a short key from matching a longer stem. "focus*" takes
        // "FocusDistance" and also "focus" itself, as the star may stand for nothing.
        return key.size() >= stem.size() && SameFolded(key.substr(0, stem.size()), stem);
    }
    return SameFolded(key, pattern);
}

int32_t MetadataKeyGroup(std::string_view key) {
    if (MatchesAny(key, kImagePatterns)) return 1;
    if (MatchesAny(key, kCameraPatterns)) return 2;
    if (MatchesAny(key, kFilePatterns)) return 3;
    return 4;
}

bool MetadataKeyLess(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char x = FoldAscii(a[i]), y = FoldAscii(b[i]);
        // Compared as unsigned, so the bytes of non-ASCII characters sort after ASCII on platforms
        // where char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Breaks the tie between keys that differ in case alone: "ISO" comes before "iso". Without it
    // the sorts, which are not stable, could leave such keys in either order.
    return a < b;
}

// Accepts an optional sign, digits with at most one point, and an optional exponent. Digits on
// either side of the point suffice, so ".5" and "5." pass; ".", "1e" and "nan" do not.
bool IsPlainNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    // Anything left over, such as a unit after the digits, makes the text no number.
    return i == text.size();
}

std::vector<std::string> ParseNumberList(std::string_view value) {
    std::string text = TrimmedBlanks(value);
    if (text.size() > 1) {
        const char open = text.front(), close = text.back();
        // One matching outer pair is taken off, no more. "((1 2) (3 4))" becomes "(1 2) (3 4)",
        // whose first piece "(1" is no number, so the result is empty.
        if ((open == '[' && close == ']') || (open == '(' && close == ')') || (open == '{' && close == '}'))
            text = TrimmedBlanks(std::string_view(text).substr(1, text.size() - 2));
    }
    std::vector<std::string> numbers;
    std::string piece;
    const auto flush = [&] {
        // Skipping empty pieces lets separators run together: "1, 2" gives two numbers although a
        // comma and a space stand between them.
        if (!piece.empty()) numbers.push_back(piece);
        piece.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '\t' || c == ';') flush();
        else
            piece += c;
    }
    flush();
    for (const std::string& number : numbers)
        if (!IsPlainNumber(number)) return {};
    return numbers;
}

int32_t MatrixSizeOfValue(std::string_view value) {
    const size_t count = ParseNumberList(value).size();
    // Only the count decides: nine numbers in one flat list pass as 3x3, whatever they describe.
    return count == 9 ? 3 : count == 16 ? 4 : 0;
}

const char* MetadataEmptyText(int32_t kind) {
    switch (kind) {
        case 1: return "No metadata available.";
        case 2: return "No metadata available for track B.";
        case 3: return "No key or value matches the search.";
        case 4: return "A and B have the same metadata.";
        default: return "";
    }
}

std::string MetadataValueColumnTitle(int32_t side, const std::string& clip_name, bool ab_on) {
    std::string title = !ab_on ? "VALUE" : side == 0 ? "A" : "B";
    if (!clip_name.empty()) title += " \xC2\xB7 " + clip_name;
    return title;
}

bool IsPinnableMetadataKey(std::string_view key) {
    const size_t count = CodePoints(key);
    return count >= 1 && count <= 128;
}

namespace PinnedKeys {
int32_t Add(std::vector<std::string>& pinned, const std::string& key) {
    // The order of the tests decides the answer: a key already pinned gives 2 even when the list
    // is full, not 5.
    if (!IsPinnableMetadataKey(key)) return 4;
    if (std::find(pinned.begin(), pinned.end(), key) != pinned.end()) return 2;
    if (pinned.size() >= 64) return 5;
    pinned.push_back(key);
    return 0;
}
}  // namespace PinnedKeys

int32_t TogglePinnedMetadataKey(std::vector<std::string>& pinned, const std::string& key) {
    const auto found = std::find(pinned.begin(), pinned.end(), key);
    if (found == pinned.end()) return PinnedKeys::Add(pinned, key);
    // Erasing keeps the order of the other pins, and is not subject to the limit or the length
    // rule.
    pinned.erase(found);
    return 1;
}

std::vector<MetadataCompareRow> CollectMetadataRows(const MetadataMap& a, const MetadataMap& b, int32_t choice,
                                                    const std::vector<std::string>& pinned) {
    std::vector<MetadataCompareRow> rows;
    if (choice != 1)
        for (const auto& entry : a) AddMetadataCompareRow(rows, entry.first, a, b, choice, pinned);
    // Side by side, a key that A also has is skipped, because its row from A's pass already
    // carries B's value. A with x, y and B with y, z give the rows x, y, z.
    if (choice != 0)
        for (const auto& entry : b)
            if (choice == 1 || a.find(entry.first) == a.end())
                AddMetadataCompareRow(rows, entry.first, a, b, choice, pinned);
    return rows;
}

std::vector<MetadataCompareRow> FlatMetadataRows(const MetadataMap& a, const MetadataMap& b, int32_t choice,
                                                 const std::vector<std::string>& pinned, std::string_view search,
                                                 bool differences_only) {
    if ((choice == 1 && b.empty()) || (choice == 2 && a.empty() && b.empty()) || (choice == 0 && a.empty())) return {};
    std::vector<MetadataCompareRow> rows = CollectMetadataRows(a, b, choice, pinned);
    // Needed for the side-by-side case, where the rows arrive as A's keys followed by those only B
    // has.
    std::sort(rows.begin(), rows.end(),
              [](const MetadataCompareRow& x, const MetadataCompareRow& y) { return x.key < y.key; });
    const std::string folded = FoldedText(search);
    // The differs flag is set only with both sides listed; without the choice test the switch
    // would empty a single track's table.
    const bool filter = differences_only && choice == 2;
    std::erase_if(rows, [&](const MetadataCompareRow& row) {
        return (filter && !row.differs) || !RowMatches(row, folded, choice);
    });
    // Pinned keys first, in the panel's key order; the others keep byte order.
    const auto first_unpinned =
        std::stable_partition(rows.begin(), rows.end(), [](const MetadataCompareRow& r) { return r.pinned; });
    std::sort(rows.begin(), first_unpinned,
              [](const MetadataCompareRow& x, const MetadataCompareRow& y) { return MetadataKeyLess(x.key, y.key); });
    return rows;
}

MetadataListing BuildMetadataListing(const MetadataMap& a, const MetadataMap& b, int32_t choice,
                                     const std::vector<std::string>& pinned, std::string_view search,
                                     bool differences_only) {
    MetadataListing listing;
    if (choice == 1 && b.empty()) listing.empty_kind = 2;
    if ((choice == 2 && a.empty() && b.empty()) || (choice == 0 && a.empty())) listing.empty_kind = 1;
    if (listing.empty_kind != 0) return listing;
    std::vector<MetadataCompareRow> rows = CollectMetadataRows(a, b, choice, pinned);
    // The total and the differing count are taken before the search and the filter, so they
    // describe the clips rather than what is shown.
    listing.total = static_cast<int32_t>(rows.size());
    listing.differing = static_cast<int32_t>(
        std::count_if(rows.begin(), rows.end(), [](const MetadataCompareRow& r) { return r.differs; }));
    const std::string folded = FoldedText(search);
    const bool filter = differences_only && choice == 2;
    std::array<std::vector<MetadataCompareRow>, kMetadataGroupCount> groups;
    for (MetadataCompareRow& row : rows)
        if ((!filter || row.differs) && RowMatches(row, folded, choice))
            groups[static_cast<size_t>(row.order)].push_back(std::move(row));
    for (int32_t group = 0; group < kMetadataGroupCount; ++group) {
        std::vector<MetadataCompareRow>& kept = groups[static_cast<size_t>(group)];
        if (kept.empty()) continue;
        std::sort(kept.begin(), kept.end(), [](const MetadataCompareRow& x, const MetadataCompareRow& y) {
            return MetadataKeyLess(x.key, y.key);
        });
        // Counted before the move on the next line, which empties kept.
        listing.shown += static_cast<int32_t>(kept.size());
        listing.groups.push_back({group, std::move(kept)});
    }
    // Kind 4 needs the filter on, no differing key at all and an empty search. With search text,
    // or with differing keys that the search hides, the answer is 3.
    if (listing.shown == 0) listing.empty_kind = filter && listing.differing == 0 && search.empty() ? 4 : 3;
    return listing;
}

int32_t ParseMetadataTrackArg(std::string_view text) {
    const std::string folded = FoldedText(text);
    return folded == "a" ? 0 : folded == "b" ? 1 : folded == "ab" ? 2 : -1;
}

const char* MetadataTrackModeName(int32_t choice) { return choice == 1 ? "b" : choice == 2 ? "ab" : "a"; }

namespace {

constexpr std::string_view kKeyCutMark = "\xE2\x80\xA6";  // "…"

bool IsKeyBreak(char c) { return c == '_' || c == '.' || c == '-' || c == ':' || c == ' ' || c == '/'; }

// The bytes where a word of `key` begins, after the first.
std::vector<std::size_t> KeyWordStarts(std::string_view key) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < key.size(); ++i) {
        const auto before = static_cast<unsigned char>(key[i - 1]), here = static_cast<unsigned char>(key[i]);
        // Runs of capitals stay together, so "FNumber" has no second word. The unsigned casts
        // matter because the character tests are undefined for negative values.
        const bool hump = std::isupper(here) && (std::islower(before) || std::isdigit(before));
        // After several break characters in a row only the last opens a word: "a__b" has one
        // start, at 3.
        if (hump || (IsKeyBreak(key[i - 1]) && !IsKeyBreak(key[i]))) starts.push_back(i);
    }
    return starts;
}

// The key's first word, "…" and as many of its last words as fit; else
// "…" and its last words; else "…" and the most of its end that fits.
std::string KeepFirstWordAndEnd(std::string_view key, float room, const std::function<float(std::string_view)>& width) {
    const std::vector<std::size_t> starts = KeyWordStarts(key);
    // "screenWindowCenter" has starts 6 and 12. The first pass begins at the second start, as a
    // mark straight after the first word would hide nothing, and tries "screen…Center"; the second
    // pass drops "screen" and tries "…WindowCenter", then "…Center". The starts ascend, so the
    // first text that fits keeps the most.
    for (const bool first_word : {true, false}) {
        const std::string lead = (first_word && !starts.empty() ? std::string(key.substr(0, starts.front())) : "") +
                                 std::string(kKeyCutMark);
        for (std::size_t i = first_word ? 1 : 0; i < starts.size(); ++i) {
            const std::string shown = lead + std::string(key.substr(starts[i]));
            if (width(shown) <= room) return shown;
        }
    }
    for (std::size_t from = 1; from < key.size(); ++from) {
        // A cut inside a UTF-8 character is skipped, so the text after the mark begins with a
        // whole character.
        if ((static_cast<unsigned char>(key[from]) & 0xC0) == 0x80) continue;
        const std::string shown = std::string(kKeyCutMark) + std::string(key.substr(from));
        if (width(shown) <= room) return shown;
    }
    return width(kKeyCutMark) <= room ? std::string(kKeyCutMark) : std::string();
}

}  // namespace

std::vector<std::string> FitKeysApart(const std::vector<std::string_view>& keys, float room,
                                      const std::function<float(std::string_view)>& width) {
    std::vector<std::string> shown;
    std::map<std::string, int> readings;
    for (std::string_view key : keys) {
        shown.push_back(FitNameWith(key, room, width).shown);
        // Counts how many keys read the same after the plain cut.
        ++readings[shown.back()];
    }
    // The counts stay those of the first pass, so both keys of a clashing pair are cut anew, not
    // just the first. A key shown whole is left alone.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (shown[i] != keys[i] && readings[shown[i]] > 1) shown[i] = KeepFirstWordAndEnd(keys[i], room, width);
    return shown;
}
