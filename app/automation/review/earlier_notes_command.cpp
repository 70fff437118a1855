#include "app/automation/review/earlier_notes_command.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "foundation/debug_log.h"
#include "review/notes/earlier_notes_store.h"
#include "review/notes/earlier_thumbnail_cache.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

std::string HandleEarlierNotesIpc(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    earlier_notes::EarlierNotesAnswer answer;
    const std::string refusal = earlier_notes::ReadEarlierNotesAnswer(body, answer);
    earlier_notes::EarlierNotesStore& store = earlier_notes::TheEarlierNotesStore();
    if (!refusal.empty()) {
        store.Refused(body);
        WriteDebugLog("[Notes] an earlier-notes answer was refused: " + refusal);
        return JsonText(json{{"status", "error"}, {"cmd", "earlier-notes"}, {"reason", refusal}});
    }
    const earlier_notes::AnswerOutcome outcome = store.Apply(answer);
    // Pictures that could not be read are asked again when next drawn: the
    // answer may name them afresh.
    if (outcome.kept) TheEarlierThumbnailCache().ForgetFailed();
    return JsonText(json{{"status", "ok"}, {"cmd", "earlier-notes"}, {"key", answer.key}, {"kept", outcome.kept},
                         {"cards", outcome.cards}});
}

}  // namespace

void RegisterEarlierNotesCommand(CommandTable& table) { RegisterCommand(table, "earlier-notes", HandleEarlierNotesIpc); }
