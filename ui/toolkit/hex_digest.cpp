/*
 * Writes bytes as hex text and wraps an OpenSSL context as a single-use SHA-256 stream. The
 * constructor alone can set open_; a failed update or the finish clears it, so another digest
 * needs another object.
 */
#include "ui/toolkit/hex_digest.h"

#include <openssl/evp.h>

std::string HexLower(const uint8_t* data, size_t length) {
    if (data == nullptr || length == 0) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // 0xA7 gives 'a' from its high nibble, then '7' from its low one.
        text.push_back(kDigits[data[i] >> 4]);
        text.push_back(kDigits[data[i] & 0x0F]);
    }
    return text;
}

namespace {
EVP_MD_CTX* Context(void* context) { return static_cast<EVP_MD_CTX*>(context); }
}  // namespace

Sha256Stream::Sha256Stream() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    context_ = context;
    open_ = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
}

// OpenSSL accepts null here, so a failed allocation needs no check.
Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(Context(context_)); }

bool Sha256Stream::Update(const void* data, size_t length) {
    if (!open_) return false;
    if (length == 0) return true;
    if (data == nullptr || EVP_DigestUpdate(Context(context_), data, length) != 1) {
        open_ = false;
        return false;
    }
    return true;
}

std::string Sha256Stream::FinishHex() {
    if (!open_) return {};
    // Cleared before the final step, so a repeated call returns "" whether or not that step
    // succeeds.
    open_ = false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(Context(context_), digest, &size) != 1) return {};
    return HexLower(digest, size);
}
