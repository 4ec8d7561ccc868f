// A new character's statpoints: the fixed base values of Base Class, the
// random draws of Start, and the random source they are drawn from.
#pragma once

#include <array>
#include <string_view>

#include "stat_row.h"

namespace varnoth {

// The one random source: a linear congruential generator. Unseeded it holds 1.
struct RandomSource {
  uint32_t state = 1;
};

inline constexpr uint32_t RANDOM_MULTIPLIER = 22695477;  // 0x015A4E35
inline constexpr uint32_t RANDOM_INCREMENT = 1;
inline constexpr uint32_t RANDOM_MAX = 0x7FFF;

// The state after state; the generator relies on the wrap modulo 2^32.
inline constexpr uint32_t NextRandomState(uint32_t state) {
  return state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
}
// The value NextRandom returns on arriving at state: bits 16 to 30.
inline constexpr uint32_t RandomValueOf(uint32_t state) { return (state >> 16) & RANDOM_MAX; }

// Restarts the source from seed and throws its first value away.
void SeedRandom(RandomSource& source, uint32_t seed);

// The seed a run takes when none is given: the clock's seconds modulo 2^32,
// as the source holds 32 bits.
uint32_t ClockSeed();

// The next value, 0 to 32767; advances the source.
uint32_t NextRandom(RandomSource& source);

// The two characters a class is keyed on. Characters are compared as signed
// 8-bit values, exactly as stored.
struct ClassCode {
  char first = '\0';
  char second = '\0';
};

// The code of a class list entry text: its first two characters; a missing
// character is '\0'.
ClassCode ClassCodeOf(std::string_view entryText);

// "41", "45", "49", "3C" or "97".
bool IsZodiacSpecialCode(ClassCode code);

// Base Class: sets the fixed PAP, MAP and SPP that gender and code call for;
// draws nothing and never touches HPP or MPP.
void ApplyBaseClass(Gender gender, ClassCode code, StatRow& statpoints);

// Start: draws HPP and MPP (and PAP and MAP for a special ZodiacBeast and a
// Monster) from the source and sets SPP for Male and Female. A gender outside
// 0..3 changes nothing and draws nothing.
void RollStartStatpoints(Gender gender, ClassCode code, StatRow& statpoints, RandomSource& source);

// One draw of Start: statpoint stat becomes base + (NextRandom() mod modulus).
struct StartDraw {
  StatIndex stat = HP;
  uint32_t base = 0;
  uint32_t modulus = 1;
};
// The draws Start makes, in the order it makes them: two, four, or none for
// a gender outside 0..3.
struct StartDraws {
  int32_t count = 0;
  std::array<StartDraw, 4> draws{};
};
StartDraws StartDrawsFor(Gender gender, ClassCode code);
// What a draw makes of one value of the random source.
inline uint32_t DrawnStatpoint(const StartDraw& draw, uint32_t randomValue) {
  return draw.base + randomValue % draw.modulus;
}

// The lowest and highest statpoints that Base Class followed by Start can
// give for gender and code, starting from all-zero statpoints.
struct StatpointRange {
  StatRow lowest{};
  StatRow highest{};
};
StatpointRange StartStatpointRange(Gender gender, ClassCode code);

}  // namespace varnoth
