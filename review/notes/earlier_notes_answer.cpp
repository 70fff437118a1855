/*
 * Checks a JSON answer of earlier notes and copies it into plain structs, stopping at the first
 * problem. Control runs from ReadEarlierNotesAnswer through ReadEarlierCard to the readers of
 * thumbnails and replies, with a prefix such as "cards[2].replies[0]." growing on the way so that
 * a message names the exact field. Each reader returns "" on success or that message. A refusal
 * can leave the output partly filled, so the returned string must be looked at before the structs
 * are used. The display texts are built here too, from values already checked.
 */
#include "review/notes/earlier_notes_answer.h"

#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "review/notes/note_texts.h"

namespace earlier_notes {

namespace {

using nlohmann::json;

// The most entries one card may carry; ReadList refuses a longer list before it reads any entry.
constexpr size_t kMostThumbnails = 8;
constexpr size_t kMostReplies = 20;

// False when the text is too short, so callers can test a position without checking the length
// first.
bool Digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return false;
    for (size_t i = at; i < at + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Checks nothing: Digits must have accepted the same range before. It is used here on two digits
// at a time, so the value cannot overflow.
int Number(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// "HH:MM" at `at` within the limits.
bool HoursMinutes(std::string_view text, size_t at) {
    return Digits(text, at, 2) && text.size() > at + 2 && text[at + 2] == ':' && Digits(text, at + 3, 2) &&
           Number(text, at, 2) <= 23 && Number(text, at + 3, 2) <= 59;
}

// Empty parts are passed over, so a card without an author joins just its version and date.
std::string Joined(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty()) text = JoinWithMiddleDot(text, part);
    return text;
}

// An optional whole number of the object within lo..hi; "" or the refusal.
bool IsInteger(const json& value) { return value.is_number_integer(); }

std::string ReadThumbnail(const json& value, const std::string& card_prefix, size_t index, EarlierThumbnail& out) {
    const std::string prefix = card_prefix + "thumbnails[" + std::to_string(index) + "].";
    if (!value.is_object()) return card_prefix + "thumbnails[" + std::to_string(index) + "] must be an object";
    if (std::string error = ReadBoundedString(value, "path", 4096, prefix, out.path, true); !error.empty())
        return error;
    if (!IsLocalAbsolutePath(out.path)) return prefix + "path must be an absolute path on this computer";
    if (!HasPictureExtension(out.path)) return prefix + "path must name a .png, .jpg or .jpeg";
    // A missing or null frame leaves `has_frame` false, and EarlierNoteFrames then passes over the
    // picture.
    const auto frame = value.find("frame");
    if (frame != value.end() && !frame->is_null()) {
        if (!IsInteger(*frame)) return prefix + "frame must be an integer";
        // Each number is compared in the type it is held in. An unsigned 18446744073709551611 read
        // as signed would be -5 and pass the range check.
        if (frame->is_number_unsigned()
                ? frame->get<uint64_t>() > 2147483647u
                : (frame->get<int64_t>() < -2147483648LL || frame->get<int64_t>() > 2147483647LL))
            return prefix + "frame is out of range";
        out.has_frame = true;
        out.frame = static_cast<int32_t>(frame->get<int64_t>());
        out.label = "frame " + std::to_string(out.frame);
    }
    return {};
}

std::string ReadReply(const json& value, const std::string& card_prefix, size_t index, EarlierReply& out) {
    const std::string prefix = card_prefix + "replies[" + std::to_string(index) + "].";
    if (!value.is_object()) return card_prefix + "replies[" + std::to_string(index) + "] must be an object";
    if (std::string error = ReadBoundedString(value, "author", 256, prefix, out.author, false); !error.empty())
        return error;
    if (std::string error = ReadBoundedString(value, "created_at", 64, prefix, out.created_at, false); !error.empty())
        return error;
    if (!out.created_at.empty() && !IsIsoDateTime(out.created_at))
        return prefix + "created_at must be an ISO 8601 date";
    if (std::string error = ReadBoundedString(value, "text", 4096, prefix, out.text, false); !error.empty())
        return error;
    // An empty date gives an empty text, so the label is then the author alone.
    out.label = Joined({out.author, NoteDateText(out.created_at)});
    return {};
}

// Reads an optional array through `read`, which gets the element, the card's prefix, the index and
// a fresh item. Missing and null both mean an empty list. An item that fails is not added, but
// those before it stay in `out`.
template <typename Item, typename Reader>
std::string ReadList(const json& card, const char* key, size_t most, const std::string& prefix, std::vector<Item>& out,
                     Reader read) {
    const auto list = card.find(key);
    if (list == card.end() || list->is_null()) return {};
    if (!list->is_array()) return prefix + key + " must be an array";
    if (list->size() > most)
        return prefix + key + " holds " + std::to_string(list->size()) + ", more than " + std::to_string(most);
    for (size_t i = 0; i < list->size(); ++i) {
        Item item;
        if (std::string error = read((*list)[i], prefix, i, item); !error.empty()) return error;
        out.push_back(std::move(item));
    }
    return {};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ReadColour(const json& value, const std::string& prefix, EarlierCard& card) {
    std::string text;
    if (std::string error = ReadBoundedString(value, "category_color", 16, prefix, text, false); !error.empty())
        return error;
    if (text.empty()) return {};
    const std::string refusal = prefix + "category_color must be \"#rrggbb\"";
    if (text.size() != 7 || text[0] != '#') return refusal;
    // The pairs start at 1, 3 and 5, after the "#": "#ff8000" gives 255, 128 and 0.
    for (size_t i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]), low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return refusal;
        card.color[i] = static_cast<uint8_t>(high * 16 + low);
    }
    // Set only after all three pairs are read; a refusal halfway may have written some of `color`,
    // but does not mark it as present.
    card.has_color = true;
    return {};
}

}  // namespace

// Reads one string with a limit in bytes, not characters. An optional field that is missing or
// null leaves `out` as it was, so `out` should hold its default on entry; a required one that is
// null is refused as not being a string.
std::string ReadBoundedString(const json& object, const char* key, size_t most, const std::string& prefix,
                              std::string& out, bool required) {
    const auto found = object.find(key);
    if (found == object.end()) return required ? prefix + key + " is missing" : std::string();
    if (found->is_null() && !required) return {};
    if (!found->is_string()) return prefix + key + " must be a string";
    // A reference, so an overlong string is measured and refused without being copied.
    const std::string& text = found->get_ref<const std::string&>();
    if (text.size() > most)
        return prefix + key + " is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(most);
    // JSON can carry a NUL as an escape, and code that takes the text as a C string would stop
    // there.
    if (text.find('\0') != std::string::npos) return prefix + key + " holds a NUL byte";
    out = text;
    return {};
}

// Expects a fresh card, since optional fields that are absent are not written. `index` serves only
// the messages.
std::string ReadEarlierCard(const json& value, size_t index, EarlierCard& card) {
    const std::string prefix = "cards[" + std::to_string(index) + "].";
    if (!value.is_object()) return "cards[" + std::to_string(index) + "] must be an object";
    if (std::string error = ReadBoundedString(value, "id", 256, prefix, card.id, true); !error.empty()) return error;
    if (card.id.empty()) return prefix + "id is empty";
    std::string kind;
    if (std::string error = ReadBoundedString(value, "kind", 16, prefix, kind, true); !error.empty()) return error;
    if (kind != "note" && kind != "correction") return prefix + "kind must be \"note\" or \"correction\"";
    card.kind = kind == "correction" ? 1 : 0;
    if (std::string error = ReadBoundedString(value, "version", 256, prefix, card.version, false); !error.empty())
        return error;
    std::string verdict;
    if (std::string error = ReadBoundedString(value, "verdict", 256, prefix, verdict, false); !error.empty())
        return error;
    // An empty or missing verdict matches no branch and leaves the card's default, which keeps it
    // apart from an explicit "Pending".
    if (verdict == "Pending") card.verdict = 0;
    else if (verdict == "Approved")
        card.verdict = 1;
    else if (verdict == "Not Approved")
        card.verdict = 2;
    else if (!verdict.empty())
        return prefix + "verdict must be \"Approved\", \"Not Approved\", \"Pending\" or \"\"";
    if (std::string error = ReadBoundedString(value, "category", 256, prefix, card.category, false); !error.empty())
        return error;
    if (std::string error = ReadColour(value, prefix, card); !error.empty()) return error;
    const auto done = value.find("done");
    if (done != value.end() && !done->is_null()) {
        if (!done->is_boolean()) return prefix + "done must be true or false";
        card.done = done->get<bool>();
    }
    if (std::string error = ReadBoundedString(value, "author", 256, prefix, card.author, false); !error.empty())
        return error;
    if (std::string error = ReadBoundedString(value, "created_at", 64, prefix, card.created_at, false); !error.empty())
        return error;
    if (!card.created_at.empty() && !IsIsoDateTime(card.created_at))
        return prefix + "created_at must be an ISO 8601 date";
    if (std::string error = ReadBoundedString(value, "text", 16384, prefix, card.text, false); !error.empty())
        return error;
    if (std::string error = ReadList(value, "thumbnails", kMostThumbnails, prefix, card.thumbnails, ReadThumbnail);
        !error.empty())
        return error;
    if (std::string error = ReadList(value, "replies", kMostReplies, prefix, card.replies, ReadReply); !error.empty())
        return error;
    // Built last, once the date has been checked; NoteDateText shortens it for display.
    card.header = Joined({card.version, card.author, NoteDateText(card.created_at)});
    if (!card.replies.empty()) card.replies_text = RepliesCountText(card.replies.size());
    return {};
}

std::string ReadEarlierNotesAnswer(const json& value, EarlierNotesAnswer& answer) {
    // Clears what an earlier call left, so fields missing from this answer cannot keep old values.
    answer = EarlierNotesAnswer{};
    if (!value.is_object()) return "the answer must be a JSON object";
    if (std::string error = ReadBoundedString(value, "key", 64, "", answer.key, true); !error.empty()) return error;
    if (answer.key.empty()) return "key is empty";
    const auto row = value.find("row");
    if (row == value.end() || row->is_null()) return "row is missing";
    // Values parsed from text are unsigned when not negative, while JSON built in code may hold a
    // signed number; both are accepted within 0 to 2147483647.
    const bool row_ok = row->is_number_unsigned()
                            ? row->get<uint64_t>() <= 2147483647u
                            : row->is_number_integer() && row->get<int64_t>() >= 0 && row->get<int64_t>() <= 2147483647;
    if (!row_ok) return "row must be an integer from 0";
    answer.row = static_cast<int32_t>(row->get<int64_t>());
    if (std::string error = ReadBoundedString(value, "cursor", 256, "", answer.cursor, false); !error.empty())
        return error;
    // Tests only that the names are there, so an "error" of null still makes this an error answer.
    const bool has_cards = value.contains("cards"), has_error = value.contains("error");
    if (has_cards && has_error) return "cards and error: one or the other";
    if (!has_cards && !has_error) return "cards is missing (or error, when the notes could not be read)";
    if (has_error) {
        // An error answer ends here, without its total or next cursor being read. Its text may be
        // empty, so test `is_error`, not the text.
        answer.is_error = true;
        return ReadBoundedString(value, "error", 4096, "", answer.error, false);
    }
    const json& cards = value["cards"];
    if (!cards.is_array()) return "cards must be an array";
    if (cards.size() > kMostCardsPerAnswer)
        return "cards holds " + std::to_string(cards.size()) + ", more than " + std::to_string(kMostCardsPerAnswer);
    if (std::string error = ReadBoundedString(value, "next_cursor", 256, "", answer.next_cursor, false); !error.empty())
        return error;
    if (const auto total = value.find("total"); total != value.end()) {
        // Unlike the optional strings, a total of null is refused: it has to be left out or be an
        // integer.
        if (!IsInteger(*total)) return "total must be an integer";
        if (total->is_number_unsigned() ? total->get<uint64_t>() > static_cast<uint64_t>(kMostTotal)
                                        : (total->get<int64_t>() < 0 || total->get<int64_t>() > kMostTotal))
            return "total must be from 0 to " + std::to_string(kMostTotal);
        answer.has_total = true;
        answer.total = total->get<int64_t>();
    }
    std::set<std::string> ids;
    for (size_t i = 0; i < cards.size(); ++i) {
        EarlierCard card;
        if (std::string error = ReadEarlierCard(cards[i], i, card); !error.empty()) return error;
        // Ids identify cards elsewhere, as in the left-out set of EarlierNoteFrames, so two cards
        // of one answer may not share one. Other answers are not compared.
        if (!ids.insert(card.id).second) return "cards[" + std::to_string(i) + "].id repeats an earlier card's";
        answer.cards.push_back(std::move(card));
    }
    return {};
}

// Accepts a date alone, or a date with "T", hours and minutes, then optional seconds, fraction and
// zone. In "2024-05-06T07:08:09.5+02:00" `at` goes from 16 to 19 after the seconds and to 21 after
// the fraction, and the six characters left are the zone.
bool IsIsoDateTime(std::string_view text) {
    if (text.size() < 10 || text.size() > 64) return false;
    if (!Digits(text, 0, 4) || text[4] != '-' || !Digits(text, 5, 2) || text[7] != '-' || !Digits(text, 8, 2))
        return false;
    const int month = Number(text, 5, 2), day = Number(text, 8, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (text.size() == 10) return true;
    // The minutes end at index 15, so a text of 16 characters is the shortest with a time.
    if (text[10] != 'T' || text.size() <= 15 || !HoursMinutes(text, 11)) return false;
    size_t at = 16;
    if (at < text.size() && text[at] == ':') {
        // Up to 60, which leaves room for a leap second.
        if (!Digits(text, at + 1, 2) || Number(text, at + 1, 2) > 60) return false;
        at += 3;
        if (at < text.size() && text[at] == '.') {
            size_t digits = 0;
            while (at + 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1 + digits])))
                ++digits;
            if (digits == 0) return false;
            at += 1 + digits;
        }
    }
    if (at == text.size()) return true;
    if (text[at] == 'Z') return at + 1 == text.size();
    // The offset must be the last six characters, sign and "HH:MM"; "+0200" is refused.
    return (text[at] == '+' || text[at] == '-') && at + 6 == text.size() && HoursMinutes(text, at + 1);
}

// One leading slash followed by something else. "//server/share" is refused as a network path, and
// "/" alone is too short.
bool IsLocalAbsolutePath(std::string_view path) {
    return path.size() >= 2 && path[0] == '/' && path[1] != '/' && path[1] != '\\';
}

bool HasPictureExtension(std::string_view path) {
    const size_t dot = path.rfind('.');
    // The last dot must come after the last separator: in "/a.b/c" it belongs to a folder, so the
    // file has no extension.
    if (dot == std::string_view::npos || path.find_first_of("/\\", dot) != std::string_view::npos) return false;
    std::string extension(path.substr(dot + 1));
    // Lower case makes ".PNG" pass; the cast is needed because tolower is undefined for negative
    // char values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "png" || extension == "jpg" || extension == "jpeg";
}

std::string RepliesCountText(size_t count) { return count == 1 ? "1 reply" : std::to_string(count) + " replies"; }

std::string NoteDateText(std::string_view date) {
    if (!IsIsoDateTime(date)) return {};
    if (date.size() == 10) return std::string(date);
    // Characters 11 to 15 are the hours and minutes, so "2024-05-06T07:08:09Z" becomes "2024-05-06
    // 07:08". The zone is dropped, not converted to local time.
    return std::string(date.substr(0, 10)) + " " + std::string(date.substr(11, 5));
}

}  // namespace earlier_notes
