/*
 * Supplies reference entries for the compression cache, export recipe and session tool commands.
 * An entry is plain data in a fixed order: the command, its description, its members as name, kind
 * and meaning, an example request and an example answer. Nothing here runs a command or checks a
 * request, so a change to a command's members or answer has to be carried into these texts by
 * hand. The part functions build their lists by value, and ServiceCommandReference joins them.
 */
#include "app/automation/command_reference_parts.h"

namespace {

// Conditions between members exist only as words in the kind text, since an entry has no separate
// place for them. For "cache-purge" the value of "scope" decides what else is needed: "sequence"
// goes with "entry" or "path", "older-than" goes with "before".
std::vector<CommandReference> CompressionCacheReference() {
    // The example answer of "cache-info" is shortened with "{...}", so the examples are for
    // reading and cannot all be fed to a JSON parser.
    return {
        {"cache-info",
         "The compression cache on disk: where it is, its size, its rules and its entries. Answered from a "
         "thread of its own, so a long scan does not hold the player.",
         {{"entry", "text; optional", "lists only that entry"}}, R"j({"cmd":"cache-info"})j",
         R"j({"cmd":"cache-info","disk":{"available":51521187840,"capacity":270553174016},"enabled":true,"entries":[],"entry_count":0,"last_maintenance":null,"max_bytes":54110634803,"policy":{...},"root":"/home/dana/.cache/DovraneReview/CompressionCache","status":"ok","total_bytes":0})j"},
        {"cache-purge",
         "Removes entries of the compression cache; entries in use are kept and counted in \"refused\".",
         {{"scope", "\"all\", \"sequence\", \"stale\" or \"older-than\", required", "what to remove"},
          {"entry", "text; for \"sequence\", or \"path\"", "the entry"},
          {"path", "text; for \"sequence\", or \"entry\"", "the media whose entry goes"},
          {"before", "for \"older-than\": a UTC date text or Unix seconds", "entries last used before it go"}},
         R"j({"cmd":"cache-purge","scope":"stale"})j",
         R"j({"cmd":"cache-purge","entry_count":0,"kept":[],"refused":0,"removed":[],"removed_bytes":0,"removed_entries":0,"removed_frames":0,"scope":"stale","status":"ok","total_bytes":0})j"},
    };
}

// "name", "file" and "recipe" are three ways to give the same thing, and a run takes one of them.
// A request with "action":"run", a "name" and "clips":[0,2] would run that saved recipe on two
// rows; without "clips" it covers every row. The example shows "list" only, while the end of a run
// is told by the "export-done" event.
std::vector<CommandReference> PipelineReference() {
    return {
        {"export-recipe",
         "Lists the saved export recipes, or runs one on the playlist's rows; an \"export-done\" event follows "
         "each run.",
         {{"action", "\"list\" or \"run\", required", "what to do"},
          {"name", "text; for \"run\", one of the three", "a saved recipe"},
          {"file", "text; for \"run\", one of the three", "a recipe file"},
          {"recipe", "object; for \"run\", one of the three", "the recipe itself"},
          {"clips", "array of row indices; default every row", "the rows"},
          {"recipient", "text; optional", "who the export is for, for its burn-in and watermark"},
          {"session", "text; optional", "the session's name, likewise"},
          {"studio", "text; optional", "the studio's name, likewise"}},
         R"j({"cmd":"export-recipe","action":"list"})j",
         R"j({"action":"list","cmd":"export-recipe","recipes":[],"recipes_dir":"/home/dana/.config/DovraneReview/export_recipes","status":"ok"})j"},
    };
}

// Several defaults are written twice, once in a member's kind and once in an example answer: 2000
// for "max_age_ms" in "laser-status", and 1920 by 1080 in "stream-enable" and again in the answer
// of "stream-status". When one changes, both places must follow.
std::vector<CommandReference> SessionToolCommands() {
    // The answers of "stream-enable" and "voice-test" show a refusal, with "status":"error" and a
    // "reason", as a client meets it without a session or a running device. Key order is part of
    // the example: "laser" has "status" before "cmd", while the other answers in this list are in
    // alphabetical order.
    return {
        {"chat-send", "Sends a chat message to the review session.",
         {{"text", "text, required; not empty, at most the chat's limit", "the message"}},
         R"({"cmd":"chat-send","text":"softer key, please"})", R"({"cmd":"chat-send","status":"ok"})"},
        {"chat-log",
         "The session's chat: each message with \"sender_name\", \"sender_id\", \"is_host\", \"text\", "
         "\"timestamp\", the message it answers (\"parent_sender_name\", \"parent_text\") and its reactions.",
         {{"last", "integer; optional", "only the last so many"}}, R"j({"cmd":"chat-log","last":10})j",
         R"j({"cmd":"chat-log","messages":[],"status":"ok"})j"},
        {"laser",
         "Shows this seat's laser pointer to the session at a point of the picture; outside a session it is "
         "answered and goes nowhere.",
         {{"x", "number; default 0.5", "across the picture, 0 to 1"},
          {"y", "number; default 0.5", "down the picture, 0 to 1"},
          {"active", "true or false; default true", "the pointer shown"}},
         R"({"cmd":"laser","x":0.25,"y":0.5})", R"({"status":"ok","cmd":"laser"})"},
        {"laser-status", "The laser pointers the session's seats showed lately.",
         {{"max_age_ms", "number; default 2000, held to 0 to 3600000", "how old a pointer may be"}},
         R"j({"cmd":"laser-status"})j",
         R"j({"cmd":"laser-status","lasers":[],"max_age_ms":2000,"session_id":"","status":"ok"})j"},
        {"stream-enable",
         "Starts or stops the picture stream to the online review's guests; only the seat that hosts or pilots "
         "may start it. Answers as \"stream-status\".",
         {{"on", "true or false, required", "streaming"},
          {"width", "integer, 16 to 4096; default 1920", "the stream's width"},
          {"height", "integer, 16 to 4096; default 1080", "the stream's height"}},
         R"j({"cmd":"stream-enable","on":true})j",
         R"j({"allowed":false,"cmd":"stream-enable","enabled":false,"reason":"not hosting or piloting a review session","state":"off","status":"error",...})j"},
        {"stream-status", "The guest stream's state, its companion program and its counts.", {},
         R"j({"cmd":"stream-status"})j",
         R"j({"allowed":false,"cmd":"stream-status","companion_state":"stopped","enabled":false,"frames_published":0,"height":1080,"state":"off","status":"ok","subscribers":0,"width":1920,...})j"},
        {"voice-test",
         "Plays a test tone on the voice chat's output device and answers the seconds and the sound backend; "
         "without a running device it answers why.",
         {{"seconds", "number; default 1", "how long"}}, R"j({"cmd":"voice-test","seconds":1})j",
         R"j({"cmd":"voice-test","message":"the voice playback device is not running","reason":"the voice playback device is not running","status":"error"})j"},
        {"online-review",
         "Works the online review as its window does. \"open\", \"start\" and \"end\" are always allowed; "
         "\"send-code\", \"verify\" and \"sign-out\" only against a relay named by the environment. A step that "
         "does not fit the review's state is answered \"not accepted: not at this step\".",
         {{"action", "\"open\", \"start\", \"end\", \"send-code\", \"verify\" or \"sign-out\", required", "the step"},
          {"name", "text; default \"Online review\"", "the review's name, for \"open\" and \"start\""},
          {"email", "text", "for \"send-code\""},
          {"code", "text", "for \"verify\""}},
         R"j({"cmd":"online-review","action":"open","name":"Dailies"})j",
         R"j({"action":"open","cmd":"online-review","status":"ok"})j"},
    };
}

std::vector<CommandReference> DictationAndDiagnosticsCommands() {
    return {
    };
}

}  // namespace

// The order of the result is the order of joining: cache entries first, then the parts as they
// stand in the braces. With the lists above that makes 2 + 1 + 8 = 11 entries. Names are not
// compared, so a command described in two parts would appear twice.
std::vector<CommandReference> ServiceCommandReference() {
    std::vector<CommandReference> all = CompressionCacheReference();
    // The calls in the braces all run, left to right, before the first pass of the loop, and the
    // list they form lives until the loop ends. An empty part adds nothing.
    for (auto part : {PipelineReference(), SessionToolCommands(), DictationAndDiagnosticsCommands()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
