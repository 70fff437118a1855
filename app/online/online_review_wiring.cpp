/*
 * Turns one scripted request into a step of the online review and answers with JSON text. The
 * handler reads the action, checks it against the client's relay address, then drives the shared
 * client or opens the window, and reports whether the step was accepted. The command entry at the
 * end ties that handler to its argument rules and sets its refusals to the wording and "action"
 * member that the handler's own refusals use.
 */
#include "app/online/online_review_wiring.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/session/relay/guest_stream_wiring.h"
#include "app/online/online_review_window.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/session_hosting.h"
#include "online/review/online_review.h"
#include "foundation/command_answer.h"

namespace {

using nlohmann::json;

constexpr const char* kNotAtThisStep = "not accepted: not at this step";

// Both outcomes carry the action asked for, so a script can match the answer to its request. The
// refusal does not tell a forbidden action from one the client declined.
std::string Answer(const std::string& action, bool accepted) {
    const json named = {{"action", action}};
    if (!accepted) return CommandRefusal("online-review", kNotAtThisStep, named, AnswerLayout::SortedAsMessage);
    return CommandOk("online-review", named);
}

// Gives an empty string for a missing key or a value that is not a string, so {"action": 5} yields
// "" instead of a JSON type exception.
std::string Member(const json& request, const char* key) {
    const auto it = request.find(key);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Opening, starting and ending are always a script's to ask; the sign-in
// steps only against a relay named by the environment, never the public service.
bool OnlineReviewActionAllowed(const std::string& action, bool custom_relay) {
    if (action == "open" || action == "start" || action == "end") return true;
    // With custom_relay false, "verify" is refused while "end" still passes above. An unknown or
    // empty action falls through to false.
    if (action == "send-code" || action == "verify" || action == "sign-out") return custom_relay;
    return false;
}

namespace {

// An absent name and an empty one both take the default, so the window and the client are never
// handed an empty review name.
std::string ReviewNameOf(const CommandArgs& args) {
    const std::string name = args.Text("name").value_or("");
    return name.empty() ? "Online review" : name;
}

std::string OnlineReviewCommand(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    const std::string action = args.Text("action").value_or("");
    OnlineReview& client = OnlineReviewHost();
    // A relay counts as custom when its base differs from the built-in one. Checking before the
    // branches keeps a refused sign-in step from reaching the client.
    if (!OnlineReviewActionAllowed(action, client.RelayBase() != kBuiltInRelayUrl)) return Answer(action, false);
    bool accepted = false;
    if (action == "send-code") accepted = client.SendCode(args.Text("email").value_or(""));
    else if (action == "verify")
        accepted = client.Verify(args.Text("code").value_or(""));
    else if (action == "sign-out")
        accepted = client.SignOut();
    else if (action == "open") {
        OpenOnlineReviewWindow(ReviewNameOf(args));
        accepted = true;
    } else if (action == "start") {
        // What the window's Start does: refused while a local session is open.
        OpenOnlineReviewWindow(ReviewNameOf(args));
        // The window is already open here, so a refused start leaves it showing. The left side
        // must stay first: when it gives a reason, && skips client.Start.
        accepted = LocalSessionRefusal(context.session).empty() && client.Start(ReviewNameOf(args));
    } else if (action == "end" && client.End()) {
        // Reached only once End() has returned true; otherwise the session is kept and the step is
        // answered as not accepted.
        LeaveSyncSession(context.session);
        accepted = true;
    }
    return Answer(action, accepted);
}

}  // namespace

namespace {

// A refused request is answered as a step that does not fit: its reason in
// "message" and the action asked for.
CommandEntry OnlineReviewEntry(CommandEntry entry) {
    entry.refusal_layout = AnswerLayout::SortedAsMessage;
    entry.missing_answer = kNotAtThisStep;
    return WithRefusalMembers(std::move(entry), {"action"},
                              [](const json& request, const std::string&, const CommandContext&) {
                                  // Reads the raw request through Member, because a refused
                                  // request may lack the action or hold another type there.
                                  return json{{"action", Member(request, "action")}};
                              });
}

}  // namespace

std::vector<CommandEntry> OnlineReviewCommands() {
    return {
        OnlineReviewEntry(Changing(
            {"online-review",
             OnlineReviewCommand,
             {TextMember("action")
                  .Required()
                  .RefusedAs(kNotAtThisStep)
                  .Doc("\"open\", \"start\", \"end\", \"send-code\", \"verify\" or \"sign-out\", "
                       "required",
                       "the step"),
              TextMember("name").Doc("text; default \"Online review\"",
                                     "the review's name, for \"open\" and \"start\""),
              TextMember("email").Doc("text", "for \"send-code\""), TextMember("code").Doc("text", "for \"verify\"")},
             {"action"},
             {"Works the online review as its window does. \"open\", \"start\" and \"end\" are always allowed; "
              "\"send-code\", \"verify\" and \"sign-out\" only against a relay named by the environment. A step that "
              "does not fit the review's state is answered \"not accepted: not at this step\".",
              R"j({"cmd":"online-review","action":"open","name":"Dailies"})j",
              R"j({"action":"open","cmd":"online-review","status":"ok"})j"},
             kReachesNetwork},
            "starts or ends the online review for its guests, or sends a sign-in code",
            {"action=start", "action=end", "action=send-code"})),
    };
}
