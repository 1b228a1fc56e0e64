#pragma once

#include <chrono>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>

namespace dd::backoffice::test {

// A stream buffer the test may read while another thread (the access log's own) writes to it.
class SharedText : public std::streambuf {
  public:
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

    // The text once it holds `what`, or as it is when `patience` has passed without it.
    std::string once(const std::string& what,
                     std::chrono::milliseconds patience = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        std::string seen = text();
        while (seen.find(what) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            seen = text();
        }
        return seen;
    }

  protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        std::lock_guard lock(mutex_);
        text_.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard lock(mutex_);
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

  private:
    std::mutex mutex_;
    std::string text_;
};

}  // namespace dd::backoffice::test
