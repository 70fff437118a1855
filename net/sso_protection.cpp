/*
 * Seals texts into one printable line and opens them again, under a key held in the desktop
 * keyring. SsoDataKey comes first: it fetches or makes the raw 32 bytes that the other two
 * functions take. ProtectSsoData and UnprotectSsoData mirror each other and must agree on the
 * order nonce, ciphertext, tag. Failures come back as an empty result without a reason.
 */
#include "net/sso_protection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base64.h"
#include "net/credential_store.h"

namespace {

// These sizes are part of the stored form: with other values, lines already written no longer
// open.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr const char* kPrefix = "ENC:";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The deleter frees the context on each return path. The pointer may be null, so both users test
// it before the first EVP call.
CipherContext NewContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::optional<std::string> SsoDataKey(CredentialStore& store, bool create) {
    // The plain file would put the key beside the data it protects.
    if (store.Backend() != CredentialBackend::SecretService) return std::nullopt;
    std::string message;
    const std::optional<std::string> kept = store.Read(kSsoKeyTarget, kSsoKeyUser, message);
    if (kept) {
        // Only the exact encoding this code wrote is a key; anything else is
        // damage, never overwritten, or older history would be lost for good.
        std::vector<std::uint8_t> key;
        if (!Base64DecodeStrict(*kept, kKeyBytes, key) || key.size() != kKeyBytes) return std::nullopt;
        return std::string(key.begin(), key.end());
    }
    // A non-empty message means the lookup itself failed, which does not prove that no key exists.
    // Making one then could replace a key that older lines need.
    if (!message.empty() || !create) return std::nullopt;
    std::vector<std::uint8_t> key(kKeyBytes, 0);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    // The key is handed out only once the store has taken it; otherwise lines sealed with it could
    // not be opened after a restart.
    if (!store.Store(kSsoKeyTarget, kSsoKeyUser, Base64EncodeBytes(key.data(), key.size()), message))
        return std::nullopt;
    return std::string(key.begin(), key.end());
}

std::string ProtectSsoData(const std::string& key, const std::string& text) {
    if (text.empty() || key.size() != kKeyBytes) return {};
    // GCM must not see the same nonce twice under one key, so each call draws a new one.
    std::string nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) != 1) return {};
    const CipherContext context = NewContext();
    std::string sealed = nonce;
    // GCM ciphertext is as long as its text: 5 bytes of text give 12 + 5 + 16 = 33 bytes, which
    // become 44 Base64 characters after the prefix.
    sealed.resize(kNonceBytes + text.size() + kTagBytes);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data() + kNonceBytes);
    int written = 0, last = 0;
    // The order matters: cipher, nonce length, then key and nonce. The tag exists only after the
    // final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &written, Bytes(text), static_cast<int>(text.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), out + written + last) !=
            1)
        return {};
    return kPrefix + Base64Encode(sealed);
}

std::string UnprotectSsoData(const std::optional<std::string>& key, const std::string& text) {
    // Both 4s are the length of kPrefix and must change with it.
    if (text.size() < 4 || text.compare(0, 4, kPrefix) != 0) return text;
    const std::string sealed = Base64Decode(std::string_view(text).substr(4));
    // The size test keeps the subtraction below from wrapping: 28 bytes is the least accepted and
    // leaves a length of 0.
    if (sealed.empty() || !key || key->size() != kKeyBytes || sealed.size() < kNonceBytes + kTagBytes) return {};
    const std::size_t length = sealed.size() - kNonceBytes - kTagBytes;
    const auto* nonce = Bytes(sealed);
    const auto* cipher = nonce + kNonceBytes;
    std::string tag = sealed.substr(kNonceBytes + length);
    std::string plain(length, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    const CipherContext context = NewContext();
    int written = 0, last = 0;
    // The update step writes plain bytes before they are verified. The final step checks the tag,
    // which must be set by then, and on a mismatch the bytes are dropped.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Bytes(*key), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &written, cipher, static_cast<int>(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &last) != 1)
        return {};
    plain.resize(static_cast<std::size_t>(written + last));
    return plain;
}
