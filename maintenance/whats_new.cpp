/*
 * Holds the built-in release notes and turns them, and version strings, into display text. The
 * notes are built once and then shared read-only; composing them runs the three lists through one
 * section writer in a fixed order. The version line relies on the strict build number parser and
 * leaves the build out when that parser gives nothing.
 */
#include "maintenance/whats_new.h"

#include <cctype>

namespace {

WhatsNewList BuildNotes() {
    WhatsNewList notes;
    notes.version = "1.0.0630";
    notes.new_items = {
        "AI notes (beta, off by default): dictated notes are written as drafts to check, and the speech never "
        "leaves the computer.",
        "Steps: up to six steps side by side, and \"Send to step...\" puts the loaded shots into a step, shot by shot.",
        "A/B Difference now shows the true pixel difference, with an adjustable gain, and ARRICORE MXF files play.",
    };
    notes.improved_items = {
        "Online review: everyone can draw, the host can choose that only the pilot draws, and lasers show who "
        "holds them.",
        "The paint tools can have their own keyboard shortcuts, and synced contact sheets fill faster on small "
        "machines.",
    };
    notes.fixed_items = {
        "A folder of photos opens as one still per row, not as a sequence; files named like a render stay one "
        "sequence, and Left and Right step through the stills.",
        "Contact sheet colours no longer flicker, EXR chromaticities are honoured and the first ProRes play no "
        "longer drops a frame.",
    };
    return notes;
}

void AppendReleaseNotesSection(std::string& text, const char* name, const std::vector<std::string>& items) {
    if (items.empty()) return;
    // The blank line is added only when text already precedes it, so a skipped first section
    // leaves no gap at the top.
    if (!text.empty()) text += "\n";
    text += name;
    text += "\n";
    for (const std::string& item : items) text += "- " + item + "\n";
}

}  // namespace

const WhatsNewList& WhatsNewItems() {
    // Built at the first call, which C++ makes thread-safe for a local static; the returned
    // reference stays valid until the program's static objects are destroyed.
    static const WhatsNewList notes = BuildNotes();
    return notes;
}

std::string ComposeReleaseNotesText(const WhatsNewList& notes) {
    std::string text;
    AppendReleaseNotesSection(text, "New", notes.new_items);
    AppendReleaseNotesSection(text, "Improved", notes.improved_items);
    AppendReleaseNotesSection(text, "Fixed", notes.fixed_items);
    return text;
}

// Counts digit groups in one pass and gives up at the first character that is neither a digit nor
// a dot, so "1.0.630b" yields "".
std::string BuildNumberOf(const std::string& version) {
    int groups = 1;
    bool digit_seen = false;
    for (const char c : version) {
        if (c == '.') {
            // A dot must follow a digit, which refuses ".1.2" and "1..2".
            if (!digit_seen) return {};
            ++groups;
            digit_seen = false;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digit_seen = true;
        } else {
            return {};
        }
    }
    // The digit check here covers the last group, which no dot closes: "1.0." has three groups but
    // is refused.
    if (groups != 3 || !digit_seen) return {};
    std::string last = version.substr(version.rfind('.') + 1);
    const size_t first = last.find_first_not_of('0');
    // "1.0.0630" leaves "0630" and then "630"; a group of zeros only has no first nonzero digit
    // and becomes "0", not an empty text.
    return first == std::string::npos ? "0" : last.substr(first);
}

std::string VersionLine(const std::string& short_version, const std::string& full_version) {
    const std::string build = BuildNumberOf(full_version);
    return "Version " + short_version + (build.empty() ? "" : " (build " + build + ")");
}

std::string InstalledNotesTitle(const std::string& version) {
    // In a Dear ImGui title the part from "###" on is not shown and alone makes the window's ID,
    // so the window keeps its identity whatever version is displayed.
    return "What's new in Dovrane Review" + (version.empty() ? "" : " " + version) + "###InstalledNotes";
}
