// Date-times arrive in reply bodies in several written forms.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = dd::DateTime::parse(text)) {
        dd::DateTime::secondsBetween(*parsed, *parsed);
    }
    return 0;
}
