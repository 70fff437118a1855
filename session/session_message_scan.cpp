/*
 * Finds which waiting drawing texts are made redundant by newer ones, without building a JSON
 * tree. CoalesceSessionMessages scans each text into a MessageKey, lets SupersededMessageMask mark
 * the ones to keep, and moves those out in order. The scanning functions pass one position forward
 * through the text, each starting where the last one stopped. Doubt favours keeping: a text that
 * fails the scan, or whose key is not complete, is never dropped.
 */
#include "session/session_message_scan.h"

#include <utility>

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Position on the opening quote; moves behind the closing one. No unescaping:
// a backslash keeps the next character as it is.
bool ScanQuoted(std::string_view text, size_t& position, std::string* out) {
    if (position >= text.size() || text[position] != '"') return false;
    ++position;
    while (position < text.size()) {
        const char c = text[position++];
        if (c == '"') return true;
        if (c == '\\') {
            if (position >= text.size()) return false;
            if (out != nullptr) out->push_back(text[position]);
            ++position;
            continue;
        }
        if (out != nullptr) out->push_back(c);
    }
    return false;
}

// Expects the position on an opening bracket and leaves it just behind the matching close. A
// counter replaces recursion, so deep nesting costs no stack. Braces and square brackets share it:
// [{}] counts 1, 2, 1, 0 and stops.
bool SkipNested(std::string_view text, size_t& position) {
    int depth = 0;
    while (position < text.size()) {
        const char c = text[position];
        // Strings are skipped whole; otherwise a bracket inside one, as in "a]", would upset the
        // depth.
        if (c == '"') {
            if (!ScanQuoted(text, position, nullptr)) return false;
            continue;
        }
        ++position;
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
            if (--depth == 0) return true;
        }
    }
    return false;
}

bool ScanLiteralBool(std::string_view text, size_t& position, bool& value) {
    if (text.substr(position, 4) == "true") {
        value = true;
        position += 4;
        return true;
    }
    if (text.substr(position, 5) == "false") {
        value = false;
        position += 5;
        return true;
    }
    return false;
}

// Reads one member's value into the key; false when the scan must fail.
bool ScanMemberValue(std::string_view text, size_t& position, const std::string& name, MessageKey& key, bool& malformed,
                     int& integers_read) {
    if (name == "type" || name == "sender_id") {
        std::string value;
        // The scan runs on a copy of the position, so that after a failure SkipJsonValue can start
        // again at the beginning of the value.
        size_t at = position;
        if (at < text.size() && text[at] == '"' && ScanQuoted(text, at, &value)) {
            position = at;
            (name == "type" ? key.type : key.sender_id) = std::move(value);
            if (name == "sender_id") integers_read |= 1;
            return true;
        }
        return SkipJsonValue(text, position);
    }
    if (name == "playlist_idx" || name == "track_idx" || name == "frame") {
        int64_t* target = name == "playlist_idx" ? &key.playlist_index : name == "track_idx" ? &key.track : &key.frame;
        size_t at = position;
        int64_t value = 0;
        if (ScanJsonInteger(text, at, value)) {
            SkipJsonWhitespace(text, at);
            // A number counts only when the member ends right behind it, so 12abc is not taken as
            // 12.
            if (at < text.size() && (text[at] == ',' || text[at] == '}')) {
                position = at;
                *target = value;
                integers_read |= name == "playlist_idx" ? 2 : name == "frame" ? 4 : 0;
                return true;
            }
        }
        *target = 0;
        // The track is optional and has no bit in integers_read, so a bad one has to be reported
        // through malformed. For the playlist index and the frame, this path leaves the bit unset
        // instead.
        if (name == "track_idx") malformed = true;
        return SkipJsonValue(text, position);
    }
    if (name == "is_final") {
        size_t at = position;
        bool value = true;
        if (ScanLiteralBool(text, at, value)) {
            position = at;
            key.is_final = value;
            return true;
        }
        malformed = true;
        return SkipJsonValue(text, position);
    }
    return SkipJsonValue(text, position);
}

// One drawing met on the backward walk; seen_final tells whether a final text for it has already
// been kept.
struct SeenDrawing {
    std::string sender_id;
    int64_t playlist_index;
    int64_t track;
    int64_t frame;
    bool seen_final;
};

}  // namespace

void SkipJsonWhitespace(std::string_view text, size_t& position) {
    while (position < text.size() && IsJsonSpace(text[position])) ++position;
}

// Changes value and position only on success, so a caller can retry from the same spot. At most 18
// digits are taken, and eighteen nines still fit int64_t, so the sum cannot overflow.
bool ScanJsonInteger(std::string_view text, size_t& position, int64_t& value) {
    size_t at = position;
    SkipJsonWhitespace(text, at);
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    const size_t first = at;
    int64_t magnitude = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (at - first == 18) return false;  // a 19th digit
        magnitude = magnitude * 10 + (text[at] - '0');
        ++at;
    }
    const size_t digits = at - first;
    if (digits == 0) return false;
    if (digits > 1 && text[first] == '0') return false;
    // 5.0 and 5e0 are refused rather than cut to 5.
    if (at < text.size() && (text[at] == '.' || text[at] == 'e' || text[at] == 'E')) return false;
    value = negative ? -magnitude : magnitude;
    position = at;
    return true;
}

bool SkipJsonValue(std::string_view text, size_t& position) {
    SkipJsonWhitespace(text, position);
    if (position >= text.size()) return false;
    const char c = text[position];
    if (c == '"') return ScanQuoted(text, position, nullptr);
    if (c == '{' || c == '[') return SkipNested(text, position);
    // Numbers, true, false and null are passed over up to the next delimiter without being
    // checked. An empty run, where the value is missing before a comma, is a failure.
    const size_t start = position;
    while (position < text.size()) {
        const char d = text[position];
        if (d == ',' || d == '}' || d == ']' || IsJsonSpace(d)) break;
        ++position;
    }
    return position > start;
}

bool ScanMessageKey(std::string_view text, MessageKey& key) {
    key = MessageKey{};
    size_t position = 0;
    SkipJsonWhitespace(text, position);
    if (position >= text.size() || text[position] != '{') return false;
    ++position;
    SkipJsonWhitespace(text, position);
    // An empty object scans well but leaves complete false.
    if (position < text.size() && text[position] == '}') return true;
    bool malformed = false;
    int integers_read = 0;  // bits: sender string, playlist index, frame
    while (true) {
        SkipJsonWhitespace(text, position);
        std::string name;
        if (!ScanQuoted(text, position, &name)) return false;
        SkipJsonWhitespace(text, position);
        if (position >= text.size() || text[position] != ':') return false;
        ++position;
        SkipJsonWhitespace(text, position);
        if (!ScanMemberValue(text, position, name, key, malformed, integers_read)) return false;
        SkipJsonWhitespace(text, position);
        if (position >= text.size()) return false;
        if (text[position] == ',') {
            ++position;
            continue;
        }
        if (text[position] != '}') return false;
        // 7 is 1 + 2 + 4: sender, playlist index and frame were all read. This is set only at the
        // closing brace, so a text cut short never counts as complete.
        key.complete = integers_read == 7 && !malformed;
        return true;
    }
}

std::vector<bool> SupersededMessageMask(const std::vector<MessageKey>& keys) {
    std::vector<bool> keep(keys.size(), true);
    std::vector<SeenDrawing> seen;
    // Walks from newest to oldest, so the first text met for a drawing is its newest and stays.
    for (size_t k = keys.size(); k-- > 0;) {
        const MessageKey& key = keys[k];
        if (key.type == "navigation" || key.type == "presence" || key.type == "playlist_sync") {
            seen.clear();
            continue;
        }
        if (key.type != "annotation_sync" || !key.complete) continue;
        SeenDrawing* entry = nullptr;
        for (SeenDrawing& candidate : seen) {
            if (candidate.sender_id == key.sender_id && candidate.playlist_index == key.playlist_index &&
                candidate.track == key.track && candidate.frame == key.frame) {
                entry = &candidate;
                break;
            }
        }
        if (entry == nullptr) {
            seen.push_back({key.sender_id, key.playlist_index, key.track, key.frame, key.is_final});
            continue;
        }
        // An older text goes when it is unfinished or a final one is already kept. For final,
        // draft, draft in arrival order, the last draft stays, the middle one goes and the final
        // stays; anything for that drawing before the final would go, unless a wall lies between.
        if (!key.is_final || entry->seen_final) keep[k] = false;
        if (key.is_final) entry->seen_final = true;
    }
    return keep;
}

std::vector<std::string> CoalesceSessionMessages(std::vector<std::string> texts) {
    std::vector<MessageKey> keys(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        // A failed scan may already have filled in the type. The reset keeps a broken navigation
        // text from acting as a wall.
        if (!ScanMessageKey(texts[k], keys[k])) keys[k] = MessageKey{};
    }
    const std::vector<bool> keep = SupersededMessageMask(keys);
    std::vector<std::string> kept;
    kept.reserve(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        if (keep[k]) kept.push_back(std::move(texts[k]));
    }
    return kept;
}
