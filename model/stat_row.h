// The plain values every part of the stat model shares: rows of five
// unsigned 32-bit numbers, the gender, and the limits of the simulation.
#pragma once

#include <array>
#include <cstdint>

namespace varnoth {

// Five unsigned values, always in the order HP, MP, PA, MA, SP. Used for
// statpoints (HPP, MPP, PAP, MAP, SPP), stats, class multipliers and C values.
using StatRow = std::array<uint32_t, 5>;

enum StatIndex : int { HP = 0, MP = 1, PA = 2, MA = 3, SP = 4 };

// The names the dialog gives the five stats and their statpoints.
inline constexpr std::array<const char*, 5> STAT_LABELS = {"HP", "MP", "PA", "MA", "SP"};
inline constexpr std::array<const char*, 5> STATPOINT_LABELS = {"HPP", "MPP", "PAP", "MAP", "SPP"};

// The value is the index of the entry in the Gender list. Any other int32
// value may be stored in it (a list with nothing selected gives -1) and every
// operation of the model has a defined answer for it.
enum Gender : int32_t { Male = 0, Female = 1, ZodiacBeast = 2, Monster = 3 };

inline constexpr uint32_t STATPOINT_CAP = 16777215;  // 0xFFFFFF
inline constexpr int32_t MAX_LEVEL = 99;

}  // namespace varnoth
