#pragma once
// The user running the player as the system knows it: the name and the home folder.
#include <string>

// "USER" when it has a value, otherwise the login name of the password
// database entry of the real user id; empty when neither gives one. The
// bytes are returned as the system holds them (not necessarily UTF-8).
std::string OsUserName();

// The home folder of the password database entry of the real user id, when it
// is an absolute path; empty otherwise.
std::string PasswordDatabaseHome();
