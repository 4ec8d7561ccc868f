// The search for the best road. Every step of every road is taken through the
// model's own level operations, and the road found is walked again by
// PlanRoad, so what is reported is what the dialog shows.
//
// A road is a walk of single-level moves: a level change of several levels
// as one class is the same as that many one-level moves as the class, and a
// class change is free. A move up from level d adds statpoint / (C + d) (the
// cap tested first), a move down to d takes statpoint / (C + d), where C is
// the moving class's value for that stat. So the state after any road is the
// level, the cost so far and the five statpoints, and the statpoints move
// each by its own C value: given the moves, the stats are independent.
//
// Roads are found four ways, and the best of them is kept:
// - a search over (cost, level) in order of cost, holding at each the rows
//   of statpoints no other row there beats in every stat asked about, every
//   class that no other class beats at a move, and as many rows as the
//   tables allow, chosen to keep the trade-offs between the stats;
// - a search over phases: cycles of one class up and another down at level
//   1, repeated any number of times, then the climb to the end, over every
//   pair of classes and every count, then each count and class improved
//   one at a time (and the climb split in two where a phase more pays);
// - plans from the growth each pair of classes gives every statpoint per
//   cycle: a small linear program finds the fewest cycles for wanted end
//   stats, also with a stat parked where a move down takes nothing from it
//   (the floor of statpoint / divisor is 0 below the divisor) while the
//   others grow, and grown back after; parked at level 1, or a few levels
//   up where level 1 would hold it below every divisor up (where the phases
//   are limited, at level 1 alone too: the moves to a level higher up and
//   back are phases of their own, which the plans do not count). The plan
//   is then walked exactly, improved as above, and its neighbouring phases
//   made one where the road stays as good. Floors and the cap only steer
//   these plans; no answer rests on them, since every road is walked by the
//   model's own moves.
// - for one stat, the fewest steps among roads worth the best found.
//
// Why the answers are proven:
//
// Upper bound. For one stat, the move up as a class is f(x) = x + x / D for
// x below the cap and the cap itself above it, so f is increasing below the
// cap but falls back at it (16777214 may end above 16777215). Its monotone
// envelope F(x) = max of f(y) over y <= x is f below the cap and
// max(cap, f(cap - 1)) from the cap on. A move down, g(x) = x - x / D, is
// nondecreasing already (x grows by one, x / D by at most one). Both grow as
// D shrinks (up) or grows (down), so among the classes usable at a level the
// smallest divisor up and the largest down give the largest result for every
// x. A walk of monotone maps, each at least the true map, gives at least the
// true result from at least the true start (induction over the moves), so
// keeping only the largest envelope value at each (cost, level) gives a
// value no road can pass: the per-stat bound. It holds floors and all, since
// it walks the true integer maps. The end stat is nondecreasing in the
// statpoint for any multipliers, so the bound on a weighted sum is the best
// over the end classes of the weighted stats of the per-stat bounds, and the
// least cost at which the per-stat bounds could meet every condition is a
// lower bound on the cost of any road meeting them. An end class under which
// even the per-stat bounds miss a condition cannot end a road that meets it.
//
// Exact search. Where the envelope of every asked stat stays below the cap
// at every (cost, level) a road within the budget can be at, no road ever
// meets the cap test, and every move is nondecreasing in every statpoint on
// every row a road can hold. Then a row at least as large as another in each
// asked stat has every future at least as good, and a class whose divisors
// are at least as good in each asked stat gives a row at least as large: a
// search that drops only such rows and rows the envelope proves useless, and
// never one for want of room, has kept a best road, so what it finds is the
// optimum. Where the cap is within reach, only rows equal in the asked stats
// are merged (they have the same futures) and every class is tried.
//
// Relaxed search. Once a road is found, the exact search of the problem with
// every move up taken through the envelope (road/relaxed_bound.h) tightens
// the bound: with the cap in reach too, and with joint completions that drop
// rows unable to beat the road found. Out of room it still gives a bound
// from the start; the tighter of the bounds is kept.
#include "road/best.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <tuple>
#include <utility>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "road/bug_check.h"
#include "road/first_where.h"
#include "road/progress_count.h"
#include "road/relaxed_bound.h"

namespace varnoth {

std::vector<RoadStep> FlatSteps(const std::vector<RoadPhase>& phases) {
  std::vector<RoadStep> steps;
  for (const RoadPhase& phase : phases) {
    for (int32_t n = 0; n < phase.count; ++n) {
      steps.insert(steps.end(), phase.cycle.begin(), phase.cycle.end());
    }
  }
  return steps;
}

namespace {

bool SameStep(const RoadStep& a, const RoadStep& b) {
  return a.code == b.code && a.level == b.level;
}

// Cycles longer than this are rare in a road and cost a quadratic look.
constexpr std::size_t LONGEST_CYCLE = 6;

}  // namespace

std::vector<RoadPhase> PhasesOf(const std::vector<RoadStep>& steps) {
  std::vector<RoadPhase> phases;
  std::size_t i = 0;
  while (i < steps.size()) {
    // The cycle that covers most steps from here, the shortest among equals.
    std::size_t bestLength = 1;
    std::size_t bestCount = 1;
    for (std::size_t length = 1; length <= LONGEST_CYCLE && i + 2 * length <= steps.size();
         ++length) {
      std::size_t count = 1;
      while (i + (count + 1) * length <= steps.size() &&
             std::equal(steps.begin() + i, steps.begin() + i + length,
                        steps.begin() + i + count * length, SameStep)) {
        ++count;
      }
      if (count > 1 && count * length > bestCount * bestLength) {
        bestLength = length;
        bestCount = count;
      }
    }
    RoadPhase phase;
    phase.cycle.assign(steps.begin() + i, steps.begin() + i + bestLength);
    phase.count = static_cast<int32_t>(bestCount);
    phases.push_back(std::move(phase));
    i += bestLength * bestCount;
  }
  return phases;
}

namespace {

// How much searching a question gets: candidate moves over all of a search's
// tables, and rows kept in them, whatever the budget. The rows kept at each
// (cost, level) shrink as the budget grows.
constexpr int64_t MOVE_LIMIT = 3000000;
constexpr int64_t ROW_LIMIT = 6000000;
constexpr int64_t MOST_ROWS = 20000;
// A search by (cost, level) with fewer rows than this finds nothing the
// searches over phases miss.
constexpr int64_t FEWEST_ROWS = 16;

// The phase search: states kept after each phase, and phases tried when the
// number is free.
constexpr std::size_t PHASE_BEAM = 5;
constexpr int32_t FREE_PHASES = 6;
constexpr int32_t STALL = 400;
// Plans from the growth of cycles that get the local search.
constexpr std::size_t POLISHED_PLANS = 3;
constexpr std::size_t WALKED_PLANS = 24;
// The work the plans' linear programs may take, counted in columns times
// rows solved: the sums of three stats take under 110M; five asked stats
// would take thirty times that, since both the columns that no other beats
// and the places to park grow with the stats asked.
constexpr uint64_t MOST_PLAN_WORK = 160'000'000;
// Places per stat where a plan may park it (see PlanByGrowth).
constexpr std::size_t PARKINGS = 16;
// The highest level at which a stat may be parked.
constexpr int32_t PARK_LEVELS = 4;
// How far above the largest divisor a parked stat may settle.
constexpr uint32_t PARK_REACH = 4;
// How far above the largest divisor a parked stat is grown back cycle by cycle.
constexpr uint32_t REGROW_REACH = 32;
// The largest statpoint either looks at, whatever the divisors: a C value
// near the wrap gives a divisor that no statpoint reaches.
constexpr uint64_t MOST_PARKED = 1 << 14;
// How far beyond its need an unclipped direction counts a statpoint.
constexpr double UNCLIPPED = 4096;

struct RoadClass {
  int32_t row = 0;
  StatRow cValues{};
  StatRow multipliers{};
};

// A weighting of the asked stats, each counted up to clip times what the
// climb needs of it: clipped, a row gains nothing by more than it needs;
// unclipped, a row that has given up one stat for a surplus of the others
// (which later cycles may spend) stands out.
struct Direction {
  std::array<double, 5> weight{};
  double clip = 1;
};

struct Instance {
  const ClassTable& classes;
  const CValueTable& cValues;
  BestRequest request;
  std::vector<RoadClass> roadClasses;  // the starting class first
  int32_t top = 1;                     // the highest level a road within the budget visits
  std::array<bool, 5> asked{};         // the stats the question names, conditions included
  bool maximize = true;
  bool conditioned = false;  // some condition is set
  // Whether no road within the budget brings an asked statpoint to the cap
  // (see the top of the file): then larger rows are never worse.
  bool capOutOfReach = false;
  // For Promise: per stat, the statpoint beyond which more does not help,
  // and what reaching it is worth; per stat and level, the statpoint from
  // which the climb to the end reaches that.
  StatRow enough{};
  std::array<double, 5> promiseWeight{};
  std::array<std::vector<uint32_t>, 5> climbNeed;
  // Weightings of the asked stats that the rows kept must stand out in: the
  // question's own first, then each stat's.
  std::vector<Direction> directions;
  StatRow bestMultipliers{};
  std::size_t rowDirections = 0;  // the clipped ones, first, which weigh rows in the search by cost
};

bool Gained(const Instance& in) { return in.request.cost == RoadCost::LevelsGained; }

void Begin(const BestProgress& progress, BestStage stage) {
  if (progress.begin) progress.begin(stage);
}
// The count of a part begun already, once its total is known.
Counted StartCount(const BestProgress& progress, uint64_t total) {
  Counted count{progress.report};
  StartCount(count, total);
  return count;
}
Counted BeginCounted(const BestProgress& progress, BestStage stage, uint64_t total) {
  Begin(progress, stage);
  return StartCount(progress, total);
}
void CountStep(Counted& count) { CountTo(count, count.done + 1); }

// Whether a road at level with cost spent can still end at the end level.
bool CanFinish(const Instance& in, int32_t level, int64_t spent) {
  const int32_t end = in.request.endLevel;
  const int64_t need = Gained(in) ? std::max(0, end - level) : std::abs(end - level);
  return spent + need <= in.request.budget;
}

// The request's start taking steps, as the dialog would be asked to.
PlanRequest RoadFromStart(const BestRequest& request, std::vector<RoadStep> steps) {
  PlanRequest road;
  road.gender = request.gender;
  road.startRow = request.startRow;
  road.startStatpoints = request.startStatpoints;
  road.steps = std::move(steps);
  return road;
}

// The classes a step may name that the step resolves to again: a row whose
// code an earlier row shares could not be named.
std::vector<RoadClass> StepClasses(const ClassTable& classes, const CValueTable& cValues,
                                   const BestRequest& request) {
  std::vector<RoadClass> result;
  for (const int32_t row : RoadClassRows(classes, request.gender, request.startRow)) {
    const PlanResult walked = PlanRoad(
        classes, cValues, RoadFromStart(request, {RoadStep{classes.rows[row].code, std::nullopt}}));
    if (walked.error || walked.points.back().classRow != row) continue;
    const ClassValues values = RoadClassValues(classes, cValues, request.startRow, row);
    result.push_back({row, values.cValues, values.multipliers});
  }
  return result;
}

bool Usable(const RoadClass& roadClass, int32_t lower) {
  StatRow nothing{};
  return LevelUpStatpoints(nothing, roadClass.cValues, lower, lower + 1);
}

// The divisor of a move between lower and lower + 1; it wraps as the model's does.
uint32_t Divisor(const RoadClass& roadClass, int stat, int32_t lower) {
  return roadClass.cValues[stat] + static_cast<uint32_t>(lower);
}

// The envelope's move up (see the top of the file) for one stat.
uint32_t EnvelopeUp(uint32_t x, const RoadClass& roadClass, int stat, int32_t lower) {
  StatRow one{};
  one[stat] = std::min(x, STATPOINT_CAP - 1);
  CheckBug(LevelUpStatpoints(one, roadClass.cValues, lower, lower + 1), "an unusable class");
  return x >= STATPOINT_CAP ? std::max(one[stat], STATPOINT_CAP) : one[stat];
}

uint32_t MoveDown(uint32_t x, const RoadClass& roadClass, int stat, int32_t lower) {
  StatRow one{};
  one[stat] = x;
  CheckBug(LevelDownStatpoints(one, roadClass.cValues, lower + 1, lower), "an unusable class");
  return one[stat];
}

// For one stat, per lower level, the usable class that moves it most: the
// smallest divisor up and the largest down; -1 where none is usable.
struct BestMoves {
  std::vector<int32_t> up;
  std::vector<int32_t> down;
};
BestMoves BestMovesOf(const Instance& in, int stat) {
  BestMoves best{std::vector<int32_t>(in.top + 1, -1), std::vector<int32_t>(in.top + 1, -1)};
  for (int32_t d = 1; d < in.top; ++d) {
    for (std::size_t k = 0; k < in.roadClasses.size(); ++k) {
      const RoadClass& c = in.roadClasses[k];
      if (!Usable(c, d)) continue;
      int32_t& up = best.up[d];
      int32_t& down = best.down[d];
      if (up < 0 || Divisor(c, stat, d) < Divisor(in.roadClasses[up], stat, d)) {
        up = static_cast<int32_t>(k);
      }
      if (down < 0 || Divisor(c, stat, d) > Divisor(in.roadClasses[down], stat, d)) {
        down = static_cast<int32_t>(k);
      }
    }
  }
  return best;
}

// For one stat, the largest envelope statpoint at the end level of any road
// costing at most c, for every c up to the budget; -1 where none ends there.
// peak gets the largest envelope statpoint anywhere a road within the
// budget can be.
std::vector<int64_t> EnvelopeAtEnd(const Instance& in, int stat, int64_t& peak) {
  const int32_t top = in.top;
  const BestMoves moves = BestMovesOf(in, stat);
  const std::vector<int32_t>& up = moves.up;
  const std::vector<int32_t>& down = moves.down;
  const int32_t budget = in.request.budget;
  std::vector<int64_t> atEnd(budget + 1, -1);
  std::vector<int64_t> previous(top + 2, -1);
  std::vector<int64_t> current(top + 2, -1);
  peak = in.request.startStatpoints[stat];
  for (int32_t c = 0; c <= budget; ++c) {
    std::fill(current.begin(), current.end(), -1);
    if (c == 0) current[1] = in.request.startStatpoints[stat];
    // Downward moves at no cost feed the same cost's lower levels: highest first.
    for (int32_t l = top; l >= 1; --l) {
      int64_t best = current[l];
      if (c >= 1 && l >= 2 && previous[l - 1] >= 0 && up[l - 1] >= 0) {
        best = std::max<int64_t>(best, EnvelopeUp(static_cast<uint32_t>(previous[l - 1]),
                                                  in.roadClasses[up[l - 1]], stat, l - 1));
      }
      const int64_t above = l + 1 > top ? -1 : Gained(in) ? current[l + 1] : previous[l + 1];
      if (above >= 0 && down[l] >= 0) {
        best = std::max<int64_t>(
            best, MoveDown(static_cast<uint32_t>(above), in.roadClasses[down[l]], stat, l));
      }
      current[l] = CanFinish(in, l, c) ? best : -1;
      peak = std::max(peak, current[l]);
    }
    atEnd[c] = std::max(c ? atEnd[c - 1] : -1, current[in.request.endLevel]);
    std::swap(previous, current);
  }
  return atEnd;
}
constexpr int64_t NEVER = int64_t{1} << 40;

// The least x with move(x) >= wanted for a nondecreasing move; NEVER if
// none. Looked for first near guess, then everywhere.
int64_t LeastFor(int64_t wanted, double guess, const std::function<uint32_t(uint32_t)>& move) {
  constexpr uint32_t MOST = 0xffffffffu;
  if (wanted <= 0) return 0;
  if (wanted >= NEVER || move(MOST) < wanted) return NEVER;
  const uint32_t near = static_cast<uint32_t>(std::clamp(guess, 0.0, double(MOST)));
  uint32_t lo = near > 16 ? near - 16 : 0;
  uint32_t hi = near < MOST - 16 ? near + 16 : MOST;
  if (move(hi) < wanted || (lo != 0 && move(lo) >= wanted)) {
    lo = 0;
    hi = MOST;
  }
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (move(mid) >= wanted) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// For one stat, per (cost left, level), the least statpoint from which the
// envelope could still end at the end level with at least target; NEVER
// where none could. The envelope bounds every road, so a row below this
// cannot end with the target, and a search may drop it without losing any
// road that does.
struct Needed {
  std::vector<int64_t> least;  // row by row of cost left, each top + 1 long
  int32_t width = 0;
  int64_t At(int32_t left, int32_t level) const {
    const int64_t rows = static_cast<int64_t>(least.size()) / width;
    return least[std::min<int64_t>(left, rows - 1) * width + level];
  }
};
Needed Thresholds(const Instance& in, int stat, uint32_t target) {
  const int32_t top = in.top;
  const BestMoves moves = BestMovesOf(in, stat);
  Needed needed;
  needed.width = top + 1;
  const int32_t downCost = Gained(in) ? 0 : 1;
  for (int32_t left = 0; left <= in.request.budget; ++left) {
    needed.least.resize(needed.least.size() + needed.width, NEVER);
    int64_t* row = needed.least.data() + int64_t{left} * needed.width;
    const int64_t* before = left ? row - needed.width : nullptr;
    // A move down at no cost leads to the same budget one level lower: lowest first.
    for (int32_t l = 1; l <= top; ++l) {
      int64_t value = l == in.request.endLevel ? target : NEVER;
      if (l < top && left >= 1 && moves.up[l] >= 0) {
        const RoadClass& c = in.roadClasses[moves.up[l]];
        const double d = Divisor(c, stat, l);
        value = std::min(value, LeastFor(before[l + 1], before[l + 1] * d / (d + 1),
                                         [&](uint32_t x) { return EnvelopeUp(x, c, stat, l); }));
      }
      const int64_t* from = downCost ? before : row;
      if (l > 1 && from && moves.down[l - 1] >= 0) {
        const RoadClass& c = in.roadClasses[moves.down[l - 1]];
        const double e = Divisor(c, stat, l - 1);
        value =
            std::min(value, LeastFor(from[l - 1], e > 1 ? from[l - 1] * e / (e - 1) : from[l - 1],
                                     [&](uint32_t x) { return MoveDown(x, c, stat, l - 1); }));
      }
      row[l] = value;
    }
    // Each row follows from the one before alone: once two agree, all later ones do.
    if (before && std::equal(row, row + needed.width, before)) {
      needed.least.resize(needed.least.size() - needed.width);
      break;
    }
  }
  return needed;
}

StatRow Stats(const Instance& in, const StatRow& statpoints, const StatRow& multipliers) {
  return ComputeStats(statpoints, multipliers, in.request.gender);
}

// What a road ending with these stats is worth: the weighted sum, or for a
// condition the sum of each stat up to its wanted value.
uint64_t Worth(const Instance& in, const StatRow& stats) {
  uint64_t worth = 0;
  for (int i = 0; i < 5; ++i) {
    if (in.request.question == BestQuestion::Maximize) {
      worth += uint64_t{in.request.weights[i]} * stats[i];
    } else if (in.request.atLeast[i]) {
      worth += std::min(stats[i], *in.request.atLeast[i]);
    }
  }
  return worth;
}

bool Meets(const Instance& in, const StatRow& stats) {
  for (int i = 0; i < 5; ++i) {
    if (in.request.atLeast[i] && stats[i] < *in.request.atLeast[i]) return false;
  }
  return true;
}

// Growth is a product of many steps, so a statpoint counts by its logarithm
// where rows are weighed against each other. A logarithm exact at powers of two and straight
// between them: increasing, and far cheaper than the library's, which the search would spend most
// of its time in.
double RoughLog2(uint32_t x) {
  const uint64_t y = uint64_t{x} + 1;
  const int whole = std::bit_width(y) - 1;
  return whole + static_cast<double>(y - (uint64_t{1} << whole)) /
                     static_cast<double>(uint64_t{1} << whole);
}

// How promising a row at level is in one direction, against others at the
// same level: each asked statpoint counts up to what the climb from there
// needs for the most the stat can show.
double Promise(const Instance& in, const Direction& direction, const StatRow& statpoints,
               int32_t level) {
  double promise = 0;
  for (int i = 0; i < 5; ++i) {
    if (!in.asked[i] || direction.weight[i] == 0) continue;
    const double most = double(in.climbNeed[i][level]) * direction.clip;
    const uint32_t counted = static_cast<uint32_t>(std::min(double(statpoints[i]), most));
    promise += direction.weight[i] * RoughLog2(counted);
  }
  return promise;
}

// The least statpoint that shows at least stat under multipliers, or none.
std::optional<uint32_t> StatpointFor(const Instance& in, int index, uint64_t stat,
                                     const StatRow& multipliers) {
  auto shows = [&](uint32_t x) {
    StatRow row{};
    row[index] = x;
    return Stats(in, row, multipliers)[index] >= stat;
  };
  if (!shows(0xffffffffu)) return std::nullopt;
  return FirstWhere(uint32_t{0}, 0xffffffffu, shows);
}

// How a road ends: whether it meets the conditions, what it is worth, what
// it costs and how many steps it takes.
struct Outcome {
  bool met = false;
  uint64_t worth = 0;
  int32_t cost = 0;
  int32_t steps = 0;
};

// Meeting the conditions first; then for Maximize the larger worth, for
// Reach the lower cost (short of the conditions, the nearer); then the
// fewer steps; then the lower cost.
bool Better(const Instance& in, const Outcome& a, const Outcome& b) {
  if (a.met != b.met) return a.met;
  if (!in.maximize && a.met) {
    if (a.cost != b.cost) return a.cost < b.cost;
  } else if (a.worth != b.worth) {
    return a.worth > b.worth;
  }
  if (a.steps != b.steps) return a.steps < b.steps;
  return a.cost < b.cost;
}

// A road the search found, with how it ends.
struct Found {
  std::vector<RoadStep> steps;
  std::vector<RoadPhase> phases;
  int32_t endRow = 0;
  StatRow statpoints{};
  Outcome outcome;
};

bool Better(const Instance& in, const Found& a, const Found& b) {
  return Better(in, a.outcome, b.outcome);
}
void Keep(const Instance& in, std::optional<Found>& best, std::optional<Found> found) {
  if (found && (!best || Better(in, *found, *best))) best = std::move(found);
}

// The end of a road at the end level with these statpoints, picking the end
// class: the class moved as last first, so that a tie needs no class pick.
struct EndPick {
  int32_t endClass = 0;
  Outcome outcome;
};
EndPick PickEnd(const Instance& in, const StatRow& statpoints, int32_t lastClass, int32_t cost,
                int32_t steps) {
  EndPick best;
  for (std::size_t n = 0; n <= in.roadClasses.size(); ++n) {
    const int32_t k = n == 0 ? lastClass : static_cast<int32_t>(n - 1);
    if (n != 0 && k == lastClass) continue;
    const StatRow stats = Stats(in, statpoints, in.roadClasses[k].multipliers);
    const Outcome outcome{Meets(in, stats), Worth(in, stats), cost, steps + (k != lastClass)};
    if (n == 0 || Better(in, outcome, best.outcome)) best = {k, outcome};
  }
  return best;
}

// The classes to try for moves between lower and lower + 1, up or down.
// Where larger rows are never worse, each usable class that no other beats
// or equals in every asked divisor (smaller up, larger down), the first of
// equals; else each usable class whose asked divisors differ from those of
// the classes before it (equal divisors give equal rows).
std::vector<int32_t> MoveClasses(const Instance& in, int32_t lower, bool up) {
  std::vector<int32_t> usable;
  for (std::size_t k = 0; k < in.roadClasses.size(); ++k) {
    if (Usable(in.roadClasses[k], lower)) usable.push_back(static_cast<int32_t>(k));
  }
  auto atLeastAsGood = [&](int32_t j, int32_t k) {
    for (int i = 0; i < 5; ++i) {
      if (!in.asked[i]) continue;
      const uint32_t a = Divisor(in.roadClasses[j], i, lower);
      const uint32_t b = Divisor(in.roadClasses[k], i, lower);
      if (in.capOutOfReach ? (up ? a > b : a < b) : a != b) return false;
    }
    return true;
  };
  std::vector<int32_t> chosen;
  for (const int32_t k : usable) {
    const bool beaten = std::any_of(usable.begin(), usable.end(), [&](int32_t j) {
      if (j == k || !atLeastAsGood(j, k)) return false;
      // Of classes equal in every asked divisor, the first stays.
      return !atLeastAsGood(k, j) || j < k;
    });
    if (!beaten) chosen.push_back(k);
  }
  return chosen;
}

// A row of statpoints at a state of the search, and the move that brought it.
struct Back {
  uint32_t from = 0;  // the row before, in the search's list of moves back
  int16_t classIndex = 0;
  bool up = false;
};
constexpr uint32_t START = std::numeric_limits<uint32_t>::max();
struct Live {
  StatRow statpoints{};
  Back back;           // kept in the list once the row is kept
  uint32_t index = 0;  // where the row's own move back is kept
  int32_t cost = 0;
  int32_t steps = 0;  // a run of moves as one class in one direction is one step
  int16_t lastClass = 0;
  int8_t lastWay = 0;  // 1 up, -1 down, 0 at the start
};

struct SearchShape {
  int64_t rows = 0;  // most rows per state; 0 for every one
  // Per stat, Thresholds for what the rows kept must be able to reach (empty: none).
  const std::array<Needed, 5>* thresholds = nullptr;
  // Maximize: a worth that ends the search (the bound).
  uint64_t stopAt = std::numeric_limits<uint64_t>::max();
};

struct SearchResult {
  std::optional<Found> found;
  bool exact = false;
};

// The next rows from rows by the move up to level or down to it, each as
// every class given.
void Expand(const Instance& in, const std::vector<Live>& rows, const std::vector<int32_t>& classes,
            int32_t level, bool up, std::vector<Live>& into) {
  const int32_t from = up ? level - 1 : level + 1;
  const int32_t moveCost = up || !Gained(in) ? 1 : 0;
  const int8_t way = up ? 1 : -1;
  for (const Live& row : rows) {
    for (const int32_t k : classes) {
      Live next = row;
      if (up) {
        LevelUpStatpoints(next.statpoints, in.roadClasses[k].cValues, from, level);
      } else {
        LevelDownStatpoints(next.statpoints, in.roadClasses[k].cValues, from, level);
      }
      next.back = {row.index, static_cast<int16_t>(k), up};
      next.cost += moveCost;
      next.steps += k != row.lastClass || way != row.lastWay;
      next.lastClass = static_cast<int16_t>(k);
      next.lastWay = way;
      into.push_back(next);
    }
  }
}

// Keeps limit rows that stand out most in some direction: the best of each
// direction in turn.
void SelectRows(const Instance& in, int32_t level, std::size_t limit, std::vector<Live>& rows) {
  const std::size_t n = rows.size();
  std::vector<char> chosen(n, 0);
  std::vector<std::vector<uint32_t>> orders;
  std::vector<double> score(n);
  for (std::size_t d = 0; d < in.rowDirections; ++d) {
    const Direction& direction = in.directions[d];
    for (std::size_t r = 0; r < n; ++r) {
      score[r] = Promise(in, direction, rows[r].statpoints, level);
    }
    std::vector<uint32_t> order(n);
    for (std::size_t r = 0; r < n; ++r) order[r] = static_cast<uint32_t>(r);
    const std::size_t head = std::min(n, limit);
    auto higher = [&](uint32_t a, uint32_t b) {
      return score[a] != score[b] ? score[a] > score[b] : a < b;
    };
    std::nth_element(order.begin(), order.begin() + (head - 1), order.end(), higher);
    order.resize(head);
    std::sort(order.begin(), order.end(), higher);
    orders.push_back(std::move(order));
  }
  std::vector<Live> kept;
  std::vector<std::size_t> next(orders.size(), 0);
  while (kept.size() < limit) {
    bool any = false;
    for (std::size_t d = 0; d < orders.size() && kept.size() < limit; ++d) {
      while (next[d] < orders[d].size() && chosen[orders[d][next[d]]]) ++next[d];
      if (next[d] == orders[d].size()) continue;
      const uint32_t r = orders[d][next[d]++];
      chosen[r] = 1;
      kept.push_back(rows[r]);
      any = true;
    }
    if (!any) break;
  }
  rows = std::move(kept);
}

// Above this many comparisons a state's rows are chosen without looking
// for rows that others beat in every stat.
constexpr int64_t MOST_COMPARISONS = 60000;

// Keeps of the rows at one state those that may still lead to a best road, at most limit of them
// (0: no limit). Returns whether a row was dropped for want of room rather
// than because it cannot matter.
bool Prune(const Instance& in, const SearchShape& shape, int32_t level, int64_t limit,
           std::vector<Live>& rows) {
  if (shape.thresholds) {
    const int32_t budget = in.request.budget;
    std::erase_if(rows, [&](const Live& row) {
      for (int i = 0; i < 5; ++i) {
        const Needed& needed = (*shape.thresholds)[i];
        if (!needed.least.empty() && row.statpoints[i] < needed.At(budget - row.cost, level)) {
          return true;
        }
      }
      return false;
    });
  }
  std::array<int, 5> dims{};
  int m = 0;
  for (int i = 0; i < 5; ++i) {
    if (in.asked[i]) dims[m++] = i;
  }
  auto keyLess = [&](const Live& a, const Live& b) {
    for (int d = 0; d < m; ++d) {
      const uint32_t x = a.statpoints[dims[d]];
      const uint32_t y = b.statpoints[dims[d]];
      if (x != y) return x > y;
    }
    return false;
  };
  std::sort(rows.begin(), rows.end(), [&](const Live& a, const Live& b) {
    if (keyLess(a, b)) return true;
    if (keyLess(b, a)) return false;
    if (a.steps != b.steps) return a.steps < b.steps;
    return a.cost < b.cost;
  });
  // Rows equal in the asked stats have the same futures in them: keep the first.
  rows.erase(
      std::unique(rows.begin(), rows.end(),
                  [&](const Live& a, const Live& b) { return !keyLess(a, b) && !keyLess(b, a); }),
      rows.end());
  bool dropped = false;
  const bool tooMany =
      limit > 0 &&
      static_cast<int64_t>(rows.size()) * std::min<int64_t>(rows.size(), limit) > MOST_COMPARISONS;
  if (in.capOutOfReach && m <= 2) {
    // In falling order of the first stat, a row is beaten exactly when an
    // earlier one has at least its second.
    std::vector<Live> kept;
    for (const Live& row : rows) {
      if (kept.empty() || (m == 2 && row.statpoints[dims[1]] > kept.back().statpoints[dims[1]])) {
        kept.push_back(row);
      }
    }
    rows = std::move(kept);
  } else if (in.capOutOfReach && !tooMany) {
    // Rows come in falling order of the first asked stat, so only a row kept
    // before can beat a row in every stat.
    std::vector<Live> kept;
    for (const Live& row : rows) {
      const bool beaten = std::any_of(kept.begin(), kept.end(), [&](const Live& k) {
        for (int d = 1; d < m; ++d) {
          if (k.statpoints[dims[d]] < row.statpoints[dims[d]]) return false;
        }
        return true;
      });
      if (!beaten) kept.push_back(row);
    }
    rows = std::move(kept);
  }
  if (limit > 0 && static_cast<int64_t>(rows.size()) > limit) {
    SelectRows(in, level, static_cast<std::size_t>(limit), rows);
    dropped = true;
  }
  return dropped;
}

// The road back from a kept row: the moves, grouped into steps of one class
// and one direction, then the class picked at the end when it differs.
std::vector<RoadStep> TraceBack(const Instance& in, const std::vector<Back>& backs, uint32_t index,
                                int32_t endClass) {
  std::vector<Back> moves;
  // The start's own entry, the only one without a row before it, is no move.
  while (backs[index].from != START) {
    moves.push_back(backs[index]);
    index = backs[index].from;
  }
  std::reverse(moves.begin(), moves.end());
  std::vector<RoadStep> steps;
  int32_t level = 1;
  int32_t inClass = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    level += moves[i].up ? 1 : -1;
    inClass = moves[i].classIndex;
    const bool runGoesOn = i + 1 < moves.size() && moves[i + 1].classIndex == moves[i].classIndex &&
                           moves[i + 1].up == moves[i].up;
    if (!runGoesOn) steps.push_back({in.classes.rows[in.roadClasses[inClass].row].code, level});
  }
  if (endClass != inClass) {
    steps.push_back({in.classes.rows[in.roadClasses[endClass].row].code, std::nullopt});
  }
  return steps;
}

// As many rows per state as the limits allow for these moves.
int64_t RowsFor(const Instance& in, const std::vector<std::vector<int32_t>>& upClasses,
                const std::vector<std::vector<int32_t>>& downClasses) {
  int64_t perCost = 0;  // class tries of one row at every level of one cost
  for (int32_t d = 1; d < in.top; ++d) perCost += upClasses[d].size() + downClasses[d].size();
  const int64_t costs = int64_t{in.request.budget} + 1;
  const int64_t byMoves = MOVE_LIMIT / std::max<int64_t>(1, costs * perCost);
  return std::clamp<int64_t>(std::min(byMoves, ROW_LIMIT / (costs * in.top)), 1, MOST_ROWS);
}

SearchResult Search(const Instance& in, const SearchShape& shape, const BestProgress& progress) {
  const int32_t endLevel = in.request.endLevel;
  const int32_t budget = in.request.budget;
  // Each cost takes about as long once the rows per state are full.
  Counted costs = BeginCounted(progress, BestStage::Search, uint64_t(budget) + 1);
  std::vector<std::vector<int32_t>> upClasses(in.top + 1);
  std::vector<std::vector<int32_t>> downClasses(in.top + 1);
  for (int32_t d = 1; d < in.top; ++d) {
    upClasses[d] = MoveClasses(in, d, true);
    downClasses[d] = MoveClasses(in, d, false);
  }
  const int64_t limit = shape.rows;

  std::vector<Back> backs;
  bool dropped = false;
  std::optional<std::pair<uint32_t, EndPick>> best;
  auto considerEnds = [&](const std::vector<Live>& rows) {
    for (const Live& row : rows) {
      const EndPick pick = PickEnd(in, row.statpoints, row.lastClass, row.cost, row.steps);
      if (!best || Better(in, pick.outcome, best->second.outcome)) best = {{row.index, pick}};
    }
  };
  auto keep = [&](std::vector<Live>& rows) {
    for (Live& row : rows) {
      row.index = static_cast<uint32_t>(backs.size());
      backs.push_back(row.back);
    }
  };

  // In order of cost.
  std::vector<std::vector<Live>> previous(in.top + 2);
  std::vector<std::vector<Live>> current(in.top + 2);
  std::vector<Live> candidates;
  for (int32_t c = 0; c <= budget; ++c) {
    for (auto& rows : current) rows.clear();
    bool any = false;
    for (int32_t step = 0; step < in.top; ++step) {
      // Downward moves at no cost feed the same cost's lower levels: highest first.
      const int32_t l = Gained(in) ? in.top - step : step + 1;
      candidates.clear();
      if (c == 0 && l == 1) {
        Live start;
        start.statpoints = in.request.startStatpoints;
        start.back = {START, 0, false};
        candidates.push_back(start);
      }
      if (c >= 1 && l >= 2) Expand(in, previous[l - 1], upClasses[l - 1], l, true, candidates);
      if (l < in.top && (Gained(in) || c >= 1)) {
        Expand(in, Gained(in) ? current[l + 1] : previous[l + 1], downClasses[l], l, false,
               candidates);
      }
      if (!CanFinish(in, l, c)) candidates.clear();
      // Memory stays bounded whatever the shape: a search out of room proves nothing.
      if (int64_t(backs.size()) > ROW_LIMIT) return {};
      dropped |= Prune(in, shape, l, limit, candidates);
      keep(candidates);
      any |= !candidates.empty();
      current[l] = candidates;
    }
    considerEnds(current[endLevel]);
    CountTo(costs, uint64_t(c) + 1);
    std::swap(previous, current);
    if (!any &&
        std::all_of(current.begin(), current.end(), [](const auto& r) { return r.empty(); })) {
      break;
    }
    if (best && best->second.outcome.met &&
        (!in.maximize || best->second.outcome.worth >= shape.stopAt)) {
      break;
    }
  }

  SearchResult result;
  result.exact = !dropped;
  if (!best) return result;
  Found found;
  found.steps = TraceBack(in, backs, best->first, best->second.endClass);
  found.endRow = in.roadClasses[best->second.endClass].row;
  found.outcome = best->second.outcome;
  CheckBug(found.outcome.steps == static_cast<int32_t>(found.steps.size()),
           "a road of other steps than counted");
  result.found = std::move(found);
  return result;
}
// A road of phases as the phase search holds it: cycles, each up from a
// level (most often 1) to the next as one class and down again as another,
// repeated count times, then one climb as one class to the end level.
// Between cycles at different levels the road moves to the next one's
// level first, as that cycle's class for the direction.
struct Cycle {
  int32_t up = 0;
  int32_t down = 0;
  int32_t count = 0;
  int32_t level = 1;  // the lower level of the cycle
  bool operator==(const Cycle&) const = default;
};
struct PhaseRoad {
  std::vector<Cycle> cycles;
  int32_t climb = 0;  // a class index; no climb when the end level is 1
  // Where upper is a class index, the climb goes as climb up to splitAt and
  // as upper from there on: classes rank otherwise low down than high up.
  int32_t upper = -1;
  int32_t splitAt = 0;
  // Cycles from fixedFrom up to fixedTo that the local search leaves as they are.
  std::size_t fixedFrom = 0;
  std::size_t fixedTo = 0;
};

int32_t CycleCost(const Instance& in) { return Gained(in) ? 1 : 2; }

// The classes that may move between 1 and 2, and those that may climb all
// the way to the end level.
std::vector<int32_t> ClassesUsable(const Instance& in, int32_t lower, int32_t higher) {
  std::vector<int32_t> usable;
  for (std::size_t k = 0; k < in.roadClasses.size(); ++k) {
    StatRow nothing{};
    if (LevelUpStatpoints(nothing, in.roadClasses[k].cValues, lower, higher)) {
      usable.push_back(static_cast<int32_t>(k));
    }
  }
  return usable;
}

const std::string& CodeOf(const Instance& in, int32_t classIndex) {
  return in.classes.rows[in.roadClasses[classIndex].row].code;
}

// count cycles up from lower to the next level as up, down to lower as
// down, exactly as the model's level operations take them (the cap tested
// before a move up): the searches over phases walk millions of them. The
// caller has checked that both classes can move between the two levels.
// Where only is given, the other stats stay as they are.
void Cycles(StatRow& x, const StatRow& up, const StatRow& down, int64_t count,
            const std::array<bool, 5>* only = nullptr, int32_t lower = 1) {
  for (int i = 0; i < 5; ++i) {
    if (only && !(*only)[i]) continue;
    // The divisors wrap as the model's do.
    const uint32_t u = up[i] + static_cast<uint32_t>(lower);
    const uint32_t d = down[i] + static_cast<uint32_t>(lower);
    uint32_t v = x[i];
    for (int64_t n = 0; n < count; ++n) {
      const uint32_t bonus = v / u;
      v = v < STATPOINT_CAP ? v + bonus : STATPOINT_CAP;
      v -= v / d;
    }
    x[i] = v;
  }
}

// The road of phases walked exactly, with its best end class; none when it
// costs more than the budget or a class cannot take a move of it.
// Without build only the end class and the outcome are filled in.
std::optional<Found> WalkPhases(const Instance& in, const PhaseRoad& road, bool build = true) {
  const int32_t endLevel = in.request.endLevel;
  StatRow x = in.request.startStatpoints;
  int64_t cost = 0;
  int32_t last = 0;
  int64_t steps = 0;
  Found found;
  int32_t level = 1;
  // The same cycle again goes on the phase before.
  auto add = [&](RoadPhase phase) {
    if (!found.phases.empty() &&
        std::equal(phase.cycle.begin(), phase.cycle.end(), found.phases.back().cycle.begin(),
                   found.phases.back().cycle.end(), SameStep)) {
      found.phases.back().count += phase.count;
    } else {
      found.phases.push_back(std::move(phase));
    }
  };
  for (const Cycle& cycle : road.cycles) {
    if (cycle.count <= 0) continue;
    const int32_t lower = cycle.level;
    // A cycle above level 1 must leave the climb to the end level a way up.
    if (lower < 1 || (lower > 1 && lower >= endLevel)) return std::nullopt;
    const RoadClass& upClass = in.roadClasses[cycle.up];
    const RoadClass& downClass = in.roadClasses[cycle.down];
    if (!Usable(upClass, lower) || !Usable(downClass, lower)) return std::nullopt;
    if (level != lower) {
      const bool down = level > lower;
      const bool moved = down ? LevelDownStatpoints(x, downClass.cValues, level, lower)
                              : LevelUpStatpoints(x, upClass.cValues, level, lower);
      if (!moved) return std::nullopt;
      if (!down || !Gained(in)) cost += std::abs(level - lower);
      ++steps;
      last = down ? cycle.down : cycle.up;
      if (build) add({{{CodeOf(in, last), lower}}, 1});
      level = lower;
    }
    // Unbuilt, only the outcome counts, and it rests on the asked stats alone.
    Cycles(x, upClass.cValues, downClass.cValues, cycle.count, build ? nullptr : &in.asked, lower);
    cost += int64_t{CycleCost(in)} * cycle.count;
    steps += 2 * int64_t{cycle.count};
    if (build) {
      add({{{CodeOf(in, cycle.up), lower + 1}, {CodeOf(in, cycle.down), lower}}, cycle.count});
    }
    last = cycle.down;
  }
  if (endLevel > level) {
    const bool split = road.upper >= 0 && road.splitAt > level && road.splitAt < endLevel;
    const int32_t firstTop = split ? road.splitAt : endLevel;
    if (!LevelUpStatpoints(x, in.roadClasses[road.climb].cValues, level, firstTop)) {
      return std::nullopt;
    }
    ++steps;
    if (build) found.phases.push_back({{{CodeOf(in, road.climb), firstTop}}, 1});
    last = road.climb;
    if (split) {
      if (!LevelUpStatpoints(x, in.roadClasses[road.upper].cValues, firstTop, endLevel)) {
        return std::nullopt;
      }
      ++steps;
      if (build) found.phases.push_back({{{CodeOf(in, road.upper), endLevel}}, 1});
      last = road.upper;
    }
    cost += endLevel - level;
  }
  if (cost > in.request.budget) return std::nullopt;
  if (build) found.steps = FlatSteps(found.phases);
  const EndPick pick =
      PickEnd(in, x, last, static_cast<int32_t>(cost), static_cast<int32_t>(steps));
  if (build && pick.endClass != last) {
    found.phases.push_back({{{CodeOf(in, pick.endClass), std::nullopt}}, 1});
    found.steps.push_back(found.phases.back().cycle.front());
  }
  found.endRow = in.roadClasses[pick.endClass].row;
  if (build) found.statpoints = x;
  found.outcome = pick.outcome;
  return found;
}

// The phases that count against a most: a class picked alone at the end does not.
int32_t CountedPhases(const std::vector<RoadPhase>& phases) {
  const bool pickAtEnd = !phases.empty() && phases.back().cycle.size() == 1 &&
                         !phases.back().cycle.front().level && phases.back().count == 1;
  return static_cast<int32_t>(phases.size()) - (pickAtEnd ? 1 : 0);
}

// Each count and each class of the road changed one at a time, for as long
// as a change makes the road better: the local search over its phases.
void Polish(const Instance& in, const std::vector<int32_t>& cycleClasses,
            const std::vector<int32_t>& climbClasses, bool mayAddPhase, PhaseRoad& road,
            Found& found) {
  auto tryRoad = [&](const PhaseRoad& other) {
    const std::optional<Found> walked = WalkPhases(in, other, false);
    if (!walked || !Better(in, *walked, found)) return false;
    road = other;
    found = *WalkPhases(in, other);
    return true;
  };
  for (int round = 0; round < 4; ++round) {
    bool better = false;
    auto fixed = [&](std::size_t j) { return j >= road.fixedFrom && j < road.fixedTo; };
    for (int32_t step = 1024; step >= 1; step /= 4) {
      for (std::size_t j = 0; j < road.cycles.size(); ++j) {
        if (fixed(j)) continue;
        for (const int32_t sign : {1, -1}) {
          while (true) {
            PhaseRoad other = road;
            other.cycles[j].count += sign * step;
            if (other.cycles[j].count < 1 || !tryRoad(other)) break;
            better = true;
          }
        }
      }
    }
    for (std::size_t j = 0; j < road.cycles.size(); ++j) {
      if (fixed(j)) continue;
      for (const int32_t k : cycleClasses) {
        PhaseRoad other = road;
        other.cycles[j].up = k;
        better |= k != road.cycles[j].down && tryRoad(other);
        other = road;
        other.cycles[j].down = k;
        better |= k != road.cycles[j].up && tryRoad(other);
      }
    }
    const int32_t endLevel = in.request.endLevel;
    if (endLevel > 1) {
      for (const int32_t k : climbClasses) {
        PhaseRoad other = road;
        other.climb = k;
        better |= tryRoad(other);
      }
    }
    // The climb split in two, where a phase more is allowed.
    if (endLevel > 2 && (mayAddPhase || road.upper >= 0)) {
      for (const int32_t k : climbClasses) {
        for (int32_t at = 10; at < endLevel; at += 10) {
          PhaseRoad other = road;
          other.upper = k;
          other.splitAt = road.upper >= 0 ? road.splitAt : at;
          better |= k != road.climb && tryRoad(other);
          if (road.upper >= 0) break;
        }
      }
      for (int32_t step = 8; step >= 1 && road.upper >= 0; step /= 2) {
        for (const int32_t sign : {1, -1}) {
          while (true) {
            PhaseRoad other = road;
            other.splitAt += sign * step;
            if (other.splitAt <= 1 || other.splitAt >= endLevel || !tryRoad(other)) break;
            better = true;
          }
        }
      }
    }
    if (!better) break;
  }
}

// The phases the cycles of a road make: runs of the same cycle are one.
std::size_t CycleRuns(const std::vector<Cycle>& cycles) {
  std::size_t runs = 0;
  const Cycle* before = nullptr;
  for (const Cycle& cycle : cycles) {
    if (cycle.count <= 0) continue;
    runs += !before || before->up != cycle.up || before->down != cycle.down ||
            before->level != cycle.level;
    before = &cycle;
  }
  return runs;
}

// The phases WalkPhases lays a road out in, a class picked alone at the
// end left out: each run of a cycle, each move to another cycle's level,
// and the climb.
int32_t LaidOutPhases(const Instance& in, const PhaseRoad& road) {
  int32_t phases = static_cast<int32_t>(CycleRuns(road.cycles));
  int32_t level = 1;
  for (const Cycle& cycle : road.cycles) {
    if (cycle.count <= 0 || cycle.level == level) continue;
    ++phases;
    level = cycle.level;
  }
  const int32_t endLevel = in.request.endLevel;
  if (endLevel > level) {
    ++phases;
    phases += road.upper >= 0 && road.splitAt > level && road.splitAt < endLevel;
  }
  return phases;
}

// Neighbouring phases made one wherever the road stays as good: a phase
// given the classes of the one before or after it, so that a player follows
// fewer phases for the same answer. A parked stat's way back changes its
// cycle every few steps, where the floors are most uneven, and is where most
// of them go. Each change must leave fewer phases, or two changes that only
// move a border between phases could undo each other for ever.
void Merge(const Instance& in, PhaseRoad& road, Found& found) {
  for (bool merged = true; merged;) {
    merged = false;
    const std::size_t runs = CycleRuns(road.cycles);
    for (std::size_t j = 0; j < road.cycles.size() && !merged; ++j) {
      for (const std::size_t from : {j + 1, j - 1}) {
        if (from >= road.cycles.size()) continue;
        PhaseRoad other = road;
        other.cycles[j].up = road.cycles[from].up;
        other.cycles[j].down = road.cycles[from].down;
        other.cycles[j].level = road.cycles[from].level;
        if (CycleRuns(other.cycles) >= runs) continue;
        const std::optional<Found> walked = WalkPhases(in, other, false);
        if (!walked || Better(in, found, *walked)) continue;
        road = std::move(other);
        found = *WalkPhases(in, road);
        merged = true;
        break;
      }
    }
  }
}

// The cycles a linear program's counts add up to.
double CyclesIn(const std::vector<double>& counts) {
  double cycles = 0;
  for (const double n : counts) cycles += n;
  return cycles;
}

// The least cycles, counted as a real number, whose growth of the logarithm
// of each asked statpoint reaches want: the linear program min sum n over
// n >= 0 with growth^T n >= want, by the simplex method with a large cost on
// the artificial start (a row per asked stat, so it is small). Floors and
// the cap are left out, so this only suggests counts; the road they make is
// walked exactly. None when no mix of cycles reaches want.
std::optional<std::vector<double>> FewestCycles(const std::vector<std::array<double, 5>>& growth,
                                                const std::array<double, 5>& want,
                                                const std::array<int, 5>& dims, int m,
                                                std::array<double, 5>* prices = nullptr) {
  const std::size_t k = growth.size();
  const std::size_t cols = k + 2 * m;  // the counts, a surplus and an artificial per row
  constexpr double LARGE = 1e7;
  constexpr double EPSILON = 1e-10;
  std::vector<double> t(m * (cols + 1), 0.0);
  auto at = [&](int r, std::size_t c) -> double& { return t[r * (cols + 1) + c]; };
  std::vector<double> cost(cols, 0.0);
  for (std::size_t j = 0; j < k; ++j) cost[j] = 1;
  std::vector<std::size_t> basis(m);
  for (int r = 0; r < m; ++r) {
    const double rhs = want[dims[r]];
    // A row already met by no cycles at all starts from its surplus.
    const double sign = rhs > 0 ? 1 : -1;
    for (std::size_t j = 0; j < k; ++j) at(r, j) = sign * growth[j][dims[r]];
    at(r, k + r) = -sign;
    at(r, cols) = sign * rhs;
    if (rhs > 0) {
      at(r, k + m + r) = 1;
      cost[k + m + r] = LARGE;
      basis[r] = k + m + r;
    } else {
      basis[r] = k + r;
    }
  }
  std::vector<double> z(cols + 1);
  for (std::size_t j = 0; j <= cols; ++j) {
    z[j] = j < cols ? cost[j] : 0;
    for (int r = 0; r < m; ++r) z[j] -= cost[basis[r]] * at(r, j);
  }
  for (int pivots = 0; pivots < 500; ++pivots) {
    std::size_t enter = cols;
    for (std::size_t j = 0; j < cols; ++j) {
      if (z[j] < -EPSILON && (enter == cols || z[j] < z[enter])) enter = j;
    }
    if (enter == cols) break;
    int leave = -1;
    double ratio = 0;
    for (int r = 0; r < m; ++r) {
      if (at(r, enter) > EPSILON) {
        const double q = at(r, cols) / at(r, enter);
        if (leave < 0 || q < ratio) {
          leave = r;
          ratio = q;
        }
      }
    }
    if (leave < 0) return std::nullopt;
    const double p = at(leave, enter);
    for (std::size_t c = 0; c <= cols; ++c) at(leave, c) /= p;
    for (int r = 0; r < m; ++r) {
      if (r == leave || at(r, enter) == 0) continue;
      const double f = at(r, enter);
      for (std::size_t c = 0; c <= cols; ++c) at(r, c) -= f * at(leave, c);
    }
    const double f = z[enter];
    for (std::size_t c = 0; c <= cols; ++c) z[c] -= f * at(leave, c);
    basis[leave] = enter;
  }
  std::vector<double> counts(k, 0.0);
  for (int r = 0; r < m; ++r) {
    if (basis[r] >= k + m && at(r, cols) > 1e-7) return std::nullopt;  // want is out of reach
    if (basis[r] < k) counts[basis[r]] = std::max(0.0, at(r, cols));
  }
  // What one more unit of each stat's growth would cost in cycles: the
  // reduced cost of the row's surplus.
  if (prices) {
    prices->fill(0);
    for (int r = 0; r < m; ++r) (*prices)[dims[r]] = std::max(0.0, z[k + r]);
  }
  return counts;
}

// What a cycle up as a and down as b from lower does to the logarithm of a
// large statpoint of stat, the floors left out.
double CycleGrowth(const Instance& in, int32_t a, int32_t b, int stat, int32_t lower = 1) {
  const double up = double(Divisor(in.roadClasses[a], stat, lower));
  const double down = double(Divisor(in.roadClasses[b], stat, lower));
  return std::log1p(1 / up) + std::log1p(-1 / down);
}

// The largest statpoint of stat from least to most that a cycle up as up
// and down as down from lower leaves as it is, or none. Coming from above,
// the stat sinks no lower than that while the cycle repeats: the floors of
// the two moves take and give the same there. The caller has checked that
// both classes can move between the two levels.
std::optional<uint32_t> Settles(const RoadClass& up, const RoadClass& down, int stat,
                                uint32_t least, uint32_t most, int32_t lower) {
  const uint32_t u = Divisor(up, stat, lower);
  const uint32_t d = Divisor(down, stat, lower);
  for (uint32_t x = most; x >= least && x > 0; --x) {
    const uint32_t higher = x + x / u;
    if (higher - higher / d == x) return x;
  }
  return std::nullopt;
}

// A stat parked at a small statpoint grown back cycle by cycle, where the
// floors make what a cycle adds far from its share of the logarithm: the
// cheapest way from at up to some statpoint, each cycle charged one less
// what its growth of the other asked stats is worth at prices (cycles per
// unit of logarithm), and the way judged by what is left to grow from where
// it ends, at the stat's own price. A cycle that does not raise the stat is
// never part of it, so the way is a shortest path along rising statpoints.
// None when no way beats growing the stat by the logarithms alone.
struct Regrowth {
  std::vector<Cycle> cycles;
  uint32_t to = 0;
  int32_t length = 0;
  std::array<double, 5> growth{};  // of the other stats
};
std::optional<Regrowth> RegrowFromFloor(const Instance& in, int stat, uint32_t at,
                                        const std::array<double, 5>& prices,
                                        const std::vector<Cycle>& pairs,
                                        const std::array<int, 5>& dims, int m) {
  uint32_t largest = 0;
  for (const Cycle& pair : pairs) {
    largest = std::max({largest, Divisor(in.roadClasses[pair.up], stat, 1),
                        Divisor(in.roadClasses[pair.down], stat, 1)});
  }
  const uint32_t top =
      static_cast<uint32_t>(std::min(uint64_t{REGROW_REACH} * largest, MOST_PARKED));
  if (at >= top || pairs.empty()) return std::nullopt;
  std::vector<double> charge(pairs.size(), 1.0);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    for (int d = 0; d < m; ++d) {
      if (dims[d] != stat) {
        charge[p] -= prices[dims[d]] * CycleGrowth(in, pairs[p].up, pairs[p].down, dims[d]);
      }
    }
  }
  constexpr double NONE = std::numeric_limits<double>::infinity();
  std::vector<double> cost(top + 1, NONE);
  std::vector<uint32_t> from(top + 1, 0);
  std::vector<int32_t> by(top + 1, -1);
  cost[at] = 0;
  for (uint32_t x = at; x < top; ++x) {
    if (cost[x] == NONE) continue;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      const uint32_t higher = x + x / (in.roadClasses[pairs[p].up].cValues[stat] + 1u);
      const uint32_t next =
          std::min(top, higher - higher / (in.roadClasses[pairs[p].down].cValues[stat] + 1u));
      if (next <= x || cost[x] + charge[p] >= cost[next]) continue;
      cost[next] = cost[x] + charge[p];
      from[next] = x;
      by[next] = static_cast<int32_t>(p);
    }
  }
  uint32_t end = at;
  auto judged = [&](uint32_t x) { return cost[x] - prices[stat] * std::log(double(x)); };
  for (uint32_t x = at + 1; x <= top; ++x) {
    if (cost[x] != NONE && judged(x) < judged(end) - 1e-9) end = x;
  }
  if (end == at) return std::nullopt;
  Regrowth way;
  way.to = end;
  std::vector<int32_t> taken;
  for (uint32_t x = end; x != at; x = from[x]) taken.push_back(by[x]);
  std::reverse(taken.begin(), taken.end());
  for (const int32_t p : taken) {
    const Cycle& pair = pairs[p];
    if (way.cycles.empty() || way.cycles.back().up != pair.up ||
        way.cycles.back().down != pair.down) {
      way.cycles.push_back({pair.up, pair.down, 0});
    }
    ++way.cycles.back().count;
    ++way.length;
    for (int d = 0; d < m; ++d) {
      if (dims[d] != stat) way.growth[dims[d]] += CycleGrowth(in, pair.up, pair.down, dims[d]);
    }
  }
  return way;
}

// Roads planned from the growth each cycle gives: for each climb and end
// class, the fewest cycles (FewestCycles) that bring every asked stat to
// its wanted value, walked in every order and polished. For Reach the
// wanted values are the conditions; for Maximize, each stat in turn is
// raised for as long as the cycles the budget allows still reach it.
void PlanByGrowth(const Instance& in, int32_t most, std::vector<std::optional<Found>>& byPhases,
                  std::vector<std::optional<PhaseRoad>>& roads, std::optional<Found>* longer,
                  const BestProgress& progress) {
  const int32_t endLevel = in.request.endLevel;
  if (endLevel < 2) return;
  const double spare = double(int64_t{in.request.budget} - (endLevel - 1)) / CycleCost(in);
  if (spare < 0) return;
  std::array<int, 5> dims{};
  int m = 0;
  for (int i = 0; i < 5; ++i) {
    if (in.asked[i]) dims[m++] = i;
  }
  const std::vector<int32_t> ups = MoveClasses(in, 1, true);
  const std::vector<int32_t> downs = MoveClasses(in, 1, false);
  std::vector<Cycle> pairs;
  std::vector<std::array<double, 5>> growth;
  for (const int32_t a : ups) {
    for (const int32_t b : downs) {
      if (a == b) continue;
      std::array<double, 5> g{};
      for (int d = 0; d < m; ++d) g[dims[d]] = CycleGrowth(in, a, b, dims[d]);
      pairs.push_back({a, b, 0});
      growth.push_back(g);
    }
  }
  // A pair that another beats in the growth of every asked stat is never
  // needed by a least mix of cycles.
  {
    std::vector<Cycle> keptPairs;
    std::vector<std::array<double, 5>> keptGrowth;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      bool beaten = false;
      for (std::size_t q = 0; q < pairs.size() && !beaten; ++q) {
        if (q == p) continue;
        bool all = true;
        bool strictly = false;
        for (int d = 0; d < m; ++d) {
          all &= growth[q][dims[d]] >= growth[p][dims[d]];
          strictly |= growth[q][dims[d]] > growth[p][dims[d]];
        }
        beaten = all && (strictly || q < p);
      }
      if (!beaten) {
        keptPairs.push_back(pairs[p]);
        keptGrowth.push_back(growth[p]);
      }
    }
    pairs = std::move(keptPairs);
    growth = std::move(keptGrowth);
  }
  if (pairs.empty()) return;
  // Setting up the places to park takes a while of its own: the part is
  // heard as it begins, its count once the plans to make are known.
  Begin(progress, BestStage::PhasePlans);
  const std::vector<int32_t> climbs = ClassesUsable(in, 1, endLevel);
  const std::vector<int32_t> cycleClasses = ClassesUsable(in, 1, 2);
  // A climb whose C values are all at least another's, or an end class
  // whose multipliers are all at most another's, is never the better plan.
  auto unbeaten = [&](const std::vector<int32_t>& classes, bool smaller, auto value) {
    std::vector<int32_t> kept;
    for (const int32_t k : classes) {
      const bool beaten = std::any_of(classes.begin(), classes.end(), [&](int32_t j) {
        if (j == k) return false;
        bool strictly = false;
        for (int d = 0; d < m; ++d) {
          const uint32_t a = value(j, dims[d]);
          const uint32_t b = value(k, dims[d]);
          if (smaller ? a > b : a < b) return false;
          strictly |= a != b;
        }
        return strictly || j < k;
      });
      if (!beaten) kept.push_back(k);
    }
    return kept;
  };
  const std::vector<int32_t> climbsTried =
      unbeaten(climbs, true, [&](int32_t k, int i) { return in.roadClasses[k].cValues[i]; });
  std::vector<int32_t> everyClass(in.roadClasses.size());
  for (std::size_t k = 0; k < everyClass.size(); ++k) everyClass[k] = static_cast<int32_t>(k);
  const std::vector<int32_t> endsTried = unbeaten(
      everyClass, false, [&](int32_t k, int i) { return in.roadClasses[k].multipliers[i]; });
  // A stat may be parked: driven down to a small statpoint that a cycle
  // leaves as it is, because the floors of its move up and its move down
  // add and take the same (often nothing), left there while cycles that
  // would cost it dearly grow the others, then grown back from there. Each
  // cycle settles a stat coming from above at its own such statpoint (see
  // Settles), so cycles parked in order of falling settling points keep the
  // stat parked all along, and it is grown back from the lowest of them:
  // that lowest point is the place of the parking, and the cycles allowed
  // while parked are those that settle at or above it. The plan's own
  // linear program leaves the floors out; these parked copies of cycles are
  // how it sees them.
  struct ParkedCycle {
    Cycle pair;
    uint32_t settles = 0;
    std::array<double, 5> growth{};  // the parked stat's left out
  };
  struct Parking {
    int park = -1;  // the stat parked, or -1
    uint32_t at = 0;
    std::vector<Cycle> pairs;  // the parked copies, in the order of their columns
  };
  std::vector<Parking> parkings = {{}};
  // The places to park stat i with cycles from level 1 up to highest.
  auto park = [&](int i, int32_t highest) {
    // Below every divisor up a parked stat would never grow back.
    uint32_t leastUp = std::numeric_limits<uint32_t>::max();
    uint32_t largest = 0;
    for (const int32_t k : cycleClasses) {
      leastUp = std::min(leastUp, Divisor(in.roadClasses[k], i, 1));
      largest = std::max(largest, Divisor(in.roadClasses[k], i, 1));
    }
    // A cycle a few levels up settles a little higher, as its divisors do:
    // above the least divisor up at level 1 where at level 1 it would
    // settle below it, out of reach of every way back.
    std::vector<ParkedCycle> parked;
    for (int32_t lower = 1; lower <= highest && (lower == 1 || lower < endLevel); ++lower) {
      for (const int32_t a : ups) {
        for (const int32_t b : downs) {
          const RoadClass& up = in.roadClasses[a];
          const RoadClass& down = in.roadClasses[b];
          if (a == b || !Usable(up, lower) || !Usable(down, lower)) continue;
          const uint32_t most = static_cast<uint32_t>(
              std::min(uint64_t{PARK_REACH} * (uint64_t{largest} + lower), MOST_PARKED));
          const std::optional<uint32_t> at = Settles(up, down, i, leastUp, most, lower);
          // Higher up only what level 1 cannot park: elsewhere the cycle
          // grows the other stats most at level 1.
          if (!at || (lower > 1 && Settles(up, down, i, leastUp, most, 1))) continue;
          ParkedCycle cycle{{a, b, 0, lower}, *at, {}};
          for (int d = 0; d < m; ++d) {
            if (dims[d] != i) cycle.growth[dims[d]] = CycleGrowth(in, a, b, dims[d], lower);
          }
          parked.push_back(cycle);
        }
      }
    }
    // A parked cycle that another beats in the growth of every other stat,
    // settling no lower, is never needed.
    std::vector<ParkedCycle> kept;
    for (std::size_t p = 0; p < parked.size(); ++p) {
      const bool beaten = std::any_of(parked.begin(), parked.end(), [&](const ParkedCycle& q) {
        if (&q == &parked[p] || q.settles < parked[p].settles) return false;
        bool strictly = q.settles > parked[p].settles;
        for (int d = 0; d < m; ++d) {
          if (q.growth[dims[d]] < parked[p].growth[dims[d]]) return false;
          strictly |= q.growth[dims[d]] > parked[p].growth[dims[d]];
        }
        return strictly || &q < &parked[p];
      });
      if (!beaten) kept.push_back(parked[p]);
    }
    std::vector<uint32_t> places;
    for (const ParkedCycle& cycle : kept) places.push_back(cycle.settles);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    // The lowest few: the lower the place, the more cycles may be parked.
    places.resize(std::min(places.size(), PARKINGS));
    for (const uint32_t at : places) {
      Parking parking{i, at, {}};
      for (const ParkedCycle& cycle : kept) {
        if (cycle.settles >= at) parking.pairs.push_back(cycle.pair);
      }
      const bool again = std::any_of(parkings.begin(), parkings.end(), [&](const Parking& p) {
        return p.park == i && p.at == at && p.pairs == parking.pairs;
      });
      if (!again) parkings.push_back(std::move(parking));
    }
  };
  for (int i = 0; i < 5 && m >= 2; ++i) {
    if (!in.asked[i]) continue;
    park(i, PARK_LEVELS);
    // A cycle above level 1 costs the road two phases more, the moves up to
    // its level and back down, and the linear programs, which count only
    // cycles, prefer it wherever it grows the others more. Where the phases
    // are few, that plan does not fit, and its level 1 counterpart, which
    // might, would never be planned.
    if (!longer) park(i, 1);
  }
  struct Planned {
    PhaseRoad road;
    Found found;
    double promised = 0;  // what the plan's linear program expects, larger better
  };
  std::vector<Planned> planned;
  // The road a plan of counts makes, its cycles in the best order.
  // Plans as the linear programs give them; only the most promising are walked.
  // A linear program's answer: the counts of its columns, what it was asked
  // for and the prices of its rows.
  struct Plan {
    std::vector<double> counts;
    std::array<double, 5> want{};
    std::array<double, 5> prices{};
  };
  struct Proposal {
    Plan plan;
    int32_t climb = 0;
    double promised = 0;
    std::size_t parking = 0;
  };
  std::vector<Proposal> proposals;
  std::size_t parkingNow = 0;
  auto tryPlan = [&](const Plan& plan, int32_t climb, double promised) {
    proposals.push_back({plan, climb, promised, parkingNow});
  };
  std::vector<std::vector<std::array<double, 5>>> columnsOf;
  uint64_t planWork = 0;
  // The cycles and climbs walked so far: the same again walk to the same
  // road, and plans of different places to park often come to it.
  std::vector<std::tuple<int32_t, std::vector<Cycle>, std::vector<Cycle>, std::vector<Cycle>>>
      walkedCycles;
  // A proposal walked in each order that keeps the cycles of a parked stat
  // before those that grow it back; whether it was walked: not when every
  // order has more phases than allowed, or its cycles and climb were walked
  // already.
  auto walkCounts = [&](const Proposal& proposal, const std::vector<double>& counts,
                        const std::vector<Cycle>& between) {
    std::vector<Cycle> parked;
    std::vector<Cycle> rest;
    for (std::size_t p = 0; p < counts.size(); ++p) {
      // The columns after the pairs are the parking's parked copies.
      const Cycle& pair =
          p < pairs.size() ? pairs[p] : parkings[proposal.parking].pairs[p - pairs.size()];
      if (counts[p] < 0.5) continue;
      const Cycle cycle{pair.up, pair.down, static_cast<int32_t>(std::lround(counts[p])),
                        pair.level};
      (p < pairs.size() ? rest : parked).push_back(cycle);
    }
    if (between.empty() && int32_t(parked.size() + rest.size()) + 1 > most) return false;
    auto byClasses = [](const Cycle& x, const Cycle& y) {
      return std::tie(x.level, x.up, x.down, x.count) < std::tie(y.level, y.up, y.down, y.count);
    };
    std::sort(parked.begin(), parked.end(), byClasses);
    std::sort(rest.begin(), rest.end(), byClasses);
    auto these = std::make_tuple(proposal.climb, parked, between, rest);
    if (std::find(walkedCycles.begin(), walkedCycles.end(), these) != walkedCycles.end()) {
      return false;
    }
    walkedCycles.push_back(std::move(these));
    std::optional<PhaseRoad> bestRoad;
    std::optional<Found> best;
    bool fits = false;
    do {
      std::sort(rest.begin(), rest.end(), byClasses);
      do {
        PhaseRoad road{parked, proposal.climb};
        road.fixedFrom = road.cycles.size();
        road.cycles.insert(road.cycles.end(), between.begin(), between.end());
        road.fixedTo = road.cycles.size();
        road.cycles.insert(road.cycles.end(), rest.begin(), rest.end());
        // Where the phases are limited, a road with more cannot answer.
        if (!longer && LaidOutPhases(in, road) > most) continue;
        fits = true;
        std::optional<Found> walked = WalkPhases(in, road, false);
        if (walked && (!best || Better(in, *walked, *best))) {
          best = walked;
          bestRoad = road;
        }
      } while (std::next_permutation(rest.begin(), rest.end(), byClasses));
    } while (std::next_permutation(parked.begin(), parked.end(), byClasses));
    if (best) planned.push_back({*bestRoad, *best, proposal.promised});
    return fits;
  };
  // A proposal walked as planned, and where it parks a stat and many phases
  // are allowed, also with the stat grown back through the floors first
  // (see RegrowFromFloor) and the plan's counts found again for the rest;
  // whether either was walked.
  auto walkProposal = [&](const Proposal& proposal) {
    bool walked = walkCounts(proposal, proposal.plan.counts, {});
    const Parking& parking = parkings[proposal.parking];
    if (!longer || parking.park < 0) return walked;
    std::vector<Cycle> pairsToo = pairs;
    pairsToo.insert(pairsToo.end(), parking.pairs.begin(), parking.pairs.end());
    const std::optional<Regrowth> way =
        RegrowFromFloor(in, parking.park, parking.at, proposal.plan.prices, pairsToo, dims, m);
    if (!way) return walked;
    std::array<double, 5> want = proposal.plan.want;
    for (int d = 0; d < m; ++d) want[dims[d]] -= way->growth[dims[d]];
    want[parking.park] -= std::log(double(way->to) / double(parking.at));
    const std::optional<std::vector<double>> counts =
        FewestCycles(columnsOf[proposal.parking], want, dims, m);
    if (!counts) return walked;
    if (way->length + CyclesIn(*counts) <= spare) {
      walked |= walkCounts(proposal, *counts, way->cycles);
    }
    return walked;
  };
  Counted plans =
      StartCount(progress, uint64_t{parkings.size()} * climbsTried.size() * endsTried.size());
  // Out of work, the plans made so far are walked: the search stays as long
  // whatever is asked, and the answer is still a walked road. The count is of
  // the plans made or of the work, whichever runs out first, so that it
  // rises steadily to its end either way.
  uint64_t made = 0;
  auto countPlans = [&] {
    // Short of the end while a plan is being made, whatever the work says.
    const uint64_t byWork = std::min(planWork, MOST_PLAN_WORK) * plans.total / MOST_PLAN_WORK;
    CountTo(plans, std::min(std::max(made, byWork), plans.total - 1));
  };
  for (const Parking& parking : parkings) {
    if (planWork > MOST_PLAN_WORK) break;
    const int park = parking.park;
    parkingNow = static_cast<std::size_t>(&parking - parkings.data());
    std::vector<std::array<double, 5>> columns = growth;
    const double parkedAt = double(parking.at);
    for (const Cycle& pair : parking.pairs) {
      std::array<double, 5> g{};
      for (int d = 0; d < m; ++d) {
        if (dims[d] != park) {
          g[dims[d]] = CycleGrowth(in, pair.up, pair.down, dims[d], pair.level);
        }
      }
      columns.push_back(g);
    }
    columnsOf.push_back(columns);
    for (const int32_t climb : climbsTried) {
      const RoadClass& c = in.roadClasses[climb];
      for (const int32_t endClass : endsTried) {
        if (planWork > MOST_PLAN_WORK) break;
        countPlans();
        ++made;
        const RoadClass& end = in.roadClasses[endClass];
        // What the statpoints must grow by, in logarithms, for wanted end stats.
        auto want = [&](const StatRow& stats) {
          std::array<double, 5> w{};
          for (int d = 0; d < m; ++d) {
            const int i = dims[d];
            const std::optional<uint32_t> x = StatpointFor(in, i, stats[i], end.multipliers);
            if (!x) return std::optional<std::array<double, 5>>();
            const double climbGrowth =
                std::log((double(c.cValues[i]) + endLevel) / (double(c.cValues[i]) + 1));
            const double from = i == park ? parkedAt : double(in.request.startStatpoints[i]);
            w[i] =
                std::log(std::max(1.0, double(*x))) - std::log(std::max(1.0, from)) - climbGrowth;
          }
          return std::optional<std::array<double, 5>>(w);
        };
        auto cycles = [&](const StatRow& stats) -> std::optional<Plan> {
          const std::optional<std::array<double, 5>> w = want(stats);
          if (!w) return std::nullopt;
          Plan plan;
          plan.want = *w;
          planWork += columns.size() * m;
          std::optional<std::vector<double>> counts =
              FewestCycles(columns, *w, dims, m, &plan.prices);
          if (!counts) return std::nullopt;
          if (CyclesIn(*counts) > spare) return std::nullopt;
          plan.counts = std::move(*counts);
          return plan;
        };
        if (!in.maximize) {
          StatRow wanted{};
          for (int i = 0; i < 5; ++i) wanted[i] = in.request.atLeast[i].value_or(1);
          if (const std::optional<Plan> plan = cycles(wanted)) {
            tryPlan(*plan, climb, -CyclesIn(plan->counts));
          }
          continue;
        }
        // Maximize: from the least of every stat (the conditions kept), raise
        // the stat whose next step is worth most for the cycles it takes, for
        // as long as the cycles allow. Raised in turn instead, a stat that
        // comes cheap by itself but costs the others dearly (PA grown while MA
        // is let go) could take the whole budget first.
        StatRow stats{};
        for (int i = 0; i < 5; ++i)
          stats[i] = std::max<uint32_t>(1, in.request.atLeast[i].value_or(1));
        const StatRow largest =
            Stats(in, StatRow{0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu},
                  end.multipliers);
        std::optional<Plan> counts = cycles(stats);
        if (!counts) continue;
        // Where the cycles allow every weighted stat its most, there is nothing to choose.
        StatRow most = stats;
        for (int d = 0; d < m; ++d) {
          if (in.request.weights[dims[d]] != 0) most[dims[d]] = largest[dims[d]];
        }
        if (std::optional<Plan> all = cycles(most)) {
          stats = most;
          counts = std::move(all);
        }
        for (uint32_t step = 64; step >= 1; step /= 2) {
          while (true) {
            std::optional<Plan> bestNext;
            StatRow bestStats{};
            double bestRate = 0;
            for (int d = 0; d < m; ++d) {
              const int i = dims[d];
              if (in.request.weights[i] == 0 || stats[i] >= largest[i]) continue;
              StatRow more = stats;
              more[i] = std::min(largest[i], stats[i] + step);
              std::optional<Plan> next = cycles(more);
              if (!next) continue;
              const double worth = double(in.request.weights[i]) * (more[i] - stats[i]);
              const double rate =
                  worth / std::max(1e-9, CyclesIn(next->counts) - CyclesIn(counts->counts));
              if (!bestNext || rate > bestRate) {
                bestNext = std::move(next);
                bestStats = more;
                bestRate = rate;
              }
            }
            if (!bestNext) break;
            stats = bestStats;
            counts = std::move(bestNext);
          }
        }
        tryPlan(*counts, climb, double(Worth(in, stats)));
      }
    }
  }
  CountTo(plans, plans.total);
  std::stable_sort(proposals.begin(), proposals.end(),
                   [](const Proposal& x, const Proposal& y) { return x.promised > y.promised; });
  // The most promising overall, and the most promising of each place to
  // park, since the floors upset some of them more than others. Where the
  // phases are limited, one not walked does not count: the plans that park
  // higher up are the most promising and often have more phases than
  // allowed, and with the plans walked already, they would take the place
  // of every plan that fits. Elsewhere each counts, since each also tries a
  // way back from its parking, which takes long.
  std::vector<char> walkedParking(parkings.size(), 0);
  std::size_t walked = 0;
  Counted walks = BeginCounted(progress, BestStage::PlanWalks, proposals.size());
  for (std::size_t n = 0; n < proposals.size(); ++n) {
    CountTo(walks, n);
    const Proposal& proposal = proposals[n];
    if (walked >= WALKED_PLANS && walkedParking[proposal.parking]) continue;
    if (!walkProposal(proposal) && !longer) continue;
    ++walked;
    walkedParking[proposal.parking] = 1;
  }
  CountTo(walks, walks.total);
  // Only the most promising plans are worth the local search: the best as
  // walked, and the best as the linear programs expect, whose counts the
  // floors may have upset.
  std::vector<std::size_t> order(planned.size());
  for (std::size_t n = 0; n < order.size(); ++n) order[n] = n;
  std::vector<std::size_t> chosen;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return Better(in, planned[x].found, planned[y].found);
  });
  chosen.insert(chosen.end(), order.begin(),
                order.begin() + std::min(order.size(), POLISHED_PLANS));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return planned[x].promised > planned[y].promised;
  });
  for (std::size_t n = 0, taken = 0; n < order.size() && taken < POLISHED_PLANS; ++n) {
    if (std::find(chosen.begin(), chosen.end(), order[n]) != chosen.end()) continue;
    chosen.push_back(order[n]);
    ++taken;
  }
  Counted polished = BeginCounted(progress, BestStage::PhasePolish, chosen.size());
  for (const std::size_t n : chosen) {
    PhaseRoad road = planned[n].road;
    Found found = *WalkPhases(in, road);
    Polish(in, cycleClasses, climbs, CountedPhases(found.phases) < most, road, found);
    Merge(in, road, found);
    const int32_t phases = CountedPhases(found.phases);
    if (phases <= most && (!byPhases[phases] || Better(in, found, *byPhases[phases]))) {
      byPhases[phases] = found;
      roads[phases] = road;
    } else if (phases > most && longer) {
      Keep(in, *longer, found);
    }
    CountStep(polished);
  }
}

// The phase search: after each number of cycle phases, the states that
// stand out in some direction, each grown by one more phase of every pair
// of classes at every count; every state ends with the best climb. The
// best road found with each number of phases, for 1 .. most, and where longer
// is given, the best of more phases than most.
std::vector<std::optional<Found>> SearchPhases(const Instance& in, int32_t most,
                                               std::optional<Found>* longer,
                                               const BestProgress& progress) {
  const int32_t endLevel = in.request.endLevel;
  const int32_t climbPhase = endLevel > 1 ? 1 : 0;
  // Only classes no other beats at level 1 make a cycle worth trying.
  std::vector<int32_t> ups = MoveClasses(in, 1, true);
  std::vector<int32_t> downs = MoveClasses(in, 1, false);
  // Counted by the states grown (one at first, then at most a beam's worth
  // for each phase more) and the roads polished, which take about as long,
  // each in steps of the pairs of classes a state is grown by: the first
  // state alone takes a while.
  const int32_t grownPhases = std::max(0, most - climbPhase);
  const uint64_t grown = grownPhases == 0 ? 0 : 1 + uint64_t(grownPhases - 1) * PHASE_BEAM;
  const uint64_t pairSteps = std::max<uint64_t>(1, ups.size() * downs.size());
  Counted count = BeginCounted(progress, BestStage::Phases, (grown + uint64_t(most)) * pairSteps);
  uint64_t statesGrown = 0;
  std::vector<std::optional<Found>> byPhases(most + 1);
  std::vector<std::optional<PhaseRoad>> roads(most + 1);
  const int64_t spare = int64_t{in.request.budget} - (endLevel - 1);
  if (spare < 0) return byPhases;
  const std::vector<int32_t> cycleClasses = ClassesUsable(in, 1, 2);
  const std::vector<int32_t> climbClasses =
      endLevel > 1 ? ClassesUsable(in, 1, endLevel) : std::vector<int32_t>{0};
  if (climbClasses.empty()) return byPhases;

  struct State {
    StatRow x{};
    int64_t cost = 0;
    std::vector<Cycle> cycles;
  };
  std::vector<State> beam = {{in.request.startStatpoints, 0, {}}};
  for (int32_t cyclesSoFar = 0; cyclesSoFar + climbPhase <= most; ++cyclesSoFar) {
    // Every state ends here with each climb: roads of this many phases.
    const int32_t phases = cyclesSoFar + climbPhase;
    for (const State& state : beam) {
      if (phases == 0) continue;
      for (const int32_t k : climbClasses) {
        PhaseRoad road{state.cycles, k};
        const std::optional<Found> walked = WalkPhases(in, road, false);
        if (walked && (!byPhases[phases] || Better(in, *walked, *byPhases[phases]))) {
          byPhases[phases] = WalkPhases(in, road);
          roads[phases] = road;
        }
      }
    }
    if (phases == most) break;
    // Each state, each pair, the counts that stand out in some direction;
    // for Reach also the first count the climb could meet the conditions from.
    std::vector<State> pool;
    for (const State& state : beam) {
      const int64_t room = (spare - state.cost) / CycleCost(in);
      uint64_t pairsTried = 0;
      for (const int32_t a : ups) {
        for (const int32_t b : downs) {
          CountTo(count, statesGrown * pairSteps + pairsTried++);
          if (a == b) continue;
          if (!state.cycles.empty() && state.cycles.back().up == a &&
              state.cycles.back().down == b) {
            continue;
          }
          std::vector<double> bestScore(in.directions.size(), -1);
          std::vector<int32_t> bestCount(in.directions.size(), 0);
          int32_t meetsAt = 0;
          int32_t lastGain = 0;
          StatRow x = state.x;
          // Each cycle moves every stat the same way, so once no direction
          // has gained for a long run, more cycles only lose.
          for (int32_t n = 1; n <= room && n - lastGain <= STALL; ++n) {
            Cycles(x, in.roadClasses[a].cValues, in.roadClasses[b].cValues, 1);
            for (std::size_t d = 0; d < in.directions.size(); ++d) {
              const double score = Promise(in, in.directions[d], x, 1);
              if (score > bestScore[d]) {
                bestScore[d] = score;
                bestCount[d] = n;
                lastGain = n;
              }
            }
            if (!in.maximize || in.conditioned) {
              bool all = true;
              for (int i = 0; i < 5; ++i) {
                all &= !in.request.atLeast[i] || x[i] >= in.climbNeed[i][1];
              }
              if (all) {
                meetsAt = n;
                if (!in.maximize) break;
              }
            }
          }
          std::vector<int32_t> counts = bestCount;
          if (meetsAt) counts.push_back(meetsAt);
          std::sort(counts.begin(), counts.end());
          counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
          for (const int32_t n : counts) {
            if (n <= 0) continue;
            State next{state.x, state.cost + int64_t{CycleCost(in)} * n, state.cycles};
            Cycles(next.x, in.roadClasses[a].cValues, in.roadClasses[b].cValues, n);
            next.cycles.push_back({a, b, n});
            pool.push_back(std::move(next));
          }
        }
      }
      CountTo(count, ++statesGrown * pairSteps);
    }
    if (pool.empty()) break;
    // The next beam: the best of each direction in turn.
    std::vector<char> chosen(pool.size(), 0);
    std::vector<State> kept;
    std::vector<std::vector<std::size_t>> orders;
    for (const auto& direction : in.directions) {
      std::vector<std::size_t> order(pool.size());
      std::vector<double> score(pool.size());
      for (std::size_t p = 0; p < pool.size(); ++p) {
        order[p] = p;
        score[p] = Promise(in, direction, pool[p].x, 1) - 1e-9 * double(pool[p].cost);
      }
      std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
        return score[p] != score[q] ? score[p] > score[q] : p < q;
      });
      orders.push_back(std::move(order));
    }
    for (std::size_t rank = 0; rank < pool.size() && kept.size() < PHASE_BEAM; ++rank) {
      for (const auto& order : orders) {
        if (kept.size() == PHASE_BEAM) break;
        if (chosen[order[rank]]) continue;
        chosen[order[rank]] = 1;
        kept.push_back(pool[order[rank]]);
      }
    }
    beam = std::move(kept);
  }
  CountTo(count, grown * pairSteps);
  for (int32_t p = 1; p <= most; ++p) {
    if (roads[p]) Polish(in, cycleClasses, climbClasses, false, *roads[p], *byPhases[p]);
    CountTo(count, (grown + uint64_t(p)) * pairSteps);
  }
  PlanByGrowth(in, most, byPhases, roads, longer, progress);
  return byPhases;
}
// What the question is worth before any road is found: its bound, and the
// thresholds that let the searches drop rows that cannot meet a condition.
struct Bounds {
  uint64_t bound = 0;
  uint64_t noCost = 0;  // a cost above the budget: no road within it
  std::array<Needed, 5> needed;
  std::array<std::optional<uint32_t>, 5> beyondReach{};
};

std::optional<BestProblem> Validate(const Instance& in) {
  const BestRequest& request = in.request;
  if (std::none_of(in.asked.begin(), in.asked.end(), [](bool b) { return b; }) ||
      (in.maximize && std::all_of(request.weights.begin(), request.weights.end(),
                                  [](uint32_t w) { return w == 0; }))) {
    return BestProblem::NoStat;
  }
  if (request.budget < 0 || request.budget > MAX_BEST_BUDGET) return BestProblem::BudgetTooLarge;
  if (request.endLevel < 1 || request.endLevel > MAX_LEVEL) return BestProblem::EndLevel;
  if (request.maxPhases < 0) return BestProblem::MaxPhases;
  return std::nullopt;
}

// The least end statpoint that shows stat under some road class.
std::optional<uint32_t> LeastEnd(const Instance& in, int i, uint64_t stat) {
  std::optional<uint32_t> least;
  for (const RoadClass& end : in.roadClasses) {
    if (const std::optional<uint32_t> x = StatpointFor(in, i, stat, end.multipliers)) {
      least = std::min(least.value_or(*x), *x);
    }
  }
  return least;
}

// What the weighing of rows needs: what each asked stat is worth, the
// statpoints the climb needs, the directions.
void Prepare(Instance& in) {
  const BestRequest& request = in.request;
  in.top = std::min<int32_t>(MAX_LEVEL, 1 + request.budget);
  StatRow bestMultipliers{};
  for (const RoadClass& c : in.roadClasses) {
    for (int i = 0; i < 5; ++i) bestMultipliers[i] = std::max(bestMultipliers[i], c.multipliers[i]);
  }
  in.bestMultipliers = bestMultipliers;
  const StatRow largest =
      Stats(in, StatRow{0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu},
            bestMultipliers);
  double strongest = 0;
  for (int i = 0; i < 5; ++i) {
    if (!in.asked[i]) continue;
    // The largest stat shows at the cap of the dialog's limits; a stat
    // without limits is wanted as large as a statpoint can make it.
    const bool weighed = in.maximize && request.weights[i] != 0;
    const uint64_t wanted = weighed ? largest[i] : *request.atLeast[i];
    in.enough[i] = StatpointFor(in, i, wanted, bestMultipliers).value_or(0xffffffffu);
    const double whole = std::max(1.0, RoughLog2(in.enough[i]));
    in.promiseWeight[i] = (weighed ? double(request.weights[i]) * double(wanted) : 1.0) / whole;
    if (weighed) strongest = std::max(strongest, in.promiseWeight[i]);
  }
  // A condition beside a sum weighs as much as the sum's strongest stat.
  for (int i = 0; i < 5; ++i) {
    if (in.maximize && in.asked[i] && request.weights[i] == 0) in.promiseWeight[i] = strongest;
  }
  const int32_t endLevel = request.endLevel;
  for (int i = 0; i < 5; ++i) {
    in.climbNeed[i].assign(in.top + 2, in.enough[i]);
    if (!in.asked[i]) continue;
    const BestMoves moves = BestMovesOf(in, i);
    for (int32_t l = std::min(endLevel, in.top) - 1; l >= 1; --l) {
      const uint32_t above = in.climbNeed[i][l + 1];
      if (moves.up[l] < 0) {
        in.climbNeed[i][l] = 0xffffffffu;
        continue;
      }
      const RoadClass& c = in.roadClasses[moves.up[l]];
      const double d = Divisor(c, i, l);
      const int64_t least =
          LeastFor(above, above * d / (d + 1), [&](uint32_t x) { return EnvelopeUp(x, c, i, l); });
      in.climbNeed[i][l] = static_cast<uint32_t>(std::min<int64_t>(least, 0xffffffffu));
    }
  }
  in.directions.push_back({in.promiseWeight, 16});
  const int asked = static_cast<int>(std::count(in.asked.begin(), in.asked.end(), true));
  for (int i = 0; i < 5 && asked > 1; ++i) {
    if (!in.asked[i]) continue;
    Direction leaning{in.promiseWeight, 16};
    leaning.weight[i] *= 3;
    in.directions.push_back(leaning);
  }
  in.rowDirections = in.directions.size();
  for (int i = 0; i < 5 && asked > 1; ++i) {
    if (!in.asked[i]) continue;
    Direction without{in.promiseWeight, UNCLIPPED};
    without.weight[i] = 0;
    in.directions.push_back(without);
  }
}

// The bound from the per-stat envelopes (see the top of the file), and
// whether larger rows are never worse.
Bounds Bound(Instance& in) {
  const BestRequest& request = in.request;
  Bounds b;
  b.noCost = uint64_t(request.budget) + 1;
  std::array<std::vector<int64_t>, 5> envelopes;
  bool belowCap = true;
  for (int i = 0; i < 5; ++i) {
    if (!in.asked[i]) continue;
    int64_t peak = 0;
    envelopes[i] = EnvelopeAtEnd(in, i, peak);
    belowCap &= peak < int64_t{STATPOINT_CAP};
  }
  in.capOutOfReach = belowCap;
  auto envelopeRow = [&](int32_t cost) {
    StatRow row{};
    for (int i = 0; i < 5; ++i) {
      if (in.asked[i]) row[i] = static_cast<uint32_t>(std::max<int64_t>(0, envelopes[i][cost]));
    }
    return row;
  };
  auto reachable = [&](int32_t cost) {
    return std::all_of(envelopes.begin(), envelopes.end(),
                       [&](const auto& e) { return e.empty() || e[cost] >= 0; });
  };
  b.bound = in.maximize ? 0 : b.noCost;
  for (const RoadClass& end : in.roadClasses) {
    // The envelopes only grow with the cost, so the first cost that meets is the least.
    int32_t lo = 0;
    int32_t hi = request.budget + 1;
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (reachable(mid) && Meets(in, Stats(in, envelopeRow(mid), end.multipliers))) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    if (in.maximize) {
      // Only end classes under which the envelopes meet the conditions can end a road.
      if (lo <= request.budget) {
        b.bound =
            std::max(b.bound, Worth(in, Stats(in, envelopeRow(request.budget), end.multipliers)));
      }
    } else {
      b.bound = std::min<uint64_t>(b.bound, lo);
    }
  }
  // A road meeting the conditions must reach each one's statpoint: rows
  // that cannot are dropped from every search.
  for (int i = 0; i < 5; ++i) {
    if (!request.atLeast[i]) continue;
    if (const std::optional<uint32_t> x = LeastEnd(in, i, *request.atLeast[i])) {
      b.needed[i] = Thresholds(in, i, *x);
    } else {
      // The most any statpoint shows under any class the road may end as.
      uint32_t most = 0;
      for (const RoadClass& end : in.roadClasses) {
        StatRow all{};
        all.fill(0xffffffffu);
        most = std::max(most, Stats(in, all, end.multipliers)[i]);
      }
      b.beyondReach[i] = most;
    }
  }
  return b;
}

bool ProvenBy(const Instance& in, const Bounds& b, const Found& f) {
  if (in.maximize) return f.outcome.met && f.outcome.worth >= b.bound;
  return f.outcome.met ? uint64_t(f.outcome.cost) <= b.bound : b.bound >= b.noCost;
}

// The bound tightened by the exact search of the relaxed problem (see
// road/relaxed_bound.h) with the best road found so far to beat, or set to
// known, a bound already proven for the same question. Every bound it may
// give is sound, so the tighter of the two is kept.
void Tighten(const Instance& in, Bounds& b, const std::optional<Found>& best,
             std::optional<uint64_t> known, const BestProgress& progress) {
  const bool met = best && best->outcome.met;
  if (!known) {
    Begin(progress, BestStage::Tighten);
    RelaxedQuestion question;
    question.gender = in.request.gender;
    question.start = in.request.startStatpoints;
    question.levelsGained = Gained(in);
    question.endLevel = in.request.endLevel;
    question.budget = in.request.budget;
    question.maximize = in.maximize;
    question.weights = in.request.weights;
    question.atLeast = in.request.atLeast;
    for (const RoadClass& c : in.roadClasses)
      question.classes.push_back({c.cValues, c.multipliers});
    if (in.maximize) {
      known = RelaxedMaximum(question,
                             met ? std::optional<uint64_t>(best->outcome.worth) : std::nullopt, {},
                             progress.report);
    } else {
      known = RelaxedLeastCost(question, met ? uint64_t(best->outcome.cost) : b.noCost, {},
                               progress.report);
    }
  }
  if (!known) return;
  b.bound = in.maximize ? std::min(b.bound, *known) : std::max(b.bound, *known);
}

// For one stat: the road of fewest steps that ends worth at least worth
// within the budget, each step a climb as the class with the smallest C
// value or a descent as the one with the largest (for one stat no class
// moves it further over any run of levels). Per number of steps and level it
// keeps the rows no other beats in both cost and statpoint, spread over the
// costs where they are too many. None when no road of at most MOST_STEPS
// steps is found worth that much.
constexpr int32_t MOST_STEPS = 40;
constexpr std::size_t FRONT_ROWS = 48;
std::optional<Found> FewestSteps(const Instance& in, uint64_t worth, const BestProgress& progress) {
  Counted count = BeginCounted(progress, BestStage::FewestSteps, MOST_STEPS);
  const int stat =
      static_cast<int>(std::find(in.asked.begin(), in.asked.end(), true) - in.asked.begin());
  const int32_t top = in.top;
  const int32_t endLevel = in.request.endLevel;
  // The class of least and of largest C value usable at every level a road visits.
  const std::vector<int32_t> usable = ClassesUsable(in, 1, top);
  if (usable.empty()) return std::nullopt;
  int32_t up = usable.front();
  int32_t down = usable.front();
  for (const int32_t k : usable) {
    if (in.roadClasses[k].cValues[stat] < in.roadClasses[up].cValues[stat]) up = k;
    if (in.roadClasses[k].cValues[stat] > in.roadClasses[down].cValues[stat]) down = k;
  }
  struct Row {
    int32_t cost = 0;
    uint32_t x = 0;
    int32_t from = -1;  // the row before, in the previous step's list of its level
    int32_t fromLevel = 0;
  };
  // rows[s][level]: after s steps, sorted by cost, statpoints rising.
  std::vector<std::vector<std::vector<Row>>> rows(1, std::vector<std::vector<Row>>(top + 1));
  rows[0][1].push_back({0, in.request.startStatpoints[stat], -1, 0});
  // Rows from which even the envelope cannot end worth enough go at once.
  const std::optional<uint32_t> wanted =
      LeastEnd(in, stat, worth / std::max<uint32_t>(1, in.request.weights[stat]));
  if (!wanted) return std::nullopt;
  const Needed needed = Thresholds(in, stat, *wanted);
  // Per level and cost, the largest statpoint some row of fewer steps had
  // there at that cost or less: a row no better than that has no future
  // that row lacks.
  const int32_t budget = in.request.budget;
  // Held as int32_t with -1 for none, a statpoint at or above 2^31 (only a
  // start can be) counted as 2^31 - 1: that drops only rows truly beaten.
  std::vector<int32_t> seen(std::size_t(top + 1) * (budget + 1), -1);
  auto seenAt = [&](int32_t level, int32_t cost) -> int32_t& {
    return seen[std::size_t(level) * (budget + 1) + cost];
  };
  auto remember = [&](int32_t level, const std::vector<Row>& kept) {
    if (kept.empty()) return;
    for (const Row& row : kept) {
      const int32_t x = static_cast<int32_t>(std::min<uint32_t>(row.x, INT32_MAX));
      seenAt(level, row.cost) = std::max(seenAt(level, row.cost), x);
    }
    for (int32_t c = kept.front().cost + 1; c <= budget; ++c) {
      seenAt(level, c) = std::max(seenAt(level, c), seenAt(level, c - 1));
    }
  };
  remember(1, rows[0][1]);
  auto hopeful = [&](int32_t level, int32_t cost, uint32_t x) {
    return CanFinish(in, level, cost) && x >= needed.At(budget - cost, level) &&
           int64_t{x} > seenAt(level, cost);
  };
  auto endWorth = [&](uint32_t x, int32_t last) {
    StatRow statpoints = in.request.startStatpoints;
    statpoints[stat] = x;
    return PickEnd(in, statpoints, last, 0, 0).outcome.worth;
  };
  for (int32_t s = 0; s < MOST_STEPS; ++s) {
    CountStep(count);
    // Done when a row at the end level is worth enough, after s steps.
    for (std::size_t r = 0; r < rows[s][endLevel].size(); ++r) {
      const Row& row = rows[s][endLevel][r];
      const int32_t last = s == 0 ? 0 : (row.fromLevel < endLevel ? up : down);
      if (endWorth(row.x, last) < worth) continue;
      // The steps back from here.
      std::vector<RoadStep> steps;
      int32_t level = endLevel;
      int32_t index = static_cast<int32_t>(r);
      for (int32_t back = s; back > 0; --back) {
        const Row& at = rows[back][level][index];
        steps.push_back({CodeOf(in, at.fromLevel < level ? up : down), level});
        index = at.from;
        level = at.fromLevel;
      }
      std::reverse(steps.begin(), steps.end());
      Found found;
      found.phases = PhasesOf(steps);
      StatRow statpoints = in.request.startStatpoints;
      const PlanResult walked = PlanRoad(in.classes, in.cValues, RoadFromStart(in.request, steps));
      CheckBug(!walked.error, "a road of fewest steps that the dialog cannot take");
      statpoints = walked.points.back().statpoints;
      const EndPick pick =
          PickEnd(in, statpoints, last, row.cost, static_cast<int32_t>(steps.size()));
      if (pick.endClass != last) steps.push_back({CodeOf(in, pick.endClass), std::nullopt});
      found.steps = steps;
      found.phases = PhasesOf(steps);
      found.endRow = in.roadClasses[pick.endClass].row;
      found.statpoints = statpoints;
      found.outcome = pick.outcome;
      return found;
    }
    rows.emplace_back(top + 1);
    for (int32_t l = 1; l <= top; ++l) {
      for (std::size_t r = 0; r < rows[s][l].size(); ++r) {
        const Row& row = rows[s][l][r];
        // Every level up as one class, then every level down.
        uint32_t x = row.x;
        for (int32_t t = l + 1; t <= top; ++t) {
          StatRow one{};
          one[stat] = x;
          LevelUpStatpoints(one, in.roadClasses[up].cValues, t - 1, t);
          x = one[stat];
          const int32_t cost = row.cost + (t - l);
          if (hopeful(t, cost, x)) rows[s + 1][t].push_back({cost, x, int32_t(r), l});
        }
        x = row.x;
        for (int32_t t = l - 1; t >= 1; --t) {
          StatRow one{};
          one[stat] = x;
          LevelDownStatpoints(one, in.roadClasses[down].cValues, t + 1, t);
          x = one[stat];
          const int32_t cost = row.cost + (Gained(in) ? 0 : l - t);
          if (hopeful(t, cost, x)) rows[s + 1][t].push_back({cost, x, int32_t(r), l});
        }
      }
    }
    // Keep per level the rows no other beats in cost and statpoint.
    for (std::vector<Row>& level : rows[s + 1]) {
      std::sort(level.begin(), level.end(), [](const Row& a, const Row& b) {
        return a.cost != b.cost ? a.cost < b.cost : a.x > b.x;
      });
      std::vector<Row> kept;
      for (const Row& row : level) {
        if (kept.empty() || row.x > kept.back().x) kept.push_back(row);
      }
      // Rows spread evenly over the costs, where there are too many to keep.
      if (kept.size() > FRONT_ROWS) {
        std::vector<Row> spread;
        for (std::size_t n = 0; n < FRONT_ROWS; ++n) {
          spread.push_back(kept[n * (kept.size() - 1) / (FRONT_ROWS - 1)]);
        }
        kept = std::move(spread);
      }
      level = std::move(kept);
    }
    for (int32_t l = 1; l <= top; ++l) remember(l, rows[s + 1][l]);
  }
  return std::nullopt;
}

// The best road found by the searches (see the top of the file), with at
// most most phases (0: any number); exact tells that nothing better exists.
struct Searched {
  std::optional<Found> best;
  bool exact = false;
};
Searched SearchAll(const Instance& in, Bounds& b, int32_t most, std::optional<uint64_t> known,
                   const BestProgress& progress) {
  Searched s;
  const bool anyPhases = most == 0;
  auto fits = [&](const Found& f) { return anyPhases || CountedPhases(f.phases) <= most; };
  auto done = [&] {
    return s.exact || (s.best && ProvenBy(in, b, *s.best)) ||
           (!in.maximize && !s.best && b.bound >= b.noCost);
  };
  const bool anyMeets = b.bound < b.noCost || in.maximize;
  if (!anyMeets) return s;

  // The phase search first: quick, and for Reach it caps the cost the
  // searches over (cost, level) need to go to.
  std::optional<Found> longer;
  const std::vector<std::optional<Found>> byPhases =
      SearchPhases(in, anyPhases ? FREE_PHASES : most, anyPhases ? &longer : nullptr, progress);
  for (const std::optional<Found>& f : byPhases) Keep(in, s.best, f);
  Keep(in, s.best, longer);
  if (done()) return s;
  Tighten(in, b, s.best, known, progress);
  if (done()) return s;

  Instance narrow = in;
  if (!in.maximize && s.best && s.best->outcome.met) {
    narrow.request.budget = s.best->outcome.cost;
  }
  const int32_t top = std::min<int32_t>(narrow.top, 1 + narrow.request.budget);
  narrow.top = top;
  std::vector<std::vector<int32_t>> ups(top + 1), downs(top + 1);
  for (int32_t d = 1; d < top; ++d) {
    ups[d] = MoveClasses(narrow, d, true);
    downs[d] = MoveClasses(narrow, d, false);
  }
  const SearchShape whole{RowsFor(narrow, ups, downs), &b.needed, b.bound};
  if (whole.rows < FEWEST_ROWS) return s;  // too few rows to find what the phases miss
  SearchResult searched = Search(narrow, whole, progress);
  if (searched.found) {
    searched.found->phases = PhasesOf(searched.found->steps);
    if (fits(*searched.found)) Keep(in, s.best, searched.found);
  }
  // Only the unlimited question is settled by a search of every road.
  s.exact |= searched.exact && anyPhases && narrow.request.budget == in.request.budget;
  return s;
}

// The road found walked again by the dialog's own rules, and the answer.
BestResult Verify(const Instance& in, const Bounds& b, const Searched& s) {
  BestResult result;
  result.beyondReach = b.beyondReach;
  uint64_t bound = b.bound;
  const std::optional<Found>& best = s.best;
  if (s.exact) {
    // Nothing was left out: what was found is the optimum.
    if (in.maximize) bound = best && best->outcome.met ? best->outcome.worth : 0;
    if (!in.maximize) bound = best && best->outcome.met ? best->outcome.cost : b.noCost;
  }
  result.bound = bound;
  const Bounds settled{bound, b.noCost, {}, {}};
  if (!best) {
    // No move at all can be taken on the way to the end level, or no road meets.
    result.proven = in.maximize ? s.exact || bound == 0 : bound >= b.noCost;
    return result;
  }
  const PlanResult walked =
      PlanRoad(in.classes, in.cValues, RoadFromStart(in.request, best->steps));
  CheckBug(!walked.error, "a road found that the dialog cannot take");
  const RoadPoint& end = walked.points.back();
  CheckBug(end.level == in.request.endLevel && end.classRow == best->endRow,
           "a road found that ends elsewhere");
  const std::vector<RoadStep> flat = FlatSteps(best->phases);
  CheckBug(std::equal(flat.begin(), flat.end(), best->steps.begin(), best->steps.end(), SameStep),
           "phases that stand for other steps");
  int32_t cost = 0;
  for (std::size_t i = 1; i < walked.points.size(); ++i) {
    const int32_t moved = walked.points[i].level - walked.points[i - 1].level;
    cost += Gained(in) ? std::max(0, moved) : std::abs(moved);
  }
  CheckBug(cost == best->outcome.cost && cost <= in.request.budget, "a road that costs otherwise");
  BestRoad road;
  road.steps = best->steps;
  road.phases = best->phases;
  road.cost = cost;
  road.endRow = end.classRow;
  road.statpoints = end.statpoints;
  road.stats = end.stats;
  road.value = Worth(in, end.stats);
  CheckBug(road.value == best->outcome.worth, "a road found worth other than the search says");
  CheckBug(Meets(in, end.stats) == best->outcome.met, "a road found that meets otherwise");
  // Callers read met only where there are conditions; without them it stays false.
  result.met = (in.conditioned || !in.maximize) && best->outcome.met;
  result.proven = ProvenBy(in, settled, *best);
  if (in.maximize && !best->outcome.met) {
    // Short of the conditions the road is only how near the search came.
    result.proven = bound == 0;
  }
  result.road = road;
  return result;
}

Instance MakeInstance(const ClassTable& classes, const CValueTable& cValues,
                      const BestRequest& request) {
  CheckBug(request.startRow >= 0 && request.startRow < static_cast<int32_t>(classes.rows.size()),
           "a starting row outside the class table");
  Instance in{classes, cValues, request, StepClasses(classes, cValues, request),
              1,       {},      true,    false,
              false,   {},      {},      {},
              {},      {},      0};
  in.maximize = request.question == BestQuestion::Maximize;
  for (int i = 0; i < 5; ++i) {
    in.conditioned |= request.atLeast[i].has_value();
    in.asked[i] = (in.maximize && request.weights[i] != 0) || request.atLeast[i].has_value();
  }
  return in;
}

// The answer when no road can even get to the end level within the budget.
std::optional<BestResult> NoRoadAtAll(const Instance& in) {
  if (CanFinish(in, 1, 0)) return std::nullopt;
  BestResult result;
  result.bound = in.maximize ? 0 : uint64_t(in.request.budget) + 1;
  result.proven = true;
  return result;
}

// The answer, with known a bound already proven for the same question
// whatever the number of phases, or none to find one.
BestResult Answer(const ClassTable& classes, const CValueTable& cValues, const BestRequest& request,
                  std::optional<uint64_t> known, const BestProgress& progress) {
  Instance in = MakeInstance(classes, cValues, request);
  BestResult result;
  if (const std::optional<BestProblem> problem = Validate(in)) {
    result.problem = problem;
    return result;
  }
  if (std::optional<BestResult> none = NoRoadAtAll(in)) return *none;
  Begin(progress, BestStage::Bound);
  Prepare(in);
  Bounds b = Bound(in);
  Searched s = SearchAll(in, b, request.maxPhases, known, progress);
  // For one stat the fewest steps to the same worth are cheap to find.
  const bool oneStat = std::count(in.asked.begin(), in.asked.end(), true) == 1;
  if (in.maximize && oneStat && s.best) {
    std::optional<Found> fewest = FewestSteps(in, s.best->outcome.worth, progress);
    if (fewest && (request.maxPhases == 0 || CountedPhases(fewest->phases) <= request.maxPhases)) {
      Keep(in, s.best, std::move(fewest));
    }
  }
  Begin(progress, BestStage::Verify);
  return Verify(in, b, s);
}

}  // namespace

BestResult FindBestRoad(const ClassTable& classes, const CValueTable& cValues,
                        const BestRequest& request, const BestProgress& progress) {
  return Answer(classes, cValues, request, std::nullopt, progress);
}

std::vector<PhaseTradeOff> FindPhaseTradeOff(const ClassTable& classes, const CValueTable& cValues,
                                             const BestRequest& request,
                                             const BestProgress& progress) {
  std::vector<PhaseTradeOff> table;
  // The unlimited question first: its bound holds for every number of
  // phases, and the limited ones need not prove it again.
  BestRequest free = request;
  free.maxPhases = 0;
  const int32_t most = std::max(1, request.maxPhases);
  const uint64_t searches = uint64_t(most) + 1;
  if (progress.searches) progress.searches(0, searches);
  const BestResult unlimited = Answer(classes, cValues, free, std::nullopt, progress);
  // A road as good as the unlimited one answers every larger number of
  // phases as well: searching again could only match it.
  auto asGoodAsUnlimited = [&](const BestResult& result) {
    if (!result.road || !unlimited.road || result.met != unlimited.met) return false;
    return request.question == BestQuestion::Reach && result.met
               ? result.road->cost <= unlimited.road->cost
               : result.road->value >= unlimited.road->value;
  };
  for (int32_t k = 1; k <= most; ++k) {
    if (progress.searches) progress.searches(uint64_t(k), searches);
    if (unlimited.road && CountedPhases(unlimited.road->phases) <= k) {
      table.push_back({k, unlimited});
      continue;
    }
    if (!table.empty() && asGoodAsUnlimited(table.back().result)) {
      table.push_back({k, table.back().result});
      continue;
    }
    BestRequest limited = request;
    limited.maxPhases = k;
    table.push_back(
        {k, Answer(classes, cValues, limited,
                   unlimited.problem ? std::nullopt : std::optional<uint64_t>(unlimited.bound),
                   progress)});
    if (table.back().result.problem) return table;
  }
  table.push_back({0, unlimited});
  return table;
}

}  // namespace varnoth
