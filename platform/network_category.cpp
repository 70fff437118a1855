#include "platform/network_category.h"

#include <cctype>
#include <cstdlib>

int ParseNetworkProfile(const std::string& text) {
    const char* const blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return 0;
    std::string word = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "public" ? 1 : word == "private" ? 2 : word == "domain" ? 3 : 0;
}

int NetworkCategoryNow() {
    const char* value = std::getenv("DOVRANE_TEST_NETWORK_PROFILE");
    return value == nullptr ? 0 : ParseNetworkProfile(value);
}
