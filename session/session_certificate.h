#pragma once
// The hosted session's own TLS identity: a fresh self-signed key pair made in
// memory for each hosted session (never written to disk), and the SHA-256
// fingerprint of its certificate that the invitation carries so a guest can
// tell the host's server from any other.
#include <string>

struct x509_st;

struct SessionCertificate {
    std::string certificate_pem;
    std::string private_key_pem;  // held in memory only; Forget() wipes it
    std::string fingerprint;      // 64 lower-case hexadecimal digits

    bool Made() const { return !certificate_pem.empty() && !private_key_pem.empty() && !fingerprint.empty(); }
    // Overwrites the private key's bytes once the TLS context holds the key.
    void ForgetPrivateKey();
};

// A new key pair and certificate; Made() is false (with `error`) on failure.
SessionCertificate MakeSessionCertificate(std::string* error);

// The SHA-256 digest of the certificate's DER form in lower-case hexadecimal;
// empty when it cannot be taken.
std::string CertificateFingerprint(x509_st* certificate);

// True for exactly 64 hexadecimal digits (either case).
bool IsCertificateFingerprint(const std::string& text);
