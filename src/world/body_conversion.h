// What the client knows about creature bodies: the mobile type table ("mobtypes.txt": the kind of
// creature behind a body and its animation flags), the body conversion table ("bodyconv.def": the
// body to use in each additional animation file), the equipment conversion table ("Equipconv.def":
// the animation and paperdoll art a piece of equipment takes on a given body) and the figurines.
#pragma once

#include <cstdint>

enum MobileType : int32_t {
  kMobileMonster = 0,
  kMobileSeaMonster = 1,
  kMobileAnimal = 2,
  kMobileHuman = 3,
  kMobileEquipment = 4,
};

class MobileTypeTable {
 public:
  static constexpr int kBodies = 2048;

  // Every body not present.
  void clear();
  // Reads the file along the search paths; false when it cannot be opened.
  bool load(const char* name);

  // A body outside 0..2047 reads entry 0; a body not present is EQUIPMENT.
  int getType(int body) const;
  bool isHuman(int body) const;
  bool isAnimal(int body) const;
  bool isHumanOrEquipment(int body) const;
  bool isCreature(int body) const;
  bool hasFlag1(int body) const { return hasFlag(body, 0x1); }
  bool hasFlag2(int body) const { return hasFlag(body, 0x2); }
  bool hasFlag4(int body) const { return hasFlag(body, 0x4); }
  bool hasFlag8(int body) const { return hasFlag(body, 0x8); }
  bool hasFlag20(int body) const { return hasFlag(body, 0x20); }
  bool hasFlag40(int body) const { return hasFlag(body, 0x40); }
  bool hasFlag80(int body) const { return hasFlag(body, 0x80); }
  bool hasFlag100(int body) const { return hasFlag(body, 0x100); }
  bool hasFlag200(int body) const { return hasFlag(body, 0x200); }
  bool hasFlag400(int body) const { return hasFlag(body, 0x400); }
  bool hasFlag1000(int body) const { return hasFlag(body, 0x1000); }
  bool hasFlag4000(int body) const { return hasFlag(body, 0x4000); }

 private:
  struct Entry {
    uint8_t present;
    int32_t type;
    int32_t flags;
  };
  const Entry& entry(int body) const { return m_entries[body >= 0 && body < kBodies ? body : 0]; }
  bool hasFlag(int body, int32_t flag) const;
  void parseLine(const char* line);

  Entry m_entries[kBodies] = {};
};

extern MobileTypeTable g_mobileTypes;

// Clears the mobile type table and fills it from "mobtypes.txt".
bool LoadMobileTypeTable();

constexpr int kBodyConversionEntries = 16384;
constexpr int kExpansionAnimFiles = 4;  // "anim2.mul" to "anim5.mul"
// Reads "bodyconv.def" from the base directory; false when it cannot be opened.
bool LoadBodyConversion();
// The body to use in expansion file 0..3 (anim2 to anim5), -1 for none or a body outside the table.
int GetBodyConversion(int body, int file);
// Every entry back to -1.
void ClearBodyConversion();

// Reads "Equipconv.def" from the base directory; false when it cannot be opened.
bool LoadEquipConv();
void FreeEquipConv();
// The animation a piece of equipment takes on the body; the animation itself without an entry.
int ConvertEquipAnim(int body, int animation);
// The paperdoll gump art of a worn item.
int GetPaperdollGump(int body, int animation);

// The item graphic of the body's figurine, 0 for a body without one.
int FigurineForBody(int body);

// Connects the ".def" tables to the body conversion, the art and the tile data.
void InstallDefTableHooks();
