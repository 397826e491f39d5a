// The master palette every generated picture is drawn from (0xRRGGBB).
// Light comes from the top left: Light* shades for top/left edges, Dark* for
// bottom/right. Pure black is the transparent colour; outlines use Ink.
#pragma once

#include <cstdint>

namespace datagen::pal {

constexpr uint32_t Transparent = 0x000000;
constexpr uint32_t Ink = 0x101018;  // outlines and darkest shading

constexpr uint32_t NightDeep = 0x161c34;
constexpr uint32_t Night = 0x222c50;
constexpr uint32_t Slate = 0x36446a;
constexpr uint32_t SlateLight = 0x566890;

constexpr uint32_t Parchment = 0xe6d4a6;
constexpr uint32_t ParchmentDark = 0xbca070;
constexpr uint32_t Ivory = 0xf6f0dc;
constexpr uint32_t BrownDark = 0x482c18;
constexpr uint32_t Brown = 0x7a5030;

constexpr uint32_t GoldLight = 0xffe07a;
constexpr uint32_t Gold = 0xdcac40;
constexpr uint32_t Bronze = 0xa06828;
constexpr uint32_t BronzeDark = 0x684018;

constexpr uint32_t CrimsonLight = 0xe0483e;
constexpr uint32_t Crimson = 0x9c2028;

constexpr uint32_t ForestDark = 0x184828;
constexpr uint32_t Forest = 0x2c7038;
constexpr uint32_t Moss = 0x609040;
constexpr uint32_t GrassLight = 0x88b858;

constexpr uint32_t SeaDeep = 0x183878;
constexpr uint32_t Sea = 0x2858a0;
constexpr uint32_t Shallow = 0x4888c8;
constexpr uint32_t Foam = 0xb0d8f0;

constexpr uint32_t Sand = 0xd8c080;
constexpr uint32_t SandDark = 0xb09058;

constexpr uint32_t StoneDark = 0x484850;
constexpr uint32_t Stone = 0x787880;
constexpr uint32_t StoneLight = 0xa8a8b0;
constexpr uint32_t Snow = 0xf0f4fc;

constexpr uint32_t Lava = 0xf07020;
constexpr uint32_t Violet = 0x8850c8;
constexpr uint32_t VioletLight = 0xb888f0;

constexpr uint32_t White = 0xffffff;

}  // namespace datagen::pal
