/*
 * Turns the text of a link into a LinkTarget, or into one whose ok is false and whose error says
 * why. ParseAppLink checks length, characters and scheme, then the tracker, then the query piece
 * by piece; the tracker comes before the parameters because it decides which entity types and id
 * form ApplyParameter accepts. MatchLinkSite compares a parsed target with the configured sites
 * and relies on the lower-case host that parsing leaves.
 */
#include "maintenance/app_link.h"

#include "foundation/text.h"
#include "net/http_url.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kMaxLinkBytes = 16384;
// Applied to ids and selected_ids separately, after duplicates are dropped: 501 entries with one
// repeated still pass.
constexpr std::size_t kMaxIds = 500;

LinkTarget Refuse(std::string error) {
    LinkTarget refused;
    refused.error = std::move(error);
    return refused;
}

bool IsUuid(const std::string& piece) {
    if (piece.size() != 36) return false;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? piece[i] != '-' : !std::isxdigit(static_cast<unsigned char>(piece[i]))) return false;
    }
    return true;
}

// Eighteen digits at most, so an accepted id fits a signed 64-bit integer. Zero is refused at any
// length, while leading zeros stay, which makes "007" and "7" two different ids.
bool IsWholeNumber(const std::string& piece) {
    return !piece.empty() && piece.size() <= 18 &&
           std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           piece.find_first_not_of('0') != std::string::npos;
}

// Empty text is a valid empty list, but an empty piece is not, since both validators refuse it:
// "5,7,5" gives 5 and 7 in first-seen order, while "5,,7" and "5," fail. After a failure ids still
// holds the pieces accepted before the bad one.
template <typename Check>
bool ParseIdList(const std::string& text, std::vector<std::string>& ids, bool lower, Check valid) {
    ids.clear();
    if (text.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!valid(piece)) return false;
        // Lowered before the search, so two spellings of one UUID count as a duplicate.
        if (lower) piece = LowercaseAscii(piece);
        if (std::find(ids.begin(), ids.end(), piece) == ids.end()) ids.push_back(piece);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Expects a host already in lower case, as capitals are refused. A colon or slash is refused too,
// so a value with a port or path does not pass.
bool IsSiteName(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' || host.front() == '-' ||
        host.find("..") != std::string::npos)
        return false;
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}

bool ReadIds(const LinkTarget& target, const std::string& value, std::vector<std::string>& ids) {
    return target.tracker == "flow" ? ParseWholeNumberIds(value, ids) : ParseUuidIds(value, ids);
}

std::string IdsRefusal(const std::string& tracker) {
    if (tracker == "flow") return "the link's ids are not whole numbers";
    return "the link's ids are not " + std::string(tracker == "kitsu" ? "Kitsu ids" : "ftrack ids");
}

std::string ProjectRefusal(const std::string& tracker) {
    if (tracker == "flow") return "the link's project_id is not a whole number";
    return "the link's project_id is not " + std::string(tracker == "kitsu" ? "a Kitsu id" : "an ftrack id");
}

// Applies one known parameter; a refusal text, or empty.
std::string ApplyParameter(LinkTarget& target, const std::string& key, const std::string& value) {
    if (key == "entity_type") {
        if (target.tracker == "kitsu" && value != "Task") return "the player opens Kitsu tasks from a link, nothing else";
        if (target.tracker != "kitsu" && value != "Playlist" && value != "Version")
            return "the player opens a Playlist or Versions from a link, nothing else";
        target.entity_type = value;
    } else if (key == "ids" || key == "selected_ids") {
        std::vector<std::string>& ids = key == "ids" ? target.ids : target.selected_ids;
        if (!ReadIds(target, value, ids)) return IdsRefusal(target.tracker);
        if (ids.size() > kMaxIds) return "the link names more than 500 entities";
    } else if (key == "project_id") {
        std::vector<std::string> scratch;
        // The value goes through the list parser, so for Flow "5,5" collapses to one id and
        // passes, "5,6" is refused, and an empty value leaves project_id empty.
        if (!ReadIds(target, value, scratch) || scratch.size() > 1) return ProjectRefusal(target.tracker);
        target.project_id = scratch.empty() ? std::string() : scratch.front();
    } else if (key == "server_hostname") {
        const std::string host = LowercaseAscii(value);
        if (!IsSiteName(host)) return "the link's server_hostname is not a site name";
        target.server_hostname = host;
    }
    return {};
}

}  // namespace

bool IsAppLink(const std::string& text) { return text.size() >= 14 && LowercaseAscii(text.substr(0, 14)) == "dovranereview:"; }

// A "+" becomes a space and "%2C" a comma. A "%" without two hex digits after it fails the whole
// text, leaving in decoded what came before it.
bool PercentDecode(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return true;
}

bool ParseUuidIds(const std::string& text, std::vector<std::string>& ids) { return ParseIdList(text, ids, true, IsUuid); }

bool ParseWholeNumberIds(const std::string& text, std::vector<std::string>& ids) {
    return ParseIdList(text, ids, false, IsWholeNumber);
}

LinkTarget ParseAppLink(const std::string& text) {
    if (text.size() > kMaxLinkBytes) return Refuse("the link is too long");
    // This sees the raw text only; a control character written as "%0A" is decoded later and then
    // refused by the checks on each value.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return Refuse("the link holds a control character");
    if (!IsAppLink(text)) return Refuse("not a dovranereview: link");
    std::string rest = text.substr(14);
    if (rest.rfind("//", 0) != 0) return Refuse("not a dovranereview:// link");
    // Drops the "//" and any fragment: in "//flow?ids=1#x" the "#" is at 12, so the ten characters
    // from 2 on give "flow?ids=1".
    rest = rest.substr(2, rest.find('#') == std::string::npos ? std::string::npos : rest.find('#') - 2);
    const std::size_t question = rest.find('?');
    std::string tracker = LowercaseAscii(rest.substr(0, question));
    if (!tracker.empty() && tracker.back() == '/') tracker.pop_back();
    if (tracker != "kitsu" && tracker != "ftrack" && tracker != "flow")
        return Refuse("this link is for a tracker the player does not open from a link");
    LinkTarget target;
    target.tracker = tracker;
    std::string query = question == std::string::npos ? std::string() : rest.substr(question + 1);
    // A further "?" separates parameters as "&" does, so "ids=1?project_id=2" holds two; one meant
    // as part of a value has to come as "%3F".
    std::replace(query.begin(), query.end(), '?', '&');
    std::vector<std::string> seen;
    // The last piece ends at query.size(), which puts start one past it and ends the loop. An
    // empty query gives one empty piece, skipped as an unknown key.
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string piece = query.substr(start, amp - start);
        start = amp + 1;
        const std::size_t equals = piece.find('=');
        const std::string key = piece.substr(0, equals);
        if (key != "entity_type" && key != "ids" && key != "selected_ids" && key != "project_id" &&
            key != "server_hostname")
            continue;
        // Unknown keys were skipped above and may repeat; a known one may not, so no value can
        // silently replace an earlier one.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return Refuse("the link gives " + key + " twice");
        seen.push_back(key);
        std::string value;
        // Decoding comes after the split on "&" and "=", so an encoded "%26" stays inside its
        // value.
        if (!PercentDecode(equals == std::string::npos ? std::string() : piece.substr(equals + 1), value))
            return Refuse("the link's " + key + " is badly encoded");
        if (const std::string refusal = ApplyParameter(target, key, value); !refusal.empty()) return Refuse(refusal);
    }
    if (target.entity_type.empty()) return Refuse("the link does not say what to open (entity_type)");
    if (target.server_hostname.empty()) return Refuse("the link does not name its site (server_hostname)");
    if (target.ids.empty() && target.selected_ids.empty()) return Refuse("the link names no entity");
    target.ok = true;
    return target;
}

// Without a selection all ids count as selected: three ids alone log as "3 selected, 3 shown".
std::string DescribeLinkForLog(const LinkTarget& target) {
    if (!target.ok) return "[OpenLink] refused: " + target.error;
    const std::size_t selected = target.selected_ids.empty() ? target.ids.size() : target.selected_ids.size();
    return "[OpenLink] " + target.tracker + " " + target.entity_type + " (" + std::to_string(selected) + " selected, " +
           std::to_string(target.ids.size()) + " shown) from " + target.server_hostname;
}

// A site whose base_url does not parse is passed over. refusal is written only when no site
// matches, so its old content stays after a match.
std::string MatchLinkSite(const LinkTarget& target, const std::vector<LinkSite>& sites, std::string& refusal) {
    for (const LinkSite& site : sites) {
        const HttpUrl url = ParseHttpUrl(site.base_url);
        if (site.kind == target.tracker && url.ok && LowercaseAscii(url.host) == target.server_hostname) return site.id;
    }
    const char* kind = target.tracker == "kitsu" ? "a Kitsu" : target.tracker == "ftrack" ? "an ftrack" : "a Flow";
    refusal = "This link comes from " + target.server_hostname + ", which is not " + kind +
              " site set up in File > Tracker...: nothing was opened";
    return {};
}
