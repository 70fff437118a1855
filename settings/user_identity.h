#pragma once
// Small texts built from who the local user is: the two initials on avatars,
// the author stamp on new drawings, and the e-mail checks of the sign-in
// windows. Pure functions; main thread or any.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/stroke.h"
#include "settings/interface_state_identity.h"

// The initials on a person's avatar, in the session bar, the chat and the
// people lists alike: the first character of each of the first two words,
// upper-cased ("Mira Okafor" gives "MO"); a single word gives its first two
// ("Anna" gives "AN"); "ME" for an empty or blank name.
std::string InitialsOf(std::string_view name);

// No explicit name for the local user under his own system name (or none);
// else the name without control, direction and replacement characters, cut
// to 128 bytes at a character start, when what is left is a clean display
// name. The colour is kept to 0xRRGGBB (-1 stays -1).
AuthorStamp MakeAuthorStamp(std::string_view display_name, int32_t rgb, std::string_view system_user_name);

// 3 to 254 bytes, exactly one "@" that is neither first nor last, no byte at
// or below a space and no DEL.
bool IsPlausibleEmail(std::string_view text);

// True when the address (blanks cut from both ends) is at one of the public
// Google mail domains, which belong to the Google sign-in, not a studio's.
bool IsPublicGoogleMailAddress(std::string_view email);

// The identity taken at start while no display name is stored: the typed
// profile name, else the system user name, else "User"; the typed e-mail.
UserIdentity ResolveProfileIdentity(const UserIdentity& profile, std::string_view system_user_name);

// A seat colour of its own for a name that came from no sign-in: each channel
// 0.3..0.795, from the name's 64-bit FNV-1a hash, so the same name keeps its
// colour on every computer.
std::array<float, 4> ColourOfDisplayName(std::string_view name);
