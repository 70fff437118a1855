#pragma once
// Making a text well-formed UTF-8 by dropping what is not.
#include <string>
#include <string_view>

// Keeps the well-formed sequences of one to four bytes and drops every other
// byte (overlong forms, surrogates and code points past U+10FFFF included).
std::string CleanUtf8(std::string_view text);
