#pragma once
// The waiter's install of an update archive: hashed and unpacked from one
// open descriptor (so nothing can be swapped in between), into a new folder
// beside the program's, which then takes the program folder's place.
#include <cstdint>
#include <string>

// Lower-case hexadecimal SHA-256 of the whole file behind `fd` (read from its
// start in 1 MiB blocks) and its byte count; empty after any failure.
std::string Sha256OfOpenFile(int fd, uint64_t& bytes);

// Unpacks the archive behind `fd` into `target` (made here, mode 0755, must
// not exist). Only regular files, folders and links that stay inside are
// taken; absolute names, ".." parts, hard links, devices and FIFOs refuse the
// whole archive. Set-user-id and set-group-id bits are dropped.
bool UnpackArchiveInto(int fd, const std::string& target, std::string& error);

// Moves `program_folder` aside to `old_folder` and `new_folder` into its
// place; on failure the program folder is put back as it was.
bool SwapProgramFolder(const std::string& program_folder, const std::string& new_folder, const std::string& old_folder,
                       std::string& error);
