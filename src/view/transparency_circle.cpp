#include "view/transparency_circle.h"

uint8_t g_useCircleTrans = 0;
int32_t g_circleTransRadius = 64;

namespace {
int g_centreX = 0;
int g_centreY = 0;
}

void TransparencyCircle::setRadius(int32_t radius) { g_circleTransRadius = radius; }
void TransparencyCircle::setCentre(int x, int y) {
  g_centreX = x;
  g_centreY = y;
}
int TransparencyCircle::centreX() { return g_centreX; }
int TransparencyCircle::centreY() { return g_centreY; }
