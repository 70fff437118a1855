// The main of a fuzz target's replay program, built with the normal compiler
// (no libFuzzer): each file of each folder named on the command line, in name
// order, goes once to the target's entry function, as libFuzzer would hand it
// over. A crash or an abort of the target fails the program, and so do
// folders that hold no input at all; "--write-seeds
// FOLDER" writes the target's seed corpus (fuzz/seeds/) there instead.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/seeds/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (std::filesystem::is_regular_file(place, error)) return {place};
    for (const auto& entry : std::filesystem::directory_iterator(place, error))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input in a buffer of exactly its size, so that a read past its end is
// a read past the allocation, as under libFuzzer.
void Feed(const std::string& bytes) {
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

int WriteSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::vector<FuzzSeed> seeds = FuzzSeeds();
    for (const FuzzSeed& seed : seeds) {
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "could not write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return seeds.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return WriteSeeds(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--seeds") == 0) {
        // The writers' seeds straight from memory: what they write now reads
        // without a crash, whether or not the kept corpus was refreshed.
        const std::vector<FuzzSeed> seeds = FuzzSeeds();
        for (const FuzzSeed& seed : seeds) Feed(seed.bytes);
        std::printf("%zu seeds replayed\n", seeds.size());
        return seeds.empty() ? 1 : 0;
    }
    std::size_t fed = 0;
    for (int a = 1; a < argc; ++a) {
        for (const std::filesystem::path& file : FilesOf(argv[a])) {
            std::fprintf(stderr, "%s\n", file.c_str());
            Feed(Contents(file));
            ++fed;
        }
    }
    std::printf("%zu inputs replayed\n", fed);
    // A target whose kept corpus went missing would otherwise pass on nothing.
    if (fed == 0) {
        std::fprintf(stderr, "no input to replay in the folders named\n");
        return 1;
    }
    return 0;
}
