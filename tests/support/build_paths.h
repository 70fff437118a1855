#pragma once
// Where this build put the programs the tests start, and where the checkout
// keeps the scripts they run. The values live in one source file generated
// into the build folder, so the absolute paths of a checkout reach no other
// compile: a fresh clone of the same commit reuses the cached objects of the
// test files, and only that file is compiled again.

namespace testsupport {

extern const char* const kPlayerPath;  // the player, DovraneReview
// The player's test build, which takes the test hooks from its environment
// (tests/support/environment_test_hooks.h); beside the player.
extern const char* const kPlayerWithTestHooksPath;
extern const char* const kWaiterPath;        // the update waiter
extern const char* const kStreamPath;        // the streaming companion
extern const char* const kBc6hLibraryPath;   // the shared BC6H library
extern const char* const kSourceDir;         // the checkout
extern const char* const kDesktopEntryPath;  // the desktop entry as built, which the install copies
extern const char* const kTestSampleDir;     // samples made once per build
extern const char* const kScriptedPeersScript;
extern const char* const kFakeKitsuScript;
extern const char* const kFakeGoogleScript;
extern const char* const kFakeOidcScript;
extern const char* const kFakeFlowScript;
extern const char* const kFakeFtrackScript;
extern const char* const kFakeMediaRoomScript;
extern const char* const kFakeReviewRoomScript;     // the relay's room of one online review
extern const char* const kFakeCameraRawAdapterDir;  // the fake camera-raw SDK adapters

}  // namespace testsupport
