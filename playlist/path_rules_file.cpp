/*
 * Extracts path mapping rules from a tracker sites document. ReadPathRulesFile loads and parses
 * the file, and TrackerSitesPathRules finds the site list and gathers the rules of each site that
 * passes IsKeptSite. Bad input at any level drops just that level: a file, a site or a single
 * rule.
 */
#include "playlist/path_rules_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "model/json_members.h"

using nlohmann::json;

namespace {

bool IsKeptSite(const json& site) {
    if (!site.is_object() || JsonStringOr(site, "id").empty()) return false;
    const std::string kind = JsonStringOr(site, "kind");
    // Compared exactly, so "Kitsu" with a capital does not count.
    return kind == "kitsu" || kind == "ftrack" || kind == "flow";
}

void AppendSiteRules(const json& site, std::vector<PathRule>& rules) {
    // Relies on IsKeptSite having shown that the site is an object.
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
            rule.to_windows = JsonStringOr(*to, "windows");
            rule.to_linux = JsonStringOr(*to, "linux");
            rule.to_macos = JsonStringOr(*to, "macos");
        }
        // A rule without a "to" object is still added, with only `from` filled in here. Duplicates
        // are kept too, in file order.
        rules.push_back(std::move(rule));
    }
}

}  // namespace

std::vector<PathRule> TrackerSitesPathRules(const json& document) {
    // A pointer, so switching to the "sites" member copies nothing.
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
    // The false turns parse exceptions off: malformed or empty text comes back as a discarded
    // value, checked next.
    const json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) return {};
    return TrackerSitesPathRules(document);
}
