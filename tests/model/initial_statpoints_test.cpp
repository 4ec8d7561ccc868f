// Starting statpoints: the random source, Base Class, Start and their ranges.
#include "model/initial_statpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace varnoth {
namespace {

// Checks how starting statpoints come about in two steps. ApplyBaseClass writes fixed values
// picked by gender and a two-character class code, and RollStartStatpoints adds draws from a
// seeded RandomSource to fixed floors. Because equal seeds repeat the same draws, exact results
// can be written down, and the tests with marked rows also show which slots a step leaves alone.
// The last tests compare the bounds from StartStatpointRange with a table, then with what many
// runs of both steps really produce.
ClassCode Code(const char* text) { return ClassCodeOf(text); }

// Takes the source by value, so the caller's own source does not advance and would give the same
// values again.
std::vector<uint32_t> Draws(RandomSource source, int count) {
  std::vector<uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(NextRandom(source));
  return values;
}

TEST(RandomSource, KnownSequences) {
  RandomSource seeded1;
  SeedRandom(seeded1, 1);
  EXPECT_EQ(Draws(seeded1, 6), (std::vector<uint32_t>{130, 10982, 1090, 11656, 7117, 17595}));

  // Seed 0 gives 346 and then runs into seed 1's sequence from its start. A value-initialised
  // source must act as if seeded with 0.
  RandomSource seeded0;
  SeedRandom(seeded0, 0);
  const std::vector<uint32_t> fromZero = {346, 130, 10982, 1090, 11656, 7117};
  EXPECT_EQ(Draws(seeded0, 6), fromZero);
  EXPECT_EQ(Draws(RandomSource{}, 6), fromZero);

  // The state wraps modulo 2^32 and the output stays within 15 bits.
  RandomSource high;
  SeedRandom(high, 0xFFFFFFFF);
  for (uint32_t v : Draws(high, 10000)) ASSERT_LE(v, 32767u);
}

TEST(ClassCodeOf, FirstTwoCharacters) {
  struct Case {
    std::string text;
    char first;
    char second;
  };
  // Characters the text lacks come back as '\0', anything after the second is ignored, and bytes
  // from 0x80 up must pass through unchanged.
  for (const Case& c : std::vector<Case>{{"", '\0', '\0'},
                                         {"0", '0', '\0'},
                                         {"0 Thresher Flailman", '0', ' '},
                                         {"3C Warden Keeper", '3', 'C'},
                                         {"\x80\xff", '\x80', '\xff'}}) {
    const ClassCode code = ClassCodeOf(c.text);
    EXPECT_EQ(code.first, c.first) << c.text;
    EXPECT_EQ(code.second, c.second) << c.text;
  }
}

TEST(IsZodiacSpecialCode, ExactCodesOnly) {
  for (const char* special : {"41", "49", "45", "3C", "97"}) {
    EXPECT_TRUE(IsZodiacSpecialCode(Code(special))) << special;
  }
  // Near misses: one character off, lower case, too short or swapped. The last is "41" with the
  // top bit set on its first byte (0x34 becomes 0xb4), so a match that drops that bit would fail
  // here.
  for (const char* ordinary : {"4B", "42", "3c", "79", "9 ", "4", "", "C3", "\xb4\x31"}) {
    EXPECT_FALSE(IsZodiacSpecialCode(Code(ordinary))) << ordinary;
  }
}

// Statpoints start at a marker so that "not changed" shows.
constexpr uint32_t KEEP = 7;
const StatRow MARKED = {KEEP, KEEP, KEEP, KEEP, KEEP};

TEST(ApplyBaseClass, ByGenderAndCode) {
  struct Case {
    Gender gender;
    std::string code;
    StatRow statpoints;
  };
  // KEEP marks a slot Base Class must not write. The first two are KEEP in all four rows because
  // Start fills them; special also leaves the third and fourth to Start.
  const StatRow maleLow = {KEEP, KEEP, 81920, 81920, KEEP};
  const StatRow usual = {KEEP, KEEP, 81920, 65536, 98304};
  const StatRow female = {KEEP, KEEP, 65536, 81920, KEEP};
  const StatRow special = {KEEP, KEEP, KEEP, KEEP, 81920};
  // A male gets maleLow only when the first character is '0' and the second is below '4', so "03"
  // and "04" sit on either side of the limit. The special codes matter only for ZodiacBeast: "41"
  // gives a male the usual row.
  const std::vector<Case> cases = {
      {Male, "03", maleLow},
      {Male, "00", maleLow},
      {Male, "0 ", maleLow},  // a one-character code followed by its space
      {Male, "0", maleLow},
      {Male, "0\x80", maleLow},  // signed: 0x80 and above count as below '4'
      {Male, "0\xff", maleLow},
      {Male, "04", usual},
      {Male, "09", usual},
      {Male, "0A", usual},
      {Male, "13", usual},
      {Male, "41", usual},
      {Female, "03", female},
      {Female, "41", female},
      {ZodiacBeast, "41", special},
      {ZodiacBeast, "49", special},
      {ZodiacBeast, "45", special},
      {ZodiacBeast, "3C", special},
      {ZodiacBeast, "97", special},
      {ZodiacBeast, "4B", usual},
      {ZodiacBeast, "3c", usual},
      {ZodiacBeast, "9 ", usual},
      {ZodiacBeast, "03", usual},
      {Monster, "03", special},
      {Monster, "13", special},
      {static_cast<Gender>(-1), "03", MARKED},
      {static_cast<Gender>(4), "41", MARKED},
      {static_cast<Gender>(INT_MIN), "13", MARKED},
  };
  for (const Case& c : cases) {
    StatRow sp = MARKED;
    ApplyBaseClass(c.gender, Code(c.code.c_str()), sp);
    EXPECT_EQ(sp, c.statpoints) << c.gender << " '" << c.code << "'";
  }
}

// The draws 130, 10982, 1090 and 11656 are small enough to appear unreduced as offsets: a male's
// first slot is 491520 + 130 = 491650, a monster's third 81920 + 1090 = 83010.
TEST(RollStartStatpoints, WorkedExamplesFromSeed1) {
  struct Case {
    std::string name;
    Gender gender;
    const char* code;
    StatRow statpoints;
    uint32_t nextDraw;  // shows how many draws Start used
  };
  const std::vector<Case> cases = {
      {"male", Male, "03", {491650, 240358, KEEP, KEEP, 98304}, 1090},
      {"male ignores the code", Male, "41", {491650, 240358, KEEP, KEEP, 98304}, 1090},
      {"female", Female, "41", {458882, 256742, KEEP, KEEP, 98304}, 1090},
      {"monster", Monster, "13", {573570, 109286, 83010, 93576, KEEP}, 7117},
      {"special zodiac", ZodiacBeast, "3C", {573570, 109286, 83010, 93576, KEEP}, 7117},
      {"ordinary zodiac", ZodiacBeast, "3c", {491650, 240358, KEEP, KEEP, KEEP}, 1090},
      {"gender outside the list", static_cast<Gender>(4), "03", MARKED, 130},
      {"no gender selected", static_cast<Gender>(-1), "03", MARKED, 130},
  };
  for (const Case& c : cases) {
    RandomSource source;
    SeedRandom(source, 1);
    StatRow sp = MARKED;
    RollStartStatpoints(c.gender, Code(c.code), sp, source);
    EXPECT_EQ(sp, c.statpoints) << c.name;
    // Seed 1's third draw is 1090, so two were used; 7117 is the fifth, so four were; 130 is the
    // first, so none were.
    EXPECT_EQ(NextRandom(source), c.nextDraw) << c.name;
  }
}

TEST(RollStartStatpoints, ContinuesTheSequence) {
  RandomSource source;
  SeedRandom(source, 1);
  StatRow sp{};
  RollStartStatpoints(Male, Code("03"), sp, source);
  RollStartStatpoints(Male, Code("03"), sp, source);
  // The second roll uses the third and fourth draws and replaces the first roll's values instead
  // of adding to them.
  EXPECT_EQ(sp, (StatRow{491520 + 1090, 229376 + 11656, 0, 0, 98304}));
}

// Both bounds are inclusive and describe the row after Base Class and Start together.
struct RangeCase {
  std::string name;
  Gender gender;
  const char* code;
  StatRow lowest;
  StatRow highest;
};

const std::vector<RangeCase>& RangeCases() {
  static const std::vector<RangeCase> cases = {
      {"male 0 below 4",
       Male,
       "03",
       {491520, 229376, 81920, 81920, 98304},
       {524286, 245758, 81920, 81920, 98304}},
      {"male other",
       Male,
       "13",
       {491520, 229376, 81920, 65536, 98304},
       {524286, 245758, 81920, 65536, 98304}},
      {"female",
       Female,
       "03",
       {458752, 245760, 65536, 81920, 98304},
       {491518, 262142, 65536, 81920, 98304}},
      {"zodiac special",
       ZodiacBeast,
       "97",
       {573440, 98304, 81920, 81920, 81920},
       {606207, 131071, 98302, 98302, 81920}},
      {"zodiac other",
       ZodiacBeast,
       "79",
       {491520, 229376, 81920, 65536, 98304},
       {524286, 245758, 81920, 65536, 98304}},
      {"monster",
       Monster,
       "00",
       {573440, 98304, 81920, 81920, 81920},
       {606207, 131071, 98302, 98302, 81920}},
      {"outside the list", static_cast<Gender>(-1), "03", {}, {}},
  };
  return cases;
}

TEST(StartStatpointRange, BaseClassThenStart) {
  for (const RangeCase& c : RangeCases()) {
    const StatpointRange range = StartStatpointRange(c.gender, Code(c.code));
    EXPECT_EQ(range.lowest, c.lowest) << c.name;
    EXPECT_EQ(range.highest, c.highest) << c.name;
  }
}

// Many Starts reach both ends of every range and never leave it: the moduli
// 32767 (top offset 32766) and 49151 (top offset 32767, the largest draw).
TEST(StartStatpointRange, DrawsFillTheRangeExactly) {
  for (const RangeCase& c : RangeCases()) {
    RandomSource source;
    SeedRandom(source, 20240601);
    StatRow lowest;
    // Starting from the opposite extremes lets the first run replace both bounds.
    lowest.fill(UINT32_MAX);
    StatRow highest{};
    // An end that only one of the 32768 possible draws reaches turns up about six times in 200000
    // runs. A much smaller count could miss it and fail the exact comparison below.
    for (int i = 0; i < 200000; ++i) {
      StatRow sp{};
      ApplyBaseClass(c.gender, Code(c.code), sp);
      RollStartStatpoints(c.gender, Code(c.code), sp, source);
      for (int s = 0; s < 5; ++s) {
        lowest[s] = std::min(lowest[s], sp[s]);
        highest[s] = std::max(highest[s], sp[s]);
      }
    }
    EXPECT_EQ(lowest, c.lowest) << c.name;
    EXPECT_EQ(highest, c.highest) << c.name;
  }
}

}  // namespace
}  // namespace varnoth
