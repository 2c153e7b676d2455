/*
 * Builds a self-signed P-256 root in memory and uses it to sign server certificates, handing
 * everything out as PEM text. The constructor makes the root's key and certificate once, and each
 * issue() call signs a new key's certificate with them. Both go through makeCertificate, where a
 * null issuer selects self-signing. OpenSSL objects sit in unique_ptrs with their own deleters, so
 * when check throws partway the objects already held are still freed.
 */
#include "test_certificates.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <utility>

namespace pilo::testing {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertificateFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct BignumFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertificatePtr = std::unique_ptr<X509, CertificateFree>;

// OpenSSL calls signal success in different ways (1, a non-null pointer, a positive size), so
// callers reduce each result to a bool first.
void check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("test certificates: ") + what);
    }
}

KeyPtr newKey()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "P-256 key");
    return key;
}

using Extensions = std::vector<std::pair<int, std::string>>;

// A certificate for `key`, signed by the issuer (itself when there is none).
CertificatePtr makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer,
                               EVP_PKEY* issuerKey, std::chrono::seconds notBefore,
                               std::chrono::seconds notAfter, const Extensions& extensions)
{
    CertificatePtr c(X509_new());
    check(c != nullptr, "new certificate");
    // The version field counts from zero: 2 means X.509 v3, the version that may carry extensions.
    check(X509_set_version(c.get(), 2) == 1, "version");
    std::unique_ptr<BIGNUM, BignumFree> serial(BN_new());
    // A random serial of at most 63 bits stays positive and keeps certificates of one issuer
    // apart. It is written straight into the certificate's own serial field.
    check(serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(c.get())),
          "serial");
    // Both values are offsets in seconds from now: -3600 and 86400 give a window from an hour ago
    // to a day ahead.
    check(X509_gmtime_adj(X509_getm_notBefore(c.get()), long(notBefore.count())) &&
              X509_gmtime_adj(X509_getm_notAfter(c.get()), long(notAfter.count())),
          "validity");
    // The certificate owns this name, so it is edited in place and must not be freed.
    X509_NAME* name = X509_get_subject_name(c.get());
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                     -1, 0) == 1,
          "subject");
    // A self-signed certificate copies its own subject here, so the subject must be filled in
    // first.
    check(X509_set_issuer_name(c.get(), issuer ? X509_get_subject_name(issuer) : name) == 1,
          "issuer");
    check(X509_set_pubkey(c.get(), key) == 1, "public key");
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The "hash" key identifier is computed from the subject's public key through this context, so
    // the key must be set before the extensions are made.
    X509V3_set_ctx(&context, issuer ? issuer : c.get(), c.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        check(extension != nullptr, "extension");
        const int added = X509_add_ext(c.get(), extension, -1);
        // X509_add_ext stores a copy, so ours is freed before the check, which may throw.
        X509_EXTENSION_free(extension);
        check(added == 1, "extension");
    }
    // The signature covers every field above, so signing comes last. X509_sign returns the
    // signature's size, or 0 on failure.
    check(X509_sign(c.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signature");
    return c;
}

template <class Write> std::string pem(Write write)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    check(bio && write(bio.get()) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data still belongs to the BIO; the string copies it by length before the BIO is freed.
    return {data, size_t(size)};
}

std::string pemOf(X509* c)
{
    return pem([c](BIO* b) { return PEM_write_bio_X509(b, c); });
}

} // namespace

struct TestCertificateAuthority::Keys {
    KeyPtr key;
    CertificatePtr certificate;
};

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName)
    : keys_(std::make_unique<Keys>())
{
    keys_->key = newKey();
    keys_->certificate = makeCertificate(keys_->key.get(), commonName, nullptr, nullptr,
                                         std::chrono::hours(-1), std::chrono::hours(48),
                                         {{NID_basic_constraints, "critical,CA:TRUE"},
                                          {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                          {NID_subject_key_identifier, "hash"}});
    certificatePem_ = pemOf(keys_->certificate.get());
}

// Defined here because deleting through unique_ptr needs the complete Keys type, which the header
// only declares.
TestCertificateAuthority::~TestCertificateAuthority() = default;

PemIdentity TestCertificateAuthority::issue(const Leaf& leaf) const
{
    std::string names;
    for (const auto& ip : leaf.ipAddresses) {
        names += (names.empty() ? "IP:" : ",IP:") + ip;
    }
    for (const auto& dns : leaf.dnsNames) {
        names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    }
    check(!names.empty(), "a server certificate needs a name");
    const KeyPtr key = newKey();
    const CertificatePtr c =
        makeCertificate(key.get(), "Pilo test server", keys_->certificate.get(), keys_->key.get(),
                        leaf.notBefore, leaf.notAfter,
                        {{NID_basic_constraints, "critical,CA:FALSE"},
                         {NID_key_usage, "critical,digitalSignature"},
                         {NID_ext_key_usage, "serverAuth"},
                         {NID_subject_alt_name, names}});
    PemIdentity identity;
    identity.certificate = pemOf(c.get());
    // With no cipher given, the key is written unencrypted and needs no password to load.
    identity.privateKey = pem([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return identity;
}

} // namespace pilo::testing
