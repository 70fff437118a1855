/*
 * Checks a script's request for a version and a track, hands both to the player it is given and
 * writes the outcome into the answer. Nothing is played until both members have passed.
 */
#include "app/automation/play_version_answer.h"

#include <nlohmann/json.hpp>

void HandlePlayVersionIpc(nlohmann::json& answer, const nlohmann::json& request, const VersionPlayer& player) {
    answer["cmd"] = "play-version";
    const auto refuse = [&answer](const std::string& reason) {
        answer["status"] = "error";
        answer["reason"] = reason;
    };
    const auto id = request.find("version_id");
    // The type is tested before the text is read, since get_ref throws on any other type.
    if (id == request.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
        return refuse("version_id is needed");
    int32_t track = 0;
    if (const auto word = request.find("track"); word != request.end()) {
        if (*word == "A") track = 0;
        else if (*word == "B") track = 1;
        else return refuse("track must be \"A\" or \"B\"");
    }
    const std::string& version = id->get_ref<const std::string&>();
    bool requested = false;
    // Calling an empty std::function throws, so it is tested first and refused like a player that
    // returns false.
    if (!player || !player(version, track, requested))
        return refuse("no version " + version + " on the Version Board, or its format is not in this build");
    answer["status"] = "ok";
    answer["requested"] = requested;
    answer["track"] = track == 1 ? "B" : "A";
}
