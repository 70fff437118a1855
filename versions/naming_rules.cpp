/*
 * Reads naming_rules.json into two shared sets of rules, the shot-name rule and the step rules,
 * whose built-in values stand until the file replaces them. LoadNamingRules parses the file once
 * and hands the same JSON to ReadShotNameRule and ParseStepRules, which succeed or fail apart from
 * each other. Both build their result on the side and give it over only when the checks have
 * passed, so a refused part leaves its rules as they were. DigitRunPattern stands apart from this
 * and only folds a name.
 */
#include "versions/naming_rules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "platform/files.h"
#include "platform/main_thread.h"
#include "versions/naming_regex.h"
#include "foundation/json_text.h"
#include "foundation/text.h"

namespace {

using nlohmann::json;

constexpr size_t kMaxStepNames = 32;
constexpr size_t kMaxAliases = 16;
constexpr size_t kMaxStepNameBytes = 64;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A group number as the file may write it: integer, fraction (cut toward zero) or boolean.
std::optional<int32_t> GroupNumber(const json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Numbers below -1 become -1, which GroupText answers with an empty text, and huge ones stay
    // large enough to be refused against the pattern's group count.
    if (value.is_number_integer()) return static_cast<int32_t>(std::clamp<int64_t>(value.get<int64_t>(), -1, 1000000));
    if (value.is_number_float()) {
        // 2.9 becomes 2 and -0.5 becomes 0, the whole match. The range is applied while the number
        // is still a double, since casting one that int32_t cannot hold is undefined.
        const double number = std::trunc(value.get<double>());
        if (!std::isfinite(number)) return std::nullopt;
        return static_cast<int32_t>(std::clamp(number, -1.0, 1000000.0));
    }
    return std::nullopt;
}

void LogRefusedFile(const std::string& problem) {
    WriteWarningLog("[Playlist] naming_rules.json: " + problem + ": built-in rules in force");
}

// The shot-name rule of the file; none with `problem` when the file's rule is unusable.
std::optional<NamingRules> ReadShotNameRule(const json& root, std::string& problem) {
    // Starts from the built-in rule, so a file that gives only "regex" keeps groups 1 to 4, and a
    // "groups" that is not an object is passed over.
    NamingRules rules;
    if (const auto regex = root.find("regex"); regex != root.end()) {
        if (!regex->is_string()) {
            problem = "\"regex\" is not a text";
            return std::nullopt;
        }
        rules.regex = regex->get<std::string>();
    }
    if (const auto groups = root.find("groups"); groups != root.end() && groups->is_object()) {
        const std::pair<const char*, int32_t*> fields[] = {{"sequence", &rules.sequence_group},
                                                           {"shot", &rules.shot_group},
                                                           {"department", &rules.department_group},
                                                           {"version", &rules.version_group}};
        for (const auto& [key, field] : fields) {
            const auto value = groups->find(key);
            if (value == groups->end()) continue;
            const std::optional<int32_t> number = GroupNumber(*value);
            if (!number) {
                problem = std::string("group \"") + key + "\" is not a number";
                return std::nullopt;
            }
            *field = *number;
        }
    }
    std::string error;
    const std::unique_ptr<NamingRegex> compiled = NamingRegex::Compile(rules.regex, error);
    if (!compiled) {
        problem = "\"regex\" does not compile (" + error + ")";
        return std::nullopt;
    }
    // Testing the largest number covers all four. The built-in pattern has 4 groups, so "version":
    // 5 is refused, while -1 passes as a group that gives no text.
    const int32_t largest = LargestGroup(rules);
    if (largest > compiled->CaptureCount()) {
        problem = "group " + std::to_string(largest) + " is beyond the pattern's " +
                  std::to_string(compiled->CaptureCount()) + " groups";
        return std::nullopt;
    }
    return rules;
}

// Returns an empty text when the order is usable. Names read before a bad one stay in `names`, so
// the caller passes a list it can throw away.
std::string StepOrderProblem(const json& order, std::vector<std::string>& names) {
    if (!order.is_array()) return "step_order is not an array";
    if (order.size() > kMaxStepNames) return "step_order has more than " + std::to_string(kMaxStepNames) + " names";
    for (const json& name : order) {
        if (!IsStepNameValue(name))
            return "step_order holds a name that is not a string of 1 to " + std::to_string(kMaxStepNameBytes) +
                   " characters";
        names.push_back(name.get<std::string>());
    }
    return {};
}

// Adds one step from the file to `list`, or replaces the one it names. The aliases are all checked
// before the list is changed, so a refused member leaves it alone.
std::string TakeSynonymMember(const std::string& key, const json& value, std::vector<ShotSteps::Synonyms>& list) {
    if (!IsStepNameValue(json(key)) || !value.is_array() || value.size() > kMaxAliases)
        return "step_synonyms \"" + key.substr(0, kMaxStepNameBytes) + "\" is not a name with an array of up to " +
               std::to_string(kMaxAliases) + " aliases";
    std::vector<std::string> aliases;
    for (const json& alias : value) {
        if (!IsStepNameValue(alias))
            return "step_synonyms \"" + key + "\" holds an alias that is not a string of 1 to " +
                   std::to_string(kMaxStepNameBytes) + " characters";
        aliases.push_back(alias.get<std::string>());
    }
    const std::string step = TrimLower(key);
    for (const ShotSteps::Synonyms& entry : list) {
        // A step may repeat its own aliases; those of other steps are closed to it. Giving "Comp"
        // the alias "anim" is refused because "Anim" holds it.
        if (TrimLower(entry.name) == step) continue;
        for (const std::string& alias : aliases) {
            const std::string normal = TrimLower(alias);
            const bool taken = normal == TrimLower(entry.name) ||
                               std::any_of(entry.aliases.begin(), entry.aliases.end(),
                                           [&](const std::string& other) { return TrimLower(other) == normal; });
            if (taken)
                return "step_synonyms \"" + key + "\": alias \"" + alias + "\" already names step \"" + entry.name +
                       "\"";
        }
    }
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const ShotSteps::Synonyms& entry) { return TrimLower(entry.name) == step; });
    // The entry is replaced, not merged: "Comp": ["cmp"] drops "compositing" and the other
    // built-in aliases, and the step takes the file's spelling.
    if (same != list.end()) {
        *same = {key, aliases};
    } else {
        list.push_back({key, aliases});
    }
    return {};
}

std::string StepSynonymsProblem(const json& synonyms, std::vector<ShotSteps::Synonyms>& list) {
    if (!synonyms.is_object()) return "step_synonyms is not an object";
    if (synonyms.size() > kMaxStepNames)
        return "step_synonyms has more than " + std::to_string(kMaxStepNames) + " names";
    // Members come in sorted key order, each checked against the list as changed so far. "Comp"
    // can thus take "ani" once the file's "Anim" has given it up, but "Anim" cannot take "cmp"
    // from "Comp", which comes later.
    for (const auto& [key, value] : synonyms.items())
        if (std::string problem = TakeSynonymMember(key, value, list); !problem.empty()) return problem;
    return {};
}

std::optional<json> ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) return std::nullopt;
    return root;
}

}  // namespace

NamingRules& TheNamingRules() {
    static NamingRules rules;
    DOVRANE_MAIN_THREAD_STATIC(rules);
    return rules;
}

int32_t LargestGroup(const NamingRules& rules) {
    return std::max({rules.sequence_group, rules.shot_group, rules.department_group, rules.version_group});
}

std::vector<ShotSteps::Synonyms> DefaultStepSynonyms() {
    return {{"Animatic", {"animatic", "story", "storyboard", "board", "anm"}},
            {"Layout", {"layout", "lay", "lyt"}},
            {"Anim", {"anim", "animation", "ani"}},
            {"Lighting", {"lighting", "light", "lgt", "lit"}},
            {"FX", {"fx", "vfx", "efx", "effects"}},
            {"Comp", {"comp", "compositing", "composite", "cmp"}}};
}

std::vector<std::string> DefaultStepOrder() { return {"Animatic", "Layout", "Anim", "Lighting", "FX", "Comp"}; }

ShotSteps::Rules& TheStepRules() {
    // Filled in field order: step_order stays empty, so that default_order applies, and the fields
    // after synonyms keep the values from the header.
    static ShotSteps::Rules rules{{}, DefaultStepOrder(), DefaultStepSynonyms()};
    DOVRANE_MAIN_THREAD_STATIC(rules);
    return rules;
}

bool IsStepNameValue(const json& value) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // The length is taken before trimming: 60 letters with 5 spaces around them make 65 bytes and
    // are refused.
    return text.size() <= kMaxStepNameBytes && !Trimmed(text).empty();
}

bool ParseStepRules(const json& root, ShotSteps::Rules& rules, std::string& message) {
    if (!root.is_object()) {
        message = "naming rules are not an object";
        return false;
    }
    ShotSteps::Rules copy = rules;
    // Both lists start afresh, so a key the file leaves out goes back to the built-in state
    // instead of keeping what an earlier call set. An empty order means default_order.
    copy.step_order.clear();
    copy.synonyms = DefaultStepSynonyms();
    if (const auto order = root.find("step_order"); order != root.end()) {
        message = StepOrderProblem(*order, copy.step_order);
        if (!message.empty()) return false;
    }
    if (const auto synonyms = root.find("step_synonyms"); synonyms != root.end()) {
        message = StepSynonymsProblem(*synonyms, copy.synonyms);
        if (!message.empty()) return false;
    }
    rules.step_order = std::move(copy.step_order);
    rules.synonyms = std::move(copy.synonyms);
    return true;
}

std::string DefaultNamingRulesText() {
    const json defaults = {{"groups", {{"department", 3}, {"sequence", 1}, {"shot", 2}, {"version", 4}}},
                           {"regex", kBuiltInNamingRegex}};
    return JsonText(defaults, 4);
}

void LoadNamingRules(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow a link, so a link whose target is gone counts as present and
    // is not replaced by the default file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        ReplaceFileDurably(path, DefaultNamingRulesText());  // a failure leaves the built-in rules, as wanted
        return;
    }
    const std::optional<json> root = ReadJsonFile(path);
    if (!root) {
        LogRefusedFile("the file cannot be read or is not valid JSON");
        return;
    }
    if (!root->is_object()) {
        LogRefusedFile("the file is not a JSON object");
        return;
    }
    std::string problem;
    if (std::optional<NamingRules> rules = ReadShotNameRule(*root, problem)) {
        TheNamingRules() = *rules;
    } else {
        LogRefusedFile(problem);
    }
    std::string message;
    if (!ParseStepRules(*root, TheStepRules(), message)) WriteWarningLog("[Playlist] naming_rules.json: " + message);
    // Moves after both sets of rules have settled, even when both were refused; the early returns
    // above leave it alone.
    naming_generation.fetch_add(1);
}

std::string DigitRunPattern(std::string_view text) {
    std::string pattern;
    pattern.reserve(text.size());
    bool in_digits = false;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        // `in_digits` lets only the first digit of a run write "#": A12_b3 becomes a#_b#. Bytes
        // outside ASCII pass through unchanged.
        if (!digit) pattern.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        else if (!in_digits)
            pattern.push_back('#');
        in_digits = digit;
    }
    return pattern;
}
