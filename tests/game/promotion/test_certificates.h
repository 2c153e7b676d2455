#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pilo::testing {

// A server's certificate and private key, in PEM. The certificate comes alone, as a
// server signed straight by a root sends it: the root is what the client must trust.
struct PemIdentity {
    std::string certificate;
    std::string privateKey; // PKCS#8
};

// A throwaway certificate authority made at test time, and the server certificates it
// signs. Nothing of it is stored: each run makes new keys.
class TestCertificateAuthority {
public:
    struct Leaf {
        std::vector<std::string> ipAddresses{"127.0.0.1"};
        std::vector<std::string> dnsNames;
        // Validity, from now; both in the past make an expired certificate.
        std::chrono::seconds notBefore{-3600};
        std::chrono::seconds notAfter{24 * 3600};
    };

    explicit TestCertificateAuthority(const std::string& commonName = "Pilo test CA");
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::string& certificatePem() const { return certificatePem_; }
    PemIdentity issue(const Leaf& leaf) const;

    struct Keys;

private:
    std::unique_ptr<Keys> keys_;
    std::string certificatePem_;
};

} // namespace pilo::testing
