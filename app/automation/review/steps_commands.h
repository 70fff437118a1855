#pragma once
// The automation command "steps": scripts build, change and read the Steps
// stack and view; every successful answer carries the whole state report.
#include "app/automation/dispatch/command_dispatch.h"

void RegisterStepsCommands(CommandTable& table);
