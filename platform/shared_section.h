#pragma once
// Owner-only named shared memory and its wake-up event (POSIX shm_open and
// named semaphores). /dev/shm is shared by every account, so the creator
// insists on new names and the opener refuses objects another user made or
// could reach.
#include <cstdint>
#include <string>

struct SharedSection {
    int fd = -1;
    unsigned char* base = nullptr;  // `reserved` bytes mapped; only the committed part may be touched
    uint64_t reserved = 0;
    std::string name;
};

// Creates `name` new (O_EXCL|O_NOFOLLOW, mode 0600), commits `committed`
// bytes and maps `reserved`. False with the reason in `error` when the name
// exists or a step fails; nothing is left behind then.
bool CreateSharedSection(const std::string& name, uint64_t reserved, uint64_t committed, SharedSection& out,
                         std::string& error);
// Opens an existing section and maps `reserved` bytes; refused unless it is a
// regular object of the effective user without group or other permissions.
bool OpenSharedSection(const std::string& name, uint64_t reserved, SharedSection& out, std::string& error);
// Grows the committed part to `bytes` (never shrinks it).
bool CommitSharedSection(SharedSection& section, uint64_t bytes, std::string& error);
// The committed size as the object reports it now; 0 when the query fails.
uint64_t CommittedBytes(const SharedSection& section);
// Unmaps and closes; `unlink` also removes the name (the creator's close).
void CloseSharedSection(SharedSection& section, bool unlink);

struct SharedEvent {
    void* handle = nullptr;  // sem_t*
    std::string name;
};

bool CreateSharedEvent(const std::string& name, SharedEvent& out, std::string& error);
// Opens an existing event with the same ownership rule as OpenSharedSection.
bool OpenSharedEvent(const std::string& name, SharedEvent& out, std::string& error);
void SignalSharedEvent(const SharedEvent& event);
// Waits at most `timeout_ms` for a signal; true when signalled.
bool WaitSharedEvent(const SharedEvent& event, int timeout_ms);
void CloseSharedEvent(SharedEvent& event, bool unlink);
