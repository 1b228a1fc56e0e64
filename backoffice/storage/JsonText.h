#pragma once

#include <string>
#include <string_view>

namespace dd::backoffice {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF), as JSON text must be.
bool isUtf8(std::string_view text);

// Appends the text as a JSON string: quoted, with what JSON escapes escaped. The caller checks
// that the text is UTF-8.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace dd::backoffice
