// Reading a character back: the hidden statpoints that fit the stats a player
// saw, at one or more levels along a road, and what those statpoints become
// along a road ahead. Every set is exact; nothing here formats output or
// throws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/class_tables.h"
#include "model/stat_row.h"
#include "road/road.h"

namespace varnoth {

// Every statpoint a character can hold is below this: Start gives less than
// STATPOINT_CAP, a level-up step at most doubles a statpoint below the cap and
// sets one at or above it to the cap, and a level-down step never adds.
inline constexpr uint32_t STATPOINT_VALUES = uint32_t{1} << 25;

// Statpoints from low to high, both included.
struct StatpointSpan {
  uint32_t low = 0;
  uint32_t high = 0;
};

// A set of statpoint values: spans in ascending order, apart from each other
// (never overlapping or touching).
struct StatpointSet {
  std::vector<StatpointSpan> spans;
  uint64_t Count() const;
  bool Contains(uint32_t value) const;
  bool Empty() const { return spans.empty(); }
};
using StatpointSets = std::array<StatpointSet, 5>;  // HPP, MPP, PAP, MAP, SPP

// The set of every value a statpoint can take, 0 to STATPOINT_VALUES - 1.
StatpointSet AnyStatpoint();
// The set of the values from low to high (empty when low > high).
StatpointSet StatpointsBetween(uint32_t low, uint32_t high);
// The spans, in any order, overlapping or not, as a set.
StatpointSet StatpointSetOf(std::vector<StatpointSpan> spans);

// The statpoints Base Class followed by Start can leave for the class of row:
// a drawn statpoint takes every value of its draw, the others one value.
StatpointSets StartStatpointSets(Gender gender, const ClassRecord& row);

// What the player saw: the five stats shown at a level, under the class the
// road is at. The steps taken since the previous sighting (or since the
// road's start) come first.
struct Sighting {
  std::vector<RoadStep> stepsBefore;
  int32_t level = 1;
  StatRow stats{};
};

struct InferRequest {
  Gender gender = Male;
  int32_t startRow = 0;    // the class the road starts as
  int32_t startLevel = 1;  // the level the road starts at
  // What the statpoints may be at the road's start: any value for a
  // character first seen at a sighting, StartStatpointSets for one that
  // comes from a Start.
  StatpointSets start = {AnyStatpoint(), AnyStatpoint(), AnyStatpoint(), AnyStatpoint(),
                         AnyStatpoint()};
  std::vector<Sighting> sightings;
};

enum class InferProblem {
  NoSighting,     // no sighting was given
  LevelMismatch,  // a sighting's level is not the level its steps reach
  RoadRefused,    // a step the dialog could not take (see road)
};
struct InferRefusal {
  InferProblem problem = InferProblem::NoSighting;
  int32_t sighting = 0;      // index into the request's sightings
  int32_t reachedLevel = 0;  // LevelMismatch: the level the steps reach
  RoadError road;            // RoadRefused: road.step indexes the sighting's stepsBefore
};

// Sightings that no statpoints fit: the first sighting after which some
// statpoint has no value left, and the first such statpoint.
struct Contradiction {
  int32_t sighting = 0;
  StatIndex stat = HP;
};

// The most spans a statpoint's last set is listed in: a level-up scatters a
// wide run of candidates, so that a set which fits nearly anything (a stat at
// 1 or at its limit, a multiplier of 0) may break into millions.
inline constexpr std::size_t MAX_LISTED_SPANS = std::size_t{1} << 20;

struct InferAnswer {
  // Each statpoint's values, at the road's start and at the last sighting,
  // that fit every sighting; all empty when the sightings contradict.
  StatpointSets first;
  // At the last sighting a set is listed only where it takes (and on the way
  // there, once at each level change, took) at most MAX_LISTED_SPANS spans;
  // lastListed says which are. The lowest and highest are always exact.
  StatpointSets last;
  std::array<bool, 5> lastListed = {true, true, true, true, true};
  StatRow lastLowest{};
  StatRow lastHighest{};
  std::optional<Contradiction> contradiction;
};
struct InferResult {
  InferAnswer answer;
  std::optional<InferRefusal> refusal;
};

// The whole road the sightings were made along: every sighting's steps in
// order, from the request's start.
PlanRequest RoadOfSightings(const InferRequest& request);

// Walks every candidate through the model's level changes and stat formula,
// whole groups of them at a time where the model's order allows it. A stat
// shown at 1 or at its limit fits every statpoint that the formula gives it
// for, so it limits the statpoint from one side only. The work grows with the
// steps between sightings and with the spans of the last sets.
InferResult InferStatpoints(const ClassTable& classes, const CValueTable& cValues,
                            const InferRequest& request);

// A road from statpoints known only as sets: at each point, the lowest and
// highest statpoint and stat over every candidate. Each statpoint follows
// only its own candidates, so the five are independent.
struct RangePoint {
  int32_t step = 0;
  int32_t level = 1;
  int32_t classRow = 0;
  StatRow lowestStatpoints{};
  StatRow highestStatpoints{};
  StatRow lowestStats{};
  StatRow highestStats{};
};
struct RangePlanResult {
  std::vector<RangePoint> points;
  std::optional<RoadError> error;
};
// The request's startStatpoints are ignored for start, which holds the
// candidates at the request's start level; every set must hold a value.
// For a question that only wants end stats high (a weighted sum, least
// values), a road's worst case over the candidates is its lowest end stats,
// the statpoints being independent. No road's worst case beats what the best
// road for LowestCandidate(start) gives that one candidate; so where that
// road's lowest end stats are the candidate's own, it is also the best road
// for the worst case.
RangePlanResult PlanRoadFromSets(const ClassTable& classes, const CValueTable& cValues,
                                 const PlanRequest& request, const StatpointSets& start);

// The road on from the last sighting, planned from what the sightings leave:
// walked from the first sets through every sighting's steps and then steps,
// so that it needs no listed last set. The points from the last sighting on,
// stepped from 0 there; a refused step is indexed into steps. The sightings
// must fit (no refusal, no contradiction).
RangePlanResult PlanFromAnswer(const ClassTable& classes, const CValueTable& cValues,
                               const InferRequest& request, const InferAnswer& answer,
                               const std::vector<RoadStep>& steps, bool everyLevel);

// Every class ranked from a statpoint known only as a set at request.from
// (request.statpoints is ignored): each class's statpoint and stat at `to` as
// the lowest and highest over the set, ranked as RankClasses ranks them by
// the worst case, the lowest stat, then the lowest statpoint.
struct RankRangeEntry {
  int32_t classRow = 0;
  bool hasMultipliers = false;
  bool hasCValues = false;
  uint32_t cValue = 0;
  // None when the model gives no result for the change.
  std::optional<StatpointSpan> end;
  std::optional<StatpointSpan> stat;
  bool HasResult() const { return end.has_value(); }
  bool HasData() const { return hasMultipliers && hasCValues; }
};
std::vector<RankRangeEntry> RankClassesFromSet(const ClassTable& classes,
                                               const CValueTable& cValues,
                                               const RankRequest& request,
                                               const StatpointSet& start);

// The candidate whose every statpoint is its set's lowest; every set must
// hold a value.
StatRow LowestCandidate(const StatpointSets& sets);

}  // namespace varnoth
