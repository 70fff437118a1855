#pragma once
// The "play-version" command's answer: which version and on which track a
// script asks for, checked, then handed to the player of versions.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Plays a version of the Version Board on track 0 (A) or 1 (B); false when
// it could not. `requested` says the version was asked of the pipeline
// instead, its file not being on this computer.
using VersionPlayer = std::function<bool(const std::string& version_id, int32_t track, bool& requested)>;

// "version_id" a text; "track", when present, "A" or "B" (A when absent).
// Fills `answer` with "cmd", "status" and, when refused, "reason"; when
// played, "requested" and "track".
void HandlePlayVersionIpc(nlohmann::json& answer, const nlohmann::json& request, const VersionPlayer& player);
