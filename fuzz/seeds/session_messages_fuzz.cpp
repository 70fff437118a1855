// Seeds: messages as this seat's own writers send them to the others.
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"
#include "session/note_takers.h"
#include "session/paint_rule.h"
#include "session/session_message_writers.h"
#include "session/session_policy.h"
#include "session/track_frame_message.h"

// Builds one named sample per message kind, mostly through the session's own writers, so the
// fuzzer starts from messages its readers can parse. Writers that return JSON are dumped to text
// here, while the paint rule, policy and finish makers already return text. two_lines.txt joins
// two messages with a newline because the fuzz target cuts its input there for coalescing; as a
// whole it is not valid JSON, so the readers after the parse never see it.
std::vector<FuzzSeed> FuzzSeeds() {
    const SessionEnvelope envelope{"S1", "seat-a", 12.5};
    SessionPolicy policy;
    policy.deciders = {"seat-a"};
    policy.decider_emails = {"lead@example.com"};
    // A brace list becomes a JSON object only when each element is a pair led by a string, so
    // points stays an array of arrays.
    const nlohmann::json strokes =
        nlohmann::json::array({{{"points", {{0.1, 0.2}, {0.3, 0.4}}}, {"color", {1.0, 0.0, 0.0, 1.0}}, {"size", 4.0}}});
    return {
        {"chat.json", WriteChatMessage(envelope, "Ann", "Looks good", true, "Bob", "Frame 12?").dump()},
        {"chat_reaction.json", WriteChatReactionMessage(envelope, 3, "thumbs_up", true).dump()},
        {"laser.json", WriteLaserPointerMessage(envelope, 0.25f, 0.75f, true, 8.0f, 0xff0000ffu, 1080).dump()},
        {"strokes.json", WriteStrokesMessage(envelope, 0, 0, 12, strokes, true).dump()},
        {"hand.json", WriteHandRequest(envelope, "give_control", "seat-b").dump()},
        {"paint_rule.json", MakePaintRuleMessage("S1", "seat-a", 12.5, true)},
        {"policy.json", MakeSessionPolicyMessage("S1", "seat-a", 12.5, policy)},
        {"review_finish.json", MakeReviewFinishMessage("S1", "seat-a", 12.5, 1, 2)},
        {"track_frame.json",
         MakeTrackFrameMessage("track_frame", "S1", "seat-a", 12.5, true, 1, 24, "/shots/a.exr", "a.exr").dump()},
        {"two_lines.txt", WriteChatMessage(envelope, "Ann", "one", false, "", "").dump() + "\n" +
                              WriteHandRequest(envelope, "lower_hand", "seat-b").dump()},
    };
}
