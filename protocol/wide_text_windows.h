#pragma once

#include <string>
#include <string_view>

namespace protocol {

// The programs keep their texts in UTF-8; Windows names files, registry
// entries and messages in UTF-16. Invalid sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace protocol
