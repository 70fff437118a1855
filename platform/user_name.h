#pragma once
// The name of the user running the player, as the system knows it.
#include <string>

// "USER" when it has a value, otherwise the login name of the password
// database entry of the real user id; empty when neither gives one. The
// bytes are returned as the system holds them (not necessarily UTF-8).
std::string OsUserName();
