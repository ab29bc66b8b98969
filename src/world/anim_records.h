// Animation records and their frames: the fetch of one frame of a body's action into a one-slot
// holder, and the run records of a frame. Every record is checked once against its length when first
// fetched (again after the art is cleared); a record or a frame reaching past its length is missing.
#pragma once

#include <cstdint>

#include "world/anim_frames.h"

class Mobile;

struct AnimFrameHolder {
  const uint8_t* runs = nullptr;  // the first run header
  const uint8_t* end = nullptr;   // the end of the record: runs never reach past it
  uint32_t length = 0;            // of the record
  uint32_t extra = 0;
  uint16_t palette[256] = {};
  int32_t centreX = 0, centreY = 0, width = 0, height = 0;
  bool owned = false;
};

// One run of a frame: count palette indices starting at (x, y) from the anchor.
struct AnimRun {
  int x = 0, y = 0, count = 0;
  const uint8_t* pixels = nullptr;
};

// Reads the next run and moves on; false at the end marker (the frame was checked when fetched).
bool NextAnimRun(const uint8_t*& cursor, const uint8_t* end, AnimRun& run);

// The frame of record animIndex in the file pair of kind (0 "anim.mul", 1..4 anim2..anim5); null when
// the record is missing or bad, the frame is not below its frame count, or the frame is absent.
// frameCount, when given, receives the record's frame count whenever the record is there.
const AnimFrameHolder* FetchAnimRecordFrame(int kind, int animIndex, int frame, uint16_t* frameCount);

// The mobile's current frame: resolved by ResolveMobileAnimFrame (its result in resolved when given),
// the record's frame count stored as the mobile's action frame count.
const AnimFrameHolder* FetchAnimFrame(int body, int direction, int frameCounter, int actionFrame,
                                      uint16_t& currentAction, int actionOffset, int running, Mobile& mobile,
                                      ResolvedAnimFrame* resolved = nullptr);

// Empties the holder and forgets every record check (exit, or the data files mapped anew).
void ClearAnimRecords();
// Records checked so far (each record once per generation of the art).
uint64_t AnimRecordChecks();
