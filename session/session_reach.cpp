/*
 * Sorts addresses by kind and derives from that what a host offers, where it listens and what the
 * panels say. AddressKindOf is the base: BuildReachList orders and filters by it, and
 * ChooseListenAddresses uses it to tell whether any address reaches past this computer. The
 * entries then feed the JSON list and the route label. ReachListCache keeps the last built list
 * between calls, so callers can ask often without a rebuild each time.
 */
#include "session/session_reach.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "session/session_codes.h"

namespace {

// The four numbers of a dotted quad; false for any other text.
bool ReadDottedQuad(std::string_view text, std::array<int, 4>& parts) {
    int index = 0;
    int digits = 0;
    int value = 0;
    for (char c : text) {
        if (c == '.') {
            // An empty part or a fourth dot ends the parse; the index test also keeps the write
            // below inside the array. "10..0.1" fails on its second dot.
            if (digits == 0 || index == 3) return false;
            parts[static_cast<std::size_t>(index++)] = value;
            digits = value = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            value = value * 10 + (c - '0');
            ++digits;
        } else {
            return false;
        }
        // Tested after each character, so "256" fails at its last digit.
        if (value > 255) return false;
    }
    if (digits == 0 || index != 3) return false;
    parts[3] = value;
    return true;
}

}  // namespace

AddressKind AddressKindOf(std::string_view address) {
    std::array<int, 4> n{};
    // Text that isn't a dotted quad, such as a host name or an IPv6 address, counts as Public, so
    // callers must handle "localhost" or "::1" themselves.
    if (!ReadDottedQuad(address, n)) return AddressKind::Public;
    if (n[0] == 127) return AddressKind::Loopback;
    if (n[0] == 169 && n[1] == 254) return AddressKind::LinkLocal;
    if (n[0] == 100 && n[1] >= 64 && n[1] <= 127) return AddressKind::Vpn;
    if (n[0] == 10 || (n[0] == 172 && n[1] >= 16 && n[1] <= 31) || (n[0] == 192 && n[1] == 168))
        return AddressKind::Lan;
    return AddressKind::Public;
}

const char* AddressKindWord(AddressKind kind) {
    switch (kind) {
        case AddressKind::Loopback: return "loopback";
        case AddressKind::LinkLocal: return "link_local";
        case AddressKind::Vpn: return "vpn";
        case AddressKind::Lan: return "lan";
        case AddressKind::Public: return "public";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets compilers
    // warn when a new kind is left out.
    return "public";
}

std::vector<ReachEntry> BuildReachList(const std::vector<std::string>& addresses, uint16_t port,
                                       std::string_view session_id, std::string_view fingerprint) {
    const auto link = [&](const std::string& address) {
        return HostedSessionLink(address, port, session_id, fingerprint);
    };
    std::vector<ReachEntry> entries;
    // One pass per kind gives the ranking while addresses of the same kind keep their given order.
    // Loopback and link-local addresses match no pass and drop out.
    for (AddressKind kind : {AddressKind::Lan, AddressKind::Vpn, AddressKind::Public})
        for (const std::string& address : addresses)
            if (AddressKindOf(address) == kind) entries.push_back({address, kind, link(address)});
    // Keeps the result from being empty, so its front entry can be read.
    if (entries.empty()) entries.push_back({"127.0.0.1", AddressKind::Loopback, link("127.0.0.1")});
    return entries;
}

nlohmann::json ReachListJson(const std::vector<ReachEntry>& entries) {
    // Made an array explicitly, so that no entries gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const ReachEntry& entry : entries)
        list.push_back({{"addr", entry.address}, {"kind", AddressKindWord(entry.kind)}, {"link", entry.link}});
    return list;
}

ListenPlan ChooseListenAddresses(SessionReach reach, const std::vector<std::string>& local_addresses) {
    ListenPlan plan;
    // ListenPlan starts with on_network true, so it must be cleared before the search.
    plan.on_network = false;
    if (reach == SessionReach::Network) {
        for (const std::string& address : local_addresses) {
            const AddressKind kind = AddressKindOf(address);
            if (kind == AddressKind::Vpn || kind == AddressKind::Lan || kind == AddressKind::Public)
                plan.on_network = true;
        }
    }
    // One wildcard address covers the network case; otherwise the IPv4 and IPv6 loopbacks are
    // named separately.
    plan.addresses = plan.on_network ? std::vector<std::string>{"::"} : std::vector<std::string>{"127.0.0.1", "::1"};
    return plan;
}

std::string ListenScopeLogLine(const ListenPlan& plan, uint16_t port) {
    if (plan.on_network)
        return "[Session] listening on every interface, port " + std::to_string(port) +
               ": guests on the studio network or a VPN can join";
    return "[Session] listening on this computer only (127.0.0.1, ::1), port " + std::to_string(port) +
           ": no network address offered, no firewall question";
}

std::string RouteSummaryLabel(const std::vector<ReachEntry>& entries, uint16_t port) {
    auto holds = [&](AddressKind kind) {
        return std::any_of(entries.begin(), entries.end(),
                           [kind](const ReachEntry& entry) { return entry.kind == kind; });
    };
    std::string label;
    // Each kind is named once, however many entries have it: two Lan entries and a Public one on
    // port 9000 give "Studio network + Public address · port 9000".
    for (const auto& [kind, word] : {std::pair{AddressKind::Lan, "Studio network"}, std::pair{AddressKind::Vpn, "VPN"},
                                     std::pair{AddressKind::Public, "Public address"}})
        if (holds(kind)) label += (label.empty() ? "" : " + ") + std::string(word);
    if (label.empty()) label = "This computer only";
    return label + " \u00b7 port " + std::to_string(port);
}

std::string FirewallNoticeText(uint16_t port) {
    return "The session opens port " + std::to_string(port) +
           ", so Windows may ask whether Dovrane Review can accept connections on Public networks. If your studio "
           "network is the Public one, ask IT to set it to Private, or tick Public networks and choose Allow access "
           "(an administrator). Elsewhere (caf\u00e9, hotel), choose Cancel. Windows keeps either answer for every "
           "Public network. Dovrane Review changes no Windows setting.";
}

const char* AddressKindLabel(AddressKind kind) {
    switch (kind) {
        case AddressKind::Loopback: return "This machine";
        case AddressKind::LinkLocal: return "Link-local";
        case AddressKind::Vpn: return "VPN (Tailscale)";
        case AddressKind::Lan: return "LAN";
        case AddressKind::Public: return "Public";
    }
    return "";
}

// Returns a reference to the cache's own list, which a later call may clear or rebuild; copy it to
// keep it longer.
const std::vector<ReachEntry>& ReachListCache::Get(bool hosting, const std::string& session_id, double now,
                                                   Builder build) {
    const bool started = hosting && !hosted_before_;
    // Updated before the early return, so that hosting again after a stop counts as a new start
    // and rebuilds at once.
    hosted_before_ = hosting;
    if (!hosting) {
        entries_.clear();
        built_for_.clear();
        return entries_;
    }
    // Only timed builds move the clock. Built at 10.0 with the id changing at 12.0, the list is
    // rebuilt at 12.0 and again once 15.0 is reached.
    if (started || last_timed_build_ < 0.0 || now - last_timed_build_ >= 5.0) {
        last_timed_build_ = now;
    } else if (session_id == built_for_) {
        return entries_;
    }
    entries_ = build(session_id);
    built_for_ = session_id;
    ++builds_;
    return entries_;
}
