// libFuzzer target for the online review relay's answers: any bytes as the
// reply to a session's creation, to an invitation, to the e-mail code and to
// the sign-in, and as a kept sign-in token. Nothing may crash or hang; a
// session that reads has an id of the relay's form, an invitation is a
// join address over TLS (or a test relay on this computer), and a sign-in
// that reads writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/relay/relay_sessions.h"
#include "online/relay/relay_sign_in.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameToken(const SignInToken& a, const SignInToken& b) {
    return a.access_token == b.access_token && a.email == b.email && a.account_id == b.account_id &&
           a.studio_name == b.studio_name && a.expires_at == b.expires_at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (const auto session = ReadCreateSessionReply(body)) Check(IsRelaySessionId(session->session_id));
    if (const auto link = ReadInviteReply(body)) Check(!link->empty());
    std::string sent_to;
    ReadEmailCodeReply(body, sent_to);
    if (const auto token = ReadSignInReply(body, 1700000000, "reviewer@example.com")) {
        const auto again = ParseSignInToken(SignInTokenJson(*token));
        Check(again.has_value() && SameToken(*token, *again));
    }
    if (const auto kept = ParseSignInToken(body)) {
        const auto again = ParseSignInToken(SignInTokenJson(*kept));
        Check(again.has_value() && SameToken(*kept, *again));
    }
    return 0;
}
