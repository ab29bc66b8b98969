// Memory kept on an account: what a group of things holds (all a server's windows, one window), counted
// where the memory is taken, not summed afterwards from the parts someone remembered to add.
//
// An account is charged when memory is taken for it and refunded when that memory goes back; each
// charge also goes to the accounts above it (a window's to the account of all such windows). Whoever
// takes memory for an account names it in one of three ways:
// - an AccountScope names the account memory made while it is open goes to: containers whose allocator
//   is an AccountedAllocator, pictures (Bitmap16) and gumps made in the scope charge that account for
//   every block they take, for as long as they hold it, wherever they take it later;
// - a MemoryCharge charges a measured size (memory held by a type whose blocks are not its own to
//   count, such as a string's), settled whenever the size changes;
// - a call to charge() and refund() for a block handed out by hand.
// An account lives while something refers to it: memory charged to it may outlive what it was made
// for (a picture another window still draws), and is refunded when it goes.
//
// Cheap enough for hot paths: a charge is two relaxed additions, made once per block taken (never per
// element or pixel).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class MemoryAccount;

// A reference that keeps an account alive (null: no account, nothing is charged).
class MemoryAccountRef {
 public:
  MemoryAccountRef() noexcept = default;
  explicit MemoryAccountRef(MemoryAccount* account) noexcept : m_account(account) { hold(); }
  MemoryAccountRef(const MemoryAccountRef& other) noexcept : MemoryAccountRef(other.m_account) {}
  MemoryAccountRef(MemoryAccountRef&& other) noexcept : m_account(std::exchange(other.m_account, nullptr)) {}
  MemoryAccountRef& operator=(const MemoryAccountRef& other) noexcept;
  MemoryAccountRef& operator=(MemoryAccountRef&& other) noexcept;
  ~MemoryAccountRef() { drop(); }

  // A reference held by something that cannot hold this type (a block's header): leak() lets go of
  // this one without releasing it, and adopt() takes such a reference back (released as it goes).
  MemoryAccount* leak() noexcept { return std::exchange(m_account, nullptr); }
  static MemoryAccountRef adopt(MemoryAccount* account) noexcept {
    MemoryAccountRef ref;
    ref.m_account = account;
    return ref;
  }

  MemoryAccount* get() const noexcept { return m_account; }
  MemoryAccount* operator->() const noexcept { return m_account; }
  explicit operator bool() const noexcept { return m_account != nullptr; }

 private:
  inline void hold() noexcept;
  inline void drop() noexcept;

  MemoryAccount* m_account = nullptr;
};

class MemoryAccount {
 public:
  // A new account whose charges also go to `parent` (null: none).
  static MemoryAccountRef make(MemoryAccount* parent = nullptr);
  // A new account that lives as long as the program (a root the accounts of its parts are made under).
  static MemoryAccount& lasting();

  MemoryAccount(const MemoryAccount&) = delete;
  MemoryAccount& operator=(const MemoryAccount&) = delete;

  void charge(size_t bytes) noexcept {
    for (MemoryAccount* a = this; a; a = a->m_parent) a->m_held.fetch_add(bytes, std::memory_order_relaxed);
  }
  void refund(size_t bytes) noexcept {
    for (MemoryAccount* a = this; a; a = a->m_parent) a->m_held.fetch_sub(bytes, std::memory_order_relaxed);
  }
  // The bytes charged and not refunded, this account's and those made under it.
  size_t held() const noexcept { return m_held.load(std::memory_order_relaxed); }
  MemoryAccount* parent() const noexcept { return m_parent; }

 private:
  friend class MemoryAccountRef;
  explicit MemoryAccount(MemoryAccount* parent, bool lasting);
  ~MemoryAccount();
  void hold() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void release() noexcept;

  std::atomic<size_t> m_held{0};
  std::atomic<size_t> m_refs{0};
  MemoryAccount* m_parent;  // held by a reference while this account lives
  bool m_lasting;
};

inline void MemoryAccountRef::hold() noexcept {
  if (m_account) m_account->hold();
}
inline void MemoryAccountRef::drop() noexcept {
  if (m_account) m_account->release();
}

// Names the account that memory made while it is open is charged to (null: none). Scopes nest: the
// innermost names it, and an account-less scope stops a charge inside another (memory made there for
// no window, such as a cache every window shares). One thread's scopes are its own.
class AccountScope {
 public:
  explicit AccountScope(MemoryAccount* account) noexcept : m_previous(t_current) { t_current = account; }
  explicit AccountScope(const MemoryAccountRef& account) noexcept : AccountScope(account.get()) {}
  AccountScope(const AccountScope&) = delete;
  AccountScope& operator=(const AccountScope&) = delete;
  ~AccountScope() { end(); }
  // Closes the scope before its end (once; scopes close in the reverse order they opened).
  void end() noexcept {
    if (!m_open) return;
    m_open = false;
    t_current = m_previous;
  }

  // The account named by the innermost scope open, or null.
  static MemoryAccount* current() noexcept { return t_current; }

 private:
  static inline thread_local MemoryAccount* t_current = nullptr;
  MemoryAccount* m_previous;
  bool m_open = true;
};

// An allocator that charges every block it hands out to the account named when it was made (the
// innermost scope open then): a container made for a window keeps charging that window as it grows,
// wherever it grows, and keeps its account when another is assigned to it. A container copied is made
// anew, for the scope open at the copy; one made by moving another, or swapped with one, takes the
// account of the blocks it takes.
template <typename T>
class AccountedAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  AccountedAllocator() noexcept : m_account(AccountScope::current()) {}
  explicit AccountedAllocator(MemoryAccount* account) noexcept : m_account(account) {}
  // Copied, never moved from: a container moved from keeps its account for what it takes next.
  AccountedAllocator(const AccountedAllocator& other) noexcept : m_account(other.m_account) {}
  AccountedAllocator& operator=(const AccountedAllocator& other) noexcept {
    m_account = other.m_account;
    return *this;
  }
  template <typename U>
  AccountedAllocator(const AccountedAllocator<U>& other) noexcept : m_account(other.account()) {}  // NOLINT: rebinding

  T* allocate(size_t n) {
    T* block = std::allocator<T>().allocate(n);
    if (m_account) m_account->charge(n * sizeof(T));
    return block;
  }
  void deallocate(T* block, size_t n) noexcept {
    std::allocator<T>().deallocate(block, n);
    if (m_account) m_account->refund(n * sizeof(T));
  }
  AccountedAllocator select_on_container_copy_construction() const noexcept { return AccountedAllocator(); }

  MemoryAccount* account() const noexcept { return m_account.get(); }
  template <typename U>
  bool operator==(const AccountedAllocator<U>& other) const noexcept {
    return account() == other.account();
  }

 private:
  MemoryAccountRef m_account;
};

template <typename T>
using AccountedVector = std::vector<T, AccountedAllocator<T>>;
template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
using AccountedHashMap = std::unordered_map<Key, Value, Hash, Equal, AccountedAllocator<std::pair<const Key, Value>>>;

// A measured size charged to the account named when it was made, settled as the size changes and
// refunded when it goes: for what a type holds in blocks it does not hand out through an allocator
// of ours (the strings of a document, a line of text).
class MemoryCharge {
 public:
  MemoryCharge() noexcept : m_account(AccountScope::current()) {}
  explicit MemoryCharge(MemoryAccount* account) noexcept : m_account(account) {}
  MemoryCharge(const MemoryCharge&) = delete;
  MemoryCharge& operator=(const MemoryCharge&) = delete;
  ~MemoryCharge() { settle(0); }

  // The size held is now `bytes`.
  void settle(size_t bytes) noexcept {
    if (!m_account || bytes == m_charged) return;
    if (bytes > m_charged) m_account->charge(bytes - m_charged);
    else m_account->refund(m_charged - bytes);
    m_charged = bytes;
  }
  size_t charged() const noexcept { return m_charged; }
  MemoryAccount* account() const noexcept { return m_account.get(); }

 private:
  MemoryAccountRef m_account;
  size_t m_charged = 0;
};
