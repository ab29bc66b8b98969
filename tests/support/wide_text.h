// Texts the client keeps in UTF-16, compared with plain ASCII in tests.
#pragma once

#include <string>

namespace testsupport {

// An ASCII text of UTF-16 units (each unit cut to a byte).
inline std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
// A UTF-16 text of ASCII characters.
inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace testsupport
