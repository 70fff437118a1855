#pragma once
// A fuzz target's seed corpus, written by the project's own writers (one
// fuzz/seeds/<target>.cpp each): inputs the target takes whole, so fuzzing
// starts from files that reach deep into the reader rather than from nothing.
#include <cstdint>
#include <string>
#include <vector>

struct FuzzSeed {
    std::string name;   // the file's name in fuzz/corpus/<target>/
    std::string bytes;  // the input, with the target's control bytes in front where it takes any
};

std::vector<FuzzSeed> FuzzSeeds();

// Bytes of a container of bytes.
template <typename Bytes>
std::string AsText(const Bytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
