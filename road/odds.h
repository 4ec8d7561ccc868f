// Exact odds of a Start: what each draw can give, which states of the random
// source lead to a Start that meets a question, and how presses of Start in a
// row fare. Every count is over all 2^32 states; nothing here formats output
// or throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "data/class_tables.h"
#include "model/initial_statpoints.h"
#include "model/stat_row.h"
#include "road/road.h"

namespace varnoth {

inline constexpr uint64_t RANDOM_STATES = uint64_t{1} << 32;
// NextRandom gives 0 to 32767.
inline constexpr uint32_t RANDOM_VALUES = 32768;
// Over all states, each value of each draw of a Start comes from exactly this
// many states: a draw reads bits 16 to 30 of a state, and the states a draw
// reads run through all 2^32 values as the state before Start does.
inline constexpr uint64_t STATES_PER_RANDOM_VALUE = RANDOM_STATES / RANDOM_VALUES;

// What one draw of Start gives for each value of the random source, and the
// stat at the road's end that each of those statpoints leads to.
struct DrawOutcomes {
  StatIndex stat = HP;
  std::vector<uint32_t> statpoints;  // by random value, RANDOM_VALUES of them
  std::vector<uint32_t> stats;       // by random value
};

struct StartOutcomes {
  // Base Class then Start; the drawn statpoints are those of random value 0.
  StatRow statpoints{};
  // The road's end stats from those statpoints. A stat that no draw feeds is
  // the same from every state: each statpoint and each stat follows only its
  // own statpoint along a road (its own C value, its own multiplier).
  StatRow stats{};
  std::vector<DrawOutcomes> draws;  // in the order Start draws
};

struct OddsOptions {
  int32_t threads = 0;  // 0: one per core
  // Called now and then on the calling thread while a count or a road's walk
  // runs: work done so far, of total.
  std::function<void(uint64_t done, uint64_t total)> progress;
};

// The road as every random value leaves it (all draws of a Start take that
// value at once, which the independence of the statpoints allows): each
// drawn statpoint is walked alone, once however many values give it, the
// same whatever the threads. The request's start statpoints are ignored; a
// step the dialog cannot take is the same for every Start, and is returned
// instead of outcomes. A road of more than MAX_ODDS_ROAD_STEPS steps is
// refused before any walk, as the chart refuses it: the walk grows with
// every step.
inline constexpr std::size_t MAX_ODDS_ROAD_STEPS = 1000;
struct StartOutcomesResult {
  StartOutcomes outcomes;
  std::optional<RoadError> error;
  bool roadTooLong = false;  // more than MAX_ODDS_ROAD_STEPS steps; nothing walked
};
StartOutcomesResult StartOutcomesFor(const ClassTable& classes, const CValueTable& cValues,
                                     const PlanRequest& road, const OddsOptions& options);
// The same on that many threads (0: one per core), without progress.
StartOutcomesResult StartOutcomesFor(const ClassTable& classes, const CValueTable& cValues,
                                     const PlanRequest& road, int32_t threads);

enum class OddsComparison { Less, LessOrEqual, Equal, NotEqual, GreaterOrEqual, Greater };
// A statpoint as Base Class then Start leave it, or a stat at the road's end.
enum class OddsSubject { Statpoint, Stat };
struct OddsCondition {
  OddsSubject subject = OddsSubject::Statpoint;
  StatIndex stat = HP;
  OddsComparison comparison = OddsComparison::GreaterOrEqual;
  uint32_t value = 0;
};
bool ConditionHolds(const OddsCondition& condition, uint32_t actual);

// A question put to every Start: for each draw, the random values that meet
// every condition on what that draw feeds.
struct StartQuestion {
  bool fixedMet = true;                   // the conditions on what no draw feeds
  std::vector<std::vector<uint8_t>> met;  // by draw, then by random value: 1 where met
};
StartQuestion AskStart(const StartOutcomes& outcomes, const std::vector<OddsCondition>& conditions);

// The number of states, of all 2^32, from which one Start meets the question.
// Where at most two draws are constrained it is computed from the
// generator's structure, otherwise by walking the states.
uint64_t CountStarts(const StartQuestion& question, const OddsOptions& options);
// The same by walking: the states from which one Start meets the question,
// among `states` states in the source's order from firstState; all of them
// (the whole cycle) when states is RANDOM_STATES.
uint64_t CountStartsFrom(const StartQuestion& question, uint32_t firstState, uint64_t states,
                         const OddsOptions& options);

// Press statistics of a run of positions that are one Start apart: their
// single-press outcomes in order, summarized so that consecutive stretches
// join. Runs of misses between two hits are complete; the misses before the
// first hit and after the last are kept open for joining.
struct PressRuns {
  uint64_t positions = 0;
  uint64_t met = 0;       // positions whose own press meets
  uint64_t lead = 0;      // misses before the first hit (all positions, if none)
  uint64_t trail = 0;     // misses after the last hit (all positions, if none)
  uint64_t failing = 0;   // in complete runs: positions whose next `presses` presses all miss
  uint64_t pressSum = 0;  // in complete runs, and the hits: presses until the first hit, summed
};
void AddPress(PressRuns& runs, bool met, uint64_t presses);
PressRuns JoinPresses(const PressRuns& first, const PressRuns& then, uint64_t presses);
// The totals once nothing more joins: as a cycle, the trail runs on into the
// lead; as a segment, both stay runs that end there.
struct PressTotals {
  uint64_t failing = 0;   // positions whose next `presses` presses all miss
  uint64_t never = 0;     // on a cycle: positions from which no press ever meets
  uint64_t pressSum = 0;  // on a cycle: presses until the first hit, summed over the others
};
PressTotals ClosePresses(const PressRuns& runs, uint64_t presses, bool cycle);

// The source's states in the order it visits them, from firstState (the
// state just before the first press), each the start of `presses` presses
// of Start in a row. With states equal to RANDOM_STATES the walk is the whole
// cycle of the source (every state once, presses running on round it);
// fewer states are a segment, each counted state's presses drawn in full.
struct PressOdds {
  uint64_t states = 0;
  uint64_t presses = 1;
  uint64_t met = 0;  // states from which at least one of the presses meets
  // The whole cycle only:
  uint64_t firstMet = 0;  // states from which the first press meets
  uint64_t neverMet = 0;  // states from which no press ever meets
  uint64_t pressSum = 0;  // presses until the first that meets, summed over the other states
  // Runs of positions that miss, each ended by one that meets, one Start
  // apart: how many runs of each length, over the whole cycle. With neverMet
  // they give the odds of any number of presses, not only of `presses`.
  std::map<uint64_t, uint64_t> missRuns;
};
PressOdds WalkPresses(const StartQuestion& question, uint32_t firstState, uint64_t states,
                      uint64_t presses, const OddsOptions& options);

// From the odds of the whole cycle: the states from which at least one of
// `presses` presses meets, for any presses from 1 up.
uint64_t MetWithin(const PressOdds& odds, uint64_t presses);
// The fewest presses after which at least numerator / denominator of all
// states have met, exactly; none when no number of presses gets there, as
// too many states never meet. denominator is at most 10^6.
std::optional<uint64_t> PressesForChance(const PressOdds& odds, uint64_t numerator,
                                         uint64_t denominator);

// How often each value occurs over all states, for a table by random value
// (a draw's statpoints or its stats): ascending values, exact counts.
struct ValueCount {
  uint32_t value = 0;
  uint64_t states = 0;
};
std::vector<ValueCount> DistributionOf(const std::vector<uint32_t>& byRandomValue);

struct DistributionBin {
  uint32_t lowest = 0;  // values from lowest to highest, both included
  uint32_t highest = 0;
  uint64_t states = 0;
};
struct DistributionSummary {
  uint32_t lowest = 0;
  uint32_t highest = 0;
  // The smallest value that at least a quarter, a half, three quarters of
  // all states reach or stay below.
  uint32_t lowerQuartile = 0;
  uint32_t median = 0;
  uint32_t upperQuartile = 0;
  uint64_t distinct = 0;              // different values
  ValueCount commonest;               // the lowest of the most frequent values
  uint64_t rarest = 0;                // the states of the least frequent value
  std::vector<DistributionBin> bins;  // equal spans of values, lowest first
};
// bins >= 1; fewer when there are fewer distinct values to spread.
DistributionSummary SummarizeDistribution(const std::vector<ValueCount>& distribution,
                                          uint32_t bins);

}  // namespace varnoth
