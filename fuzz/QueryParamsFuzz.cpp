// Query strings and form bodies come straight from the network.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backoffice/http/QueryParams.h"

// The input need not end in a zero byte, so the text carries its size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using dd::backoffice::QueryParams;
    for (const auto plus : {QueryParams::Plus::Literal, QueryParams::Plus::Space}) {
        if (const auto params = QueryParams::parse(text, plus)) {
            params->value("username");
            params->find("password");
        }
        // Outside the if, so that text parse() rejects is decoded too, under both readings of the
        // plus sign.
        QueryParams::decode(text, plus);
    }
    return 0;
}
