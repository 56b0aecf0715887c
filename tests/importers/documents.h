// Small documents for the plug-in tests.
#pragma once

#include <string>
#include <string_view>

namespace velmoor::testing {

// A UTF-8 FB2 document: description content, then whatever follows it.
std::string fb2(std::string_view description, std::string_view rest = "");

// A UTF-8 HCB document whose Book element holds book.
std::string hcb(std::string_view book);

// UTF-8 text in windows-1251, the code page of the tests.
std::string cp1251(std::string_view utf8);

// Standard Base64 with a line break every 76 characters.
std::string base64(std::string_view bytes);

// A few bytes that stand for a JPEG picture (the plug-ins do not look inside).
extern const std::string kJpegBytes;

} // namespace velmoor::testing
