// Seeds: a kept sign-in as the player writes it, and the relay's replies in
// the form the relay's fake in tests/fakes answers them.
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"
#include "online/relay/relay_sign_in.h"

namespace {
// Gives one kept sign-in, written by SignInTokenJson, and five reply bodies built here as JSON
// objects. The target runs its readers in turn on each input, whichever reader the seed is meant
// for. Both session replies share this id, and the target aborts if a session that reads has an id
// IsRelaySessionId turns down.
constexpr const char* kSessionId = "SESS-Ab12Cd34";
}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    SignInToken token;
    token.access_token = "tok-1";
    token.email = "reviewer@example.com";
    token.account_id = "acc-7";
    token.studio_name = "Studio";
    // A point in time, where the sign-in reply below gives a length, expires_in. The target hands
    // ReadSignInReply 1700000000, and 1700000000 + 3600 is this value.
    token.expires_at = 1700003600;
    return {
        {"kept_sign_in.json", SignInTokenJson(token)},
        {"session.json", nlohmann::json{{"session_id", kSessionId},
                                        {"name", "Dailies"},
                                        {"host_token", "host-1"},
                                        {"ws_url", "wss://relay.example/ws"}}
                             .dump()},
        {"session_links.json",
         nlohmann::json{{"session_id", kSessionId},
                        {"host_token", "host-1"},
                        {"links", {{{"role", "host"}, {"kind", "relay"}, {"link", "wss://relay.example/ws"}}}}}
             .dump()},
        {"invite.json", nlohmann::json{{"web_url", "https://relay.example/join/abc?k=1"}}.dump()},
        {"email_code.json", nlohmann::json{{"status", "ok"}, {"sent_to", "reviewer@example.com"}}.dump()},
        {"sign_in.json",
         nlohmann::json{
             {"access_token", "tok-2"}, {"account_id", "acc-7"}, {"studio_name", "Studio"}, {"expires_in", 3600}}
             .dump()},
    };
}
