#pragma once
// The name and e-mail the user typed in the Preferences window, and the rules
// that turn typed, account and system names into the identity shown to others.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// A name and an e-mail address, UTF-8; empty means "not given".
struct UserIdentity {
    std::string name;
    std::string email;
    bool operator==(const UserIdentity&) const = default;
};

inline constexpr std::size_t kMaxIdentityFieldBytes = 254;

// The text made well-formed UTF-8, without Unicode white space at either end,
// cut to at most 254 bytes at a character boundary.
std::string TrimIdentityField(std::string_view text);
// Both fields trimmed so.
UserIdentity MakeTrimmedIdentity(std::string_view name, std::string_view email);
// `current` with each typed field that is not empty once trimmed in its place:
// a field left empty (or all spaces) keeps what the identity had.
UserIdentity CopyWithTrimmedIdentity(const UserIdentity& current, const UserIdentity& typed);

// The identity in use: each of name and e-mail is the typed one (trimmed) when
// not empty, else the account's (empty when not signed in); the name falls
// back to the system's user name last.
UserIdentity ResolveUserIdentity(const UserIdentity& typed, const UserIdentity& account,
                                 std::string_view system_user_name);

// `user_name` and `user_email`: each taken when it is a text, then trimmed.
UserIdentity IdentityFromJson(const nlohmann::json& settings);
// Trims both again and writes each only when not empty: an empty field means
// "use the default" and is not stored.
void IdentityToJson(nlohmann::json& settings, const UserIdentity& identity);

// The e-mail line under "You appear as": the address or "No e-mail", and
// " · from your studio account" when it comes from the studio sign-in.
std::string IdentityEmailLabel(std::string_view email, bool from_studio_account);
