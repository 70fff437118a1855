#pragma once
// Moves the test process into namespaces of its own (`flags`: CLONE_NEWNS,
// CLONE_NEWNET, …). With the right to do so (root) the namespaces are made
// directly; without it, as in a container that keeps CAP_SYS_ADMIN from
// root, a user namespace of our own comes with them, in which the process is
// root mapped to its own account outside, so it can still mount a tmpfs or
// bring a loopback up. Empty on success, else why not. Must run before the
// process starts a thread when the user namespace is needed.
#include <string>

namespace testsupport {

std::string EnterOwnNamespaces(int flags);

}  // namespace testsupport
