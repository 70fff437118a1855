#pragma once
// The restart to install on the running player: the banner that counts down
// once the downloaded update is ready and the player idle, the restart itself
// (session saved, restore marker, window closed), a close given up, and the
// reopened session of the start that follows.
#include "maintenance/update_restart.h"

struct GLFWwindow;
struct MainLoopState;
struct SessionState;
struct StartupFacts;

RestoreFacts CollectRestoreFacts(const StartupFacts& startup);
// Notes or drawings changed since the playlist was last clean.
bool ReviewUnsaved();
// Asked before the countdown starts: true when the session can be kept;
// otherwise the reason is kept and logged and the install waits for the close.
bool CheckRestoreEligibility(const StartupFacts& startup);
// `now`: "Restart Now" was pressed; false: the countdown reached 0.
void BeginUpdateRestartAndInstall(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                                  GLFWwindow* window, bool now);
void CloseForInstallIfReady(const SessionState& session, GLFWwindow* window);

// Once per tick, after the close request was handled.
void TickUpdateRestart(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                       GLFWwindow* window);
// The restart's phase once the update is downloaded and verified.
OneClickPhase ReadyUpdatePhase(const MainLoopState& state, const SessionState& session, const StartupFacts& startup);
// "Not Now": the install waits for the close.
void DeferUpdateToClose();
