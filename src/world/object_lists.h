// The global lists of world objects. Every object carries its own links for each list it can join
// and one membership bit per list, so taking an object out of a list it is not in changes nothing.
#pragma once

#include <cstdint>

enum ObjectListBit : uint16_t {
  kInWorldList = 0x1,
  kInContents = 0x2,
  kInLightList = 0x4,
  kInAnimatedList = 0x8,
  kInCanopyList = 0x10,
  kInMultiComponentList = 0x20,
  kInServerList = 0x40,
  kInMobileList = 0x80,
  kInPreviewList = 0x100,
  kInSerialIndex = 0x200,
};

// A doubly linked list threaded through the members Next and Prev of T; head is the newest end for
// the lists that join at the head, the oldest for the world list (which appends at the tail).
template <typename T, T* T::*Next, T* T::*Prev, uint16_t Bit>
struct ObjectList {
  T* head = nullptr;
  T* tail = nullptr;
  int32_t count = 0;

  static bool contains(const T* object) { return (object->listBits & Bit) != 0; }

  void pushFront(T* object) {
    if (contains(object)) return;
    object->*Prev = nullptr;
    object->*Next = head;
    if (head) head->*Prev = object;
    head = object;
    if (!tail) tail = object;
    object->listBits |= Bit;
    ++count;
  }

  void pushBack(T* object) {
    if (contains(object)) return;
    object->*Next = nullptr;
    object->*Prev = tail;
    if (tail) tail->*Next = object;
    tail = object;
    if (!head) head = object;
    object->listBits |= Bit;
    ++count;
  }

  void unlink(T* object) {
    if (!contains(object)) return;
    if (object->*Prev) (object->*Prev)->*Next = object->*Next;
    else head = object->*Next;
    if (object->*Next) (object->*Next)->*Prev = object->*Prev;
    else tail = object->*Prev;
    object->*Next = nullptr;
    object->*Prev = nullptr;
    object->listBits &= static_cast<uint16_t>(~Bit);
    --count;
  }

  // Forgets every member without touching them (start-up).
  void reset() {
    head = tail = nullptr;
    count = 0;
  }
};
