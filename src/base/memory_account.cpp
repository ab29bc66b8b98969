/*
 * Reference counting for accounts: MemoryAccountRef takes and drops references, a child account
 * holds one on its parent, and the last release deletes an account that is not lasting.
 */
#include "base/memory_account.h"

MemoryAccountRef& MemoryAccountRef::operator=(const MemoryAccountRef& other) noexcept {
  // Hold comes before drop: on self-assignment, dropping first could delete the account about to
  // be taken.
  if (other.m_account) other.m_account->hold();
  drop();
  m_account = other.m_account;
  return *this;
}

MemoryAccountRef& MemoryAccountRef::operator=(MemoryAccountRef&& other) noexcept {
  if (this != &other) {
    drop();
    m_account = std::exchange(other.m_account, nullptr);
  }
  return *this;
}

MemoryAccount::MemoryAccount(MemoryAccount* parent, bool lasting) : m_parent(parent), m_lasting(lasting) {
  if (m_parent) m_parent->hold();
}

MemoryAccount::~MemoryAccount() {
  if (m_parent) m_parent->release();
}

MemoryAccountRef MemoryAccount::make(MemoryAccount* parent) { return MemoryAccountRef(new MemoryAccount(parent, false)); }

MemoryAccount& MemoryAccount::lasting() {
  // Never deleted: memory charged to it may go back as the program ends, after any static would.
  return *new MemoryAccount(nullptr, true);
}

void MemoryAccount::release() noexcept {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1 && !m_lasting) delete this;
}
