// Colour values: red in the low byte, then green, then blue. A value with the
// top bit set names a system colour, resolved through a fixed table.
#pragma once

#include <cstdint>

namespace tarvelin {

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor systemcolorbit = 0x80000000u;

// System colour indices, as the classic desktop numbers them.
inline constexpr TColor clBtnFace = systemcolorbit | 15;
inline constexpr TColor clWindowText = systemcolorbit | 8;

// The plain RGB value a colour stands for; ordinary colours come back as they are.
TColor colortorgb(TColor color);

}  // namespace tarvelin

// The names callers have always used, outside the namespace.
using tarvelin::clBlack;
using tarvelin::clBtnFace;
using tarvelin::clWhite;
using tarvelin::clWindowText;
using tarvelin::TColor;
