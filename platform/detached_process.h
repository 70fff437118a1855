#pragma once
// Starting another program that outlives this one: a new player that takes
// over handed files at the close, the update waiter, the player restarted by
// the waiter. Always from an argument vector, never a shell string.
#include <string>
#include <vector>

struct DetachedStart {
    bool started = false;
    int pid = 0;
    std::string error;  // why it did not start
};

// Runs `arguments` (argv[0] is the program's absolute path) in a session of
// its own, in `working_folder` (empty: this process's), with no input and its
// output thrown away. Only the standard streams are inherited. Returns once
// the program runs (its exec succeeded) or could not start.
DetachedStart StartDetachedProcess(const std::vector<std::string>& arguments, const std::string& working_folder);
