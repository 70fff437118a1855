#pragma once
// Thread names: "qj-" and kebab words, "-N" for the members of a pool, at most
// 15 characters. Every worker thread names itself before anything else, so its
// name shows in debuggers and crash dumps from its first instruction.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/threads.h"  // SetCurrentThreadName, MakeThreadName, kThreadNameLimit

// Starts a worker thread whose first action is to name itself, then runs
// body(args...). Pools pass MakeThreadName(base, i) as the name.
template <typename Body, typename... Args>
std::thread StartNamedThread(std::string name, Body&& body, Args&&... args) {
    return std::thread(
        [name = std::move(name)](auto&& run, auto&&... values) {
            SetCurrentThreadName(name);
            std::invoke(std::forward<decltype(run)>(run), std::forward<decltype(values)>(values)...);
        },
        std::forward<Body>(body), std::forward<Args>(args)...);
}
