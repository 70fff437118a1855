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

#include "platform/threads.h"  // SetCurrentThreadName, kThreadNameLimit

// The name of a thread from its base and, for a pool member, its index (a
// negative index for none). The "-N" suffix always survives: the base loses
// characters at its end, so "qj-export-grade" member 3 is "qj-export-gra-3".
std::string MakeThreadName(std::string_view base, int32_t index);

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
