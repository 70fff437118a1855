/*
 * Registers one automation command whose handler reads a JSON answer into a struct, applies it to
 * the shared earlier-notes store and reports the outcome. Reading comes before applying, so a
 * refused body does not reach the store's Apply; it goes to Refused and the log instead. The same
 * refusal function is also hooked into the command entry. When the store keeps an answer, the
 * shared thumbnail cache is told to forget its failures.
 */
#include "app/automation/review/earlier_notes_command.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "foundation/debug_log.h"
#include "review/notes/earlier_notes_store.h"
#include "review/notes/earlier_thumbnail_cache.h"
#include "foundation/command_answer.h"

namespace {

using nlohmann::json;

// A refused answer still ends the wait of the request it names, so the row
// shows the failure instead of loading on.
void EndTheRefusedAnswersWait(const json& body, const std::string& refusal) {
    // The whole body is passed on, not a parsed answer, because after a refusal the struct cannot
    // be relied on to hold the key.
    earlier_notes::TheEarlierNotesStore().Refused(body);
    WriteWarningLog("[Notes] an earlier-notes answer was refused: " + refusal);
}

std::string HandleEarlierNotesIpc(IpcRequest& request, const CommandContext&) {
    const json& body = request.Json();
    earlier_notes::EarlierNotesAnswer answer;
    // An empty string means the body was read and the answer filled in; a non-empty one is the
    // reason sent back to the caller.
    const std::string refusal = earlier_notes::ReadEarlierNotesAnswer(body, answer);
    earlier_notes::EarlierNotesStore& store = earlier_notes::TheEarlierNotesStore();
    if (!refusal.empty()) {
        EndTheRefusedAnswersWait(body, refusal);
        return CommandRefusal("earlier-notes", refusal);
    }
    // An answer the store does not keep is still answered with status ok: the documented example,
    // key "k1" with no cards, gets "kept" false and "cards" 0. A caller must read "kept" to learn
    // whether the page was taken.
    const earlier_notes::AnswerOutcome outcome = store.Apply(answer);
    // Pictures that could not be read are asked again when next drawn: the
    // answer may name them afresh.
    if (outcome.kept) TheEarlierThumbnailCache().ForgetFailed();
    return CommandOk("earlier-notes", {{"key", answer.key}, {"kept", outcome.kept}, {"cards", outcome.cards}});
}

}  // namespace

std::vector<CommandEntry> EarlierNotesCommands() {
    CommandEntry earlier_notes{
        "earlier-notes",
        HandleEarlierNotesIpc,
        {TextMember("key")
             .RefusedAs("key must be a string")
             .Doc("text of 1 to 64 bytes, required", "the request's key"),
         IntegerMember("row")
             .RefusedAs("row must be an integer from 0", AnswerLayout::StatusFirst)
             .Doc("integer from 0, required", "the row asked about"),
         ArrayMember("cards")
             .RefusedAs("cards must be an array", AnswerLayout::StatusFirst)
             .Doc(
                 "array of up to a page of cards; or \"error\"",
                 "each with \"id\", \"kind\" (\"note\" or \"correction\"), and optionally \"text\", \"author\", "
                 "\"created_at\", \"version\", \"verdict\", \"category\", \"category_color\", \"done\", \"thumbnails\" "
                 "and \"replies\""),
         TextMember("error")
             .RefusedAs("error must be a string", AnswerLayout::StatusFirst)
             .Doc("text; or \"cards\"", "why the notes could not be read"),
         TextMember("cursor").RefusedAs("cursor must be a string").Doc("text; optional", "the page answered"),
         TextMember("next_cursor").RefusedAs("next_cursor must be a string").Doc("text; optional", "the next page"),
         IntegerMember("total")
             .RefusedAs("total must be an integer", AnswerLayout::StatusFirst)
             .Doc("integer; optional", "the notes in all")},
        {"cards", "kept", "key"},
        {"The pipeline's answer to an \"earlier-notes-request\": one page of a row's earlier notes as cards, or "
         "the error that kept them.",
         R"j({"cmd":"earlier-notes","key":"k1","row":0,"cards":[]})j",
         R"j({"cards":0,"cmd":"earlier-notes","kept":false,"key":"k1","status":"ok"})j"},
        kReachesNetwork};
    // The handler calls this function for refusals it finds itself. The hook is for those given by
    // the member checks above, such as a "row" that is no integer, which do not come from the
    // handler.
    earlier_notes.on_refusal = EndTheRefusedAnswersWait;
    return {std::move(earlier_notes)};
}
