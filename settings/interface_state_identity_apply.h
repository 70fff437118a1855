#pragma once
// Applying the name and e-mail typed in the Preferences window: they become
// the `user_name` and `user_email` preferences and, resolved against the
// signed-in account and the system's user name, the identity that review
// sessions show. Sign-in and sessions live in higher layers; their owners
// fill in the hooks at start. A hook left empty is skipped.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/interface_state_identity.h"

struct IdentityHooks {
    // The local display name and e-mail in use now (before the change).
    std::function<UserIdentity()> local_identity;
    // The signed-in account's name and e-mail; nothing when not signed in.
    std::function<std::optional<UserIdentity>()> signed_in_account;
    // Stores the resolved name (with its initials) as the local seat's display name.
    std::function<void(const std::string& name)> set_local_display_name;
    // Stores the resolved e-mail as the local e-mail.
    std::function<void(const std::string& email)> set_local_email;
    // The session dialogs' name and e-mail fields that still hold the old
    // value take the new one (see ReplaceIfEqual).
    std::function<void(const UserIdentity& old_identity, const UserIdentity& new_identity)> replace_in_session_dialogs;
    // The session's participant entry of the local sender takes the new name and e-mail.
    std::function<void(const UserIdentity& new_identity)> update_local_participant;
    // Tells the session about the local participant.
    std::function<void()> broadcast_local_presence;
};

void SetIdentityHooks(IdentityHooks hooks);

// Called when the Preferences window applies its values.
void ApplyIdentityPreferences(const UserIdentity& typed);

// For fixed text fields (the session dialogs' 128-byte buffers): when the
// field holds exactly `old_text`, it takes `new_text`, cut to capacity - 1
// bytes at a character boundary. True when the field was replaced.
bool ReplaceIfEqual(char* field, std::size_t capacity, std::string_view old_text, std::string_view new_text);
