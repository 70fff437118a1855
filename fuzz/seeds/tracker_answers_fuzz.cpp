// Seeds: answers in the shapes the three trackers' sites give (as the fake
// sites of tests/fakes serve them): sign-in tokens, listings of projects,
// playlists and versions, statuses, and an empty page.
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"

std::vector<FuzzSeed> FuzzSeeds() {
    const nlohmann::json entity = {{"id", "1"}, {"name", "Dailies"}, {"code", "sh010"}, {"project_id", "1"}};
    return {
        {"kitsu_login.json", nlohmann::json{{"login", true}, {"access_token", "tok"}, {"user", {{"id", "u1"}}}}.dump()},
        {"kitsu_list.json", nlohmann::json::array({entity, {{"id", "2"}, {"name", "Layout"}}}).dump()},
        {"kitsu_playlist.json",
         nlohmann::json{{"id", "1"}, {"shots", {{{"entity_id", "s1"}, {"preview_file_id", "p1"}}}}}.dump()},
        {"ftrack_query.json",
         nlohmann::json::array(
             {{{"action", "query"}, {"data", {{{"__entity_type__", "Project"}, {"id", "1"}, {"full_name", "Show"}}}}}})
             .dump()},
        {"flow_token.json",
         nlohmann::json{{"access_token", "tok"}, {"token_type", "Bearer"}, {"expires_in", 600}}.dump()},
        {"flow_list.json",
         nlohmann::json{{"data", {{{"id", 1}, {"type", "Project"}, {"attributes", {{"name", "Show"}}}}}},
                        {"links", {{"self", "/api/v1/entity/projects"}}}}
             .dump()},
        {"empty.json", "[]"},
    };
}
