#pragma once
// The answers a launch gives without a window: the usage, the version and
// the refusal of an unknown option.
#include <string>

#include "app/launch/player_command_line.h"

// "Dovrane Review <version>" and one line per linked library with its version.
std::string PlayerVersionText();

// Prints the answer (usage and version to standard output, the refusal to
// standard error) and gives the exit status: 0, or 2 for an unknown option or
// a refused value.
int AnswerLaunch(const LaunchAnswerChoice& choice);
