#pragma once
// The scopes as the automation channel sees them: the "scopes" command (open
// or close the Scopes window, choose the scope, read the state and the clip
// figures of the picture on screen) and the "scopes" member of "status".
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/commands/command_entry.h"
#include "settings/interface_state_panels.h"
#include "viewer/scopes_engine.h"

struct ScopesIpcArgs {
    bool ok = true;
    bool open = false, open_given = false;
    int32_t kind = 0;
    bool kind_given = false;
    std::string refusal;
};
ScopesIpcArgs ParseScopesIpcArgs(const nlohmann::json& open, const nlohmann::json& kind);

nlohmann::json ScopesStateJson(const ScopesPanelState& settings, const ScopesStatus& status, uint64_t generation);
void ClipStatsJson(const ScopeResults* results, nlohmann::json& object);
// The members of the "scopes" answer beside "cmd" and "status".
nlohmann::json ScopesAnswerMembers(const ScopesPanelState& settings, const ScopesStatus& status, uint64_t generation,
                                   const ScopeResults* results);
// The "scopes" member of "status".
nlohmann::json ScopesStatusJson();
// The answer line of "scopes"; a change of the scope or of its window is saved.
std::string HandleScopesIpc(const nlohmann::json& open, const nlohmann::json& kind, int32_t playhead);

std::vector<CommandEntry> ScopesCommands();
