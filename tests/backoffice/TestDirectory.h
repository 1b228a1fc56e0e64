/*
 * Gives each test a scratch folder of its own: the name joins the running test's name, the process
 * id and a counter, so test processes side by side, or several objects in one test, don't share
 * files.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace dd::backoffice::test {

// A fresh folder per test under the build's test folder, removed afterwards.
class TestDirectory {
  public:
    TestDirectory() {
        static std::atomic<int> counter{0};
        const char* base = std::getenv("DRAWDESK_TEST_TMP");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr
                               ? std::string(info->test_suite_name()) + "." + info->name()
                               : "backoffice";
        // Parameterized tests carry slashes in their names, which would otherwise turn into nested
        // folders.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ =
            std::filesystem::path(base != nullptr ? base : std::filesystem::temp_directory_path()) /
            (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a folder left by an earlier run may bear this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDirectory() {
        // With an error_code a failed removal can't throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace dd::backoffice::test
