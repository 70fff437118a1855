/*
 * Makes a fresh key pair and a self-signed certificate for it, returns both as PEM text and gives
 * the certificate's SHA-256 as hex. The key, certificate and memory BIOs sit in owning pointers,
 * so an early return frees what was made. A failed step gives an empty SessionCertificate, with
 * the reason in `error` when one was passed. The private key's text stays in the result until
 * ForgetPrivateKey wipes it.
 */
#include "session/session_certificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// The free function is part of the type and must return void, hence BIO_free_all below and not
// BIO_free, which returns int.
template <typename T, void (*Free)(T*)>
struct OpenSslFree {
    void operator()(T* pointer) const { Free(pointer); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, OpenSslFree<X509, X509_free>>;
using BioPointer = std::unique_ptr<BIO, OpenSslFree<BIO, BIO_free_all>>;

// A session may run for days; the certificate lives a month and is never reused.
constexpr long kValiditySeconds = 30L * 24 * 3600;

// The data pointer belongs to the BIO, so the text is copied out before the BIO is freed.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 && data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool SetRandomSerial(X509* certificate) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
    // The top bit is the sign in the encoded integer: 0x9c becomes 0x1c.
    bytes[0] &= 0x7f;  // a positive serial number
    BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    // Writes into the certificate's own serial field, so only the BIGNUM is left to free, whether
    // this worked or not.
    const bool set = number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return set;
}

bool FillCertificate(X509* certificate, EVP_PKEY* key) {
    X509_NAME* name = X509_get_subject_name(certificate);
    const auto* common_name = reinterpret_cast<const unsigned char*>("Dovrane Review session");
    // The order matters: the name is filled in place before it is copied as the issuer, and
    // signing comes last because the signature covers the other fields. Version 2 is the encoded
    // value for X.509 v3. The start lies an hour back, so a peer whose clock runs a little behind
    // still accepts it.
    return X509_set_version(certificate, 2) == 1 && SetRandomSerial(certificate) &&
           X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) != nullptr &&
           X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds) != nullptr &&
           X509_set_pubkey(certificate, key) == 1 &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, common_name, -1, -1, 0) == 1 &&
           X509_set_issuer_name(certificate, name) == 1 && X509_sign(certificate, key, EVP_sha256()) > 0;
}

SessionCertificate Refused(std::string* error, const char* why) {
    if (error != nullptr) *error = why;
    return {};
}

}  // namespace

void SessionCertificate::ForgetPrivateKey() {
    // Wiped before the clear, which resets the length and may leave the bytes in memory.
    if (!private_key_pem.empty()) OPENSSL_cleanse(private_key_pem.data(), private_key_pem.size());
    private_key_pem.clear();
}

SessionCertificate MakeSessionCertificate(std::string* error) {
    KeyPointer key(EVP_EC_gen("P-256"));
    if (!key) return Refused(error, "the session's key pair could not be made");
    CertificatePointer certificate(X509_new());
    if (!certificate || !FillCertificate(certificate.get(), key.get()))
        return Refused(error, "the session's certificate could not be made");
    BioPointer key_bio(BIO_new(BIO_s_mem()));
    BioPointer certificate_bio(BIO_new(BIO_s_mem()));
    if (!key_bio || !certificate_bio ||
        PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(certificate_bio.get(), certificate.get()) != 1)
        return Refused(error, "the session's certificate could not be written out");
    SessionCertificate made;
    made.certificate_pem = BioText(certificate_bio.get());
    made.private_key_pem = BioText(key_bio.get());
    made.fingerprint = CertificateFingerprint(certificate.get());
    // The memory BIO held the key's text too.
    char* data = nullptr;
    // Must follow BioText, which reads this same buffer.
    if (const long size = BIO_get_mem_data(key_bio.get(), &data); size > 0 && data != nullptr)
        OPENSSL_cleanse(data, static_cast<std::size_t>(size));
    if (!made.Made()) return Refused(error, "the session's certificate could not be written out");
    return made;
}

std::string CertificateFingerprint(x509_st* certificate) {
    if (certificate == nullptr) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // SHA-256 gives 32 bytes, so a result is either empty or the 64 characters
    // IsCertificateFingerprint asks for.
    if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1 || length != 32) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first: 0xa7 becomes "a7".
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0xf]);
    }
    return text;
}

// Capitals pass too, while CertificateFingerprint writes lower case, so a plain text comparison of
// the two needs one case first.
bool IsCertificateFingerprint(const std::string& text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}
