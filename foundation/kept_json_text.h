#pragma once
// Large report members kept as JSON text between answers: a member that
// walks every playlist row is built again only when what it shows changed,
// and written into the answer's text as it stands instead of being parsed,
// copied and written again for every answer.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The text of one value and the key of what it was built from; `Key` has ==.
template <typename Key>
class KeptJsonText {
public:
    // The kept text, built again by `build` (answering the text) when `key`
    // differs from the key it was built from.
    template <typename Build>
    const std::string& For(const Key& key, Build&& build) {
        if (!built_ || !(key == key_)) {
            text_ = build();
            key_ = key;
            built_ = true;
            ++builds_;
        }
        return text_;
    }
    uint64_t builds() const { return builds_; }

private:
    Key key_{};
    std::string text_;
    bool built_ = false;
    uint64_t builds_ = 0;
};

// One member whose value is written as the given JSON text: `member` of the
// object named `object` at the top level, or of the top level itself when
// `object` is empty.
struct JsonMemberText {
    std::string_view object;
    std::string_view member;
    std::string_view text;
};

// Each member of the object `value` with its compact text, as JsonText writes it.
std::vector<std::pair<std::string, std::string>> MemberTexts(const nlohmann::json& value);

// The members of one report built together and kept as texts, for a report
// whose other members are built afresh for every answer.
template <typename Key>
class KeptJsonMembers {
public:
    // The kept members as members of `object` (which outlives the views), all
    // built again by `build` (answering a JSON object) when `key` differs from
    // the key they were built from.
    template <typename Build>
    std::vector<JsonMemberText> For(std::string_view object, const Key& key, Build&& build) {
        if (!built_ || !(key == key_)) {
            members_ = MemberTexts(build());
            key_ = key;
            built_ = true;
        }
        std::vector<JsonMemberText> texts;
        for (const auto& [name, text] : members_) texts.push_back({object, name, text});
        return texts;
    }

private:
    Key key_{};
    std::vector<std::pair<std::string, std::string>> members_;
    bool built_ = false;
};

// `answer` written as compact text with every member of `members` added
// (replacing one of the same name), keys in ascending byte order.
std::string JsonTextWithMembers(const nlohmann::json& answer, const std::vector<JsonMemberText>& members);
// The same written into `out`, whose text it replaces and whose room it keeps:
// an answer written again and again into one string maps no new pages.
void WriteJsonTextWithMembers(std::string& out, const nlohmann::json& answer,
                              const std::vector<JsonMemberText>& members);
