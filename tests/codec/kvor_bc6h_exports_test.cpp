// Other programs use the four BC6H functions from the player and from its
// small shared library, by their C++ names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codec/kvor_bc6h.h"
#include "codec/kvor_half.h"

#include "tests/support/build_paths.h"

namespace {

// The order matters: the dlopen test picks its functions by index here. The mangled names carry
// the parameter types, so changing a signature changes the name and both tests fail.
const char* const kExports[] = {
    "_ZN4kvor19compressImageToBC6HEPKtjjtRSt6vectorI13KvorBC6HBlockSaIS3_EE",
    "_ZN4kvor15decodeBC6HBlockERK13KvorBC6HBlockPttm",
    "_ZN4kvor21decompressBC6HToImageENS_4spanIK13KvorBC6HBlockEEjjtPt",
    "_ZN4kvor15encodeBC6HBlockEPKttmR13KvorBC6HBlock",
};

std::string DefinedDynamicSymbols(const char* path) {
    std::string command = std::string("nm -D --defined-only '") + path + "'";
    std::string text;
    // If the pipe cannot be opened or nm prints nothing, the text stays empty and the name checks
    // fail.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

}  // namespace

TEST(KvorBC6HExports, ThePlayerAndTheLibraryExportExactlyTheFourFunctions) {
    const std::string player = DefinedDynamicSymbols(testsupport::kPlayerPath);
    const std::string library = DefinedDynamicSymbols(testsupport::kBc6hLibraryPath);
    for (const char* name : kExports) {
        // nm marks a global function defined in the code section with T.
        EXPECT_NE(std::string::npos, player.find(std::string(" T ") + name)) << name;
        EXPECT_NE(std::string::npos, library.find(std::string(" T ") + name)) << name;
    }
    std::size_t functions = 0;
    // Counts the library's T lines, so a fifth exported function fails here even when the four
    // names are present. Weak symbols, which nm marks W, are not counted. For the player only
    // presence is checked.
    for (std::size_t at = library.find(" T "); at != std::string::npos; at = library.find(" T ", at + 1)) ++functions;
    EXPECT_EQ(4u, functions) << library;
}

// Loaded by name, the library's functions code and decode as the codec does.
TEST(KvorBC6HExports, TheLibraryWorksThroughDlopen) {
    // RTLD_NOW makes an unresolved symbol fail here rather than at the first call, and RTLD_LOCAL
    // keeps the library's symbols out of the global lookup.
    void* library = dlopen(testsupport::kBc6hLibraryPath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    using Compress = void (*)(const uint16_t*, uint32_t, uint32_t, uint16_t, std::vector<KvorBC6HBlock>&);
    using Decompress = void (*)(kvor::span<const KvorBC6HBlock>, uint32_t, uint32_t, uint16_t, uint16_t*);
    using EncodeBlock = void (*)(const uint16_t*, uint16_t, uint64_t, KvorBC6HBlock&);
    using DecodeBlock = void (*)(const KvorBC6HBlock&, uint16_t*, uint16_t, uint64_t);
    // The casts cannot be checked by the compiler: each function type above must match the
    // signature behind its name.
    auto compress = reinterpret_cast<Compress>(dlsym(library, kExports[0]));
    auto decodeBlock = reinterpret_cast<DecodeBlock>(dlsym(library, kExports[1]));
    auto decompress = reinterpret_cast<Decompress>(dlsym(library, kExports[2]));
    auto encodeBlock = reinterpret_cast<EncodeBlock>(dlsym(library, kExports[3]));
    ASSERT_TRUE(compress && decodeBlock && decompress && encodeBlock);

    std::vector<uint16_t> picture(12 * 8 * 3);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        // A row holds 36 samples, so the period of 37 shifts the pattern by one sample from row to
        // row, and i / 36 is the row. Values run from 0 to about 0.374.
        picture[i] = kvor::kvorFloatToHalf(0.01f * static_cast<float>(i % 37) + 0.002f * static_cast<float>(i / 36));
    }
    std::vector<KvorBC6HBlock> theirs, ours;
    compress(picture.data(), 12, 8, 3, theirs);
    kvor::compressImageToBC6H(picture.data(), 12, 8, 3, ours);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_EQ(0, std::memcmp(ours.data(), theirs.data(), ours.size() * sizeof(KvorBC6HBlock)));

    std::vector<uint16_t> theirPixels(picture.size()), ourPixels(picture.size());
    decompress({theirs.data(), theirs.size()}, 12, 8, 3, theirPixels.data());
    kvor::decompressBC6HToImage({ours.data(), ours.size()}, 12, 8, 3, ourPixels.data());
    EXPECT_EQ(ourPixels, theirPixels);

    KvorBC6HBlock block;
    // The stride of 36 halves is a full picture row, 12 pixels of 3 channels, so this reads the
    // top left 4 x 4 pixels in place and must give the picture's first block.
    encodeBlock(picture.data(), 3, 36, block);
    EXPECT_EQ(0, std::memcmp(block.bytes, ours[0].bytes, 16));
    uint16_t tile[64];
    decodeBlock(block, tile, 4, 16);
    // With 4 channels, index 3 is the first pixel's alpha, which the decoder fills with 1.0,
    // 0x3C00 as a half.
    EXPECT_EQ(0x3C00, tile[3]);
    dlclose(library);
    // Its pool's threads still run inside it: unloading leaves it mapped.
    void* still = dlopen(testsupport::kBc6hLibraryPath, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(nullptr, still) << "the library was unloaded under its own threads";
    if (still != nullptr) dlclose(still);
}
