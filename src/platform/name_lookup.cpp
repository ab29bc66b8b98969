/*
 * Turns a host into IPv4 numbers through getaddrinfo, under a process-wide flag that applies to
 * lookups made after it is set.
 */
#include "platform/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace platform {

namespace {
bool g_numericOnly = false;
}

void SetNumericHostLookupOnly(bool numericOnly) { g_numericOnly = numericOnly; }

std::vector<uint32_t> LookUpHostAddresses(const std::string& host) {
  std::vector<uint32_t> addresses;
  if (host.empty()) return addresses;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  if (g_numericOnly) hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
  for (addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    addresses.push_back(ntohl(in->sin_addr.s_addr));
  }
  freeaddrinfo(found);
  return addresses;
}

}  // namespace platform
