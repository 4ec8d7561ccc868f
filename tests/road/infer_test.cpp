// Reading a character back: sightings simulated with the model must be read
// back to sets that hold the truth and nothing that contradicts a sighting,
// and on small roads to exactly the values a search of every statpoint finds.
#include "road/infer.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "tests/road/fixture_tables.h"

namespace varnoth {
namespace {

struct Tables {
  ClassTable classes = ParseClassTable(test_tables::FIXTURE_CLASSES);
  CValueTable cValues = ParseCValueTable(test_tables::FIXTURE_CVALUES);
};

// A road with a sighting after each group of steps, the stats filled in by
// walking it with the model from the true statpoints.
struct Road {
  Gender gender = Male;
  int32_t startRow = 0;
  int32_t startLevel = 1;
  std::vector<std::vector<RoadStep>> stepsBefore;  // one entry per sighting
};

PlanRequest PlanOf(const Road& road, const StatRow& start) {
  PlanRequest plan;
  plan.gender = road.gender;
  plan.startRow = road.startRow;
  plan.startLevel = road.startLevel;
  plan.startStatpoints = start;
  for (const std::vector<RoadStep>& steps : road.stepsBefore) {
    plan.steps.insert(plan.steps.end(), steps.begin(), steps.end());
  }
  return plan;
}

// The points of the road where the sightings are.
std::vector<RoadPoint> SightingPoints(const Tables& t, const Road& road, const StatRow& start) {
  const PlanResult walked = PlanRoad(t.classes, t.cValues, PlanOf(road, start));
  EXPECT_FALSE(walked.error);
  std::vector<RoadPoint> points;
  std::size_t step = 0;
  for (const std::vector<RoadStep>& steps : road.stepsBefore) {
    step += steps.size();
    if (step < walked.points.size()) points.push_back(walked.points[step]);
  }
  return points;
}

InferRequest Sightings(const Tables& t, const Road& road, const StatRow& truth) {
  InferRequest request;
  request.gender = road.gender;
  request.startRow = road.startRow;
  request.startLevel = road.startLevel;
  const std::vector<RoadPoint> points = SightingPoints(t, road, truth);
  for (std::size_t k = 0; k < points.size(); ++k) {
    request.sightings.push_back({road.stepsBefore[k], points[k].level, points[k].stats});
  }
  return request;
}

// Whether start value `value` of statpoint stat shows every sighting's stat,
// and where it ends.
struct Fit {
  bool fits = true;
  uint32_t last = 0;
};
Fit FitOf(const Tables& t, const InferRequest& request, const Road& road, StatIndex stat,
          uint32_t value) {
  const StatRow start = {value, value, value, value, value};
  const std::vector<RoadPoint> points = SightingPoints(t, road, start);
  Fit fit;
  for (std::size_t k = 0; k < points.size(); ++k) {
    fit.fits = fit.fits && points[k].stats[stat] == request.sightings[k].stats[stat];
  }
  fit.last = points.back().statpoints[stat];
  return fit;
}

RoadStep Step(const std::string& code, int32_t level) { return RoadStep{code, level}; }
RoadStep Pick(const std::string& code) { return RoadStep{code, std::nullopt}; }

// Builds that run the searches below far slower search fewer cases and roads
// (the page's WebAssembly some fifteen times slower, a sanitized build some
// five): each case names the slowest build that still searches it.
enum class Build { Web, Sanitized, Native };
#if defined(__EMSCRIPTEN__)
constexpr Build THIS_BUILD = Build::Web;
#elif defined(__SANITIZE_ADDRESS__)
constexpr Build THIS_BUILD = Build::Sanitized;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr Build THIS_BUILD = Build::Sanitized;
#else
constexpr Build THIS_BUILD = Build::Native;
#endif
#else
constexpr Build THIS_BUILD = Build::Native;
#endif

// ---- the round trip -------------------------------------------------------

// Codes a random road may take for a gender: Male and Female through the job
// window, the others only as their starting class.
std::vector<std::string> CodesFor(const Tables& t, Gender gender, int32_t startRow) {
  std::vector<std::string> codes;
  for (const int32_t row : RoadClassRows(t.classes, gender, startRow)) {
    codes.push_back(t.classes.rows[row].code);
  }
  return codes;
}

Road RandomRoad(const Tables& t, std::mt19937& random) {
  Road road;
  road.gender = static_cast<Gender>(random() % 4);
  road.startRow = static_cast<int32_t>(random() % t.classes.rows.size());
  road.startLevel = 1 + static_cast<int32_t>(random() % MAX_LEVEL);
  const std::vector<std::string> codes = CodesFor(t, road.gender, road.startRow);
  int32_t level = road.startLevel;
  const int sightings = 1 + static_cast<int>(random() % 4);
  for (int k = 0; k < sightings; ++k) {
    std::vector<RoadStep> steps;
    const int count = k == 0 ? 0 : static_cast<int>(random() % 4);
    for (int s = 0; s < count; ++s) {
      const std::string& code = codes[random() % codes.size()];
      if (random() % 4 == 0) {
        steps.push_back(Pick(code));
        continue;
      }
      // Mostly small moves, as a player levels; now and then a long one.
      int32_t to = random() % 5 == 0 ? 1 + static_cast<int32_t>(random() % MAX_LEVEL)
                                     : level + static_cast<int32_t>(random() % 7) - 3;
      to = std::clamp(to, 1, MAX_LEVEL);
      if (to == level) to = level == MAX_LEVEL ? level - 1 : level + 1;
      steps.push_back(Step(code, to));
      level = to;
    }
    road.stepsBefore.push_back(steps);
  }
  return road;
}

StatRow RandomStatpoints(std::mt19937& random) {
  StatRow row{};
  for (int i = 0; i < 5; ++i) {
    // Start's values and what levels make of them; HP and MP also near the
    // cap and above it, where HP shows at its limit.
    const bool hpOrMp = i == HP || i == MP;
    switch (random() % 3) {
      case 0:
        row[i] = 81920 + random() % 600000;
        break;
      case 1:
        row[i] = hpOrMp ? STATPOINT_CAP - 300000 + random() % 600000 : random() % 1000000;
        break;
      default:
        row[i] = random() % (hpOrMp ? STATPOINT_CAP : 1600000);
    }
  }
  return row;
}

// The spans of a set: no two touch, each holds values that fit, and the
// values just outside each span do not.
void ExpectFitsExactly(const Tables& t, const InferRequest& request, const Road& road,
                       StatIndex stat, const StatpointSet& set, const std::string& where) {
  for (std::size_t s = 0; s < set.spans.size(); ++s) {
    const StatpointSpan span = set.spans[s];
    ASSERT_LE(span.low, span.high) << where;
    if (s > 0) {
      ASSERT_GT(span.low, set.spans[s - 1].high + 1) << where;
    }
    ASSERT_LT(span.high, STATPOINT_VALUES) << where;
    for (const uint32_t value : {span.low, span.low + (span.high - span.low) / 2, span.high}) {
      EXPECT_TRUE(FitOf(t, request, road, stat, value).fits) << where << " value " << value;
    }
    if (span.low > 0) {
      EXPECT_FALSE(FitOf(t, request, road, stat, span.low - 1).fits) << where;
    }
    if (span.high + 1 < STATPOINT_VALUES) {
      EXPECT_FALSE(FitOf(t, request, road, stat, span.high + 1).fits) << where;
    }
  }
  // Every value of a small set, a spread of a large one.
  const uint64_t count = set.Count();
  const uint64_t stride = count <= 2048 ? 1 : count / 256;
  for (const StatpointSpan& span : set.spans) {
    for (uint64_t value = span.low; value <= span.high; value += stride) {
      ASSERT_TRUE(FitOf(t, request, road, stat, static_cast<uint32_t>(value)).fits)
          << where << " value " << value;
    }
  }
}

// Half the roads on the sample tables: every kind of class, every gender.
TEST(InferStatpoints, RandomRoadsReadBackTheTruthAndOnlyWhatFits) {
  const Tables fixture;
  Tables sample;
  LoadClassTableFrom(VARNOTH_TABLES_DIR, sample.classes);
  LoadCValueTableFrom(VARNOTH_TABLES_DIR, sample.cValues);
  ASSERT_GT(sample.classes.rows.size(), 40u);
  std::mt19937 random(19);
  const int rounds = THIS_BUILD == Build::Web ? 20 : 60;
  for (int round = 0; round < rounds; ++round) {
    const Tables& t = round % 2 == 0 ? fixture : sample;
    const Road road = RandomRoad(t, random);
    const StatRow truth = RandomStatpoints(random);
    const InferRequest request = Sightings(t, road, truth);
    const std::string where = "round " + std::to_string(round);
    ASSERT_EQ(request.sightings.size(), road.stepsBefore.size()) << where;
    const InferResult result = InferStatpoints(t.classes, t.cValues, request);
    ASSERT_FALSE(result.refusal) << where;
    ASSERT_FALSE(result.answer.contradiction) << where;
    const StatRow truthLast = SightingPoints(t, road, truth).back().statpoints;
    for (int i = 0; i < 5; ++i) {
      const auto stat = static_cast<StatIndex>(i);
      const std::string at = where + " " + STATPOINT_LABELS[i];
      const StatpointSet& first = result.answer.first[i];
      const StatpointSet& last = result.answer.last[i];
      EXPECT_TRUE(first.Contains(truth[i])) << at;
      ASSERT_TRUE(result.answer.lastListed[i]) << at;
      EXPECT_TRUE(last.Contains(truthLast[i])) << at;
      EXPECT_EQ(result.answer.lastLowest[i], last.spans.front().low) << at;
      EXPECT_EQ(result.answer.lastHighest[i], last.spans.back().high) << at;
      ExpectFitsExactly(t, request, road, stat, first, at);
      // The last set is what the first becomes: compared in full where small.
      if (first.Count() <= 4096) {
        std::vector<StatpointSpan> image;
        for (const StatpointSpan& span : first.spans) {
          for (uint64_t v = span.low; v <= span.high; ++v) {
            const uint32_t end = FitOf(t, request, road, stat, static_cast<uint32_t>(v)).last;
            image.push_back({end, end});
          }
        }
        const StatpointSet expected = StatpointSetOf(image);
        ASSERT_EQ(expected.spans.size(), last.spans.size()) << at;
        for (std::size_t s = 0; s < last.spans.size(); ++s) {
          EXPECT_EQ(expected.spans[s].low, last.spans[s].low) << at;
          EXPECT_EQ(expected.spans[s].high, last.spans[s].high) << at;
        }
      } else {
        EXPECT_LE(last.Count(), first.Count()) << at;
      }
    }
  }
}

// ---- every statpoint searched ------------------------------------------------

// All 2^25 values of every statpoint at once (each follows only its own C
// value and multiplier), walked with the model's own operations level change
// by level change.
struct Searched {
  std::array<std::vector<StatpointSpan>, 5> first;
  std::array<std::vector<uint64_t>, 5> lastBits;  // a bit per statpoint value
};

Searched SearchEveryValue(const Tables& t, const Road& road, const InferRequest& request) {
  // Each value is walked only as far as some statpoint still fits: the
  // search is over every value, but most stop at the first sighting.
  // The level changes and the multipliers at each sighting, from one walk.
  struct Change {
    int32_t from, to;
    StatRow cValues;
  };
  struct Stop {
    std::vector<Change> changes;  // since the previous sighting
    StatRow multipliers;
    StatRow stats;
  };
  PlanRequest plan = PlanOf(road, StatRow{});
  const PlanResult walked = PlanRoad(t.classes, t.cValues, plan);
  std::vector<Stop> stops;
  std::size_t step = 0;
  for (std::size_t k = 0; k < road.stepsBefore.size(); ++k) {
    Stop stop;
    for (std::size_t s = 0; s < road.stepsBefore[k].size(); ++s, ++step) {
      const RoadPoint& before = walked.points[step];
      const RoadPoint& after = walked.points[step + 1];
      if (after.level != before.level) {
        stop.changes.push_back(
            {before.level, after.level,
             RoadClassValues(t.classes, t.cValues, road.startRow, after.classRow).cValues});
      }
    }
    stop.multipliers =
        RoadClassValues(t.classes, t.cValues, road.startRow, walked.points[step].classRow)
            .multipliers;
    stop.stats = request.sightings[k].stats;
    stops.push_back(stop);
  }
  Searched searched;
  for (auto& bits : searched.lastBits) bits.assign(STATPOINT_VALUES / 64, 0);
  for (uint32_t v = 0; v < STATPOINT_VALUES; ++v) {
    StatRow row = {v, v, v, v, v};
    unsigned fitting = 0x1F;
    for (const Stop& stop : stops) {
      for (const Change& change : stop.changes) {
        row = PreviewLevelChange(change.from, change.to, row, change.cValues)->statpoints;
      }
      const StatRow shown = ComputeStats(row, stop.multipliers, road.gender);
      for (int i = 0; i < 5; ++i) {
        if (shown[i] != stop.stats[i]) fitting &= ~(1u << i);
      }
      if (fitting == 0) break;
    }
    for (int i = 0; i < 5; ++i) {
      if (!(fitting & (1u << i))) continue;
      std::vector<StatpointSpan>& spans = searched.first[i];
      if (!spans.empty() && spans.back().high + 1 == v) {
        spans.back().high = v;
      } else {
        spans.push_back({v, v});
      }
      searched.lastBits[i][row[i] / 64] |= uint64_t{1} << (row[i] % 64);
    }
  }
  return searched;
}

std::vector<StatpointSpan> SpansOfBits(const std::vector<uint64_t>& bits) {
  std::vector<StatpointSpan> spans;
  for (uint32_t word = 0; word < bits.size(); ++word) {
    for (uint64_t rest = bits[word]; rest != 0; rest &= rest - 1) {
      const uint32_t v = word * 64 + static_cast<uint32_t>(std::countr_zero(rest));
      if (!spans.empty() && spans.back().high + 1 == v) {
        spans.back().high = v;
      } else {
        spans.push_back({v, v});
      }
    }
  }
  return spans;
}

void ExpectSameSpans(const std::vector<StatpointSpan>& expected, const StatpointSet& got,
                     const std::string& where) {
  ASSERT_EQ(expected.size(), got.spans.size()) << where;
  for (std::size_t s = 0; s < expected.size(); ++s) {
    EXPECT_EQ(expected[s].low, got.spans[s].low) << where << " span " << s;
    EXPECT_EQ(expected[s].high, got.spans[s].high) << where << " span " << s;
  }
}

TEST(InferStatpoints, SmallRoadsGiveExactlyWhatASearchOfEveryValueGives) {
  const Tables fixture;
  // HP at multiplier 50 shows its limit of 999 only from 32735232 on, so
  // few values pass it, and the search stays quick.
  Tables weak;
  weak.classes = ParseClassTable("00 Weakling Novice 50 100 100 100 100 0 0 base\n");
  weak.cValues = ParseCValueTable("00 Weakling Novice 12 16 100 50 50\n");
  struct Case {
    std::string name;
    const Tables* tables;
    Road road;
    StatRow truth;
    Build slowest = Build::Native;  // the slowest build that searches it
  };
  const std::vector<Case> cases = {
      // Up a level and down two, as a player checks a class.
      {"up and down",
       &fixture,
       {Male, 0, 12, {{}, {Step("4B", 13)}, {Step("00", 11)}}},
       {520000, 250000, 90000, 85000, 100000}},
      // 4C has no C values: its first level doubles every statpoint, which
      // takes HP and MP above the cap, and the next level sets them to it.
      {"through the cap",
       &fixture,
       {Female, 3, 1, {{}, {Step("4C", 2)}, {Step("4C", 4), Pick("4D")}, {Step("4D", 2)}}},
       {8000000, 9000000, 200000, 300000, 150000},
       Build::Web},
      // A Zodiac Beast's HP and MP under their own divisor, down from 99;
      // PA, MA and SP show 1.
      {"zodiac beast",
       &fixture,
       {ZodiacBeast, 1, 99, {{}, {Step("41", 97)}}},
       {900000, 400000, 1, 2, 3},
       Build::Sanitized},
      // HP at its limit before and after a level: the cap sets some to it.
      {"at the limit", &weak, {Male, 0, 98, {{}, {Step("00", 99)}}}, {33000000, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    if (THIS_BUILD < c.slowest) continue;
    const Tables& t = *c.tables;
    const InferRequest request = Sightings(t, c.road, c.truth);
    const InferResult result = InferStatpoints(t.classes, t.cValues, request);
    ASSERT_FALSE(result.refusal) << c.name;
    ASSERT_FALSE(result.answer.contradiction) << c.name;
    const Searched searched = SearchEveryValue(t, c.road, request);
    for (int i = 0; i < 5; ++i) {
      const std::string where = c.name + " " + STATPOINT_LABELS[i];
      ExpectSameSpans(searched.first[i], result.answer.first[i], where + " first");
      ExpectSameSpans(SpansOfBits(searched.lastBits[i]), result.answer.last[i], where + " last");
    }
  }
}

// ---- single sightings ----------------------------------------------------------

// One sighting leaves the values the divisor over the multiplier allows; a
// stat at 1 or at its limit is only a bound.
TEST(InferStatpoints, OneSightingLeavesTheWidthOfOneStat) {
  const Tables t;
  struct Case {
    std::string name;
    Gender gender;
    int32_t startRow;
    StatRow stats;
    StatIndex stat;
    uint32_t low;
    uint32_t high;
  };
  const std::vector<Case> cases = {
      // 00 shows every stat at multiplier 100: 1638400 / 100 values each.
      {"a stat of 500", Male, 0, {500, 200, 50, 50, 60}, HP, 8192000, 8208383},
      {"a stat of 1 fits all below 2", Male, 0, {1, 200, 50, 50, 60}, HP, 0, 32767},
      {"HP at its limit", Male, 0, {999, 200, 50, 50, 60}, HP, 16367616, STATPOINT_VALUES - 1},
      {"PA at its limit", Male, 0, {500, 200, 99, 50, 60}, PA, 1622016, STATPOINT_VALUES - 1},
      // 41 as a Zodiac Beast: HP at multiplier 75 over 163840.
      {"zodiac beast HP", ZodiacBeast, 1, {4000, 200, 50, 50, 60}, HP, 8738134, 8740317},
      {"zodiac beast HP above 999", ZodiacBeast, 1, {1500, 200, 50, 50, 60}, HP, 3276800, 3278984},
      // The code 9 is never found: every multiplier is 0 and every stat 1.
      {"multiplier 0", Male, 5, {1, 1, 1, 1, 1}, MP, 0, STATPOINT_VALUES - 1},
  };
  for (const Case& c : cases) {
    InferRequest request;
    request.gender = c.gender;
    request.startRow = c.startRow;
    request.startLevel = 30;
    request.sightings = {{{}, 30, c.stats}};
    const InferResult result = InferStatpoints(t.classes, t.cValues, request);
    ASSERT_FALSE(result.refusal) << c.name;
    ASSERT_FALSE(result.answer.contradiction) << c.name;
    const StatpointSet& set = result.answer.first[c.stat];
    ASSERT_EQ(set.spans.size(), 1u) << c.name;
    EXPECT_EQ(set.spans[0].low, c.low) << c.name;
    EXPECT_EQ(set.spans[0].high, c.high) << c.name;
    EXPECT_EQ(result.answer.last[c.stat].Count(), set.Count()) << c.name;
  }
}

// A multiplier near 2^32 shows a Zodiac Beast's HP above 32 bits, where the
// formula holds it at the top, and jumps over stats no statpoint shows.
TEST(InferStatpoints, AZodiacBeastStatAtTheTopOfThirtyTwoBitsIsABound) {
  const ClassTable classes =
      ParseClassTable("41 Lanternmoth Dustwing 4294967295 3000000000 60 150 135 2 2 beast\n");
  const CValueTable cValues = ParseCValueTable("41 Lanternmoth Dustwing 13 15 106 44 30\n");
  ASSERT_EQ(classes.rows.size(), 1u);
  InferRequest request;
  request.gender = ZodiacBeast;
  request.sightings = {{{}, 1, {4294967295u, 1, 1, 1, 1}}};
  InferResult result = InferStatpoints(classes, cValues, request);
  ASSERT_FALSE(result.answer.contradiction);
  // From 163840 on the product reaches (2^32 - 1) * 163840.
  ASSERT_EQ(result.answer.first[HP].spans.size(), 1u);
  EXPECT_EQ(result.answer.first[HP].spans[0].low, 163840u);
  EXPECT_EQ(result.answer.first[HP].spans[0].high, STATPOINT_VALUES - 1);
  // MP moves by about 18310 a statpoint: most stats are never shown.
  request.sightings = {{{}, 1, {4294967295u, 18311, 1, 1, 1}}};
  result = InferStatpoints(classes, cValues, request);
  ASSERT_TRUE(result.answer.contradiction);
  EXPECT_EQ(result.answer.contradiction->stat, MP);
}

// ---- refusals and contradictions ------------------------------------------------

TEST(InferStatpoints, SightingsThatCannotBeTakenAreRefused) {
  const Tables t;
  struct Case {
    std::string name;
    std::vector<Sighting> sightings;
    InferProblem problem;
    int32_t sighting;
    int32_t reachedLevel;
    int32_t roadStep;
  };
  const StatRow stats = {100, 50, 10, 10, 10};
  const std::vector<Case> cases = {
      {"no sighting", {}, InferProblem::NoSighting, 0, 0, 0},
      {"the first at another level", {{{}, 6, stats}}, InferProblem::LevelMismatch, 0, 5, 0},
      {"a later one at another level",
       {{{}, 5, stats}, {{Step("4B", 8), Pick("4D")}, 9, stats}},
       InferProblem::LevelMismatch,
       1,
       8,
       0},
      {"an unknown class in the second group of steps",
       {{{}, 5, stats}, {{Step("4B", 8)}, 8, stats}, {{Pick("4D"), Step("ZZ", 9)}, 9, stats}},
       InferProblem::RoadRefused,
       2,
       0,
       1},
  };
  for (const Case& c : cases) {
    InferRequest request;
    request.startLevel = 5;
    request.sightings = c.sightings;
    const InferResult result = InferStatpoints(t.classes, t.cValues, request);
    ASSERT_TRUE(result.refusal) << c.name;
    EXPECT_EQ(result.refusal->problem, c.problem) << c.name;
    EXPECT_EQ(result.refusal->sighting, c.sighting) << c.name;
    EXPECT_EQ(result.refusal->reachedLevel, c.reachedLevel) << c.name;
    if (c.problem == InferProblem::RoadRefused) {
      EXPECT_EQ(result.refusal->road.step, c.roadStep) << c.name;
      EXPECT_EQ(result.refusal->road.problem, RoadProblem::UnknownClass) << c.name;
    }
  }
}

// The answer names the sighting after which nothing fits, however many
// follow, and the first statpoint it leaves without a value.
TEST(InferStatpoints, ContradictingSightingsNameTheFirstThatRulesOutTheRest) {
  const Tables t;
  const Road road = {Male, 0, 10, {{}, {Step("4B", 11)}, {Step("4B", 12)}, {Step("4B", 13)}}};
  const StatRow truth = {520000, 250000, 90000, 85000, 100000};
  struct Case {
    std::string name;
    int32_t changed;  // the sighting whose stat is changed
    StatIndex stat;
    int32_t by;
  };
  const std::vector<Case> cases = {
      // MP shows 15 at the first two: from 245760 to 262143, then at most
      // 272628, which shows at most 15 again.
      {"MP one up at the second", 1, MP, 1},
      {"SP down to 1 at the third", 2, SP, -4},
      // HP 36 at the first leads to 41 or 42 at the second, never to 36.
      {"HP at the first to a stat that the second rules out", 0, HP, 5},
  };
  for (const Case& c : cases) {
    InferRequest request = Sightings(t, road, truth);
    uint32_t& stat = request.sightings[static_cast<std::size_t>(c.changed)].stats[c.stat];
    stat = static_cast<uint32_t>(static_cast<int32_t>(stat) + c.by);
    const InferResult result = InferStatpoints(t.classes, t.cValues, request);
    ASSERT_FALSE(result.refusal) << c.name;
    ASSERT_TRUE(result.answer.contradiction) << c.name;
    const int32_t expected = c.changed == 0 ? 1 : c.changed;
    EXPECT_EQ(result.answer.contradiction->sighting, expected) << c.name;
    EXPECT_EQ(result.answer.contradiction->stat, c.stat) << c.name;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(result.answer.first[i].Empty()) << c.name;
  }
  // A stat the formula never shows rules out at once.
  InferRequest never = Sightings(t, road, truth);
  never.sightings[0].stats[PA] = 0;
  const InferResult result = InferStatpoints(t.classes, t.cValues, never);
  ASSERT_TRUE(result.answer.contradiction);
  EXPECT_EQ(result.answer.contradiction->sighting, 0);
  EXPECT_EQ(result.answer.contradiction->stat, PA);
}

// Where every statpoint fits, a level that doubles them scatters the last
// set into a span for each: it is left unlisted, its bounds still exact.
TEST(InferStatpoints, ALastSetTooScatteredToListKeepsItsBounds) {
  const Tables t;
  // The code 9 finds no row: multipliers and C values are all 0, every stat
  // shows 1 and the first level-up divides by 1.
  const Road road = {Male, 5, 1, {{}, {Step("9", 2)}}};
  const InferRequest request = Sightings(t, road, {1, 2, 3, 4, 5});
  const InferResult result = InferStatpoints(t.classes, t.cValues, request);
  ASSERT_FALSE(result.answer.contradiction);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(result.answer.first[i].Count(), STATPOINT_VALUES) << i;
    EXPECT_FALSE(result.answer.lastListed[i]) << i;
    EXPECT_TRUE(result.answer.last[i].Empty()) << i;
    EXPECT_EQ(result.answer.lastLowest[i], 0u) << i;
    // The highest below the cap doubles; those at or above it stop at it.
    EXPECT_EQ(result.answer.lastHighest[i], (STATPOINT_CAP - 1) * 2) << i;
    EXPECT_EQ(FitOf(t, request, road, static_cast<StatIndex>(i), STATPOINT_CAP - 1).last,
              (STATPOINT_CAP - 1) * 2);
  }
}

// ---- a road from sets ------------------------------------------------------------

// The lowest and highest at each point are those of the candidates walked
// one by one, also where some pass the cap and leave the order.
TEST(PlanRoadFromSets, GivesTheLowestAndHighestOfEveryCandidate) {
  const Tables t;
  PlanRequest request;
  request.gender = Female;
  request.startRow = 3;
  request.startLevel = 1;
  request.steps = {Step("4C", 2), Step("4C", 5), Step("4B", 3), Pick("4D"), Step("4D", 40)};
  StatpointSets start;
  start[HP] = StatpointSetOf({{16777000, 16777300}, {5000000, 5000100}});
  start[MP] = StatpointsBetween(8388000, 8388700);
  start[PA] = StatpointsBetween(81920, 81920 + 200);
  start[MA] = StatpointSetOf({{1, 3}, {9000000, 9000010}, {20000000, 20000005}});
  start[SP] = StatpointsBetween(0, 0);
  const RangePlanResult ranges = PlanRoadFromSets(t.classes, t.cValues, request, start);
  ASSERT_FALSE(ranges.error);
  ASSERT_EQ(ranges.points.size(), request.steps.size() + 1);
  for (std::size_t n = 0; n < ranges.points.size(); ++n) {
    StatRow lowest = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
    StatRow highest{};
    StatRow lowestStats = lowest;
    StatRow highestStats{};
    for (int i = 0; i < 5; ++i) {
      for (const StatpointSpan& span : start[i].spans) {
        for (uint64_t v = span.low; v <= span.high; ++v) {
          PlanRequest one = request;
          one.startStatpoints[i] = static_cast<uint32_t>(v);
          const RoadPoint point = PlanRoad(t.classes, t.cValues, one).points[n];
          lowest[i] = std::min(lowest[i], point.statpoints[i]);
          highest[i] = std::max(highest[i], point.statpoints[i]);
          lowestStats[i] = std::min(lowestStats[i], point.stats[i]);
          highestStats[i] = std::max(highestStats[i], point.stats[i]);
        }
      }
    }
    const RangePoint& got = ranges.points[n];
    EXPECT_EQ(got.lowestStatpoints, lowest) << "point " << n;
    EXPECT_EQ(got.highestStatpoints, highest) << "point " << n;
    EXPECT_EQ(got.lowestStats, lowestStats) << "point " << n;
    EXPECT_EQ(got.highestStats, highestStats) << "point " << n;
  }
}

// A road on from the last sighting gives, at each point, the lowest and
// highest of every candidate walked the whole way from the first sighting.
TEST(PlanFromAnswer, GivesWhatEveryCandidateGivesFromTheLastSighting) {
  const Tables t;
  const Road road = {Female, 3, 1, {{}, {Step("4C", 2)}, {Step("4C", 4), Pick("4D")}}};
  const StatRow truth = {8000000, 9000000, 200000, 300000, 150000};
  const InferRequest request = Sightings(t, road, truth);
  const InferResult result = InferStatpoints(t.classes, t.cValues, request);
  ASSERT_FALSE(result.answer.contradiction);
  const std::vector<RoadStep> on = {Step("4D", 9), Step("4B", 3), Pick("4C"), Step("4C", 30)};
  const RangePlanResult plan =
      PlanFromAnswer(t.classes, t.cValues, request, result.answer, on, false);
  ASSERT_FALSE(plan.error);
  ASSERT_EQ(plan.points.size(), on.size() + 1);
  Road whole = road;
  whole.stepsBefore.push_back(on);
  for (int i = 0; i < 5; ++i) {
    const StatpointSet& first = result.answer.first[i];
    ASSERT_LE(first.Count(), 20000u) << i;
    std::vector<uint32_t> lowest(plan.points.size(), UINT32_MAX);
    std::vector<uint32_t> highest(plan.points.size(), 0);
    for (const StatpointSpan& span : first.spans) {
      for (uint64_t v = span.low; v <= span.high; ++v) {
        PlanRequest one = PlanOf(whole, {});
        one.startStatpoints[i] = static_cast<uint32_t>(v);
        const std::vector<RoadPoint> points = PlanRoad(t.classes, t.cValues, one).points;
        const std::size_t at = points.size() - plan.points.size();
        for (std::size_t n = 0; n < plan.points.size(); ++n) {
          lowest[n] = std::min(lowest[n], points[at + n].statpoints[i]);
          highest[n] = std::max(highest[n], points[at + n].statpoints[i]);
        }
      }
    }
    for (std::size_t n = 0; n < plan.points.size(); ++n) {
      EXPECT_EQ(plan.points[n].lowestStatpoints[i], lowest[n]) << i << " at " << n;
      EXPECT_EQ(plan.points[n].highestStatpoints[i], highest[n]) << i << " at " << n;
      EXPECT_EQ(plan.points[n].step, static_cast<int32_t>(n));
    }
  }
  // A refused step is counted among the road on.
  const RangePlanResult refused = PlanFromAnswer(t.classes, t.cValues, request, result.answer,
                                                 {Step("4D", 9), Step("ZZ", 10)}, true);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->step, 1);
}

// Each class's end statpoint over a set is what its candidates give one by
// one, across the cap too; a set of one value ranks as RankClasses ranks it.
TEST(RankClassesFromSet, RanksTheWorstCaseOfEveryCandidate) {
  const Tables t;
  RankRequest request;
  request.gender = Female;
  request.stat = MP;
  request.from = 2;
  request.to = 9;
  const StatpointSet set = StatpointSetOf({{16776000, 16777300}, {400000, 400900}});
  const std::vector<RankRangeEntry> entries =
      RankClassesFromSet(t.classes, t.cValues, request, set);
  ASSERT_EQ(entries.size(), t.classes.rows.size());
  for (const RankRangeEntry& entry : entries) {
    const ClassValues values =
        ClassValuesOf(t.classes, t.cValues, ClassEntryText(t.classes.rows[entry.classRow]));
    uint32_t lowest = UINT32_MAX;
    uint32_t highest = 0;
    for (const StatpointSpan& span : set.spans) {
      for (uint64_t v = span.low; v <= span.high; ++v) {
        StatRow row{};
        row[MP] = static_cast<uint32_t>(v);
        const uint32_t end = PreviewLevelChange(2, 9, row, values.cValues)->statpoints[MP];
        lowest = std::min(lowest, end);
        highest = std::max(highest, end);
      }
    }
    ASSERT_TRUE(entry.end) << entry.classRow;
    EXPECT_EQ(entry.end->low, lowest) << entry.classRow;
    EXPECT_EQ(entry.end->high, highest) << entry.classRow;
  }
  for (const uint32_t value : {400000u, 16777000u}) {
    request.statpoints = StatRow{value, value, value, value, value};
    const std::vector<RankEntry> one = RankClasses(t.classes, t.cValues, request);
    const std::vector<RankRangeEntry> fromSet =
        RankClassesFromSet(t.classes, t.cValues, request, StatpointsBetween(value, value));
    ASSERT_EQ(one.size(), fromSet.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
      EXPECT_EQ(one[i].classRow, fromSet[i].classRow) << value << " at " << i;
    }
  }
}

}  // namespace
}  // namespace varnoth
