// The odds of a Start: the counters against plain loops over Start itself,
// the closed forms against the walk over the whole cycle, the press
// statistics against brute force, and a few exact counts pinned.
#include "road/odds.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "road/odds_parts.h"

namespace varnoth {
namespace {

// A starting class of each kind (00 before the job window, the special
// ZodiacBeast code 41, the ordinary 4B) and one more class for the road.
constexpr const char* CLASSES =
    "00 Apprentice Novice 100 100 100 100 100 0 0 base\n"
    "41 Lanternmoth Dustwing 75 140 60 150 135 2 2 beast\n"
    "4B Chandler Waxworker 110 95 100 105 95 1 1 trade\n"
    "4C Cooper Hoopdriver 130 60 125 60 95 1 2 trade\n";
constexpr const char* CVALUES =
    "00 Apprentice Novice 12 16 100 50 50\n"
    "41 Lanternmoth Dustwing 13 15 106 44 30\n"
    "4B Chandler Waxworker 11 15 90 60 50\n"
    "4C Cooper Hoopdriver 10 20 80 70 40\n";

struct Tables {
  ClassTable classes = ParseClassTable(CLASSES);
  CValueTable cValues = ParseCValueTable(CVALUES);
};

OddsCondition Statpoint(StatIndex stat, OddsComparison comparison, uint32_t value) {
  return {OddsSubject::Statpoint, stat, comparison, value};
}
OddsCondition Stat(StatIndex stat, OddsComparison comparison, uint32_t value) {
  return {OddsSubject::Stat, stat, comparison, value};
}

OddsCondition Negated(OddsCondition condition) {
  switch (condition.comparison) {
    case OddsComparison::Less:
      condition.comparison = OddsComparison::GreaterOrEqual;
      break;
    case OddsComparison::LessOrEqual:
      condition.comparison = OddsComparison::Greater;
      break;
    case OddsComparison::Equal:
      condition.comparison = OddsComparison::NotEqual;
      break;
    case OddsComparison::NotEqual:
      condition.comparison = OddsComparison::Equal;
      break;
    case OddsComparison::GreaterOrEqual:
      condition.comparison = OddsComparison::Less;
      break;
    case OddsComparison::Greater:
      condition.comparison = OddsComparison::LessOrEqual;
      break;
  }
  return condition;
}

struct Question {
  std::string name;
  Gender gender;
  int32_t startRow;
  std::vector<RoadStep> road;
  std::vector<OddsCondition> conditions;
};

PlanRequest RoadOf(const Question& q) {
  PlanRequest request;
  request.gender = q.gender;
  request.startRow = q.startRow;
  request.steps = q.road;
  return request;
}

StartQuestion Ask(const Tables& t, const Question& q) {
  const StartOutcomesResult outcomes = StartOutcomesFor(t.classes, t.cValues, RoadOf(q), 2);
  EXPECT_FALSE(outcomes.error) << q.name;
  return AskStart(outcomes.outcomes, q.conditions);
}

// One Start from source, judged by the model alone: Base Class and Start
// (from the code the dialog passes them), and the road walked from there.
ClassCode CodeOf(const Tables& t, const Question& q) {
  return ClassCodeOf(ClassEntryText(t.classes.rows[q.startRow]));
}

bool StartMeets(const Tables& t, const Question& q, ClassCode code, RandomSource& source) {
  StatRow statpoints{};
  ApplyBaseClass(q.gender, code, statpoints);
  RollStartStatpoints(q.gender, code, statpoints, source);
  const bool onStats =
      std::any_of(q.conditions.begin(), q.conditions.end(),
                  [](const OddsCondition& c) { return c.subject == OddsSubject::Stat; });
  StatRow stats{};
  if (onStats) {
    PlanRequest request = RoadOf(q);
    request.startStatpoints = statpoints;
    stats = PlanRoad(t.classes, t.cValues, request).points.back().stats;
  }
  for (const OddsCondition& c : q.conditions) {
    const StatRow& row = c.subject == OddsSubject::Stat ? stats : statpoints;
    if (!ConditionHolds(c, row[c.stat])) return false;
  }
  return true;
}

OddsOptions Threads(int32_t threads) {
  OddsOptions options;
  options.threads = threads;
  return options;
}

const std::vector<Question>& Questions() {
  using enum OddsComparison;
  static const std::vector<Question> questions = {
      {"male HPP and MPP",
       Male,
       0,
       {},
       {Statpoint(HP, GreaterOrEqual, 520000), Statpoint(MP, GreaterOrEqual, 240000)}},
      {"female MPP only, with a fixed SPP",
       Female,
       2,
       {},
       {Statpoint(MP, Less, 250000), Statpoint(SP, Equal, 98304)}},
      {"monster, all four draws",
       Monster,
       2,
       {},
       {Statpoint(HP, Greater, 590000), Statpoint(MP, NotEqual, 100000),
        Statpoint(PA, LessOrEqual, 90000), Statpoint(MA, GreaterOrEqual, 85000)}},
      {"special zodiac beast, HPP and PAP",
       ZodiacBeast,
       1,
       {},
       {Statpoint(HP, GreaterOrEqual, 600000), Statpoint(PA, Less, 83000)}},
      {"male stats at a road's end",
       Male,
       0,
       {{"4B", 30}, {"4C", 45}, {"4B", std::nullopt}},
       {Stat(HP, GreaterOrEqual, 160), Stat(MP, Less, 50), Statpoint(HP, Less, 522000)}},
  };
  return questions;
}

// The walk over a segment of the cycle counts exactly what Start itself
// gives from each of those states, one press or several in a row.
TEST(Odds, WalkAgreesWithStartFromEveryStateOfASegment) {
  const Tables t;
  for (const Question& q : Questions()) {
    const StartQuestion question = Ask(t, q);
    const ClassCode code = CodeOf(t, q);
    const uint32_t first = 123456789;
    for (const uint64_t presses : {uint64_t{1}, uint64_t{3}}) {
      // Roads are slower to walk by hand, so their segment is shorter.
      const uint64_t states = (uint64_t{1} << (q.road.empty() ? 20 : 12)) / presses;
      uint64_t met = 0;
      RandomSource source{first};
      for (uint64_t i = 0; i < states; ++i) {
        RandomSource presser = source;
        bool any = false;
        for (uint64_t p = 0; p < presses; ++p) any = StartMeets(t, q, code, presser) || any;
        met += any ? 1 : 0;
        NextRandom(source);
      }
      EXPECT_EQ(WalkPresses(question, first, states, presses, Threads(3)).met, met)
          << q.name << ", " << presses << " presses";
      if (presses == 1) {
        EXPECT_EQ(CountStartsFrom(question, first, states, Threads(3)), met) << q.name;
      }
    }
  }
}

// The first 2^24 states of the source's sequence from state 0, each the state
// before a Start, counted by a plain loop over Start.
TEST(Odds, FirstStatesOfTheSequenceAgreeWithAPlainLoop) {
  const Tables t;
  const Question& q = Questions()[0];
  constexpr uint64_t STATES = uint64_t{1} << 24;
  const ClassCode code = CodeOf(t, q);
  uint64_t met = 0;
  RandomSource source{0};
  for (uint64_t i = 0; i < STATES; ++i) {
    RandomSource presser = source;
    met += StartMeets(t, q, code, presser) ? 1 : 0;
    NextRandom(source);
  }
  EXPECT_EQ(CountStartsFrom(Ask(t, q), 0, STATES, Threads(4)), met);
}

// A condition and its negation share out every state, and a second condition
// splits the first's states in two.
TEST(Odds, ConditionAndNegationAddUpToEveryState) {
  const Tables t;
  for (const Question& q : Questions()) {
    const OddsCondition a = q.conditions[0];
    const OddsCondition b = q.conditions[1];
    Question only = q;
    auto count = [&](std::vector<OddsCondition> conditions) {
      only.conditions = std::move(conditions);
      return CountStarts(Ask(t, only), Threads(2));
    };
    EXPECT_EQ(count({a}) + count({Negated(a)}), RANDOM_STATES) << q.name;
    EXPECT_EQ(count({a, b}) + count({a, Negated(b)}), count({a})) << q.name;
  }
}

// Each value of one draw comes from exactly 2^17 states; a modulus of 32767
// gives the offset 0 twice, one of 16383 gives 0 and 1 three times.
TEST(Odds, OneDrawGivesEachRandomValueFromTwoToTheSeventeenStates) {
  const Tables t;
  using enum OddsComparison;
  struct Case {
    Gender gender;
    OddsCondition condition;
    uint64_t randomValues;
  };
  const std::vector<Case> cases = {
      {Male, Statpoint(HP, Equal, 491520), 2},    {Male, Statpoint(HP, Equal, 491521), 1},
      {Male, Statpoint(HP, Equal, 524286), 1},    {Male, Statpoint(HP, Equal, 524287), 0},
      {Male, Statpoint(MP, Equal, 229376), 3},    {Male, Statpoint(MP, Equal, 229377), 3},
      {Male, Statpoint(MP, Equal, 229378), 2},    {Female, Statpoint(HP, Less, 458752 + 100), 101},
      {Monster, Statpoint(HP, Equal, 573440), 1}, {Monster, Statpoint(HP, Equal, 606207), 1},
      {Monster, Statpoint(MA, Equal, 81921), 3},  {Monster, Statpoint(PA, Equal, 98302), 2},
  };
  for (const Case& c : cases) {
    const Question q{"", c.gender, 2, {}, {c.condition}};
    EXPECT_EQ(CountStarts(Ask(t, q), Threads(2)), c.randomValues * STATES_PER_RANDOM_VALUE)
        << c.condition.value;
  }
  // The walk over the whole cycle counts the same, state by state.
  const Question walked{"", Monster, 2, {}, {Statpoint(MA, Equal, 81921)}};
  EXPECT_EQ(CountStartsFrom(Ask(t, walked), 0, RANDOM_STATES, Threads(0)),
            3 * STATES_PER_RANDOM_VALUE);
}

// The closed form for two constrained draws against the walk over all 2^32
// states, for draws side by side and two apart.
TEST(Odds, PairFormAgreesWithTheWholeWalk) {
  const Tables t;
  for (const std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    const StartQuestion question = Ask(t, Questions()[i]);
    EXPECT_EQ(CountStarts(question, Threads(0)),
              CountStartsFrom(question, 0, RANDOM_STATES, Threads(0)))
        << Questions()[i].name;
  }
}

TEST(Odds, PinnedFullCounts) {
  const Tables t;
  // The female's MPP below 250000: offsets 0 and 1 from 3 random values
  // each, 2 to 4239 from 2 each: 8482 * 2^17.
  const std::vector<uint64_t> pinned = {197510648, 1111752704, 850801092, 53686796, 763409934};
  for (std::size_t i = 0; i < Questions().size(); ++i) {
    EXPECT_EQ(CountStarts(Ask(t, Questions()[i]), Threads(0)), pinned[i]) << Questions()[i].name;
  }
}

// Ten presses of a male from every state, and two of a monster: the first
// press is the single count, and the figures match what independent rolls
// would suggest (male: 1 - (1 - p)^10 is about 0.3755 and 1 / p about
// 21.7; monster: 1 - (1 - p)^2 about 0.357 and 1 / p about 5.05).
TEST(Odds, PressesOverTheWholeCycle) {
  const Tables t;
  struct Case {
    std::size_t question;
    uint64_t presses;
    uint64_t met;
    uint64_t pressSum;
  };
  for (const Case& c :
       {Case{0, 10, 1612676824, 93399171660}, Case{2, 2, 1533064756, 21682320756}}) {
    const StartQuestion question = Ask(t, Questions()[c.question]);
    const PressOdds odds = WalkPresses(question, 0, RANDOM_STATES, c.presses, Threads(0));
    EXPECT_EQ(odds.firstMet, CountStarts(question, Threads(0)));
    EXPECT_EQ(odds.met, c.met);
    EXPECT_EQ(odds.neverMet, 0u);
    EXPECT_EQ(odds.pressSum, c.pressSum);
  }
}

// One walk of the cycle gives the odds of any number of presses: they agree
// with a walk for that number, and the presses for a chance are the fewest
// that reach it.
TEST(Odds, OneWalkGivesTheOddsOfEveryNumberOfPresses) {
  const Tables t;
  const StartQuestion question = Ask(t, Questions()[0]);
  const PressOdds ten = WalkPresses(question, 0, RANDOM_STATES, 10, Threads(0));
  EXPECT_EQ(MetWithin(ten, 1), ten.firstMet);
  EXPECT_EQ(MetWithin(ten, 10), ten.met);
  EXPECT_EQ(MetWithin(ten, 3), WalkPresses(question, 0, RANDOM_STATES, 3, Threads(0)).met);
  uint64_t positions = 0;  // every state is a miss of one run, or the hit that ends it
  for (const auto& [run, count] : ten.missRuns) positions += (run + 1) * count;
  EXPECT_EQ(positions, RANDOM_STATES);
  for (const uint64_t percent : {50u, 90u, 99u}) {
    const std::optional<uint64_t> presses = PressesForChance(ten, percent, 100);
    ASSERT_TRUE(presses) << percent;
    EXPECT_GE(MetWithin(ten, *presses) * 100, percent * RANDOM_STATES) << percent;
    if (*presses > 1) {
      EXPECT_LT(MetWithin(ten, *presses - 1) * 100, percent * RANDOM_STATES) << percent;
    }
  }
  EXPECT_EQ(PressesForChance(ten, 0, 100), 1u);

  // A question no Start meets gets no chance from any number of presses.
  using enum OddsComparison;
  const Question never{"", Male, 0, {}, {Statpoint(HP, Greater, 524287)}};
  const PressOdds none = WalkPresses(Ask(t, never), 0, RANDOM_STATES, 4, Threads(1));
  EXPECT_EQ(MetWithin(none, 1000), 0u);
  EXPECT_FALSE(PressesForChance(none, 1, 100));
}

// What cannot be met, or is always met, needs no walk and no draw.
TEST(Odds, FixedConditionsDecideEveryStateAlike) {
  const Tables t;
  using enum OddsComparison;
  const Question never{"", Male, 0, {}, {Statpoint(SP, NotEqual, 98304)}};
  const Question always{"", Male, 0, {}, {Statpoint(PA, Equal, 81920)}};
  EXPECT_EQ(CountStarts(Ask(t, never), Threads(1)), 0u);
  EXPECT_EQ(CountStarts(Ask(t, always), Threads(1)), RANDOM_STATES);
  const PressOdds none = WalkPresses(Ask(t, never), 0, RANDOM_STATES, 5, Threads(1));
  EXPECT_EQ(none.met, 0u);
  EXPECT_EQ(none.neverMet, RANDOM_STATES);
  const PressOdds all = WalkPresses(Ask(t, always), 0, RANDOM_STATES, 5, Threads(1));
  EXPECT_EQ(all.met, RANDOM_STATES);
  EXPECT_EQ(all.pressSum, RANDOM_STATES);
}

// Every condition must hold, whichever comes last: one that fails is not
// undone by a later one that holds, on what Start fixes or on what it draws.
TEST(Odds, EveryConditionOfSeveralMustHold) {
  const Tables t;
  using enum OddsComparison;
  const OddsCondition fixedFails = Statpoint(SP, GreaterOrEqual, 100000);  // SPP is 98304
  const OddsCondition fixedHolds = Statpoint(PA, GreaterOrEqual, 0);
  const OddsCondition drawnFails = Statpoint(HP, Greater, 524287);  // above every draw
  const OddsCondition drawnHolds = Statpoint(HP, GreaterOrEqual, 0);
  struct Case {
    std::string name;
    std::vector<OddsCondition> conditions;
    uint64_t states;
  };
  const std::vector<Case> cases = {
      {"fixed, failing first", {fixedFails, fixedHolds}, 0},
      {"fixed, failing last", {fixedHolds, fixedFails}, 0},
      {"drawn, failing first", {drawnFails, drawnHolds}, 0},
      {"drawn, failing last", {drawnHolds, drawnFails}, 0},
      {"fixed fails, drawn holds", {fixedFails, drawnHolds}, 0},
      {"drawn fails, fixed holds", {drawnFails, fixedHolds}, 0},
      {"all hold", {fixedHolds, drawnHolds, Statpoint(SP, Equal, 98304)}, RANDOM_STATES},
  };
  for (const Case& c : cases) {
    const Question q{c.name, Male, 0, {}, c.conditions};
    EXPECT_EQ(CountStarts(Ask(t, q), Threads(1)), c.states) << c.name;
  }
}

TEST(Odds, RefusedRoadIsReportedOnceForEveryStart) {
  const Tables t;
  PlanRequest road;
  road.gender = Monster;
  road.startRow = 2;
  road.steps = {{"4C", 20}};
  const StartOutcomesResult result = StartOutcomesFor(t.classes, t.cValues, road, 2);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->problem, RoadProblem::OnlyStartingClass);
  EXPECT_TRUE(result.outcomes.draws.empty());
}

// Every Start's road walked by the dialog's own rules, one random value after
// another, against the walk of each drawn statpoint on its own over the
// threads. The Cooper's tiny HP and MP C values drive those statpoints into
// the cap, where neighbours merge.
TEST(Odds, RoadOutcomesAgreeWithWalkingEveryStart) {
  constexpr const char* CAPPING_CVALUES =
      "00 Apprentice Novice 12 16 100 50 50\n"
      "41 Lanternmoth Dustwing 13 15 106 44 30\n"
      "4B Chandler Waxworker 11 15 90 60 50\n"
      "4C Cooper Hoopdriver 1 2 80 70 40\n";
  const ClassTable classes = ParseClassTable(CLASSES);
  const CValueTable cValues = ParseCValueTable(CAPPING_CVALUES);
  struct Case {
    std::string name;
    Gender gender;
    int32_t startRow;
    std::vector<RoadStep> steps;
  };
  const std::vector<Case> cases = {
      {"male up, down, a class pick last",
       Male,
       0,
       {{"4B", 99}, {"00", 1}, {"4C", 40}, {"4B", 7}, {"4C", std::nullopt}}},
      {"female into the cap and back", Female, 2, {{"4C", 99}, {"4B", 1}, {"4C", 60}}},
      {"monster, four draws", Monster, 2, {{"4B", 80}, {"4B", 3}, {"4B", 99}}},
      {"zodiac beast, unlimited stats", ZodiacBeast, 1, {{"41", 99}, {"41", 20}}},
      {"no steps", Male, 3, {}},
  };
  for (const Case& c : cases) {
    PlanRequest road;
    road.gender = c.gender;
    road.startRow = c.startRow;
    road.steps = c.steps;
    const StartDraws draws = StartDrawsFor(
        c.gender, ClassCodeOf(ClassEntryText(classes.rows[static_cast<std::size_t>(c.startRow)])));
    RandomSource any;
    const StatRow fixed = BaseClassAndStart(c.gender, classes.rows[c.startRow], any);
    std::vector<StatRow> startsByValue(RANDOM_VALUES, fixed);
    std::vector<StatRow> endsByValue(RANDOM_VALUES);
    for (uint32_t value = 0; value < RANDOM_VALUES; ++value) {
      for (int32_t k = 0; k < draws.count; ++k) {
        const StartDraw& draw = draws.draws[static_cast<std::size_t>(k)];
        startsByValue[value][draw.stat] = DrawnStatpoint(draw, value);
      }
      PlanRequest one = road;
      one.startStatpoints = startsByValue[value];
      const PlanResult plan = PlanRoad(classes, cValues, one);
      ASSERT_FALSE(plan.error) << c.name;
      endsByValue[value] = plan.points.back().stats;
    }
    for (const int32_t threads : {1, 7}) {
      const StartOutcomesResult result = StartOutcomesFor(classes, cValues, road, threads);
      ASSERT_FALSE(result.error) << c.name;
      ASSERT_EQ(result.outcomes.draws.size(), static_cast<std::size_t>(draws.count)) << c.name;
      EXPECT_EQ(result.outcomes.statpoints, startsByValue[0]) << c.name;
      EXPECT_EQ(result.outcomes.stats, endsByValue[0]) << c.name;
      for (const DrawOutcomes& draw : result.outcomes.draws) {
        uint32_t wrong = 0;
        for (uint32_t value = 0; value < RANDOM_VALUES; ++value) {
          if (draw.statpoints[value] != startsByValue[value][draw.stat] ||
              draw.stats[value] != endsByValue[value][draw.stat])
            ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << c.name << ", " << threads << " threads, stat " << draw.stat;
      }
    }
  }
}

// The longest road is walked; one step more is refused before any walk.
TEST(Odds, RoadOfMoreThanTheLimitIsRefused) {
  const Tables t;
  PlanRequest road;
  road.gender = Male;
  road.startRow = 0;
  for (std::size_t i = 0; i < MAX_ODDS_ROAD_STEPS; ++i) {
    road.steps.push_back(i % 2 == 0 ? RoadStep{"4B", 2} : RoadStep{"4C", 1});
  }
  const StartOutcomesResult longest = StartOutcomesFor(t.classes, t.cValues, road, 2);
  EXPECT_FALSE(longest.roadTooLong);
  EXPECT_FALSE(longest.error);
  EXPECT_FALSE(longest.outcomes.draws.empty());
  road.steps.push_back({"4B", 3});
  const StartOutcomesResult tooLong = StartOutcomesFor(t.classes, t.cValues, road, 2);
  EXPECT_TRUE(tooLong.roadTooLong);
  EXPECT_FALSE(tooLong.error);
  EXPECT_TRUE(tooLong.outcomes.draws.empty());
}

#ifdef __linux__
// "One per core" means the cores this process may use: on two allowed cores
// the count runs on two threads, not on every core of the machine.
TEST(Odds, ThreadsFollowTheCoresTheProcessMayUse) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "fewer than two cores allowed";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &two);
      ++kept;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  const int32_t onTwo = ThreadCount(0);
  const int32_t asked = ThreadCount(5);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(onTwo, 2);
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(ThreadCount(0), CPU_COUNT(&before));
}
#endif

// The press statistics of random outcome sequences, cut into random pieces
// and joined, against counting window by window.
TEST(PressRuns, JoinedPiecesAgreeWithBruteForce) {
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 400; ++trial) {
    const auto length = static_cast<std::size_t>(1 + random() % 60);
    const double density = (trial % 5) / 4.0 * 0.6;
    std::vector<bool> outcomes(length);
    for (std::size_t i = 0; i < length; ++i) outcomes[i] = (random() % 1000) < density * 1000;
    for (const uint64_t presses : {uint64_t{1}, uint64_t{2}, uint64_t{5}, uint64_t{100}}) {
      PressRuns joined;
      for (std::size_t i = 0; i < length;) {
        const std::size_t piece = std::min<std::size_t>(length - i, 1 + random() % 8);
        PressRuns part;
        for (std::size_t k = 0; k < piece; ++k) AddPress(part, outcomes[i + k], presses);
        joined = JoinPresses(joined, part, presses);
        i += piece;
      }
      uint64_t cycleFailing = 0, never = 0, pressSum = 0, segmentFailing = 0;
      for (std::size_t i = 0; i < length; ++i) {
        std::size_t wait = 0;
        while (wait < length && !outcomes[(i + wait) % length]) ++wait;
        if (wait == length) {
          ++never;
        } else {
          pressSum += wait + 1;
        }
        if (wait >= presses || wait == length) ++cycleFailing;
        bool segmentMiss = i + presses <= length;
        for (uint64_t k = 0; segmentMiss && k < presses; ++k) segmentMiss = !outcomes[i + k];
        if (segmentMiss) ++segmentFailing;
      }
      const PressTotals cycle = ClosePresses(joined, presses, true);
      EXPECT_EQ(cycle.failing, cycleFailing) << trial;
      EXPECT_EQ(cycle.never, never) << trial;
      EXPECT_EQ(cycle.pressSum, pressSum) << trial;
      EXPECT_EQ(ClosePresses(joined, presses, false).failing, segmentFailing) << trial;
    }
  }
}

TEST(Distribution, MaleHppShowsItsDoubledOffset) {
  const Tables t;
  const StartOutcomesResult outcomes =
      StartOutcomesFor(t.classes, t.cValues, RoadOf({"", Male, 0, {}, {}}), 2);
  const DistributionSummary hpp =
      SummarizeDistribution(DistributionOf(outcomes.outcomes.draws[0].statpoints), 8);
  EXPECT_EQ(hpp.lowest, 491520u);
  EXPECT_EQ(hpp.highest, 524286u);
  EXPECT_EQ(hpp.distinct, 32767u);
  EXPECT_EQ(hpp.commonest.value, 491520u);
  EXPECT_EQ(hpp.commonest.states, 2 * STATES_PER_RANDOM_VALUE);
  EXPECT_EQ(hpp.rarest, STATES_PER_RANDOM_VALUE);
  // Offset k is reached or undershot from k + 2 random values.
  EXPECT_EQ(hpp.lowerQuartile, 491520u + 8190);
  EXPECT_EQ(hpp.median, 491520u + 16382);
  EXPECT_EQ(hpp.upperQuartile, 491520u + 24574);
  ASSERT_EQ(hpp.bins.size(), 8u);
  EXPECT_EQ(hpp.bins[0].lowest, 491520u);
  EXPECT_EQ(hpp.bins[0].highest, 491520u + 4095);
  EXPECT_EQ(hpp.bins[0].states, 4097 * STATES_PER_RANDOM_VALUE);
  EXPECT_EQ(hpp.bins[7].highest, 524286u);
  EXPECT_EQ(hpp.bins[7].states, 4095 * STATES_PER_RANDOM_VALUE);
  uint64_t total = 0;
  for (const DistributionBin& bin : hpp.bins) total += bin.states;
  EXPECT_EQ(total, RANDOM_STATES);

  // Fewer values than bins: one bin per value.
  const DistributionSummary few = SummarizeDistribution({{5, 10}, {7, 30}}, 8);
  ASSERT_EQ(few.bins.size(), 3u);
  EXPECT_EQ(few.bins[1].states, 0u);
  EXPECT_EQ(few.median, 7u);
}

}  // namespace
}  // namespace varnoth
