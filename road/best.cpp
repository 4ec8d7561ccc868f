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
// The search runs over (cost, level) in order of cost, holding for each a few
// statpoint rows reached there; the end state is (end level, any cost within
// the budget), and the end class is any class the road may pick, since a
// class change alone changes only the multipliers.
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
// value no road can pass: the per-stat bound. The end stat is nondecreasing
// in the statpoint for any multipliers, so the bound on a weighted sum is the
// best over the end classes of the weighted stats of the per-stat bounds, and
// the least cost at which the per-stat bounds could meet every condition is a
// lower bound on the cost of any road meeting them.
//
// Best found. The same walk with the true maps, keeping the best few rows at
// each (cost, level), finds real roads. A value that meets the bound is
// optimal. A search that never had to drop a distinct row and tried every
// usable class at every move has seen every reachable state (two rows equal
// in the stats asked about have the same futures in them), so it is exact
// even where the cap makes larger rows worse. Running the envelope backwards
// gives, for each (cost left, level), the least statpoint from which even
// the envelope could still reach a wanted end statpoint; a row below it can
// reach it on no road, so dropping it loses nothing: rows that cannot meet a
// condition, or for one stat cannot beat the best found, go before any
// limit on the rows is felt.
#include "road/best.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "road/bug_check.h"

namespace varnoth {

namespace {

// The search's tables stay within these, whatever the budget: the rows kept
// at each (cost, level) shrink as the budget grows.
constexpr int64_t MOVE_LIMIT = 6000000;
// Below this many (cost, level, class) triples a search of every class runs too.
constexpr int64_t SMALL_SEARCH = 200000;
constexpr int64_t ROW_LIMIT = 8000000;
constexpr int64_t MOST_ROWS = 4096;

struct RoadClass {
  int32_t row = 0;
  StatRow cValues{};
  StatRow multipliers{};
};

struct Instance {
  const ClassTable& classes;
  const CValueTable& cValues;
  const BestRequest& request;
  std::vector<RoadClass> roadClasses;  // the starting class first
  int32_t top = 1;                     // the highest level a road within the budget visits
  std::array<bool, 5> asked{};         // the stats the question names
  // For Promise: per stat, the statpoint beyond which more does not help,
  // and what reaching it is worth.
  StatRow enough{};
  std::array<double, 5> promiseWeight{};
};

bool Gained(const Instance& in) { return in.request.cost == RoadCost::LevelsGained; }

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
std::vector<int64_t> EnvelopeAtEnd(const Instance& in, int stat) {
  const int32_t top = in.top;
  const BestMoves moves = BestMovesOf(in, stat);
  const std::vector<int32_t>& up = moves.up;
  const std::vector<int32_t>& down = moves.down;
  const int32_t budget = in.request.budget;
  std::vector<int64_t> atEnd(budget + 1, -1);
  std::vector<int64_t> previous(top + 2, -1);
  std::vector<int64_t> current(top + 2, -1);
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

// How promising a row is against others at the same cost and level. Growth
// is a product of many steps, so a statpoint counts by its logarithm, up to
// the statpoint that would show the wanted or the largest stat under the
// best multipliers; beyond that more of it is worth nothing at the end.
// A logarithm exact at powers of two and straight between them: increasing,
// and far cheaper than the library's, which the search would spend most of
// its time in.
double RoughLog2(uint32_t x) {
  const uint64_t y = uint64_t{x} + 1;
  const int whole = std::bit_width(y) - 1;
  return whole + static_cast<double>(y - (uint64_t{1} << whole)) /
                     static_cast<double>(uint64_t{1} << whole);
}

double Promise(const Instance& in, const StatRow& statpoints) {
  double promise = 0;
  for (int i = 0; i < 5; ++i) {
    if (!in.asked[i]) continue;
    promise += in.promiseWeight[i] * RoughLog2(std::min(statpoints[i], in.enough[i]));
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
  uint32_t lo = 0;
  uint32_t hi = 0xffffffffu;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (shows(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// A road the search found, with how it ends.
struct Found {
  std::vector<RoadStep> steps;
  int32_t cost = 0;
  int32_t endRow = 0;
  StatRow statpoints{};
  uint64_t worth = 0;
  bool met = false;
};

struct SearchResult {
  std::optional<Found> found;
  bool exact = false;
};

struct SearchShape {
  bool everyClass = false;  // false: only classes no other beats in every asked stat
  int64_t rows = 0;         // kept at each (cost, level); 0 for as many as the limits allow
  uint64_t stopAt = 0;      // Maximize: a worth that ends the search (the bound)
  // Per stat, Thresholds for what the rows kept must be able to reach (empty: none).
  const std::array<Needed, 5>* thresholds = nullptr;
};

// The classes to try for moves between lower and lower + 1, up or down:
// with everyClass each usable class whose asked divisors differ from those
// of the classes before it (equal divisors give equal rows); otherwise the
// best class for each asked stat and the best for all of them together
// (smallest sum of divisors up, largest down). leftOut tells whether a
// different class was left out.
std::vector<int32_t> MoveClasses(const Instance& in, int32_t lower, bool up, bool everyClass,
                                 bool& leftOut) {
  std::vector<int32_t> usable;
  for (std::size_t k = 0; k < in.roadClasses.size(); ++k) {
    if (!Usable(in.roadClasses[k], lower)) continue;
    const bool same = std::any_of(usable.begin(), usable.end(), [&](int32_t j) {
      for (int i = 0; i < 5; ++i) {
        if (in.asked[i] &&
            Divisor(in.roadClasses[j], i, lower) != Divisor(in.roadClasses[k], i, lower)) {
          return false;
        }
      }
      return true;
    });
    if (!same) usable.push_back(static_cast<int32_t>(k));
  }
  if (everyClass || usable.empty()) return usable;
  auto better = [&](uint64_t a, uint64_t b) { return up ? a < b : a > b; };
  auto pick = [&](const std::function<uint64_t(const RoadClass&)>& measure) {
    int32_t chosen = usable.front();
    for (const int32_t k : usable) {
      if (better(measure(in.roadClasses[k]), measure(in.roadClasses[chosen]))) chosen = k;
    }
    return chosen;
  };
  std::vector<int32_t> chosen;
  auto add = [&](int32_t k) {
    if (std::find(chosen.begin(), chosen.end(), k) == chosen.end()) chosen.push_back(k);
  };
  for (int i = 0; i < 5; ++i) {
    if (in.asked[i]) add(pick([&](const RoadClass& c) { return Divisor(c, i, lower); }));
  }
  add(pick([&](const RoadClass& c) {
    uint64_t sum = 0;
    for (int i = 0; i < 5; ++i) sum += in.asked[i] ? Divisor(c, i, lower) : 0;
    return sum;
  }));
  leftOut |= chosen.size() != usable.size();
  return chosen;
}

// As many rows at each (cost, level) as the limits allow for these moves.
int64_t RowsFor(const Instance& in, const std::vector<std::vector<int32_t>>& upClasses,
                const std::vector<std::vector<int32_t>>& downClasses) {
  int64_t perCost = 0;  // class tries of one row at every level of one cost
  for (int32_t d = 1; d < in.top; ++d) perCost += upClasses[d].size() + downClasses[d].size();
  const int64_t costs = int64_t{in.request.budget} + 1;
  const int64_t byMoves = MOVE_LIMIT / std::max<int64_t>(1, costs * perCost);
  return std::clamp<int64_t>(std::min(byMoves, ROW_LIMIT / (costs * in.top)), 1, MOST_ROWS);
}

// A row at (cost, level) and the move that brought it there.
struct Entry {
  StatRow statpoints{};
  uint64_t back = 0;
};
constexpr uint64_t START = ~uint64_t{0};
uint64_t Back(std::size_t from, int32_t classIndex, bool up) {
  return (uint64_t{from} << 32) | (uint64_t(classIndex) << 1) | (up ? 1u : 0u);
}

SearchResult Search(const Instance& in, const SearchShape& shape) {
  const int32_t top = in.top;
  const int32_t budget = in.request.budget;
  const int32_t endLevel = in.request.endLevel;
  bool leftOut = false;
  std::vector<std::vector<int32_t>> upClasses(top + 1);
  std::vector<std::vector<int32_t>> downClasses(top + 1);
  for (int32_t d = 1; d < top; ++d) {
    upClasses[d] = MoveClasses(in, d, true, shape.everyClass, leftOut);
    downClasses[d] = MoveClasses(in, d, false, shape.everyClass, leftOut);
  }
  const int64_t rows = shape.rows ? shape.rows : RowsFor(in, upClasses, downClasses);

  // Every row's move back, by (cost, level), for reading the road back out.
  auto stateIndex = [&](int64_t c, int32_t l) { return c * (top + 1) + l; };
  std::vector<uint64_t> backs;
  std::vector<uint32_t> firstBack((int64_t{budget} + 1) * (top + 1), 0);

  std::vector<std::vector<Entry>> previous(top + 2);
  std::vector<std::vector<Entry>> current(top + 2);
  struct Candidate {
    double promise;
    Entry entry;
  };
  std::vector<Candidate> candidates;
  bool dropped = false;

  SearchResult result;
  struct End {
    int32_t cost;
    uint32_t index;
    int32_t endClass;
    uint64_t worth;
    bool met;
  };
  std::optional<End> best;
  auto lastClass = [](const Entry& e) {
    return e.back == START ? 0 : static_cast<int32_t>((e.back & 0xffffffffu) >> 1);
  };

  for (int32_t c = 0; c <= budget; ++c) {
    for (auto& rows : current) rows.clear();
    const bool order = Gained(in);
    for (int32_t step = 0; step < top; ++step) {
      // Downward moves at no cost feed the same cost's lower levels: highest first.
      const int32_t l = order ? top - step : step + 1;
      candidates.clear();
      if (c == 0 && l == 1) candidates.push_back({0, {in.request.startStatpoints, START}});
      if (c >= 1 && l >= 2) {
        const std::vector<Entry>& from = previous[l - 1];
        for (std::size_t i = 0; i < from.size(); ++i) {
          for (const int32_t k : upClasses[l - 1]) {
            Entry e{from[i].statpoints, Back(i, k, true)};
            LevelUpStatpoints(e.statpoints, in.roadClasses[k].cValues, l - 1, l);
            candidates.push_back({0, e});
          }
        }
      }
      if (l < top && (order || c >= 1)) {
        const std::vector<Entry>& from = order ? current[l + 1] : previous[l + 1];
        for (std::size_t i = 0; i < from.size(); ++i) {
          for (const int32_t k : downClasses[l]) {
            Entry e{from[i].statpoints, Back(i, k, false)};
            LevelDownStatpoints(e.statpoints, in.roadClasses[k].cValues, l + 1, l);
            candidates.push_back({0, e});
          }
        }
      }
      if (!CanFinish(in, l, c)) candidates.clear();
      if (shape.thresholds) {
        candidates.erase(
            std::remove_if(candidates.begin(), candidates.end(),
                           [&](const Candidate& cand) {
                             for (int i = 0; i < 5; ++i) {
                               const Needed& needed = (*shape.thresholds)[i];
                               if (!needed.least.empty() &&
                                   cand.entry.statpoints[i] < needed.At(budget - c, l)) {
                                 return true;
                               }
                             }
                             return false;
                           }),
            candidates.end());
      }
      for (Candidate& cand : candidates) cand.promise = Promise(in, cand.entry.statpoints);
      auto asked = [&](const StatRow& row) {
        StatRow key{};
        for (int i = 0; i < 5; ++i) key[i] = in.asked[i] ? row[i] : 0;
        return key;
      };
      std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (a.promise != b.promise) return a.promise > b.promise;
        return asked(a.entry.statpoints) > asked(b.entry.statpoints);
      });
      // Rows equal in the asked stats have the same futures in them: keep one.
      candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                   [&](const Candidate& a, const Candidate& b) {
                                     return asked(a.entry.statpoints) == asked(b.entry.statpoints);
                                   }),
                       candidates.end());
      if (static_cast<int64_t>(candidates.size()) > rows) {
        dropped = true;
        candidates.resize(rows);
      }
      firstBack[stateIndex(c, l)] = static_cast<uint32_t>(backs.size());
      for (const Candidate& cand : candidates) {
        current[l].push_back(cand.entry);
        backs.push_back(cand.entry.back);
      }
    }

    const std::vector<Entry>& ends = current[endLevel];
    for (std::size_t i = 0; i < ends.size(); ++i) {
      // The class the road is in first, so that a tie needs no class change.
      const int32_t last = lastClass(ends[i]);
      for (std::size_t n = 0; n <= in.roadClasses.size(); ++n) {
        const int32_t k = n == 0 ? last : static_cast<int32_t>(n - 1);
        if (n != 0 && k == last) continue;
        const StatRow stats = Stats(in, ends[i].statpoints, in.roadClasses[k].multipliers);
        const bool met = in.request.question == BestQuestion::Reach && Meets(in, stats);
        const uint64_t worth = Worth(in, stats);
        const bool better =
            !best || (met && !best->met) || (met == best->met && !met && worth > best->worth);
        if (better) best = End{c, static_cast<uint32_t>(i), k, worth, met};
      }
    }
    std::swap(previous, current);
    if (best && (best->met ||
                 (in.request.question == BestQuestion::Maximize && best->worth >= shape.stopAt))) {
      break;
    }
  }
  result.exact = !dropped && !leftOut;
  if (!best) return result;

  // The moves back from the end, then grouped into steps of one class and one direction.
  struct Move {
    int32_t classIndex;
    bool up;
  };
  std::vector<Move> moves;
  int64_t c = best->cost;
  int32_t l = endLevel;
  uint64_t back = backs[firstBack[stateIndex(c, l)] + best->index];
  Found found;
  while (back != START) {
    const Move move{static_cast<int32_t>((back & 0xffffffffu) >> 1), (back & 1u) != 0};
    moves.push_back(move);
    const std::size_t from = back >> 32;
    if (move.up) {
      --c;
      --l;
    } else {
      if (!Gained(in)) --c;
      ++l;
    }
    back = backs[firstBack[stateIndex(c, l)] + from];
  }
  std::reverse(moves.begin(), moves.end());
  int32_t level = 1;
  int32_t inClass = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    level += moves[i].up ? 1 : -1;
    inClass = moves[i].classIndex;
    const bool runGoesOn = i + 1 < moves.size() && moves[i + 1].classIndex == moves[i].classIndex &&
                           moves[i + 1].up == moves[i].up;
    if (!runGoesOn) {
      found.steps.push_back({in.classes.rows[in.roadClasses[inClass].row].code, level});
    }
  }
  if (best->endClass != inClass) {
    found.steps.push_back({in.classes.rows[in.roadClasses[best->endClass].row].code, std::nullopt});
  }
  found.cost = best->cost;
  found.endRow = in.roadClasses[best->endClass].row;
  found.worth = best->worth;
  found.met = best->met;
  result.found = found;
  return result;
}

bool Better(const Found& a, const Found& b) {
  if (a.met != b.met) return a.met;
  if (a.met) return a.cost < b.cost;
  return a.worth > b.worth || (a.worth == b.worth && a.cost < b.cost);
}

}  // namespace

BestResult FindBestRoad(const ClassTable& classes, const CValueTable& cValues,
                        const BestRequest& request) {
  CheckBug(request.startRow >= 0 && request.startRow < static_cast<int32_t>(classes.rows.size()),
           "a starting row outside the class table");
  BestResult result;
  Instance in{classes, cValues, request, StepClasses(classes, cValues, request), 1, {}, {}};
  for (int i = 0; i < 5; ++i) {
    in.asked[i] = request.question == BestQuestion::Maximize ? request.weights[i] != 0
                                                             : request.atLeast[i].has_value();
  }
  if (std::none_of(in.asked.begin(), in.asked.end(), [](bool b) { return b; })) {
    result.problem = BestProblem::NoStat;
    return result;
  }
  if (request.budget < 0 || request.budget > MAX_BEST_BUDGET) {
    result.problem = BestProblem::BudgetTooLarge;
    return result;
  }
  if (request.endLevel < 1 || request.endLevel > MAX_LEVEL) {
    result.problem = BestProblem::EndLevel;
    return result;
  }
  const bool maximize = request.question == BestQuestion::Maximize;
  const uint64_t noCost = uint64_t(request.budget) + 1;
  if (!CanFinish(in, 1, 0)) {
    result.bound = maximize ? 0 : noCost;
    result.proven = true;
    return result;
  }
  in.top = std::min<int32_t>(MAX_LEVEL, 1 + request.budget);
  StatRow bestMultipliers{};
  for (const RoadClass& c : in.roadClasses) {
    for (int i = 0; i < 5; ++i) bestMultipliers[i] = std::max(bestMultipliers[i], c.multipliers[i]);
  }
  for (int i = 0; i < 5; ++i) {
    if (!in.asked[i]) continue;
    // The largest stat shows at the cap of the dialog's limits; a stat
    // without limits is wanted as large as a statpoint can make it.
    const uint64_t wanted =
        maximize
            ? Stats(in, StatRow{0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu},
                    bestMultipliers)[i]
            : *request.atLeast[i];
    in.enough[i] = StatpointFor(in, i, wanted, bestMultipliers).value_or(0xffffffffu);
    const double whole = std::max(1.0, RoughLog2(in.enough[i]));
    in.promiseWeight[i] = (maximize ? double(request.weights[i]) * double(wanted) : 1.0) / whole;
  }

  // The bound from the per-stat envelopes.
  std::array<std::vector<int64_t>, 5> envelopes;
  for (int i = 0; i < 5; ++i) {
    if (in.asked[i]) envelopes[i] = EnvelopeAtEnd(in, i);
  }
  auto envelopeRow = [&](int32_t cost) {
    StatRow row{};
    for (int i = 0; i < 5; ++i) {
      if (in.asked[i]) row[i] = static_cast<uint32_t>(std::max<int64_t>(0, envelopes[i][cost]));
    }
    return row;
  };
  uint64_t bound = maximize ? 0 : noCost;
  for (const RoadClass& end : in.roadClasses) {
    if (maximize) {
      bound = std::max(bound, Worth(in, Stats(in, envelopeRow(request.budget), end.multipliers)));
      continue;
    }
    // The envelopes only grow with the cost, so the first cost that meets is the least.
    int32_t lo = 0;
    int32_t hi = request.budget + 1;
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const bool reachable = std::all_of(envelopes.begin(), envelopes.end(),
                                         [&](const auto& e) { return e.empty() || e[mid] >= 0; });
      if (reachable && Meets(in, Stats(in, envelopeRow(mid), end.multipliers))) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    bound = std::min<uint64_t>(bound, lo);
  }

  auto provenBy = [&](const Found& f) {
    if (maximize) return f.worth >= bound;
    return f.met ? uint64_t(f.cost) <= bound : bound >= noCost;
  };
  std::optional<Found> best;
  bool exact = false;
  const int asked = static_cast<int>(std::count(in.asked.begin(), in.asked.end(), true));
  // The least end statpoint that shows stat under some road class.
  auto leastEnd = [&](int i, uint64_t stat) {
    uint32_t least = 0xffffffffu;
    bool any = false;
    for (const RoadClass& end : in.roadClasses) {
      if (const std::optional<uint32_t> x = StatpointFor(in, i, stat, end.multipliers)) {
        least = std::min(least, *x);
        any = true;
      }
    }
    return any ? std::optional<uint32_t>(least) : std::nullopt;
  };
  // A road meeting the conditions must reach each one's statpoint: rows
  // that cannot are dropped from every search.
  std::array<Needed, 5> needed;
  if (!maximize) {
    for (int i = 0; i < 5; ++i) {
      if (!in.asked[i]) continue;
      if (const std::optional<uint32_t> x = leastEnd(i, *request.atLeast[i])) {
        needed[i] = Thresholds(in, i, *x);
      }
    }
  }
  // First one row and, for one stat, the best class each move, which the
  // bound proves wherever the cap does not get in the way; for a sum then as
  // many rows as the limits allow; then every class, which may be exact.
  std::vector<SearchShape> shapes = {{false, 1, bound, maximize ? nullptr : &needed}};
  if (asked > 1) shapes.push_back({false, 0, bound, maximize ? nullptr : &needed});
  const int64_t size =
      (int64_t{request.budget} + 1) * in.top * static_cast<int64_t>(in.roadClasses.size());
  const bool everyClass = asked == 1 || size <= SMALL_SEARCH;
  if (everyClass && !maximize) shapes.push_back({true, 0, bound, &needed});
  for (const SearchShape& shape : shapes) {
    const SearchResult searched = Search(in, shape);
    if (searched.found && (!best || Better(*searched.found, *best))) best = searched.found;
    exact |= searched.exact;
    if (exact || (best && provenBy(*best)) || (!best && !maximize && bound >= noCost)) break;
  }
  if (maximize && everyClass && !exact && !(best && provenBy(*best))) {
    // Every class, keeping only rows that could still beat the best found:
    // for one stat its statpoint must be able to reach what shows one more.
    std::array<Needed, 5> beating;
    const int one =
        static_cast<int>(std::find(in.asked.begin(), in.asked.end(), true) - in.asked.begin());
    const uint64_t more = best ? best->worth / request.weights[one] + 1 : 0;
    const std::optional<uint32_t> x = leastEnd(one, more);
    if (asked == 1 && x) beating[one] = Thresholds(in, one, *x);
    if (asked == 1 && !x) {
      exact = true;  // no statpoint shows more than the best found
    } else {
      const SearchResult searched = Search(in, {true, 0, bound, asked == 1 ? &beating : nullptr});
      if (searched.found && (!best || Better(*searched.found, *best))) best = searched.found;
      exact |= searched.exact;
    }
  }
  if (exact) {
    // Nothing was left out: what was found is the optimum.
    if (maximize) bound = best ? best->worth : 0;
    if (!maximize) bound = best && best->met ? best->cost : noCost;
  }
  result.bound = bound;
  if (!best) {
    // No move at all can be taken on the way to the end level.
    result.proven = maximize ? exact : bound >= noCost;
    return result;
  }

  const PlanResult walked = PlanRoad(classes, cValues, RoadFromStart(request, best->steps));
  CheckBug(!walked.error, "a road found that the dialog cannot take");
  const RoadPoint& end = walked.points.back();
  CheckBug(end.level == request.endLevel && end.classRow == best->endRow,
           "a road found that ends elsewhere");
  BestRoad road;
  road.steps = best->steps;
  road.cost = best->cost;
  road.endRow = end.classRow;
  road.statpoints = end.statpoints;
  road.stats = end.stats;
  road.value = Worth(in, end.stats);
  CheckBug(road.value == best->worth, "a road found worth other than the search says");
  result.met = best->met;
  CheckBug(result.met == (!maximize && Meets(in, end.stats)), "a road found that meets otherwise");
  result.proven = provenBy(*best);
  result.road = road;
  return result;
}

}  // namespace varnoth
