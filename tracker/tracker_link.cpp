/*
 * Reads a player link into a checked LinkTarget, then turns that into a PendingOpen saying which
 * playlist, versions or tasks to load and which to focus. ParseAppLink checks the text, splits it
 * into tracker and query, and passes each known parameter through DecodeLinkValue and
 * ReadParameter. The first problem stops parsing and comes back as a refusal text, with ok left
 * false. PendingOpenFromLink carries that text on, so callers test ok before using the other
 * fields.
 */
#include "tracker/tracker_link.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "foundation/text.h"

namespace {

constexpr std::string_view kScheme = kAppLinkScheme;

LinkTarget Refuse(const std::string& message) {
    LinkTarget refused;
    refused.error = message;
    return refused;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Accepts the 8-4-4-4-12 layout: 36 characters with dashes at 8, 13, 18 and 23 and hex digits
// elsewhere. Either case passes here; ParseUuidIds lowers the text beforehand.
bool IsUuid(const std::string& piece) {
    if (piece.size() != 36) return false;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash_place ? piece[i] != '-' : !IsHex(piece[i])) return false;
    }
    return true;
}

// At most 18 digits, so an accepted id fits a signed 64-bit integer. A piece made of zeros alone,
// such as "000", is refused.
bool IsWholeNumber(const std::string& piece) {
    return !piece.empty() && piece.size() <= 18 &&
           std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           piece.find_first_not_of('0') != std::string::npos;
}

// Splits at ","; every piece must pass `valid` after `normal`; repeats are dropped.
template <typename Valid, typename Normal>
bool ParseIdList(const std::string& text, std::vector<std::string>& ids, Valid valid, Normal normal) {
    ids.clear();
    // An empty text is a valid empty list, but an empty piece is not: "12,,7" and "12," both fail,
    // since neither validator accepts an empty string.
    if (text.empty()) return true;
    std::set<std::string> seen;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string piece =
            normal(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // One bad piece discards the whole list, so a caller never gets part of it.
        if (!valid(piece)) {
            ids.clear();
            return false;
        }
        // The set spots repeats while the vector keeps first-seen order: "12,7,12" gives 12, 7.
        // Because `normal` runs first, UUIDs differing only in case count as one.
        if (seen.insert(piece).second) ids.push_back(piece);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Expects a name already in lower case, as upper-case letters fail the character test. A port is
// refused too, because ':' is not among the accepted characters.
bool IsSiteName(const std::string& name) {
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.back() == '.' || name.front() == '-')
        return false;
    if (name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}

std::string IdsRefusal(const std::string& tracker) {
    if (tracker == "flow") return "the link's ids are not whole numbers";
    return "the link's ids are not " + std::string(tracker == "kitsu" ? "Kitsu ids" : "ftrack ids");
}

std::string ProjectRefusal(const std::string& tracker) {
    if (tracker == "flow") return "the link's project_id is not a whole number";
    return "the link's project_id is not " + std::string(tracker == "kitsu" ? "a Kitsu id" : "an ftrack id");
}

bool ReadIds(const std::string& tracker, const std::string& text, std::vector<std::string>& ids) {
    return tracker == "flow" ? ParseWholeNumberIds(text, ids) : ParseUuidIds(text, ids);
}

// Reads one known parameter into the target; the refusal text, or "".
std::string ReadParameter(LinkTarget& target, const std::string& key, const std::string& value) {
    // The tracker decides which ids and entity types are valid, so it must be set on the target
    // before any parameter is read.
    const std::string& tracker = target.tracker;
    if (key == "entity_type") {
        if (tracker == "kitsu" && value != "Task") return "the player opens Kitsu tasks from a link, nothing else";
        if (tracker != "kitsu" && value != "Playlist" && value != "Version")
            return "the player opens a Playlist or Versions from a link, nothing else";
        target.entity_type = value;
    } else if (key == "ids" || key == "selected_ids") {
        std::vector<std::string>& list = key == "ids" ? target.ids : target.selected_ids;
        if (!ReadIds(tracker, value, list)) return IdsRefusal(tracker);
        // Counted after repeats are dropped, and separately for ids and selected_ids.
        if (list.size() > kMostLinkIds) return "the link names more than " + std::to_string(kMostLinkIds) + " entities";
    } else if (key == "project_id") {
        std::vector<std::string> scratch;
        // Reuses the list parser, so "5,5" collapses to one id and passes while "5,6" is refused.
        // An empty value leaves project_id empty.
        if (!ReadIds(tracker, value, scratch) || scratch.size() > 1) return ProjectRefusal(tracker);
        target.project_id = scratch.empty() ? std::string() : scratch.front();
    } else if (key == "server_hostname") {
        const std::string name = ToLowerAscii(value);
        if (!IsSiteName(name)) return "the link's server_hostname is not a site name";
        target.server_hostname = name;
    }
    return {};
}

}  // namespace

bool DecodeLinkValue(const std::string& raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '+') {
            out += ' ';
        } else if (raw[i] == '%') {
            // Both digits are checked before std::stoi, which would otherwise throw or read only
            // part of the pair. "a%2Cb" becomes "a,b"; "a%2" fails because the second digit is
            // missing. On failure `out` holds what was decoded so far.
            if (i + 2 >= raw.size() || !IsHex(raw[i + 1]) || !IsHex(raw[i + 2])) return false;
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return true;
}

bool ParseUuidIds(const std::string& text, std::vector<std::string>& ids) {
    return ParseIdList(text, ids, IsUuid, [](const std::string& piece) { return LowercaseAscii(piece); });
}

bool ParseWholeNumberIds(const std::string& text, std::vector<std::string>& ids) {
    return ParseIdList(text, ids, IsWholeNumber, [](const std::string& piece) { return piece; });
}

LinkTarget ParseAppLink(const std::string& text) {
    if (text.size() > kLongestLink) return Refuse("the link is too long");
    // Sees the raw text only. An encoded control character such as "%0A" passes here, but the
    // later id, host name and entity type checks accept none.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return Refuse("the link holds a control character");
    if (!IsAppLink(text)) return Refuse("not a dovranereview: link");
    std::string rest = text.substr(kScheme.size());
    if (rest.rfind("//", 0) != 0) return Refuse("not a dovranereview:// link");
    rest.erase(0, 2);
    // The fragment goes before '?' is looked for, so a '?' after '#' cannot start a query.
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    std::string tracker = ToLowerAscii(std::string_view(rest).substr(0, question));
    // Drops one trailing slash, so "kitsu/?ids=..." reads the same as "kitsu?ids=...".
    if (!tracker.empty() && tracker.back() == '/') tracker.pop_back();
    if (tracker != "kitsu" && tracker != "ftrack" && tracker != "flow")
        return Refuse("this link is for a tracker the player does not open from a link");
    LinkTarget target;
    target.tracker = tracker;
    std::string query = question == std::string::npos ? std::string() : rest.substr(question + 1);
    // Any further '?' acts as a separator: "ids=1?project_id=2" reads as two parameters.
    std::replace(query.begin(), query.end(), '?', '&');
    std::set<std::string> given;
    std::size_t start = 0;
    // With no '&' left, amp is the query size and start moves one past it, which ends the loop. An
    // empty query still makes one pass, with an empty key that is skipped.
    while (start <= query.size()) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string piece = query.substr(start, amp - start);
        start = amp + 1;
        const std::size_t equals = piece.find('=');
        const std::string key = piece.substr(0, equals);
        // Unknown keys are skipped before decoding, so neither bad encoding nor repetition in them
        // refuses the link.
        if (key != "entity_type" && key != "ids" && key != "selected_ids" && key != "project_id" &&
            key != "server_hostname")
            continue;
        // A repeat is refused rather than letting one value silently replace the other.
        if (!given.insert(key).second) return Refuse("the link gives " + key + " twice");
        std::string value;
        // The value is decoded before ReadParameter splits it, so encoded commas separate ids as
        // plain ones do.
        if (!DecodeLinkValue(equals == std::string::npos ? std::string() : piece.substr(equals + 1), value))
            return Refuse("the link's " + key + " is badly encoded");
        if (const std::string refusal = ReadParameter(target, key, value); !refusal.empty()) return Refuse(refusal);
    }
    if (target.entity_type.empty()) return Refuse("the link does not say what to open (entity_type)");
    if (target.server_hostname.empty()) return Refuse("the link does not name its site (server_hostname)");
    // Either list is enough; a link may carry selected_ids alone.
    if (target.ids.empty() && target.selected_ids.empty()) return Refuse("the link names no entity");
    target.ok = true;
    return target;
}

PendingOpen PendingOpenFromLink(const LinkTarget& target) {
    PendingOpen open;
    if (!target.ok) {
        open.message = target.error;
        return open;
    }
    const std::vector<std::string>& selected = target.selected_ids;
    if (target.entity_type == "Playlist") {
        // A selection narrows the list: three playlists in ids with one selected opens the
        // selected one, while three with none selected is refused.
        const std::vector<std::string>& chosen = selected.empty() ? target.ids : selected;
        if (chosen.size() != 1) {
            open.message = "open one playlist at a time";
            return open;
        }
        open.is_playlist = true;
        open.playlist_id = chosen.front();
        open.ok = true;
        return open;
    }
    const auto among = [](const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    // A single selection moves the focus without narrowing: ids A, B, C with B selected loads all
    // three and focuses B. A selected id absent from ids is appended so that the focus is among
    // the loaded rows.
    if (selected.size() == 1) {
        open.ids = target.ids;
        if (!among(open.ids, selected.front())) open.ids.push_back(selected.front());
        open.focus_id = selected.front();
    } else if (selected.size() > 1) {
        // Several selected ids narrow the load. The first loop keeps the order of ids and the
        // second adds selected ones missing from it: ids A, B, C with C, A, D selected gives A, C,
        // D, focused on A.
        for (const std::string& id : target.ids)
            if (among(selected, id)) open.ids.push_back(id);
        for (const std::string& id : selected)
            if (!among(open.ids, id)) open.ids.push_back(id);
        open.focus_id = open.ids.front();
    } else {
        open.ids = target.ids;
        open.focus_id = open.ids.empty() ? std::string() : open.ids.front();
    }
    open.is_task = target.entity_type == "Task";
    open.ok = true;
    return open;
}

std::string DescribeLinkForLog(const LinkTarget& target) {
    if (!target.ok) return "[OpenLink] refused: " + target.error;
    // With nothing selected, all ids count as selected. Only counts are logged, not the ids
    // themselves.
    const std::size_t selected = target.selected_ids.empty() ? target.ids.size() : target.selected_ids.size();
    return "[OpenLink] " + target.tracker + " " + target.entity_type + " (" + std::to_string(selected) + " selected, " +
           std::to_string(target.ids.size()) + " shown) from " + target.server_hostname;
}

std::string LinkSiteRefusal(const std::string& site_name, const std::string& kind) {
    const char* article = kind == "kitsu" ? "a Kitsu" : kind == "ftrack" ? "an ftrack" : "a Flow";
    return "This link comes from " + site_name + ", which is not " + article +
           " site set up in File > Tracker...: nothing was opened";
}
