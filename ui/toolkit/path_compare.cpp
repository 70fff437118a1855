/*
 * Rewrites its own copy of the path; letter case and ".." parts stay.
 */
#include "ui/toolkit/path_compare.h"

#include <algorithm>

std::string NormalisePathForCompare(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
