/*
 * Passes an error code to symlink_status, so a failed look answers false instead of throwing.
 */
#include "platform/files_query.h"

#include <filesystem>
#include <system_error>

bool IsLinkPath(const std::string& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::is_symlink(status);
}
