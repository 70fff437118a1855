#include "platform/secret_memory.h"

#include <algorithm>
#include <new>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/crash_handler.h"

namespace {

std::size_t WholePages(std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
}

}  // namespace

void* AllocateSecretMemory(std::size_t bytes) {
    const std::size_t length = WholePages(bytes);
    void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    // Kept out of swap where the limit allows; a refusal only costs that.
    ::mlock(memory, length);
    ExcludeFromDumps(memory, length);
    return memory;
}

void ReleaseSecretMemory(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    const std::size_t length = WholePages(bytes);
    ::explicit_bzero(memory, length);
    RemoveDumpExclusion(memory);
    ::munlock(memory, length);
    ::munmap(memory, length);
}

SecretString MakeSecretString(std::string_view text) {
    SecretString secret;
    // Past the inline buffer, so the bytes never sit inside the owner object.
    secret.reserve(std::max<std::size_t>(text.size(), sizeof(SecretString)));
    secret.assign(text.data(), text.size());
    return secret;
}
