#pragma once
// Hands a finished proxy to the upload script placed beside the player
// ("r2_upload.py"), which puts it into the session's cloud storage and prints
// the address guests download it from after "PRE-SIGNED URL: ".
#include <string>

struct ProxyUpload {
    bool ran = false;     // the script was found and started
    std::string output;   // what it printed
    std::string address;  // empty when it printed none
};

// Runs the script on `proxy_path` for `session_id` and logs what it printed,
// the address itself left out (it grants access to the movie). Worker thread.
ProxyUpload UploadProxy(const std::string& proxy_path, const std::string& session_id);

// The address in the script's output: what follows the first marker, trailing
// line ends and blanks cut; empty for output under 16 bytes or without one.
std::string ProxyUploadAddress(const std::string& output);

// The output with the text after the marker on its line left out, for the log.
std::string OutputWithoutAddress(const std::string& output);

// The upload script: only the one in the program's own folder (where the
// install puts the program), and only when no other account could have
// written it or its folders; never the working folder or a folder above, any
// of which a stranger might write. A test may name another (platform/test_hooks.h).
// Empty when none.
std::string FindProxyUploadScript();

// The script in `program_folder` under the same rule; empty when none or refused.
std::string ProxyUploadScriptIn(const std::string& program_folder);
