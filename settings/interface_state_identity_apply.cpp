/*
 * Makes the identity typed in the preferences the current one. ApplyIdentityPreferences stores the
 * typed text, resolves it against the account and the system name, and hands the result to the
 * hooks. SetIdentityHooks replaces the whole set of hooks at once.
 */
#include "settings/interface_state_identity_apply.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/interface_helpers.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "platform/user_name.h"
#include "settings/interface_state_store.h"

namespace {

IdentityHooks& Hooks() {
    static IdentityHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

bool IsIdentityContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void SetIdentityHooks(IdentityHooks hooks) { Hooks() = std::move(hooks); }

void ApplyIdentityPreferences(const UserIdentity& typed) {
    const IdentityHooks& hooks = Hooks();
    // Must be read before the setters below run: the session dialogs are updated by comparing
    // their fields with the old identity.
    const UserIdentity old_identity = hooks.local_identity ? hooks.local_identity() : UserIdentity{};

    // Stored as typed, without trimming; IdentityToJson trims when the settings are written.
    InterfaceState().typed_identity = typed;

    // The system's name need not be UTF-8; "User" when there is none.
    const std::string system_user_name = PickLocalUserName({}, OsUserName());
    const UserIdentity account =
        hooks.signed_in_account ? hooks.signed_in_account().value_or(UserIdentity{}) : UserIdentity{};
    UserIdentity resolved = ResolveUserIdentity(typed, account, system_user_name);
    // ResolveUserIdentity passes account values through unchanged, so the result is made
    // well-formed here.
    resolved.name = SanitizeUtf8(resolved.name);
    resolved.email = SanitizeUtf8(resolved.email);

    if (hooks.set_local_display_name) hooks.set_local_display_name(resolved.name);
    if (hooks.set_local_email) hooks.set_local_email(resolved.email);
    if (hooks.replace_in_session_dialogs) hooks.replace_in_session_dialogs(old_identity, resolved);
    if (hooks.update_local_participant) hooks.update_local_participant(resolved);
    // Comes last, after the participant entry has taken the new name and e-mail.
    if (hooks.broadcast_local_presence) hooks.broadcast_local_presence();

    // Never the name or the address themselves: the log is sent with bug reports.
    WriteInfoLog(std::string("[UI] Preferences: identity ") +
                 (TrimIdentityField(typed.name).empty() ? "default name" : "name given") + ", " +
                 (TrimIdentityField(typed.email).empty() ? "no e-mail" : "an e-mail given"));
}

bool ReplaceIfEqual(char* field, std::size_t capacity, std::string_view old_text, std::string_view new_text) {
    if (field == nullptr || capacity == 0) return false;
    // strnlen stops at the capacity, so a field without a terminator is not read past its end.
    if (std::string_view(field, strnlen(field, capacity)) != old_text) return false;
    // One byte is kept for the terminator: with a capacity of 128, a 130-byte text starts at 127
    // and moves back while byte 127 continues a character. A text that fits whole skips the loop,
    // which would otherwise read past its end.
    std::size_t length = std::min(new_text.size(), capacity - 1);
    while (length > 0 && length < new_text.size() && IsIdentityContinuationByte(new_text[length])) --length;
    std::memcpy(field, new_text.data(), length);
    field[length] = '\0';
    return true;
}
