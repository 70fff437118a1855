#pragma once
// The addresses by which guests reach a hosted session, their kinds, and on
// which addresses the session server listens.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum class AddressKind : int32_t { Loopback = 0, LinkLocal = 1, Vpn = 2, Lan = 3, Public = 4 };

AddressKind AddressKindOf(std::string_view address);
const char* AddressKindWord(AddressKind kind);

struct ReachEntry {
    std::string address;
    AddressKind kind = AddressKind::Public;
    std::string link;  // wss://address:port/session id?fp=certificate fingerprint
};

// Studio network first, then VPN, then public; the single 127.0.0.1 entry
// when no address qualifies. Each link carries the session certificate's
// fingerprint so the guest can check the host.
std::vector<ReachEntry> BuildReachList(const std::vector<std::string>& addresses, uint16_t port,
                                       std::string_view session_id, std::string_view fingerprint);
nlohmann::json ReachListJson(const std::vector<ReachEntry>& entries);

enum class SessionReach : int32_t { Network = 0, ThisComputer = 1 };

struct ListenPlan {
    bool on_network = true;
    std::vector<std::string> addresses;  // ["::"] or ["127.0.0.1", "::1"]
};

// This computer only when asked, or when no address would reach past it.
ListenPlan ChooseListenAddresses(SessionReach reach, const std::vector<std::string>& local_addresses);
std::string ListenScopeLogLine(const ListenPlan& plan, uint16_t port);

// "Studio network + VPN · port 9000": which kinds of address guests would
// use, or "This computer only".
std::string RouteSummaryLabel(const std::vector<ReachEntry>& entries, uint16_t port);
// What a host is told when the computer's network is a public one.
std::string FirewallNoticeText(uint16_t port);
// The label of a kind in the session menu ("LAN", "VPN (Tailscale)", …).
const char* AddressKindLabel(AddressKind kind);

// The reach list the session panels show each frame: reading the adapters
// is slow, so it is rebuilt when hosting starts, every 5 seconds and at
// once when the session id changes; empty while not hosting.
class ReachListCache {
public:
    using Builder = std::vector<ReachEntry> (*)(const std::string& session_id);
    const std::vector<ReachEntry>& Get(bool hosting, const std::string& session_id, double now, Builder build);
    uint64_t Builds() const { return builds_; }

private:
    std::vector<ReachEntry> entries_;
    std::string built_for_;
    double last_timed_build_ = -1.0;
    bool hosted_before_ = false;
    uint64_t builds_ = 0;
};
