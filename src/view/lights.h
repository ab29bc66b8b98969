// Light: the shapes of "lightidx.mul"/"light.mul", and the passes that end the redraw of every world
// rectangle, darkening it by the light levels and brightening it around light sources, plain (one
// darkness per pixel) or coloured (one per channel, each kind of light tinting differently). The
// passes are also where the world's 555 pixels become 565 when the back buffer is presented so.
#pragma once

class Mobile;

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/rect.h"
#include "view/world_inputs.h"

constexpr int kLightBlockWidth = 64;
constexpr int kLightBlockHeight = 48;
constexpr int kLightNumbers = 100;  // light numbers from 100 on give no light

// Start-up: maps both light files (a missing one shows the "File Error" box and the passes then
// darken without shapes); at exit both are unmapped.
void LoadLightShapes();
void FreeLightShapes();
// The same from two given paths.
void LoadLightShapeFiles(const std::string& indexPath, const std::string& dataPath);

// A light shape: width x height intensities (0 none .. 31 full), row by row.
struct LightShape {
  const uint8_t* intensities = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};
// The shape of a light number from the two files' bytes; none (null intensities) for a number of
// 100 or more, an entry past the index, or a shape that does not lie inside "light.mul" or whose
// width x height exceeds its length.
LightShape LightShapeFromFiles(std::span<const uint8_t> index, std::span<const uint8_t> data, int32_t lightNumber);
// The same from the mapped files.
LightShape GetLightShape(int32_t lightNumber);

// The tint of a light-giving graphic in the coloured pass (666 white, 62 soft white, 2 blue-white,
// 1 green, 6 violet, 30 orange, 31 soft orange, 40 red, 60 yellow, 61 soft yellow).
int GetLightTintCode(uint16_t graphic);
// The light number of a source: the quality byte when its tile flags have 0x10, else its light
// word; in the coloured pass a few graphics always use light 2. 100 or more is no light.
int32_t GetLightNumber(const LightSourceView& source, bool coloured);
// The anchor of a source in game-window pixels.
void GetLightAnchor(const LightSourceView& source, int32_t& x, int32_t& y);
// The game-window box of a source's light with its shape; false when it gives none.
bool GetLightBox(const LightSourceView& source, bool coloured, Rect& box, LightShape& shape);

// The darkness the passes start each block with, from the levels, "DarkNights" and the dead player.
int ColoredBlockDarkness(const LightLevels& levels, bool darkNights, bool playerDead);
int PlainBlockDarkness(const LightLevels& levels, bool darkNights, bool playerDead);

// Everything a pass reads besides the pixels.
struct LightPassInputs {
  LightLevels levels;
  bool darkNights = false;
  bool playerDead = false;
  bool use565 = false;
  std::span<const LightSourceView> sources;
};
// One pass over a game-window rectangle addressed as DrawWorldRect addresses it: pixel (x, y) is
// base[origin + y * pitch + x].
void RenderLightPass(const Rect& rect, uint16_t* base, ptrdiff_t origin, int32_t pitch, bool coloured,
                     const LightPassInputs& inputs);

// Adds the box of the source's light to the dirty list.
void InvalidateLightRect(const LightSourceView& source);

// The passes over a game-window rectangle with the world model's levels and sources, the pitch
// being the back buffer's width.
void RenderColoredLight(const Rect& rect, uint16_t* base, ptrdiff_t origin);
void RenderLight(const Rect& rect, uint16_t* base, ptrdiff_t origin);

// Lists the light boxes of what a mobile wears and, for the player, the transparency circle, so that
// they are drawn again where the mobile now stands.
void InvalidateMobileLight(const Mobile& mobile);
