// DOS code pages that dBASE wrote and iconv does not know: Mazovia (Polish)
// and Kamenický (Czech and Slovak). Both are code page 437 with letters in
// place of some of its signs.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmoor::codepage {

// The bytes (from 0x80) where the named code page differs from code page
// 437, with their characters; empty for a name that is none of ours. The
// name is compared without regard to case.
const std::vector<std::pair<unsigned char, char16_t>> &dosCodePageChanges(const std::string &name);

// Whether the name is one of the code pages above.
bool isDosCodePage(const std::string &name);

} // namespace velmoor::codepage
