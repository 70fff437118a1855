/*
 * Expands the tokens of a burn-in template from one picture's values and finds where the decision
 * word landed. Each template is scanned once from left to right, its tokens are looked up in a
 * chain of names, and the blanks are tidied last. The slot texts for drawing expand a template
 * with {status} a second time, with a marker byte in place of the word, to learn its position
 * after tidying.
 */
#include "export/burnin/burn_in_text.h"

#include <cstdio>

#include "foundation/text.h"
#include "model/timecode.h"

namespace {

// Three decimals with trailing zeros removed: 23.976 stays, 29.97 is first "29.970", and 30 goes
// from "30.000" to "30." to "30".
std::string FpsText(double fps) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", fps);
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    // The point stops the loop above, which keeps the zero of 30; only then is the point itself
    // dropped.
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

// Expects a name already in lower case. For an unknown name it returns false and leaves out
// untouched, which is how the caller tells it from a token whose value is empty. A new token
// belongs here and in BurnInTokenNames; "tc" is accepted as a second name for "timecode" but not
// listed there.
bool TokenValue(const std::string& name, const BurnInValues& v, std::string& out) {
    auto number = [](int64_t n) { return std::to_string(n); };
    if (name == "clip") out = v.clip;
    else if (name == "version")
        out = v.version;
    else if (name == "frame")
        out = number(v.frame);
    else if (name == "source_frame")
        out = number(v.source_frame);
    else if (name == "file_number")
        out = number(v.file_number);
    else if (name == "timecode" || name == "tc")
        out = FormatTimecode(v.frame, v.fps, v.drop_frame);
    else if (name == "fps")
        out = FpsText(v.fps);
    else if (name == "resolution")
        out = number(v.width) + "x" + number(v.height);
    else if (name == "width")
        out = number(v.width);
    else if (name == "height")
        out = number(v.height);
    else if (name == "status")
        out = v.status;
    else if (name == "notes")
        out = v.notes;
    else if (name == "date")
        out = v.date;
    else if (name == "time")
        out = v.time;
    else if (name == "user")
        out = v.user;
    else if (name == "input_space")
        out = v.input_space;
    else if (name == "display_space")
        out = v.display_space;
    else if (name == "layer")
        out = v.layer;
    else if (name == "range")
        out = number(v.range_first) + "-" + number(v.range_last);
    else if (name == "duration")
        out = number(v.duration);
    else if (name == "path")
        out = v.path;
    else if (name == "codec")
        out = v.codec;
    else
        return false;
    return true;
}

std::string TidyBlanks(const std::string& text) {
    std::string out;
    int run = 0;
    for (char c : text) {
        // Counts only the space character; the third and later spaces of a run are dropped, so
        // four between two words become two.
        run = c == ' ' ? run + 1 : 0;
        if (run <= 2) out += c;
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Values are appended without being scanned again, so braces inside a clip name or note are not
// expanded. A name runs from an opening brace to the next closing one: in "{a{frame}" it is
// "a{frame", which is unknown and stays as written.
std::string ExpandBurnInTokens(const std::string& text, const BurnInValues& values) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('}', open + 1);
        // An opening brace that is never closed ends the scan, and the rest is copied as it stands
        // below.
        if (close == std::string::npos) break;
        out.append(text, at, open - at);
        std::string value;
        if (TokenValue(ToLowerAscii(text.substr(open + 1, close - open - 1)), values, value)) out += value;
        else
            out.append(text, open, close - open + 1);
        at = close + 1;
    }
    if (at < text.size()) out.append(text, at);
    // Tidying comes after the replacement, so blanks left around an empty value, or contained in a
    // value, are tidied too.
    return TidyBlanks(out);
}

std::array<std::string, kBurnInSlotCount> ExpandBurnInSlots(const BurnInSpec& spec, const BurnInValues& values) {
    std::array<std::string, kBurnInSlotCount> texts;
    for (int i = 0; i < kBurnInSlotCount; ++i) texts[i] = ExpandBurnInTokens(spec.slots[i], values);
    return texts;
}

const std::vector<std::string>& BurnInTokenNames() {
    static const std::vector<std::string> names = {
        "clip",          "version", "frame",  "source_frame", "file_number", "timecode", "fps",  "resolution",
        "width",         "height",  "status", "notes",        "date",        "time",     "user", "input_space",
        "display_space", "layer",   "range",  "duration",     "path",        "codec"};
    return names;
}

std::array<BurnInSlotText, kBurnInSlotCount> BurnInSlotTexts(const BurnInSpec& spec, const BurnInValues& values) {
    std::array<BurnInSlotText, kBurnInSlotCount> slots;
    BurnInValues marked;
    bool marked_made = false;
    for (int i = 0; i < kBurnInSlotCount; ++i) {
        BurnInSlotText& slot = slots[i];
        slot.text = ExpandBurnInTokens(spec.slots[i], values);
        // Without a decision, a text or a {status} token there is no icon to place, and the offset
        // stays -1.
        if (values.status.empty() || slot.text.empty() ||
            ToLowerAscii(spec.slots[i]).find("{status}") == std::string::npos)
            continue;
        if (!marked_made) {
            // The values are copied at most once per call, and only when some slot needs the
            // marker.
            marked = values;
            marked.status = "\x01";
            marked_made = true;
        }
        // For "{clip} {status}" with clip A01 and status Approved, the text is "A01 Approved" and
        // the marked one is "A01 " plus the marker, so the offset is 4. With several {status}
        // tokens the first one counts.
        const std::string with_marker = ExpandBurnInTokens(spec.slots[i], marked);
        const std::size_t first = with_marker.find('\x01');
        if (first == std::string::npos) continue;
        std::string restored;
        for (char c : with_marker) c == '\x01' ? restored += values.status : restored += c;
        // The offset holds only if putting the word back gives exactly the drawn text. It may not
        // when the status has blanks that tidying changed, or when another value contains the
        // marker byte; the slot is then drawn without an offset.
        if (restored != slot.text) continue;
        slot.status_offset = static_cast<int64_t>(first);
        slot.status_kind = values.status == "Approved" ? 1 : values.status == "Not Approved" ? 2 : 0;
    }
    return slots;
}
