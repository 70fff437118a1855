/*
 * Ties the three review decisions to the statuses a tracker site offers, and words the results for
 * the user. One synonym table drives both the proposed map and its description, so they cover the
 * same decisions in the same order. A proposed map holds status codes, which FindSiteStatus later
 * turns back into a full status. The functions work only on their arguments and keep no state
 * beyond that constant table.
 */
#include "tracker/status_mapping.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct DecisionSynonyms {
    const char* word;
    std::vector<std::string> synonyms;
};

// Order matters twice: an earlier decision claims a status before a later one, and an earlier
// synonym wins within its decision. Synonyms must be lower-case, because they are compared with
// lowered text.
const std::array<DecisionSynonyms, 3>& StatusSynonyms() {
    static const std::array<DecisionSynonyms, 3> table = {{
        {"pending", {"rev", "pending review", "pending", "wfa", "waiting for approval", "review"}},
        {"approved", {"apr", "approved", "approve", "done"}},
        {"not_approved",
         {"rej", "reject", "rejected", "not approved", "not_approved", "revise", "revisions", "retake", "rtk", "redo"}},
    }};
    return table;
}

std::string LoweredStatus(std::string text) {
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which is undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string TrackerKindLabel(const std::string& kind) {
    if (kind == "kitsu") return "Kitsu";
    if (kind == "ftrack") return "ftrack";
    if (kind == "flow") return "Flow";
    return kind;
}

std::string DecisionLabel(const std::string& word) {
    if (word == "pending") return "Pending";
    if (word == "approved") return "Approved";
    if (word == "not_approved") return "Not Approved";
    return word;
}

std::map<std::string, std::string> ProposeStatusMap(const std::vector<TrackerStatus>& statuses) {
    std::map<std::string, std::string> proposed;
    std::vector<std::string> used;
    for (const DecisionSynonyms& decision : StatusSynonyms()) {
        // With the codes "wfa" and "done" on the site, pending passes over three synonyms and
        // takes "wfa", approved reaches "done", and not_approved finds nothing and gets no entry.
        for (const std::string& synonym : decision.synonyms) {
            const auto match = std::find_if(statuses.begin(), statuses.end(), [&](const TrackerStatus& status) {
                return LoweredStatus(status.code) == synonym || LoweredStatus(status.name) == synonym;
            });
            // A synonym whose first match already serves another decision is passed over, so no
            // code is proposed twice.
            if (match == statuses.end() || std::find(used.begin(), used.end(), match->code) != used.end()) continue;
            proposed[decision.word] = match->code;
            used.push_back(match->code);
            break;
        }
    }
    return proposed;
}

std::string DescribeStatusMap(const std::map<std::string, std::string>& map) {
    std::string text;
    // Walking the table rather than the map shows a decision without an entry as "(none)".
    for (const DecisionSynonyms& decision : StatusSynonyms()) {
        if (!text.empty()) text += ", ";
        const auto found = map.find(decision.word);
        text += std::string(decision.word) + " -> " + (found == map.end() ? std::string("(none)") : found->second);
    }
    return text;
}

std::string MissingStatusMessage(const std::string& kind_label, const std::string& decision_word) {
    // The comparison below expects the label "Flow", not the kind "flow".
    return kind_label + " has no status for \"" + DecisionLabel(decision_word) +
           "\". Pick one in File > Tracker > Status map, or create it in " + kind_label +
           (kind_label == "Flow" ? " (Admin > Status List)." : ".");
}

std::optional<TrackerStatus> FindSiteStatus(const std::string& decision, const std::map<std::string, std::string>& map,
                                            const std::vector<TrackerStatus>& statuses) {
    const auto mapped = map.find(decision);
    // An entry left empty counts as no entry, so the decision word itself is looked up.
    const std::string lookup = mapped != map.end() && !mapped->second.empty() ? mapped->second : decision;
    const std::string lowered = LoweredStatus(lookup);
    for (const TrackerStatus& status : statuses)
        if (status.id == lookup || LoweredStatus(status.code) == lowered) return status;
    // Names get their own pass, so a status named like another's code cannot win by standing
    // earlier in the list.
    for (const TrackerStatus& status : statuses)
        if (LoweredStatus(status.name) == lowered) return status;
    return std::nullopt;
}
