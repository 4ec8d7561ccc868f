// Sound bounds for the best road from an exact search of a relaxed problem:
// the same roads, with every move up taken through its monotone envelope.
// Plain records in and out; nothing here formats output or throws.
//
// Why the bounds hold. For one stat a move up as a class with divisor D is
// f(x) = x + x / D below the cap and the cap itself from it on, so f falls
// back at the cap. Its monotone envelope F is f below the cap and
// max(cap, f(cap - 1)) from it on; F >= f everywhere. A move down,
// g(x) = x - x / D, is nondecreasing already. A road walked with F in place
// of f from the same start therefore ends, stat by stat, at least where the
// true road ends (induction over the moves: F and g are nondecreasing and
// F >= f). The end stat is nondecreasing in its statpoint under any class, so
// the relaxed optimum bounds the true one, floors included: the relaxation
// keeps the true integer maps.
//
// In the relaxed problem every move is nondecreasing in every statpoint, so a
// row at least as large in every asked stat has every future at least as
// good, and a class whose divisors are at least as good in every asked stat
// (smaller up, larger down) gives a row at least as large. The search drops
// only rows beaten that way, rows whose most hopeful completion cannot beat
// or meet what is asked, and never a row for want of room: out of room, it
// says so and the caller keeps its weaker bound.
//
// The most hopeful completion of one stat from x at (cost left, level) is
// at most P x + Q: each move's map h satisfies h(x) <= a x + b (F: a = 1 +
// 1/D, b = 0; g: a = 1 - 1/D, b = (D - 1) / D, from x / D rounding down by at
// most (D - 1) / D), each h is nondecreasing, so a road's composition is at
// most (product of a) x + (the b carried through the later a), and P and Q
// are the largest of each over the roads left, found backwards. The joint
// completion (see Joint in the source) also bounds weighted sums of the
// stats' logarithms over the roads left, each move as one class for all.
//
// From the start, in every weighing theta >= 0 (a stat may be left out),
// the weighted sum of a road's log P is at most the most any road within
// the cost left reaches, each move as one class for all stats. Its end
// statpoint y is at most P (x + R) and at most P x + Q (R and Q the largest
// over the roads left), and log P is at least the least over them, so to
// end at or above E its log P is at least each of log E - log(x + R),
// log(E - Q) - log x and that least (see StartNeeds). Under the class a road
// ends as, each end statpoint is at least the least statpoint showing its
// value there. So the most worth whose needs fit below every weighing's
// most at once, under the best end class, bounds every road (see
// HullWorth), and no road meets the conditions for less than the least cost
// left at which the needs of the least values wanted fit so (see
// StartLeastCost): the tables at a cost left hold every road of at most it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/stat_row.h"

namespace varnoth {

struct RelaxedClass {
  StatRow cValues{};
  StatRow multipliers{};
};

struct RelaxedQuestion {
  Gender gender = Male;
  StatRow start{};           // the statpoints at level 1
  bool levelsGained = true;  // the cost counts levels gained; else every level moved
  int32_t endLevel = MAX_LEVEL;
  int32_t budget = 0;
  bool maximize = true;
  StatRow weights{};  // Maximize: the weight of each end stat
  // The least value wanted of each end stat, for Maximize and Reach alike.
  std::array<std::optional<uint32_t>, 5> atLeast{};
  // Every class a road may move or end as.
  std::vector<RelaxedClass> classes;
};

// How much a relaxed search may hold and do before it gives up: rows held at
// once, rows looked at in all, entries of its completion tables (doubles:
// 8M of them are 64 MB, enough for reaching at costs near 2000).
struct RelaxedLimits {
  int64_t rows = 4000000;
  int64_t work = 500000;
  int64_t tableEntries = 8000000;
  // The threshold T of the cuts that see a stat parked low: small enough
  // that a stat rarely needs to pass it again, large enough that the loss
  // counted against each move down, 1/T, is small beside what it takes.
  double parkedAt = 4096;
};

// What a front end hears while a relaxed question is answered: the cells of
// its weighings' tables filled (most of its work), of total, from 0 and
// rising, one total throughout; done reaches total only once the answer is
// found. Empty: nothing.
using RelaxedReport = std::function<void(uint64_t done, uint64_t total)>;

// Maximize: the largest worth any road within the budget that meets the
// conditions can have, where incumbent is the worth of such a road already
// known (none if no road is known to meet them); 0 when none can meet them.
// Out of room, the weaker bound of the completions from the start alone.
// None when its tables would not fit.
std::optional<uint64_t> RelaxedMaximum(const RelaxedQuestion& question,
                                       std::optional<uint64_t> incumbent,
                                       const RelaxedLimits& limits = {},
                                       const RelaxedReport& report = {});

// Reach: a cost that every road meeting the conditions costs at least, where
// incumbent is the cost of such a road already known (budget + 1 if none):
// the least relaxed cost, capped at incumbent. Out of room, the first cost
// the search had not finished or the least cost the start's weighings allow,
// whichever is larger: both are lower bounds.
uint64_t RelaxedLeastCost(const RelaxedQuestion& question, uint64_t incumbent,
                          const RelaxedLimits& limits = {}, const RelaxedReport& report = {});

}  // namespace varnoth
