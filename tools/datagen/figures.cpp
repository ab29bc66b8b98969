#include "datagen/figures.h"

#include "datagen/index_data.h"
#include "datagen/paperdoll_arts.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace datagen {

namespace {

using Rows = std::vector<std::string>;
using FrameArt = std::function<Rows(int frame)>;

constexpr int kFigureGroups = 5;

int PeopleIndex(int body, int action, int group) { return (body - 400) * 175 + 35000 + action * 5 + group; }
int HighIndex(int body, int action, int group) { return body * 110 + action * 5 + group; }
int LowIndex(int body, int action, int group) { return (body - 200) * 65 + 22000 + action * 5 + group; }

Rows Blank(int width, int height) { return Rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.')); }

void Fill(Rows& rows, int left, int top, int right, int bottom, char c) {
  for (int r = top; r < bottom; ++r)
    for (int col = left; col < right; ++col) rows[static_cast<size_t>(r)][static_cast<size_t>(col)] = c;
}

AnimRecordArt Record(const std::map<char, uint16_t>& colours, int frames, int centreX, int centreY,
                     const FrameArt& art) {
  AnimRecordArt record;
  for (const auto& [c, colour] : colours) record.palette[static_cast<uint8_t>(c)] = colour;
  for (int f = 0; f < frames; ++f) record.frames.push_back(AnimFrameArt{static_cast<int16_t>(centreX),
                                                                        static_cast<int16_t>(centreY), art(f)});
  return record;
}

// The people actions the sample draws: walking and running (armed or not), standing, the two idle
// actions a figure standing a while plays (5 and 6) and the gesture the server's tour asks for (12),
// war stances, an attack, the war walk, both deaths and riding. A figure whose action has no frames
// is not drawn at all while it plays, so every action the client picks for a standing, walking,
// fighting, riding or dying figure has as many frames as the client plays.
struct ActionShape {
  int action;
  int frames;
  enum Pose { Upright, Gesture, Lying, Riding } pose;
};
constexpr ActionShape kPeopleActions[] = {
    {0, 10, ActionShape::Upright}, {1, 10, ActionShape::Upright}, {2, 10, ActionShape::Upright},
    {3, 10, ActionShape::Upright}, {4, 1, ActionShape::Upright},  {5, 5, ActionShape::Gesture},
    {6, 5, ActionShape::Gesture},  {7, 1, ActionShape::Upright},  {8, 1, ActionShape::Upright},
    {9, 7, ActionShape::Upright},  {12, 5, ActionShape::Gesture}, {15, 10, ActionShape::Upright},
    {21, 7, ActionShape::Lying},   {22, 7, ActionShape::Lying},   {23, 5, ActionShape::Riding},
    {24, 5, ActionShape::Riding},  {25, 1, ActionShape::Riding},
};

constexpr int kW = FigureBodies::kHumanWidth, kH = FigureBodies::kHumanHeight;
constexpr int kLyingW = 36, kLyingH = 10;

// A human: hair, a head with a nose on its right (so mirroring shows), the torso and two legs that
// swap places from frame to frame while moving.
Rows HumanUpright(int frame, bool riding) {
  Rows rows = Blank(kW, kH);
  Fill(rows, 4, 0, 10, 2, 'h');
  Fill(rows, 4, 2, 10, 8, 's');
  Fill(rows, 10, 4, 11, 5, 'n');
  Fill(rows, 2, 8, 12, 22, 't');
  if (riding) {
    Fill(rows, 0, 22, 4, 28, 'l');
    Fill(rows, 10, 22, 14, 28, 'l');
  } else {
    const int shift = frame % 2;
    Fill(rows, 3 - shift, 22, 6 - shift, kH, 'l');
    Fill(rows, 8 + shift, 22, 11 + shift, kH, 'l');
  }
  return rows;
}

// Standing still with a hand raised and lowered again over the action's five frames.
Rows HumanGesture(int frame) {
  Rows rows = HumanUpright(0, false);
  const int lift = 2 * std::min(frame, 4 - frame);
  Fill(rows, 12, 8 - lift, 14, 14 - lift, 's');
  return rows;
}

Rows HumanLying() {
  Rows rows = Blank(kLyingW, kLyingH);
  Fill(rows, 0, 2, 2, 8, 'h');
  Fill(rows, 2, 2, 8, 8, 's');
  Fill(rows, 8, 0, 22, 10, 't');
  Fill(rows, 22, 1, kLyingW, 4, 'l');
  Fill(rows, 22, 6, kLyingW, 9, 'l');
  return rows;
}

// Equipment drawn over the human's rows: the shirt over the torso, the helm over the hair and brow.
Rows ShirtUpright(int) {
  Rows rows = Blank(kW, kH);
  Fill(rows, 2, 8, 12, 20, 'c');
  return rows;
}
Rows ShirtLying() {
  Rows rows = Blank(kLyingW, kLyingH);
  Fill(rows, 8, 0, 20, 10, 'c');
  return rows;
}
Rows HelmUpright(int) {
  Rows rows = Blank(kW, kH);
  Fill(rows, 3, 0, 11, 4, 'k');
  return rows;
}
Rows HelmLying() {
  Rows rows = Blank(kLyingW, kLyingH);
  Fill(rows, 0, 1, 4, 9, 'k');
  return rows;
}

// A new character's hair over the figure's own, its beard under the nose, and pants over the legs,
// which follow the legs from frame to frame.
Rows HairUpright(int) {
  Rows rows = Blank(kW, kH);
  Fill(rows, 3, 0, 11, 3, 'h');
  Fill(rows, 3, 3, 4, 7, 'h');
  return rows;
}
Rows HairLying() {
  Rows rows = Blank(kLyingW, kLyingH);
  Fill(rows, 0, 1, 3, 9, 'h');
  return rows;
}
Rows BeardUpright(int) {
  Rows rows = Blank(kW, kH);
  Fill(rows, 5, 5, 10, 8, 'h');
  return rows;
}
Rows BeardLying() {
  Rows rows = Blank(kLyingW, kLyingH);
  Fill(rows, 6, 2, 8, 8, 'h');
  return rows;
}
Rows PantsUpright(int frame, bool riding) {
  Rows rows = Blank(kW, kH);
  Fill(rows, 2, 20, 12, 22, 'p');
  if (riding) {
    Fill(rows, 0, 22, 4, 27, 'p');
    Fill(rows, 10, 22, 14, 27, 'p');
  } else {
    const int shift = frame % 2;
    Fill(rows, 3 - shift, 22, 6 - shift, kH - 2, 'p');
    Fill(rows, 8 + shift, 22, 11 + shift, kH - 2, 'p');
  }
  return rows;
}
Rows PantsLying() {
  Rows rows = Blank(kLyingW, kLyingH);
  Fill(rows, 20, 1, kLyingW - 2, 4, 'p');
  Fill(rows, 20, 6, kLyingW - 2, 9, 'p');
  return rows;
}

// The pictures of one people body (or worn piece) by pose.
struct PeopleArt {
  FrameArt upright, gesture, riding, lying;
  const FrameArt& of(ActionShape::Pose pose) const {
    switch (pose) {
      case ActionShape::Gesture: return gesture;
      case ActionShape::Riding: return riding;
      case ActionShape::Lying: return lying;
      default: return upright;
    }
  }
};

// A book held in a hand (the left one at the figure's left edge, the right one at its right), with
// a grey band on top that alone takes a partial hue.
Rows HeldUpright(bool right) {
  Rows rows = Blank(kW, kH);
  const int left = right ? kW - 3 : 0;
  Fill(rows, left, 13, left + 3, 20, 'b');
  Fill(rows, left, 13, left + 3, 14, 'g');
  return rows;
}
Rows HeldLying(bool right) {
  Rows rows = Blank(kLyingW, kLyingH);
  const int top = right ? kLyingH - 3 : 0;
  Fill(rows, 12, top, 18, top + 3, 'b');
  return rows;
}

void AddPeople(std::map<int, AnimRecordArt>& out, int body, const std::map<char, uint16_t>& colours,
               const PeopleArt& pictures) {
  for (const ActionShape& shape : kPeopleActions) {
    for (int group = 0; group < kFigureGroups; ++group) {
      const bool isLying = shape.pose == ActionShape::Lying;
      const FrameArt& art = pictures.of(shape.pose);
      const int width = isLying ? kLyingW : kW;
      out[PeopleIndex(body, shape.action, group)] = Record(colours, shape.frames, width / 2, 0, art);
    }
  }
}

// A round monster with one red eye on its right.
Rows Monster(int frame) {
  Rows rows = Blank(20, 24);
  Fill(rows, 2 + frame % 2, 0, 18 + frame % 2, 24, 'm');
  Fill(rows, 13, 5, 16, 8, 'e');
  return rows;
}
Rows MonsterLying(int) {
  Rows rows = Blank(30, 8);
  Fill(rows, 0, 0, 30, 8, 'm');
  Fill(rows, 2, 2, 5, 5, 'e');
  return rows;
}

// A four-legged animal (head to the right) and the horse, both as boxes on legs.
Rows Beast(int width, int height, int frame, char body, char head) {
  Rows rows = Blank(width, height);
  const int legTop = height * 2 / 3;
  Fill(rows, 0, height / 4, width - 6, legTop, body);
  Fill(rows, width - 6, 0, width, height / 2, head);
  const int shift = frame % 2;
  Fill(rows, 1 + shift, legTop, 3 + shift, height, body);
  Fill(rows, width - 10 - shift, legTop, width - 8 - shift, height, body);
  return rows;
}
Rows BeastLying(int width, char body, char head) {
  Rows rows = Blank(width, 6);
  Fill(rows, 0, 0, width - 6, 6, body);
  Fill(rows, width - 6, 2, width, 6, head);
  return rows;
}

}  // namespace

std::map<int, AnimRecordArt> SampleFigureRecords() {
  using C = FigureColours;
  using B = FigureBodies;
  std::map<int, AnimRecordArt> out;
  const PeopleArt human{[](int f) { return HumanUpright(f, false); }, HumanGesture,
                        [](int f) { return HumanUpright(f, true); }, [](int) { return HumanLying(); }};
  AddPeople(out, B::kMale, {{'h', C::kHair400}, {'s', C::kSkin400}, {'n', C::kNose400}, {'t', C::kTorso400},
                            {'l', C::kLegs400}},
            human);
  AddPeople(out, B::kFemale, {{'h', C::kHair401}, {'s', C::kSkin401}, {'n', C::kNose401}, {'t', C::kTorso401},
                              {'l', C::kLegs401}},
            human);
  AddPeople(out, B::kShirtAnimation, {{'c', C::kShirt}},
            {ShirtUpright, ShirtUpright, ShirtUpright, [](int) { return ShirtLying(); }});
  AddPeople(out, B::kHelmAnimation, {{'k', C::kHelm}},
            {HelmUpright, HelmUpright, HelmUpright, [](int) { return HelmLying(); }});
  AddPeople(out, B::kHairAnimation, {{'h', C::kWornGrey}},
            {HairUpright, HairUpright, HairUpright, [](int) { return HairLying(); }});
  AddPeople(out, B::kBeardAnimation, {{'h', C::kWornGrey}},
            {BeardUpright, BeardUpright, BeardUpright, [](int) { return BeardLying(); }});
  AddPeople(out, B::kPlainShirtAnimation, {{'c', C::kWornGrey}},
            {ShirtUpright, ShirtUpright, ShirtUpright, [](int) { return ShirtLying(); }});
  AddPeople(out, B::kPantsAnimation, {{'p', C::kWornGrey}},
            {[](int f) { return PantsUpright(f, false); }, [](int) { return PantsUpright(0, false); },
             [](int f) { return PantsUpright(f, true); }, [](int) { return PantsLying(); }});
  // The books the player holds: the spellbook in the left hand, the book in the right.
  for (const bool right : {false, true}) {
    const auto upright = [right](int) { return HeldUpright(right); };
    AddPeople(out, right ? PaperdollArts::kBookAnimation : PaperdollArts::kSpellbookAnimation,
              {{'b', right ? PaperdollArts::kBook : PaperdollArts::kSpellbook}, {'g', PaperdollArts::kHelm}},
              {upright, upright, upright, [right](int) { return HeldLying(right); }});
  }

  // The monster: walk 0 (the client cycles nine of its ten frames), stand 1, deaths 2 and 3 (lying
  // from frame 3), attacks 4 to 6, the two idle actions 17 and 18.
  struct MonsterAction {
    int action, frames;
  };
  for (const MonsterAction a : {MonsterAction{0, 10}, {1, 1}, {2, 5}, {3, 5}, {4, 6}, {5, 6}, {6, 6}, {17, 5}, {18, 5}}) {
    const bool dying = a.action == 2 || a.action == 3;
    for (int group = 0; group < kFigureGroups; ++group)
      out[HighIndex(B::kMonster, a.action, group)] =
          Record({{'m', C::kMonster}, {'e', C::kMonsterEye}}, a.frames, dying ? 15 : 10, 0,
                 dying ? FrameArt(MonsterLying) : FrameArt(Monster));
  }
  // The animal and the horse: walk 0, run 1, stand 2, idles 5 to 7, deaths 8 and 12, and the two
  // idle actions a standing animal plays (9, and 10 for animals without type flag 0x2).
  struct Beastly {
    int body, width, height;
    uint16_t colour, head;
  };
  for (const Beastly& b : {Beastly{B::kAnimal, 24, 15, C::kAnimal, C::kAnimalHead},
                           Beastly{B::kHorse, 32, 24, C::kHorse, C::kHorseMane}}) {
    for (int action : {0, 1, 2, 5, 6, 7, 8, 9, 10, 12}) {
      const bool dying = action == 8 || action == 12;
      const int frames = dying ? 6 : action == 2 ? 1 : action == 10 ? 3 : 5;
      for (int group = 0; group < kFigureGroups; ++group) {
        const int width = b.width, height = b.height;
        FrameArt art = dying ? FrameArt([width](int) { return BeastLying(width, 'b', 'd'); })
                             : FrameArt([width, height](int f) { return Beast(width, height, f, 'b', 'd'); });
        out[LowIndex(b.body, action, group)] = Record({{'b', b.colour}, {'d', b.head}}, frames, b.width / 2, 0, art);
      }
    }
  }
  return out;
}

bool WriteSampleFigures(const std::string& folder) {
  // The figures never change: encoded once a process, as the tests write the data set for each test.
  static const std::map<uint32_t, IndexedRecord> encoded = EncodeAnimRecords(SampleFigureRecords());
  return WriteIndexedPair(folder, "anim.idx", "anim.mul", encoded);
}

}  // namespace datagen
