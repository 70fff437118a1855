/*
 * Sends requests to the relay and turns its replies into an outcome with a kind, a code and a
 * sentence for the user. A base address from RelayBaseUrl goes to one of the two send functions,
 * which build a new transport for each call and keep no state between calls. ClassifyRelayReply
 * then judges the response by status first and body second. The helpers at the end take text out
 * of JSON and make it fit for one line.
 */
#include "online/relay/relay_requests.h"

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "foundation/url_helpers.h"
#include "net/httplib_transport.h"

namespace {

// Relay texts are shown in the window: never at any length, never with control bytes.
constexpr size_t kRelayMessageLimit = 512;

// With the code "x" the sentence ends in "request (x)."; without one it ends right after
// "request".
std::string RefusedSentence(const std::string& code) {
    return "The Dovrane relay refused the request" + (code.empty() ? std::string(".") : " (" + code + ").");
}

}  // namespace

std::string RelayBaseUrl(const char* environment_value) {
    // The environment can only point to this machine; null, empty or any other address falls back
    // to the built-in one.
    std::string base = environment_value && *environment_value && IsLoopbackUrl(environment_value)
                           ? std::string(environment_value)
                           : std::string(kBuiltInRelayUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string RelayHostOf(const std::string& url) {
    const size_t scheme = url.size() >= 3 ? url.find("://") : std::string::npos;
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    return LowercaseAscii(url.substr(start, url.find('/', start) - start));
}

namespace {

HttpTransportConfig RelayTransportConfig(const std::string& base_url) {
    HttpTransportConfig config;
    config.base_url = base_url;
    // Other addresses keep the proxy setting that the config starts with.
    if (IsLoopbackUrl(base_url)) config.proxy = "direct";
    return config;
}

}  // namespace

HttpResponse SendNoteImageRequest(const std::string& base_url, const HttpRequest& request) {
    HttpTransportConfig config = RelayTransportConfig(base_url);
    config.connect_timeout_s = 10;
    // Reading and writing get 60 seconds against 10 for connecting, so an unreachable host is
    // given up sooner than a slow transfer.
    config.read_timeout_s = config.write_timeout_s = 60;
    std::string error;
    auto transport = MakeHttplibTransport(config, &error);
    // The error text is dropped here; SendRelayRequest passes it on in its response.
    if (!transport) return {};
    return transport->Send(request);
}

HttpResponse SendRelayRequest(const std::string& base_url, const HttpRequest& request, int timeout_s) {
    HttpTransportConfig config = RelayTransportConfig(base_url);
    // Zero and negative values mean 15 seconds. The number applies to connecting, reading and
    // writing separately, so a whole request can take longer.
    const int timeout = timeout_s > 0 ? timeout_s : 15;
    config.connect_timeout_s = config.read_timeout_s = config.write_timeout_s = timeout;
    std::string error;
    auto transport = MakeHttplibTransport(config, &error);
    if (!transport) {
        HttpResponse failed;
        failed.error_kind = "network";
        failed.error_message = error;
        return failed;
    }
    return transport->Send(request);
}

std::string RelayStatusText(const HttpResponse& response) {
    return response.status == 0 ? "no answer from the relay" : "relay HTTP " + std::to_string(response.status);
}

RelayOutcome RelayNotUnderstood() {
    // Its status is 0 like that of an unreachable relay, so callers must tell the two apart by
    // kind.
    return {RelayErrorKind::RelayProblem, 0, "",
            "The Dovrane relay answered something this player does not understand. Try again, or update the player."};
}

RelayOutcome ClassifyRelayReply(const HttpResponse& response) {
    RelayOutcome outcome;
    outcome.status = response.status;
    // Any 2xx leaves the outcome's kind at its default, and the body is not examined; judging its
    // content is up to the caller.
    if (response.status >= 200 && response.status <= 299) return outcome;
    if (response.status == 0) {
        outcome.kind = RelayErrorKind::Unreachable;
        outcome.error = response.error_kind;
        outcome.message = response.error_kind == "tls"
                              ? "The Dovrane relay's certificate was refused, so nothing was sent. Check the "
                                "system's date and certificates."
                              : "The Dovrane relay cannot be reached. Check the network connection, then try again.";
        return outcome;
    }
    std::string english;
    // A body that is not JSON parses to a discarded value, fails the object test and leaves both
    // texts empty, so the status alone decides.
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object()) {
        if (auto e = body.find("error"); e != body.end() && e->is_string()) outcome.error = e->get<std::string>();
        if (auto m = body.find("message"); m != body.end() && m->is_object()) {
            if (auto en = m->find("en"); en != m->end() && en->is_string())
                english = CleanOneLineText(SanitizeUtf8(en->get<std::string>()), kRelayMessageLimit);
        }
    }
    auto set = [&](RelayErrorKind kind, std::string message) {
        outcome.kind = kind;
        outcome.message = std::move(message);
        return outcome;
    };
    const int32_t s = response.status;
    // The order of these tests is the priority. A 401 wins over any code in the body, and
    // "invalid_code" and 429 win over the relay's own sentence.
    if (s == 401)
        return set(RelayErrorKind::SignInExpired,
                   "Your sign-in to Dovrane Review has expired. Enter the code sent to your e-mail to continue.");
    if (outcome.error == "invalid_code")
        return set(RelayErrorKind::WrongCode,
                   "That code is not the one we sent, or it has expired. Check the e-mail, or ask for a new code.");
    if (s == 429)
        return set(RelayErrorKind::TooManyTries, "Too many tries for now. Wait a few minutes, then try again.");
    // The relay's English text comes before the built-in sentences below: a 403 with
    // "member_required" shows the relay's wording if it sent one.
    if (!english.empty()) return set(RelayErrorKind::Refused, english);
    if (outcome.error == "member_required")
        return set(RelayErrorKind::Refused, "This e-mail address is not a member of a studio on Dovrane Review.");
    if (outcome.error == "session_limit_reached")
        return set(RelayErrorKind::Refused,
                   "Your account already has as many online reviews open as it may. End one, then try again.");
    // Tested ahead of the general cases, since 501 would otherwise get the "try again" sentence at
    // the end.
    if (s == 501) return set(RelayErrorKind::RelayProblem, "This relay cannot send e-mail codes.");
    if (s == 402 || s == 403 || s == 409) return set(RelayErrorKind::Refused, RefusedSentence(outcome.error));
    // Takes what is left below 500, such as 404, as a relay problem, whereas 402, 403 and 409
    // above count as refusals.
    if (s < 500) return set(RelayErrorKind::RelayProblem, RefusedSentence(outcome.error));
    return set(RelayErrorKind::RelayProblem, "The Dovrane relay had a problem. Try again in a moment.");
}

std::string RelayTextMember(const nlohmann::json& object, const char* key) {
    // On a value that is not an object, find returns end, so the result is "" without an extra
    // test.
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string CleanOneLineText(const std::string& text, size_t limit) {
    std::string out;
    for (unsigned char c : text)
        if (c >= 32 && c != 127) out += static_cast<char>(c);
    const size_t begin = out.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    out = out.substr(begin, out.find_last_not_of(' ') - begin + 1);
    if (out.size() > limit) {
        // The limit counts bytes, so the cut moves back to the start of a character. With limit 4,
        // "abc" plus a two-byte letter is 5 bytes; byte 4 is a continuation, so the cut moves to 3
        // and leaves "abc".
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}
