#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace dd::test {

// A certificate authority made at test time in `folder` with the openssl program, and a server
// certificate it signs for 127.0.0.1 and localhost: PEM files `<name>-ca.pem`,
// `<name>-server.pem` and `<name>-server.key`. Valid for two days from the (possibly shifted)
// clock every process of the test reads.
struct TestCertificates {
    std::filesystem::path authority;
    std::filesystem::path certificate;
    std::filesystem::path key;

    static TestCertificates make(const std::filesystem::path& folder, const std::string& name) {
        const auto file = [&](const std::string& suffix) {
            return (folder / (name + suffix)).string();
        };
        const std::string caKey = file("-ca.key");
        const std::string request = file("-server.csr");
        const std::vector<std::string> newKey = {"-newkey", "ec", "-pkeyopt",
                                                 "ec_paramgen_curve:P-256", "-nodes"};
        run(concat({"req", "-x509"}, newKey,
                   {"-keyout", caKey, "-out", file("-ca.pem"), "-subj", "/CN=" + name + " test CA",
                    "-days", "2"}));
        run(concat({"req"}, newKey,
                   {"-keyout", file("-server.key"), "-out", request, "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"}));
        run({"x509", "-req", "-in", request, "-CA", file("-ca.pem"), "-CAkey", caKey,
             "-CAcreateserial", "-out", file("-server.pem"), "-days", "2", "-copy_extensions",
             "copy"});
        return {file("-ca.pem"), file("-server.pem"), file("-server.key")};
    }

  private:
    static std::vector<std::string> concat(std::vector<std::string> first,
                                           const std::vector<std::string>& second,
                                           const std::vector<std::string>& third) {
        first.insert(first.end(), second.begin(), second.end());
        first.insert(first.end(), third.begin(), third.end());
        return first;
    }
    static void run(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/openssl");
        ChildProcess openssl(args);
        if (openssl.waitFor(std::chrono::seconds(20)) != 0) {
            throw std::runtime_error("openssl failed: " + openssl.output());
        }
    }
};

}  // namespace dd::test
