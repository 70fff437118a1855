#include "playlist/path_rules_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

std::string StringOr(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsKeptSite(const json& site) {
    if (!site.is_object() || StringOr(site, "id").empty()) return false;
    const std::string kind = StringOr(site, "kind");
    return kind == "kitsu" || kind == "ftrack" || kind == "flow";
}

void AppendSiteRules(const json& site, std::vector<PathRule>& rules) {
    auto map = site.find("path_map");
    if (map == site.end() || !map->is_array()) return;
    for (const json& element : *map) {
        if (!element.is_object()) continue;
        auto from = element.find("from");
        if (from == element.end() || !from->is_string()) continue;
        PathRule rule;
        rule.from = from->get<std::string>();
        auto to = element.find("to");
        if (to != element.end() && to->is_object()) {
            rule.to_windows = StringOr(*to, "windows");
            rule.to_linux = StringOr(*to, "linux");
            rule.to_macos = StringOr(*to, "macos");
        }
        rules.push_back(std::move(rule));
    }
}

}  // namespace

std::vector<PathRule> TrackerSitesPathRules(const json& document) {
    const json* sites = &document;
    if (document.is_object()) {
        auto found = document.find("sites");
        if (found == document.end()) return {};
        sites = &*found;
    }
    std::vector<PathRule> rules;
    if (!sites->is_array()) return rules;
    for (const json& site : *sites) {
        if (IsKeptSite(site)) AppendSiteRules(site, rules);
    }
    return rules;
}

std::vector<PathRule> ReadPathRulesFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    const json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) return {};
    return TrackerSitesPathRules(document);
}
