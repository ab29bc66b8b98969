// The statics a multi (a house or a boat) is built from, owned by the multi's item.
#pragma once

#include <cstdint>
#include <vector>

class StaticItem;

struct MultiComponentList {
  int multiNumber = -1;
  std::vector<StaticItem*> components;
  // The largest distance of a component from the multi's own cell.
  int extent = 0;
  // Set by the world-wide releases, which release the components themselves.
  bool leaveComponents = false;
};

// Releases the components unless the list was told to leave them, then frees the list.
void DeleteMultiComponentList(MultiComponentList* list);
