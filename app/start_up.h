#pragma once
// The player's run from entry to exit, kept out of main() so tests can drive
// it: the launch options, the early exits that open no window, the window and
// interface, the player's services, the main loop and the shutdown order.
#include <functional>
#include <string>
#include <vector>

struct LaunchOptions;
struct MainWindow;
struct MainLoopState;
struct PlayerServices;

// Exit statuses of the early paths. A normal close ends the process with 0
// from inside the shutdown order.
inline constexpr int kExitHandedToRunningPlayer = 0;
inline constexpr int kExitNoWindow = 1;  // the window library or the window could not start

// The steps of a run that need a display, another player or the process end.
// The player uses PlayerRunStepsForProcess(); tests put fakes in their place.
struct PlayerRunSteps {
    // True when the launch went to a player that already runs.
    std::function<bool(int argc, const char* const argv[])> hand_off;
    std::function<bool(MainWindow& window, std::string& error)> start_window;
    std::function<void(const LaunchOptions& options, MainWindow& window, MainLoopState& state,
                       PlayerServices& services)>
        start_services;
    // Runs ticks until the quit flag is set or the window is asked to close.
    std::function<void(MainWindow& window, MainLoopState& state, PlayerServices& services)> run_loop;
    std::function<void(MainWindow& window)> hide_window;
    // The last close step: ends the process with status 0 at once; returns
    // only when a test stands in for it.
    std::function<void()> end_process;
};

PlayerRunSteps PlayerRunStepsForProcess();

// The whole run; returns the exit status on the early paths and, when a test
// stands in for the process end, 0 after the shutdown order.
int RunPlayerWith(int argc, char** argv, const PlayerRunSteps& steps);

// The player's entry: RunPlayerWith the process's own steps.
int RunPlayer(int argc, char** argv);
