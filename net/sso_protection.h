#pragma once
// The protected text form of secrets the player writes into files of its own
// (the sign-in history): "ENC:" + Base64 of a 12-byte nonce, the AES-256-GCM
// ciphertext and its 16-byte tag. The key is 32 random bytes that live only in
// the desktop keyring, so a copied file is useless without this user's keyring.
// Without a keyring nothing is protected: the callers then keep those values
// for the run only and write empty lines.
#include <optional>
#include <string>

class CredentialStore;

inline constexpr const char* kSsoKeyTarget = "DovraneReview/sso/history-key";
inline constexpr const char* kSsoKeyUser = "aes-256-gcm";

// The key kept in `store` (made and stored on first use when `create`); none
// when the store is not the Secret Service, does not answer, or holds a
// damaged key.
std::optional<std::string> SsoDataKey(CredentialStore& store, bool create);

// "" for "", else "ENC:..."; "" when the key is not 32 bytes or encryption failed.
std::string ProtectSsoData(const std::string& key, const std::string& text);
// A text that does not begin with "ENC:" (a value written before the protected
// form) is returned as it stands; a protected one that does not decrypt with
// `key` (tampered, another user's, no key) reads as "".
std::string UnprotectSsoData(const std::optional<std::string>& key, const std::string& text);
