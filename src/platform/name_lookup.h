// Host name lookup: the IPv4 addresses of a host name or dotted address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The host's IPv4 addresses in host order (a << 24 | b << 16 | c << 8 | d); empty when unresolved.
std::vector<uint32_t> LookUpHostAddresses(const std::string& host);

// With numeric only, names are never sent to a resolver: only dotted addresses resolve (fuzzing and
// tests that must not reach the network).
void SetNumericHostLookupOnly(bool numericOnly);

}  // namespace platform
