// Writer of "login.cfg", the login server file.
#pragma once

#include <cstdint>
#include <string>

namespace datagen {

constexpr uint16_t kSampleLoginPort = 7775;
// One login server at 127.0.0.1 and the port.
bool WriteLoginServerFile(const std::string& folder, uint16_t port = kSampleLoginPort);

}  // namespace datagen
