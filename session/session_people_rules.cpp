/*
 * Decides what the people list, the person menu and the chat view say and offer, from flags and
 * counts passed in. PersonMenuItems chooses the actions and ParticipantChangeLabel names them.
 * PersonRoleText gives wording that matches the bases ParticipantRoleLabel extends with RoleLabel.
 * ChatTextSegments rewrites emoticons as codes, then cuts the text at colon pairs and lets
 * AppendTextSegment join neighbouring plain runs.
 */
#include "session/session_people_rules.h"

#include "session/decision_rights.h"

#include <algorithm>
#include <utility>

namespace {

// A plain pointer, so it cannot be added to a string literal: one side of each join has to be a
// std::string already.
constexpr const char* kDot = " \u00b7 ";

// The search resumes behind the inserted text, so a replacement is not searched again for the same
// pattern. `from` must not be empty, as an empty pattern matches everywhere and the loop would not
// end.
void ReplaceEverywhere(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

const char* ParticipantChangeLabel(ParticipantChangeKind kind) {
    switch (kind) {
        case ParticipantChangeKind::GiveControl: return "Give Control";
        case ParticipantChangeKind::RaiseHand: return "Raise Hand";
        case ParticipantChangeKind::LowerHand: return "Lower Hand";
        case ParticipantChangeKind::Mute: return "Mute";
        case ParticipantChangeKind::Unmute: return "Unmute";
        case ParticipantChangeKind::AllowDecisions: return "Allow Decisions";
        case ParticipantChangeKind::StopDecisions: return "Stop Decisions";
        case ParticipantChangeKind::NotNow: return "Not Now";
    }
    return "";
}

std::vector<PersonMenuItem> PersonMenuItems(bool hosting, bool is_pilot, bool is_local, bool muted,
                                            bool local_hand_raised, int decision_right) {
    // Give Control is listed for everyone and only greyed when it cannot be used;
    // GiveControlRefusalTip then gives the reason.
    std::vector<PersonMenuItem> items{{ParticipantChangeKind::GiveControl, hosting && !is_pilot}};
    if (is_local) {
        items.push_back(
            {local_hand_raised ? ParticipantChangeKind::LowerHand : ParticipantChangeKind::RaiseHand, true});
        items.push_back({muted ? ParticipantChangeKind::Unmute : ParticipantChangeKind::Mute, true});
        // Returning here keeps the decision entries out of the own seat's menu, whatever
        // decision_right says.
        return items;
    }
    // Testing for 0 and 1 leaves out -1. A host opening the menu of a guest with right 0 gets Give
    // Control and Allow Decisions.
    if (hosting && (decision_right == 0 || decision_right == 1))
        items.push_back(
            {decision_right == 0 ? ParticipantChangeKind::AllowDecisions : ParticipantChangeKind::StopDecisions, true});
    return items;
}

const char* GiveControlRefusalTip(bool is_pilot) {
    // Being the pilot is tested first, so a viewer who is not the host also reads "Already in
    // control" on the pilot's row.
    return is_pilot ? "Already in control" : "Only the host gives control";
}

std::string PeopleHeaderText(int count) {
    return std::string("In the room") + kDot + std::to_string(std::max(count, 0));
}

std::string PeopleFooterHint(bool hosting, bool any_decider) {
    if (!hosting) return "Right-click yourself: raise your hand or mute your microphone.";
    return any_decider ? "Right-click a person: Give Control, Stop Decisions." : "Right-click a person: Give Control.";
}

std::string SessionDisplayName(const std::string& name) { return DeciderLabel(name); }

std::string ParticipantLabel(const std::string& name, bool local) {
    return SessionDisplayName(name) + (local ? " (you)" : "");
}

std::string RoleLabel(int32_t bits) {
    static const std::pair<int32_t, const char*> kRoles[] = {{1, "Pilot"}, {2, "Decider"}, {4, "Notes"}};
    std::string label;
    for (const auto& [bit, word] : kRoles)
        if ((bits & bit) != 0) label += (label.empty() ? "" : ", ") + std::string(word);
    return label.empty() ? "Viewer" : label;
}

// The pilot bit is dropped before the roles are added, because the base already says it: bits 3 on
// "Pilot · in control" gives "Pilot · in control · Decider". A plain guest with bits 0 reads
// "Guest · Viewer".
std::string ParticipantRoleLabel(const std::string& base, int32_t bits, bool host_own_seat) {
    if (host_own_seat || bits == 1) return base;
    const int32_t others = bits & ~1;
    // Bits 6 on "Guest" gives "Decider, Notes" without the base. The comparison depends on the
    // exact word, so it must change together with the one in PersonRoleText.
    if (base == "Guest" && (bits & 2) != 0) return RoleLabel(others);
    return base + kDot + RoleLabel(others);
}

// Piloting outranks hosting: a host who drives reads as Pilot, and as Host only once someone else
// has control.
std::string PersonRoleText(bool is_pilot, bool is_local, bool hosting, bool is_decider) {
    if (is_pilot) return std::string("Pilot") + kDot + "in control" + (is_decider ? std::string(kDot) + "Decider" : "");
    if (is_local && hosting) return "Host";
    return is_decider ? "Decider" : "Guest";
}

std::string NameWithHandUp(const std::string& name, bool hand_up) { return hand_up ? name + kDot + "Hand up" : name; }

std::string RaisesAHandText(const std::string& name) { return name + " raises a hand"; }

std::string GiveControlQuestion(const std::string& name) { return "Give control to " + name + "?"; }

std::string PanelPersonLabel(const std::string& name, bool is_local, bool is_local_host) {
    const std::string shown = name.empty() ? "Guest" : name;
    if (!is_local) return shown;
    return shown + (is_local_host ? " (you, host)" : " (you)");
}

namespace {
// Only exactly 1 takes the singular, so zero and clamped negatives read "0 notes". Both words
// bring their own leading space.
std::string Counted(int count, const char* one, const char* many) {
    const int n = std::max(count, 0);
    return std::to_string(n) + (n == 1 ? one : many);
}
}  // namespace

std::string SessionCountsText(int notes, int drawings) {
    return Counted(notes, " note", " notes") + kDot + Counted(drawings, " drawing", " drawings") + " in this session";
}

std::string MissingClipsText(int count) {
    if (count == 1) return "1 of the pilot's clips is not on this machine";
    return std::to_string(count) + " of the pilot's clips are not on this machine";
}

// Every index below the shorter length lands in exactly one pass. With first {0,1,0} and second
// {1,1,0} the order is 1, 0, 2: index 1 is set in both but is taken only once.
std::vector<int> OrderIndicesByMasks(const std::vector<bool>& first, const std::vector<bool>& second) {
    const int n = static_cast<int>(std::min(first.size(), second.size()));
    std::vector<int> order;
    for (int k = 0; k < n; ++k)
        if (first[k]) order.push_back(k);
    for (int k = 0; k < n; ++k)
        if (!first[k] && second[k]) order.push_back(k);
    for (int k = 0; k < n; ++k)
        if (!first[k] && !second[k]) order.push_back(k);
    return order;
}

void AppendTextSegment(std::vector<ChatTextSegment>& segments, const std::string& text) {
    if (text.empty()) return;
    if (!segments.empty() && !segments.back().is_emoji) {
        segments.back().text += text;
        return;
    }
    segments.push_back({false, text});
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& ChatEmojiCodes() {
    static const std::vector<std::string> codes{
        ":smile:", ":laugh:", ":like:", ":dislike:", ":heart:", ":fire:", ":clap:", ":idea:"};
    return codes;
}

std::vector<ChatTextSegment> ChatTextSegments(const std::string& text, const std::vector<std::string>& usable) {
    static const std::vector<std::pair<std::string, std::string>> emoticons{
        {":-)", ":smile:"},   {":)", ":smile:"},    {":-D", ":laugh:"}, {":D", ":laugh:"}, {";-)", ":smile:"},
        {";)", ":smile:"},    {"<3", ":heart:"},    {"(Y)", ":like:"},  {"(y)", ":like:"}, {"+1", ":like:"},
        {"(N)", ":dislike:"}, {"(n)", ":dislike:"}, {"-1", ":dislike:"}};
    std::string rest = text;
    for (const auto& [from, to] : emoticons) ReplaceEverywhere(rest, from, to);
    std::vector<ChatTextSegment> segments;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = rest.find(':', at);
        const std::size_t close = open == std::string::npos ? std::string::npos : rest.find(':', open + 1);
        // A missing opening colon also leaves close at npos, so a lone colon or none ends the loop
        // and the remainder stays text.
        if (close == std::string::npos) break;
        // In "hi :fire:!" the colons stand at 3 and 8: "hi " is added as text, ":fire:" becomes an
        // emoji if usable, and the search goes on at 9 with "!".
        AppendTextSegment(segments, rest.substr(at, open - at));
        const std::string token = rest.substr(open, close - open + 1);
        if (std::find(usable.begin(), usable.end(), token) != usable.end()) segments.push_back({true, token});
        else
            AppendTextSegment(segments, token);
        // Both colons are used up even when the token was not usable, so each turn moves forward.
        at = close + 1;
    }
    // When the text ends with a token, `at` equals the length; substr then gives an empty string,
    // which AppendTextSegment ignores.
    AppendTextSegment(segments, rest.substr(at));
    return segments;
}

std::string ReplyingToLabel(const std::string& name, const std::string& text) {
    return "Replying to @" + name + ": \"" + text + "\"";
}
