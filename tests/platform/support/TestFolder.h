#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dd::test {

// A fresh, empty folder per test under DRAWDESK_TEST_TMP (or the system temp folder), named
// after the running test and removed again at the end. What goes in it is the test's business.
class TestFolder {
  public:
    TestFolder() {
        const char* root = std::getenv("DRAWDESK_TEST_TMP");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("adhoc");
        for (auto& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::path(
                    root && *root ? root : std::filesystem::temp_directory_path().string()) /
                "platform" / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const {
        return path_ / child;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace dd::test
