#pragma once
// Calling a hook that may be unset: the main loop's areas skip an unset one.
#include <functional>

inline void CallIfSet(const std::function<void()>& hook) {
    if (hook) hook();
}
