#pragma once

#include <cstdint>

namespace dd::backoffice::test {

// 2026-12-23 14:02:30 UTC, where the back office's tests start their clocks: with five-minute
// draws the open draw then closes at 14:05:00.
inline constexpr std::int64_t kStart = 1798034550;

// The content type of every posted form.
inline constexpr const char* kForm = "application/x-www-form-urlencoded";

}  // namespace dd::backoffice::test
