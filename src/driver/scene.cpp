#include "driver/scene.h"

#include "ega/ega.h"

void redrawStaticPicture() { ega::displayControl(1); }
void shadeSunlitAreaOfPass(const SunPosition&, std::uint8_t&) {}
void markSunOfPass(const SunPosition&) {}
void legendPosition(std::int16_t& x, std::int16_t& y) { x = 0; y = 0; }
