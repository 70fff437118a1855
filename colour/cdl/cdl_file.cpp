/*
 * Reads colour corrections from XML text in layers: the text becomes an element tree, the root's
 * name picks how the tree is walked, and each ColorCorrection found is parsed, checked and stored
 * by AddCdlCorrection. Failure travels up as false with one message; the helpers for the inner
 * nodes give only a short reason, and the caller that knows the element adds its line and id. The
 * first fault ends the reading. Matching rows to corrections is a separate step that works on the
 * finished list.
 */
#include "colour/cdl/cdl_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <unordered_set>

#include "foundation/name_checks.h"
#include "model/cdl_values_json.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string LineText(uint32_t line) { return "line " + std::to_string(line) + ": "; }

// Looks at direct children only and compares names with their letter case. The pointers lead into
// `element.children`, so they hold only while the tree lives unchanged.
std::vector<const XmlElement*> ChildrenNamed(const XmlElement& element, const char* name) {
    std::vector<const XmlElement*> found;
    for (const XmlElement& child : element.children)
        if (child.name == name) found.push_back(&child);
    return found;
}

bool FailColorCorrection(const XmlElement& element, const std::string& id, const std::string& what,
                         std::string& error) {
    error = LineText(element.line) + "ColorCorrection" + (id.empty() ? "" : " " + Quoted(id)) + ": " + what;
    return false;
}

// One of Slope, Offset, Power of a SOPNode: exactly one element of three numbers.
bool ReadSopTriple(const XmlElement& sop, const char* name, std::array<double, 3>& out, std::string& what) {
    const std::vector<const XmlElement*> found = ChildrenNamed(sop, name);
    if (found.empty()) {
        what = std::string("SOPNode has no ") + name;
        return false;
    }
    if (found.size() > 1) {
        what = std::string("SOPNode has two ") + name;
        return false;
    }
    std::vector<double> numbers;
    std::string reason;
    if (!ParseCdlNumbers(found.front()->text, 3, numbers, reason)) {
        what = std::string(name) + " " + reason;
        return false;
    }
    // A successful ParseCdlNumbers leaves exactly three numbers, so the copy stays in bounds. On
    // the failing paths above `out` keeps its old values.
    std::copy_n(numbers.begin(), 3, out.begin());
    return true;
}

// Succeeds without touching `saturation` when there is no node, so the correction keeps its
// default. Both spellings go into one list before counting, so one SatNode beside one SATNode is
// refused as two.
bool ReadSaturation(const XmlElement& element, double& saturation, std::string& what) {
    std::vector<const XmlElement*> nodes = ChildrenNamed(element, "SatNode");
    for (const XmlElement* upper : ChildrenNamed(element, "SATNode")) nodes.push_back(upper);
    if (nodes.empty()) return true;
    if (nodes.size() > 1) {
        what = "two SatNode";
        return false;
    }
    const std::vector<const XmlElement*> values = ChildrenNamed(*nodes.front(), "Saturation");
    if (values.size() != 1) {
        what = values.empty() ? "SatNode has no Saturation" : "SatNode has two Saturation";
        return false;
    }
    std::vector<double> numbers;
    std::string reason;
    if (!ParseCdlNumbers(values.front()->text, 1, numbers, reason)) {
        what = "Saturation " + reason;
        return false;
    }
    saturation = numbers.front();
    return true;
}

// The ids of the corrections read so far, kept in a set: a collection holds
// up to 10,000 corrections, too many to compare each with all before it.
using CdlIdsSeen = std::unordered_set<std::string>;

bool AddCdlCorrection(const XmlElement& element, CdlDocument& document, CdlIdsSeen& ids, std::string& error) {
    // Tested before parsing, so correction 10,001 fails the file without being read.
    if (document.corrections.size() >= kCdlMaxCorrections) {
        error = "more than " + std::to_string(kCdlMaxCorrections) + " corrections";
        return false;
    }
    CdlCorrection correction;
    if (!ReadColorCorrection(element, correction, error)) return false;
    // Empty ids never enter the set, so several corrections without an id may stand in one file.
    // The insert both tests and records: its second member is false when the id was there already.
    if (!correction.id.empty() && !ids.insert(correction.id).second) {
        error = LineText(element.line) + "two corrections have the id " + Quoted(correction.id);
        return false;
    }
    document.corrections.push_back(std::move(correction));
    return true;
}

// One id set spans all decisions, so a repeated id is caught across them. A ColorDecision with
// neither a correction nor a reference is passed over without a note, and a reference beside a
// correction is not noted either.
bool ReadDecisionList(const XmlElement& root, CdlDocument& document, std::string& error) {
    CdlIdsSeen ids;
    for (const XmlElement* decision : ChildrenNamed(root, "ColorDecision")) {
        const std::vector<const XmlElement*> corrections = ChildrenNamed(*decision, "ColorCorrection");
        if (corrections.size() > 1) {
            error = LineText(decision->line) + "a ColorDecision has two ColorCorrection";
            return false;
        }
        if (corrections.size() == 1) {
            if (!AddCdlCorrection(*corrections.front(), document, ids, error)) return false;
        } else if (!ChildrenNamed(*decision, "ColorCorrectionRef").empty()) {
            document.notes.push_back(LineText(decision->line) + "a ColorCorrectionRef is not followed");
        }
    }
    return true;
}

// Walks the children directly instead of gathering them by name, since corrections and references
// stand side by side here. Other elements are passed over.
bool ReadCollection(const XmlElement& root, CdlDocument& document, std::string& error) {
    CdlIdsSeen ids;
    for (const XmlElement& child : root.children) {
        if (child.name == "ColorCorrection") {
            if (!AddCdlCorrection(child, document, ids, error)) return false;
        } else if (child.name == "ColorCorrectionRef") {
            document.notes.push_back("a ColorCorrectionRef is not followed");
        }
    }
    return true;
}

}  // namespace

bool ParseSimpleXml(const std::string& text, XmlElement& root, std::string& error) {
    XmlReader reader(text);
    reader.SkipXmlProlog();
    // Each step runs only while the reader has no error, so a later step cannot replace the
    // message of an earlier one.
    if (reader.error.empty() && (reader.pos >= text.size() || text[reader.pos] != '<'))
        reader.RecordXmlError("no XML element");
    if (reader.error.empty() && reader.ReadElement(root, 1)) {
        // What follows the root: white space, comments and processing instructions only.
        reader.SkipXmlProlog();
        if (reader.error.empty() && reader.pos < text.size()) reader.RecordXmlError("text after the root element");
    }
    // The verdict rests on the reader's error text alone, not on what ReadElement returned.
    if (reader.error.empty()) return true;
    reader.FailAtLine(reader.error, error);
    return false;
}

// Commas count as white space: "1,1 1" gives three numbers, and "1,5" gives 1 and 5, never 1.5. On
// failure `numbers` holds whatever was read before the fault.
bool ParseCdlNumbers(const std::string& text, size_t expected, std::vector<double>& numbers, std::string& error) {
    numbers.clear();
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ',') c = ' ';
    std::istringstream tokens(spaced);
    // A new stream takes the global locale, which also decides what splits tokens; the classic one
    // fixes that to plain white space.
    tokens.imbue(std::locale::classic());
    std::string token;
    while (tokens >> token) {
        // from_chars reads the classic form whatever the process's locale.
        double value = 0.0;
        const char* end = token.data() + token.size();
        const auto [stop, fault] = std::from_chars(token.data(), end, value);
        // The whole token must be used up: "1.0x" stops at the x and is refused. A leading plus
        // sign is refused too, as from_chars does not accept one.
        if (fault != std::errc() || stop != end) {
            error = Quoted(token.substr(0, 24)) + " is not a number";
            return false;
        }
        // Needed because from_chars also accepts "inf" and "nan".
        if (!std::isfinite(value)) {
            error = "a value is not finite";
            return false;
        }
        numbers.push_back(value);
        // Stops at the first surplus number, so a long text never fills the vector beyond
        // `expected` + 1.
        if (numbers.size() > expected) {
            error =
                "has more than " + std::to_string(expected) + " value(s), " + std::to_string(expected) + " expected";
            return false;
        }
    }
    if (numbers.size() < expected) {
        error = "has " + std::to_string(numbers.size()) + " value(s), " + std::to_string(expected) + " expected";
        return false;
    }
    return true;
}

// The id is read first so that later messages can name the correction. Parts that are absent keep
// the defaults set by the reset on entry.
bool ReadColorCorrection(const XmlElement& element, CdlCorrection& correction, std::string& error) {
    correction = CdlCorrection{};
    for (const auto& [name, value] : element.attributes) {
        if (name != "id") continue;
        // CheckShortText gives an empty text when the id is acceptable. A refused id is not
        // repeated in the message, hence the empty id passed on.
        if (const std::string bad = CheckShortText(value); !bad.empty())
            return FailColorCorrection(element, {}, "its id " + bad, error);
        correction.id = value;
        break;
    }
    std::string what;
    const std::vector<const XmlElement*> sops = ChildrenNamed(element, "SOPNode");
    if (sops.size() > 1) return FailColorCorrection(element, correction.id, "two SOPNode", error);
    // The chain stops at the first triple that fails, so `what` holds that triple's reason.
    if (sops.size() == 1 && (!ReadSopTriple(*sops.front(), "Slope", correction.values.slope, what) ||
                             !ReadSopTriple(*sops.front(), "Offset", correction.values.offset, what) ||
                             !ReadSopTriple(*sops.front(), "Power", correction.values.power, what)))
        return FailColorCorrection(element, correction.id, what, error);
    if (!ReadSaturation(element, correction.values.saturation, what))
        return FailColorCorrection(element, correction.id, what, error);
    // Checked last, because it judges the complete set of values, defaults included.
    if (const std::string range = ValidateCdlValues(correction.values); !range.empty())
        return FailColorCorrection(element, correction.id, range, error);
    return true;
}

// On failure `document` may already hold the kind, notes and corrections read before the fault, so
// only a true result makes it usable.
bool ReadCdlDocument(const std::string& text, CdlDocument& document, std::string& error) {
    document = CdlDocument{};
    if (text.size() > kCdlFileLimitBytes) {
        error = "the file is larger than 4 MiB";
        return false;
    }
    XmlElement root;
    if (!ParseSimpleXml(text, root, error)) return false;
    bool read = false;
    if (root.name == "ColorCorrection") {
        document.kind = CdlDocumentKind::kCorrection;
        CdlIdsSeen ids;
        read = AddCdlCorrection(root, document, ids, error);
    } else if (root.name == "ColorCorrectionCollection") {
        document.kind = CdlDocumentKind::kCollection;
        read = ReadCollection(root, document, error);
    } else if (root.name == "ColorDecisionList") {
        document.kind = CdlDocumentKind::kDecisionList;
        read = ReadDecisionList(root, document, error);
    } else {
        error = "not an ASC CDL file (its root element is <" + root.name.substr(0, 40) + ">)";
        return false;
    }
    if (!read) return false;
    // Reached by a collection or decision list that holds nothing but references: the reading
    // itself succeeded, yet there is nothing to apply.
    if (document.corrections.empty()) {
        error = "the file has no ColorCorrection";
        return false;
    }
    return true;
}

int32_t FindCorrectionIndex(const std::vector<CdlCorrection>& corrections, const std::string& id) {
    for (size_t i = 0; i < corrections.size(); ++i)
        if (corrections[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

// With corrections "a" and "b", no requested id and row keys "b", "" and "c", the result is 1, -1,
// -1 and no error: a row without a match is not a failure. `error` is written only for an unknown
// requested id and never cleared here.
std::vector<int32_t> FindCorrectionById(const std::vector<CdlCorrection>& corrections,
                                        const std::vector<std::string>& row_keys, const std::string& requested_id,
                                        std::string& error) {
    std::vector<int32_t> picked(row_keys.size(), -1);
    if (!requested_id.empty()) {
        const int32_t index = FindCorrectionIndex(corrections, requested_id);
        if (index < 0) error = "the file has no correction " + Quoted(requested_id);
        else
            std::fill(picked.begin(), picked.end(), index);
        return picked;
    }
    // A lone correction goes to every row, even when its id differs from the row's key.
    if (corrections.size() == 1) {
        std::fill(picked.begin(), picked.end(), 0);
        return picked;
    }
    // Empty keys are skipped because a correction without an id has an empty one, and the two
    // would compare equal.
    for (size_t row = 0; row < row_keys.size(); ++row)
        if (!row_keys[row].empty()) picked[row] = FindCorrectionIndex(corrections, row_keys[row]);
    return picked;
}
