// A new character's statpoints: Base Class values, Start draws and the random
// source. One table of draws serves both the rolls and their reported range.
#include "model/initial_statpoints.h"

#include <ctime>
#include <optional>

namespace varnoth {

namespace {

constexpr uint32_t LOW_PA_MA = 65536;    // 0x10000
constexpr uint32_t HIGH_PA_MA = 81920;   // 0x14000
constexpr uint32_t USUAL_SPP = 98304;    // 0x18000
constexpr uint32_t SPECIAL_SPP = 81920;  // 0x14000

// A drawn statpoint is base + (NextRandom() mod modulus).
struct Draw {
  uint32_t base;
  uint32_t modulus;
};

// What Start does for one kind of character. Draws happen in the order HPP,
// MPP, PAP, MAP, as far as the plan has them.
struct StartPlan {
  Draw hpp;
  Draw mpp;
  std::optional<Draw> pap;
  std::optional<Draw> map;
  std::optional<uint32_t> spp;
};

// The moduli are kept as they are even where they look off: 32767 makes a
// zero offset twice as likely, and 49151 exceeds every draw so never reduces it.
constexpr Draw MALE_HPP{491520, 32767};
constexpr Draw MALE_MPP{229376, 16383};
constexpr StartPlan MALE_START{MALE_HPP, MALE_MPP, {}, {}, USUAL_SPP};
constexpr StartPlan FEMALE_START{{458752, 32767}, {245760, 16383}, {}, {}, USUAL_SPP};
constexpr StartPlan ORDINARY_ZODIAC_START{MALE_HPP, MALE_MPP, {}, {}, {}};
constexpr StartPlan SPECIAL_START{
    {573440, 49151}, {98304, 49151}, Draw{81920, 16383}, Draw{81920, 16383}, {}};

std::optional<StartPlan> StartPlanFor(Gender gender, ClassCode code) {
  switch (gender) {
    case Male:
      return MALE_START;
    case Female:
      return FEMALE_START;
    case ZodiacBeast:
      return IsZodiacSpecialCode(code) ? SPECIAL_START : ORDINARY_ZODIAC_START;
    case Monster:
      return SPECIAL_START;
  }
  return std::nullopt;
}

// Applies a plan, taking each drawn value from pick(stat, draw) in the order
// of the draws.
template <typename Pick>
void ApplyStartPlan(const StartPlan& plan, StatRow& statpoints, Pick pick) {
  statpoints[HP] = pick(HP, plan.hpp);
  statpoints[MP] = pick(MP, plan.mpp);
  if (plan.pap) statpoints[PA] = pick(PA, *plan.pap);
  if (plan.map) statpoints[MA] = pick(MA, *plan.map);
  if (plan.spp) statpoints[SP] = *plan.spp;
}

// The base most characters share: ordinary Male and ZodiacBeast classes.
void ApplyUsualBase(StatRow& statpoints) {
  statpoints[PA] = HIGH_PA_MA;
  statpoints[MA] = LOW_PA_MA;
  statpoints[SP] = USUAL_SPP;
}

uint32_t HighestDraw(StatIndex, Draw draw) {
  const uint32_t highestOffset = draw.modulus - 1 < RANDOM_MAX ? draw.modulus - 1 : RANDOM_MAX;
  return draw.base + highestOffset;
}

}  // namespace

void SeedRandom(RandomSource& source, uint32_t seed) {
  source.state = seed;
  NextRandom(source);
}

uint32_t ClockSeed() { return static_cast<uint32_t>(std::time(nullptr)); }

uint32_t NextRandom(RandomSource& source) {
  source.state = NextRandomState(source.state);
  return RandomValueOf(source.state);
}

ClassCode ClassCodeOf(std::string_view entryText) {
  ClassCode code;
  if (entryText.size() > 0) code.first = entryText[0];
  if (entryText.size() > 1) code.second = entryText[1];
  return code;
}

bool IsZodiacSpecialCode(ClassCode code) {
  switch (code.first) {
    case '4':
      return code.second == '1' || code.second == '9' || code.second == '5';
    case '3':
      return code.second == 'C';
    case '9':
      return code.second == '7';
  }
  return false;
}

void ApplyBaseClass(Gender gender, ClassCode code, StatRow& statpoints) {
  switch (gender) {
    case Male:
      // Signed on purpose: bytes 0x80 and above count as below '4'.
      if (code.first == '0' &&
          static_cast<signed char>(code.second) < static_cast<signed char>('4')) {
        statpoints[PA] = HIGH_PA_MA;
        statpoints[MA] = HIGH_PA_MA;
      } else {
        ApplyUsualBase(statpoints);
      }
      return;
    case Female:
      statpoints[PA] = LOW_PA_MA;
      statpoints[MA] = HIGH_PA_MA;
      return;
    case ZodiacBeast:
      if (IsZodiacSpecialCode(code)) {
        statpoints[SP] = SPECIAL_SPP;
      } else {
        ApplyUsualBase(statpoints);
      }
      return;
    case Monster:
      statpoints[SP] = SPECIAL_SPP;
      return;
  }
}

void RollStartStatpoints(Gender gender, ClassCode code, StatRow& statpoints, RandomSource& source) {
  const std::optional<StartPlan> plan = StartPlanFor(gender, code);
  if (!plan) return;
  ApplyStartPlan(*plan, statpoints, [&source](StatIndex stat, Draw draw) {
    return DrawnStatpoint({stat, draw.base, draw.modulus}, NextRandom(source));
  });
}

StartDraws StartDrawsFor(Gender gender, ClassCode code) {
  StartDraws draws;
  const std::optional<StartPlan> plan = StartPlanFor(gender, code);
  if (!plan) return draws;
  StatRow ignored{};
  ApplyStartPlan(*plan, ignored, [&draws](StatIndex stat, Draw draw) {
    draws.draws[static_cast<std::size_t>(draws.count++)] = {stat, draw.base, draw.modulus};
    return uint32_t{0};
  });
  return draws;
}

StatpointRange StartStatpointRange(Gender gender, ClassCode code) {
  StatpointRange range;
  ApplyBaseClass(gender, code, range.lowest);
  ApplyBaseClass(gender, code, range.highest);
  if (const std::optional<StartPlan> plan = StartPlanFor(gender, code)) {
    ApplyStartPlan(*plan, range.lowest, [](StatIndex, Draw draw) { return draw.base; });
    ApplyStartPlan(*plan, range.highest, HighestDraw);
  }
  return range;
}

}  // namespace varnoth
