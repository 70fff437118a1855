#pragma once
// "file://" addresses written by other tools (edit documents, shot lists)
// turned back into file-system paths. A pure function of its text.
#include <string>
#include <string_view>

// A text that does not start with "file://" (any case) comes back unchanged.
// After the scheme: a drive start ("C:") gives the percent-decoded rest;
// otherwise the host is the part before the first '/', and the path is the
// percent-decoded rest from that '/'. A host other than "" and "localhost"
// gives "//host/path"; otherwise the path, without its leading '/' when a
// drive letter and ':' follow it. A '%' not followed by two hex digits stays.
std::string FileUrlToPath(std::string_view text);
