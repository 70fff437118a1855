#include "foundation/thread_names.h"

std::string MakeThreadName(std::string_view base, int32_t index) {
    const std::string suffix = index < 0 ? std::string() : "-" + std::to_string(index);
    if (suffix.size() >= kThreadNameLimit) return suffix.substr(suffix.size() - kThreadNameLimit);
    const std::size_t room = kThreadNameLimit - suffix.size();
    return std::string(base.substr(0, room)) + suffix;
}
