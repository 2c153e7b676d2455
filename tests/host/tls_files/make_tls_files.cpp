// Writes throwaway certificates for the Java host's HTTPS scenarios into a folder:
// ca.pem (the authority the app's bundle will carry), other-ca.pem (one it will not),
// server.pem and server.key (127.0.0.1, signed by the first).
#include "test_certificates.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const pilo::testing::TestCertificateAuthority ca("Pilo test CA");
    const pilo::testing::TestCertificateAuthority other("Another test CA");
    const pilo::testing::PemIdentity server = ca.issue({});
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream out(folder / name, std::ios::binary);
        out << text;
        return bool(out.flush());
    };
    if (!write("ca.pem", ca.certificatePem()) || !write("other-ca.pem", other.certificatePem()) ||
        !write("server.pem", server.certificate) || !write("server.key", server.privateKey)) {
        std::fprintf(stderr, "cannot write the certificates in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
