#pragma once
// Private working folders: data of the user's (decoded pictures, renders) is
// kept in a folder that only the user can enter, never in a shared folder
// where another account could read it, plant links or guess names.
#include <string>

struct PrivateFolderCheck {
    bool usable = false;
    std::string problem;  // a plain sentence when not usable
};

// Makes `path` and any missing parent folders (each new folder with mode
// 0700), then checks the folder itself without following it (lstat): it must
// be a real folder, not a link, owned by the running user, with mode exactly
// 0700. An existing folder is never changed; one that fails a check is
// reported and left alone.
PrivateFolderCheck EnsurePrivateFolder(const std::string& path);

// EnsurePrivateFolder for a folder that belongs to the player alone (the
// profile's crash reports): a real folder of the running user's whose mode
// lets others in is first tightened to 0700 instead of being refused. A link,
// another user's folder or anything else is still refused and left alone.
PrivateFolderCheck TightenPrivateFolder(const std::string& path);

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is an absolute
// path, else "/tmp/dovrane-review-<uid>". Only the path; EnsurePrivateFolder
// makes and checks it.
std::string UserRuntimeFolder();
