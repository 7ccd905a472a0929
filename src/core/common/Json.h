#pragma once

#include <string>
#include <string_view>

// A JSON string literal of Text: quotes, backslashes and control characters
// escaped, bytes that are not UTF-8 replaced by U+FFFD, so the document stays valid.
std::string Json_String(std::string_view text);
