// The exact search of the relaxed problem behind the best road's proofs (see
// the header for why its answers bound every true road).
#include "road/relaxed_bound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "road/progress_count.h"

namespace varnoth {

namespace {

// The rows kept at one (cost, level): the asked statpoints, in the first m
// places of each row.
using Rows = std::vector<StatRow>;

// The cells of the weighings' tables filled so far. The search by cost and
// the checks of the start come after the tables, so the last cell waits for
// the answer.
void AddCells(Counted& tally, uint64_t cells) {
  CountTo(tally, std::min(tally.done + cells, tally.total == 0 ? 0 : tally.total - 1));
}

// Per asked stat, the logarithms of the least statpoints that show each value.
using Shows = std::array<std::vector<double>, 5>;

// A weighing and the most the weighted logarithms of a road's end
// statpoints can sum to in it.
struct Cut {
  std::array<double, 5> theta{};
  double reach = 0;
};

// One weighing theta of the asked stats' logarithms for the joint
// completion: per (left, level) the most any road left adds to the weighted
// sum of the logarithms of the moves' factors.
struct Weighing {
  std::array<double, 5> theta{};
  std::vector<double> most;
};

struct Setup {
  const RelaxedQuestion& q;
  const RelaxedLimits& limits;
  std::array<int, 5> dims{};  // the asked stats
  int m = 0;
  int32_t top = 1;  // the highest level a road within the budget visits
  // Per lower level d, the classes worth trying between d and d + 1.
  std::vector<std::vector<int32_t>> ups;
  std::vector<std::vector<int32_t>> downs;
  // Per asked stat, the completion's P and Q at (cost left, level); P < 0
  // where no road can still end at the end level.
  std::array<std::vector<double>, 5> p;
  std::array<std::vector<double>, 5> qq;
  int32_t width = 0;
  StatRow bestMultipliers{};
  // Per asked stat with a condition, the least end statpoint that meets it
  // under some class; above every statpoint where none does.
  std::array<uint64_t, 5> leastEnd{};
  // The joint completion (see Joint): per asked stat, R and the least log P
  // at (left, level), and the weighings of the stats it is tried in.
  std::array<std::vector<double>, 5> carry;
  std::array<std::vector<double>, 5> leastLog;
  std::vector<Weighing> weighings;
  // In every weighing tried, the most the weighted logarithms of P can sum
  // to from the start, by the cost left (see StartNeeds).
  std::vector<std::pair<std::array<double, 5>, std::vector<double>>> startReach;
  // From the start, per asked stat: the most Q of any road, composed with
  // the joint completion's own factors (see Needs).
  std::array<double, 5> startQ{};
  // Per asked stat, from its least end value (at least any wanted) up to
  // its largest, the logarithm of the least statpoint showing each (0 for
  // a statpoint 0): under the best multiplier, then under each end class
  // in the order of endClasses.
  std::array<uint32_t, 5> leastValue{};
  std::vector<Shows> logShows;
  // The least statpoints themselves, in the same order.
  std::vector<std::array<std::vector<uint32_t>, 5>> leastShown;
  // The classes a road may end as that no other beats in every asked multiplier.
  std::vector<int32_t> endClasses;
};

bool Usable(const RelaxedClass& c, int32_t lower) {
  StatRow nothing{};
  return LevelUpStatpoints(nothing, c.cValues, lower, lower + 1);
}

// The divisor of a move between lower and lower + 1; it wraps as the model's does.
uint32_t Divisor(const RelaxedClass& c, int stat, int32_t lower) {
  return c.cValues[stat] + static_cast<uint32_t>(lower);
}

uint32_t EnvelopeUp(uint32_t x, uint32_t d) {
  if (x < STATPOINT_CAP) return x + x / d;
  const uint32_t below = STATPOINT_CAP - 1;
  return std::max(STATPOINT_CAP, below + below / d);
}

uint32_t MoveDown(uint32_t x, uint32_t d) { return x - x / d; }

bool Gained(const Setup& s) { return s.q.levelsGained; }

bool CanFinish(const Setup& s, int32_t level, int64_t spent) {
  const int32_t end = s.q.endLevel;
  const int64_t need = Gained(s) ? std::max(0, end - level) : std::abs(end - level);
  return spent + need <= s.q.budget;
}

// The usable classes no other usable class beats or equals in every asked
// divisor (smaller up, larger down), the first of equals.
std::vector<int32_t> MoveClasses(const Setup& s, int32_t lower, bool up) {
  std::vector<int32_t> usable;
  for (std::size_t k = 0; k < s.q.classes.size(); ++k) {
    if (Usable(s.q.classes[k], lower)) usable.push_back(static_cast<int32_t>(k));
  }
  auto atLeastAsGood = [&](int32_t j, int32_t k) {
    for (int d = 0; d < s.m; ++d) {
      const uint32_t a = Divisor(s.q.classes[j], s.dims[d], lower);
      const uint32_t b = Divisor(s.q.classes[k], s.dims[d], lower);
      if (up ? a > b : a < b) return false;
    }
    return true;
  };
  std::vector<int32_t> chosen;
  for (const int32_t k : usable) {
    const bool beaten = std::any_of(usable.begin(), usable.end(), [&](int32_t j) {
      return j != k && atLeastAsGood(j, k) && (!atLeastAsGood(k, j) || j < k);
    });
    if (!beaten) chosen.push_back(k);
  }
  return chosen;
}

// The factor a and the rounding b of a move's bound h(x) <= a x + b for one
// stat (see the header). A move down by 1 takes everything: 0 <= x / 2.
struct Affine {
  double a = 1;
  double b = 0;
};
Affine MoveBound(uint32_t divisor, bool up) {
  if (up) return {1 + 1 / double(divisor), 0};
  if (divisor == 1) return {0.5, 0};
  return {1 - 1 / double(divisor), double(divisor - 1) / double(divisor)};
}

// The completion tables (see the header); false when they would not fit.
// Each move's factor and rounding are at least those of the joint
// completion's bound for any class usable there, so Q also bounds what the
// joint completion's factors compose any road's roundings to.
bool Completions(Setup& s) {
  const int32_t budget = s.q.budget;
  s.width = s.top + 1;
  const int64_t entries = (int64_t{budget} + 1) * s.width * s.m * 2;
  if (entries > s.limits.tableEntries) return false;
  const int32_t downCost = Gained(s) ? 0 : 1;
  for (int d = 0; d < s.m; ++d) {
    const int i = s.dims[d];
    // Per lower level, the largest factor up and the largest down, with its rounding.
    std::vector<double> upA(s.top + 1, -1), downA(s.top + 1, -1), downB(s.top + 1, 0);
    for (int32_t l = 1; l < s.top; ++l) {
      if (!s.ups[l].empty()) {
        uint32_t least = std::numeric_limits<uint32_t>::max();
        for (const int32_t k : s.ups[l]) least = std::min(least, Divisor(s.q.classes[k], i, l));
        upA[l] = 1 + 1 / double(least);
      }
      if (!s.downs[l].empty()) {
        uint32_t most = 0;
        for (const int32_t k : s.downs[l]) most = std::max(most, Divisor(s.q.classes[k], i, l));
        const Affine bound = MoveBound(most, false);
        downA[l] = bound.a;
        downB[l] = bound.b;
      }
    }
    std::vector<double>& p = s.p[i];
    std::vector<double>& q = s.qq[i];
    p.assign(std::size_t(budget + 1) * s.width, -1);
    q.assign(p.size(), 0);
    for (int32_t left = 0; left <= budget; ++left) {
      double* pr = p.data() + std::size_t(left) * s.width;
      double* qr = q.data() + std::size_t(left) * s.width;
      // A move down at no cost leads to the same cost left one level lower: lowest first.
      for (int32_t l = 1; l <= s.top; ++l) {
        double bestP = l == s.q.endLevel ? 1 : -1;
        double bestQ = 0;
        if (l < s.top && left >= 1 && upA[l] >= 0) {
          const std::size_t next = std::size_t(left - 1) * s.width + l + 1;
          if (p[next] >= 0) {
            bestP = std::max(bestP, p[next] * upA[l]);
            bestQ = std::max(bestQ, q[next]);
          }
        }
        if (l > 1 && left >= downCost && downA[l - 1] >= 0) {
          const std::size_t next = std::size_t(left - downCost) * s.width + l - 1;
          if (p[next] >= 0) {
            bestP = std::max(bestP, p[next] * downA[l - 1]);
            bestQ = std::max(bestQ, p[next] * downB[l - 1] + q[next]);
          }
        }
        pr[l] = bestP;
        qr[l] = bestQ;
      }
    }
  }
  return true;
}

// A table over (left, level) filled backwards from the end level: move
// gives, for the moves between lower and lower + 1 up or down, the best
// value they lead to from the value at their end, and the better (best) of
// the ways on is kept; -inf marks where no road still ends.
template <typename Move, typename Best>
std::vector<double> Backwards(const Setup& s, double atEnd, Move move, Best best) {
  const double none = -std::numeric_limits<double>::infinity();
  const int32_t downCost = Gained(s) ? 0 : 1;
  std::vector<double> t(std::size_t(s.q.budget + 1) * s.width, none);
  for (int32_t left = 0; left <= s.q.budget; ++left) {
    for (int32_t l = 1; l <= s.top; ++l) {
      double value = l == s.q.endLevel ? atEnd : none;
      auto consider = [&](double v) { value = value == none ? v : best(value, v); };
      if (l < s.top && left >= 1) {
        const double after = t[std::size_t(left - 1) * s.width + l + 1];
        if (after != none && !s.ups[l].empty()) consider(move(after, l, true));
      }
      if (l > 1 && left >= downCost) {
        const double after = t[std::size_t(left - downCost) * s.width + l - 1];
        if (after != none && !s.downs[l - 1].empty()) consider(move(after, l - 1, false));
      }
      t[std::size_t(left) * s.width + l] = value;
    }
  }
  return t;
}

// The weighings a joint completion is tried in: theta on a grid of the
// simplex of the asked stats, faces included. A weighing that leaves a
// stat out bounds the others whatever that stat does: without it, a stat
// worth little could be driven to nothing on paper to make room for the
// others, which no road can.
std::vector<std::array<double, 5>> Grid(int m, int n) {
  std::vector<std::array<double, 5>> grid;
  // Every way to write n as m parts of at least 0, counted like an odometer.
  std::array<int, 5> parts{};
  while (true) {
    int sum = 0;
    for (int d = 0; d + 1 < m; ++d) sum += parts[d];
    if (sum <= n) {
      std::array<double, 5> theta{};
      for (int d = 0; d + 1 < m; ++d) theta[d] = double(parts[d]) / n;
      theta[m - 1] = double(n - sum) / n;
      grid.push_back(theta);
    }
    int d = 0;
    while (d + 1 < m && ++parts[d] > n) parts[d++] = 0;
    if (d + 1 >= m) return grid;
  }
}

// What a row's joint completion may reach in weighing w, as the weighted sum
// of the logarithms of its end statpoints; none where the joint completion
// says nothing about the row.
std::optional<double> JointReach(const Setup& s, const Weighing& w, const StatRow& row,
                                 int32_t left, int32_t level) {
  const std::size_t at = std::size_t(left) * s.width + level;
  const double most = w.most[at];
  if (!std::isfinite(most)) return std::nullopt;
  double sum = most;
  for (int d = 0; d < s.m; ++d) {
    const int i = s.dims[d];
    const double carried = double(row[d]) + s.carry[i][at];
    if (!(carried > 0) || !std::isfinite(carried)) return std::nullopt;
    const double u = std::log(carried);
    // Counted as at least 0 (a statpoint 0 as 1), which the least product of
    // factors left may need.
    sum += w.theta[d] * (u + std::max(0.0, -(s.leastLog[i][at] + u)));
  }
  return sum + 1e-9 * (1 + std::abs(sum));
}

// The most worth end stats can have above floor, each asked stat d at most
// most[d], whose weighted logarithms of least statpoints sum to at most
// reach (see Joint); floor when none is worth more. Stats are tried from the
// largest down, cut off where the rest, each as large as fits beside the
// least of the others, cannot pass what is known. A search too long to end
// soon answers the largest worth there is: it proves nothing.
// How long MostWorth may look: for the bound from the start and each
// weighing tried there, and for every row.
constexpr int64_t START_TRIES = 20000;
constexpr int64_t ROW_TRIES = 16;
constexpr int64_t HULL_TRIES = 2000000;

struct WorthSearch {
  const Setup& s;
  const std::array<double, 5>& theta;
  const std::array<uint32_t, 5>& most;
  const Shows& shows;
  std::array<double, 5> least{};  // the least each stat needs
  uint64_t best = 0;
  int64_t tries = 0;
  int64_t mostTries = 0;
};

// The largest value of stat d that fits in room; none below its least.
std::optional<uint32_t> Fit(const WorthSearch& w, int d, double room) {
  const std::vector<double>& shows = w.shows[d];
  if (w.theta[d] == 0) {
    // Left out of the weighing, the stat takes no room.
    if (room < 0) return std::nullopt;
    return w.most[d];
  }
  const auto fits = std::upper_bound(
      shows.begin(), shows.begin() + (w.most[d] - w.s.leastValue[d] + 1), room / w.theta[d]);
  if (fits == shows.begin()) return std::nullopt;
  return w.s.leastValue[d] + static_cast<uint32_t>(fits - shows.begin()) - 1;
}

// The most stats from onwards can be worth in left, each as large as fits
// beside the least of the others.
std::optional<uint64_t> RestMost(const WorthSearch& w, int from, double left) {
  double needs = 0;
  for (int d = from; d < w.s.m; ++d) needs += w.least[d];
  uint64_t worth = 0;
  for (int d = from; d < w.s.m; ++d) {
    const std::optional<uint32_t> value = Fit(w, d, left - (needs - w.least[d]));
    if (!value) return std::nullopt;
    worth += uint64_t{w.s.q.weights[w.s.dims[d]]} * *value;
  }
  return worth;
}

void TryWorth(WorthSearch& w, int d, double left, uint64_t worth) {
  const Setup& s = w.s;
  const std::optional<uint64_t> rest = RestMost(w, d, left);
  if (!rest || worth + *rest <= w.best) return;
  if (d == s.m - 1) {
    w.best = worth + *rest;
    return;
  }
  double after = 0;
  for (int e = d + 1; e < s.m; ++e) after += w.least[e];
  const uint64_t weight = s.q.weights[s.dims[d]];
  // A stat worth nothing is best at its least, which leaves the most room.
  const uint32_t top = weight == 0 ? s.leastValue[d] : *Fit(w, d, left - after);
  const std::optional<uint64_t> restAtMost = RestMost(w, d + 1, left - w.least[d]);
  for (uint32_t value = top;; --value) {
    if (!restAtMost || worth + weight * value + *restAtMost <= w.best) return;
    if (++w.tries > w.mostTries) return;
    TryWorth(w, d + 1, left - w.theta[d] * w.shows[d][value - s.leastValue[d]],
             worth + weight * value);
    if (value == s.leastValue[d] || weight == 0) return;
  }
}

// The most each stat may show: what hopeful allows, and no more than its
// largest under the multipliers shows is for. False when some stat can show
// none of its values.
bool ShownMost(const Setup& s, const std::array<uint32_t, 5>& hopeful, const Shows& shows,
               std::array<uint32_t, 5>& most) {
  most = hopeful;
  for (int d = 0; d < s.m; ++d) {
    if (shows[d].empty() || most[d] < s.leastValue[d]) return false;
    most[d] = std::min<uint32_t>(most[d], s.leastValue[d] + uint32_t(shows[d].size()) - 1);
  }
  return true;
}

uint64_t MostWorth(const Setup& s, const std::array<double, 5>& theta, double reach,
                   const std::array<uint32_t, 5>& hopeful, const Shows& shows, uint64_t floor,
                   int64_t mostTries) {
  std::array<uint32_t, 5> most;
  if (!ShownMost(s, hopeful, shows, most)) return floor;
  WorthSearch w{s, theta, most, shows, {}, floor, 0, mostTries};
  for (int d = 0; d < s.m; ++d) w.least[d] = theta[d] * shows[d].front();
  TryWorth(w, 0, reach, 0);
  return w.tries > mostTries ? std::numeric_limits<uint64_t>::max() : w.best;
}

// The most end stats can be worth above floor under the multipliers shows
// is for when their least statpoints' weighted logarithms fit below every
// cut at once: a road's end stats do, in every weighing alike. Stats are
// tried from the largest down, each cut off where the rest at their most
// cannot pass what is known; a search too long to end soon answers the
// largest worth there is.
struct HullSearch {
  const Setup& s;
  const std::vector<Cut>& cuts;
  const std::array<uint32_t, 5>& most;
  const Shows& shows;
  uint64_t best = 0;
  int64_t tries = 0;
  int64_t mostTries = 0;
};

void TryHull(HullSearch& h, int d, std::vector<double>& used, uint64_t worth) {
  const Setup& s = h.s;
  uint64_t restMost = 0;
  for (int e = d + 1; e < s.m; ++e) restMost += uint64_t{s.q.weights[s.dims[e]]} * h.most[e];
  const uint64_t weight = s.q.weights[s.dims[d]];
  for (uint32_t value = h.most[d];; --value) {
    if (worth + weight * value + restMost <= h.best) return;
    if (++h.tries > h.mostTries) return;
    const double own = h.shows[d][value - s.leastValue[d]];
    bool fits = true;
    for (std::size_t k = 0; k < h.cuts.size() && fits; ++k) {
      double need = used[k] + h.cuts[k].theta[d] * own;
      for (int e = d + 1; e < s.m; ++e) need += h.cuts[k].theta[e] * h.shows[e].front();
      fits = need <= h.cuts[k].reach;
    }
    if (fits) {
      if (d == s.m - 1) {
        h.best = worth + weight * value;
        return;  // smaller values are worth less
      }
      for (std::size_t k = 0; k < h.cuts.size(); ++k) used[k] += h.cuts[k].theta[d] * own;
      TryHull(h, d + 1, used, worth + weight * value);
      for (std::size_t k = 0; k < h.cuts.size(); ++k) used[k] -= h.cuts[k].theta[d] * own;
      // A stat worth nothing is best at its least, which leaves the most room.
      if (weight == 0) return;
    }
    if (value == s.leastValue[d]) return;
  }
}

uint64_t HullWorth(const Setup& s, const std::vector<Cut>& cuts,
                   const std::array<uint32_t, 5>& hopeful, const Shows& shows, uint64_t floor,
                   int64_t mostTries) {
  std::array<uint32_t, 5> most;
  if (!ShownMost(s, hopeful, shows, most)) return floor;
  // A stat worth nothing is tried at its least alone.
  for (int d = 0; d < s.m; ++d) {
    if (s.q.weights[s.dims[d]] == 0) most[d] = s.leastValue[d];
  }
  HullSearch h{s, cuts, most, shows, floor, 0, mostTries};
  std::vector<double> used(cuts.size(), 0);
  TryHull(h, 0, used, 0);
  return h.tries > mostTries ? std::numeric_limits<uint64_t>::max() : h.best;
}

// The most the end stats can be worth above floor as MostWorth finds it
// under each end class, the class one for every stat: a road's end stats
// under its end class are each at least the least statpoint showing them
// there, so their weighted logarithms fit below reach too.
uint64_t EndWorth(const Setup& s, const std::array<double, 5>& theta, double reach,
                  const std::array<uint32_t, 5>& most, uint64_t floor, int64_t tries) {
  uint64_t worth = floor;
  for (std::size_t e = 1; e < s.logShows.size(); ++e) {
    worth = std::max(worth, MostWorth(s, theta, reach, most, s.logShows[e], floor, tries));
  }
  return worth;
}

std::array<uint32_t, 5> MostValues(const Setup& s, const StatRow& row, int32_t left, int32_t level);

// The joint completion. For one road left and one stat, its end statpoint
// is at most P (x + R), P the product of the moves' factors a and R the
// sum of each move's b over the product of the factors up to it (expand the
// composition of the bounds a x + b); R is at most the largest such sum
// over the roads left, found backwards. So the logarithm of the end
// statpoint (counted as at least 0) is at most log P + log(x + R) and, where
// that may fall below 0, its shortfall below the least log P left. log P is
// a sum over the moves, so for weights theta >= 0 of the stats the largest
// weighted sum over the roads left, each move as one class for every stat,
// comes backwards too. End stats worth more than the row's best known need
// least end statpoints whose weighted logarithms sum to more: where no such
// stats fit below what the row can reach, the row is dropped.
constexpr std::size_t KEPT = 4;  // weighings kept: their tables are large
// The weighings the joint completion is tried in; none where it is not.
std::vector<std::array<double, 5>> JointGrid(const Setup& s) {
  if (s.m < 2) return {};
  const int64_t entries = (int64_t{s.q.budget} + 1) * s.width * (2 * s.m + KEPT + 1);
  if (entries + (int64_t{s.q.budget} + 1) * s.width * s.m * 2 > s.limits.tableEntries) return {};
  // Three stats need a fine grid to bound a sum; the cost of reaching them
  // leans on the parked cuts (see ParkedCuts), which a coarser one serves.
  const int n = s.m == 2 ? 120 : s.m == 3 ? (s.q.maximize ? 18 : 9) : 6;
  return Grid(s.m, n);
}
void Joint(Setup& s, const std::vector<std::array<double, 5>>& grid, Counted& tally) {
  if (grid.empty()) return;
  const uint64_t cells = uint64_t(s.q.budget + 1) * s.width;
  // Without the tables a weighing's cells are done at once.
  auto skip = [&] {
    s.logShows.clear();
    AddCells(tally, grid.size() * cells);
  };
  // Per lower level and direction, each class's factors and their logarithms.
  struct Factors {
    std::array<Affine, 5> f;
    std::array<double, 5> logA{};
  };
  std::array<std::vector<std::vector<Factors>>, 2> factors;  // down, up
  for (const bool up : {false, true}) {
    factors[up].resize(s.top + 1);
    for (int32_t l = 1; l < s.top; ++l) {
      for (const int32_t k : up ? s.ups[l] : s.downs[l]) {
        Factors f;
        for (int d = 0; d < s.m; ++d) {
          f.f[d] = MoveBound(Divisor(s.q.classes[k], s.dims[d], l), up);
          f.logA[d] = std::log(f.f[d].a);
        }
        factors[up][l].push_back(f);
      }
    }
  }
  auto larger = [](double x, double y) { return std::max(x, y); };
  auto smaller = [](double x, double y) { return std::min(x, y); };
  for (int d = 0; d < s.m; ++d) {
    const int i = s.dims[d];
    s.carry[i] = Backwards(
        s, 0,
        [&](double after, int32_t lower, bool up) {
          double most = 0;
          for (const Factors& f : factors[up][lower]) {
            most = std::max(most, (f.f[d].b + after) / f.f[d].a);
          }
          return most;
        },
        larger);
    s.leastLog[i] = Backwards(
        s, 0,
        [&](double after, int32_t lower, bool up) {
          double least = std::numeric_limits<double>::infinity();
          for (const Factors& f : factors[up][lower]) least = std::min(least, f.logA[d] + after);
          return least;
        },
        smaller);
  }
  std::vector<StatRow> multipliers = {s.bestMultipliers};
  for (const int32_t k : s.endClasses) multipliers.push_back(s.q.classes[k].multipliers);
  s.logShows.assign(multipliers.size(), Shows());
  s.leastShown.assign(multipliers.size(), {});
  for (int d = 0; d < s.m; ++d) {
    const int i = s.dims[d];
    StatRow all{};
    all[i] = std::numeric_limits<uint32_t>::max();
    if (ComputeStats(all, s.bestMultipliers, s.q.gender)[i] > 5000) {
      skip();  // a stat without limits: too many to list
      return;
    }
    s.leastValue[d] = std::max<uint32_t>(1, s.q.atLeast[i].value_or(1));
    for (std::size_t e = 0; e < multipliers.size(); ++e) {
      const uint32_t largest = ComputeStats(all, multipliers[e], s.q.gender)[i];
      for (uint32_t value = s.leastValue[d]; value <= largest; ++value) {
        uint64_t lo = 0;
        uint64_t hi = std::numeric_limits<uint32_t>::max();
        while (lo < hi) {
          const uint64_t mid = lo + (hi - lo) / 2;
          StatRow one{};
          one[i] = static_cast<uint32_t>(mid);
          if (ComputeStats(one, multipliers[e], s.q.gender)[i] >= value) {
            hi = mid;
          } else {
            lo = mid + 1;
          }
        }
        s.logShows[e][d].push_back(std::log(std::max<double>(1, double(lo))));
        s.leastShown[e][d].push_back(static_cast<uint32_t>(lo));
      }
    }
    if (s.logShows[0][d].empty()) {
      skip();
      return;
    }
  }
  std::vector<std::pair<uint64_t, std::size_t>> ranked;  // what each weighing leaves the start
  std::vector<Weighing> tried;
  StatRow start{};
  for (int d = 0; d < s.m; ++d) start[d] = s.q.start[s.dims[d]];
  const std::array<uint32_t, 5> startMost = MostValues(s, start, s.q.budget, 1);
  // A copy of its own: the tables written below could, for all the compiler
  // knows, be the grid, and each weight would be read again after each write.
  for (const std::array<double, 5> theta : grid) {
    Weighing w;
    w.theta = theta;
    // Per lower level and direction, the largest weighted gain of one class.
    std::array<std::vector<double>, 2> gain;
    for (const bool up : {false, true}) {
      gain[up].assign(s.top + 1, -std::numeric_limits<double>::infinity());
      for (int32_t l = 1; l < s.top; ++l) {
        for (const Factors& f : factors[up][l]) {
          double g = 0;
          for (int d = 0; d < s.m; ++d) g += theta[d] * f.logA[d];
          gain[up][l] = std::max(gain[up][l], g);
        }
      }
    }
    w.most = Backwards(
        s, 0, [&](double after, int32_t lower, bool up) { return gain[up][lower] + after; },
        larger);
    const std::optional<double> reach = JointReach(s, w, start, s.q.budget, 1);
    std::vector<double> byLeft(std::size_t(s.q.budget) + 1);
    for (int32_t left = 0; left <= s.q.budget; ++left) {
      // No road from the start within left: no end fits below -inf.
      const double most = w.most[std::size_t(left) * s.width + 1];
      byLeft[left] = std::isfinite(most) ? most + 1e-9 * (1 + std::abs(most)) : most;
    }
    s.startReach.push_back({theta, std::move(byLeft)});
    // The weighing that leaves the start least worth is the strongest.
    const uint64_t worth = reach ? EndWorth(s, theta, *reach, startMost, 0, START_TRIES) : 0;
    ranked.push_back({worth, tried.size()});
    tried.push_back(std::move(w));
    // Only the strongest few are kept: the tables are large.
    std::sort(ranked.begin(), ranked.end());
    if (ranked.size() > KEPT) {
      tried[ranked.back().second] = Weighing();
      ranked.pop_back();
    }
    AddCells(tally, cells);
  }
  for (const auto& r : ranked) s.weighings.push_back(std::move(tried[r.second]));
}

// The most hopeful end statpoint of asked stat d from x at (left, level);
// none when no road ends from there.
std::optional<uint64_t> Hopeful(const Setup& s, int d, uint32_t x, int32_t left, int32_t level) {
  const int i = s.dims[d];
  const std::size_t at = std::size_t(left) * s.width + level;
  const double p = s.p[i][at];
  if (p < 0) return std::nullopt;
  // A margin far above the rounding of the doubles keeps the bound sound.
  const double most = (p * double(x) + s.qq[i][at]) * (1 + 1e-9) + 1;
  return most >= 1.8e19 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(most);
}

uint32_t Clamp32(uint64_t x) {
  return static_cast<uint32_t>(std::min<uint64_t>(x, std::numeric_limits<uint32_t>::max()));
}

// The row with the asked statpoints in their own places.
StatRow Spread(const Setup& s, const StatRow& row) {
  StatRow full{};
  for (int d = 0; d < s.m; ++d) full[s.dims[d]] = row[d];
  return full;
}

bool Meets(const Setup& s, const StatRow& stats) {
  for (int i = 0; i < 5; ++i) {
    if (s.q.atLeast[i] && stats[i] < *s.q.atLeast[i]) return false;
  }
  return true;
}

uint64_t Worth(const Setup& s, const StatRow& stats) {
  uint64_t worth = 0;
  for (int i = 0; i < 5; ++i) worth += uint64_t{s.q.weights[i]} * stats[i];
  return worth;
}

// Per asked stat, the most value a row's most hopeful completion may show
// (0 where no road ends).
std::array<uint32_t, 5> MostValues(const Setup& s, const StatRow& row, int32_t left,
                                   int32_t level) {
  std::array<uint32_t, 5> most{};
  for (int d = 0; d < s.m; ++d) {
    const int i = s.dims[d];
    const std::optional<uint64_t> end = Hopeful(s, d, row[d], left, level);
    if (!end) return {};
    StatRow one{};
    one[i] = Clamp32(*end);
    most[d] = ComputeStats(one, s.bestMultipliers, s.q.gender)[i];
  }
  return most;
}

// Whether a row at (left, level) may still meet the conditions and, for
// Maximize with a worth to beat, beat it.
bool StillHopeful(const Setup& s, const StatRow& row, int32_t left, int32_t level,
                  std::optional<uint64_t> toBeat) {
  const std::array<uint32_t, 5> most = MostValues(s, row, left, level);
  uint64_t worth = 0;
  for (int d = 0; d < s.m; ++d) {
    const int i = s.dims[d];
    if (most[d] == 0 || (s.q.atLeast[i] && most[d] < *s.q.atLeast[i])) return false;
    worth += uint64_t{s.q.weights[i]} * most[d];
  }
  const bool beat = s.q.maximize && toBeat;
  if (beat && worth <= *toBeat) return false;
  if (beat) {
    // The end class is one for every stat: the most under each class that
    // no other beats in every asked multiplier.
    StatRow ends{};
    for (int d = 0; d < s.m; ++d) {
      ends[s.dims[d]] = Clamp32(Hopeful(s, d, row[d], left, level).value_or(0));
    }
    uint64_t most = 0;
    for (const int32_t k : s.endClasses) {
      const StatRow stats = ComputeStats(ends, s.q.classes[k].multipliers, s.q.gender);
      if (Meets(s, stats)) most = std::max(most, Worth(s, stats));
    }
    if (most <= *toBeat) return false;
  }
  for (const Weighing& w : s.weighings) {
    const std::optional<double> reach = JointReach(s, w, row, left, level);
    if (!reach) continue;
    double least = 0;
    for (int d = 0; d < s.m; ++d) least += w.theta[d] * s.logShows[0][d].front();
    if (*reach < least) return false;
    if (beat && MostWorth(s, w.theta, *reach, most, s.logShows[0], *toBeat, ROW_TRIES) <= *toBeat) {
      return false;
    }
  }
  return true;
}

// Keeps the rows no other beats or equals in every asked stat (one of equals).
// Four or five stats have no stairs to keep: each row is weighed against the
// rows kept, and those comparisons count against work, since they grow as
// the square of the rows. False when work runs out.
bool KeepFront(const Setup& s, Rows& rows, int64_t& work) {
  const int m = s.m;
  auto greater = [m](const StatRow& a, const StatRow& b) {
    for (int d = 0; d < m; ++d) {
      if (a[d] != b[d]) return a[d] > b[d];
    }
    return false;
  };
  std::sort(rows.begin(), rows.end(), greater);
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // In falling order, only a row kept before can beat a row.
  Rows kept;
  if (m == 1) {
    if (!rows.empty()) kept.push_back(rows.front());
  } else if (m == 2) {
    for (const StatRow& row : rows) {
      if (kept.empty() || row[1] > kept.back()[1]) kept.push_back(row);
    }
  } else if (m == 3) {
    // The kept rows' (second, third) stats no other kept row beats: the
    // third falls as the second grows, so the least second at or above a
    // row's holds the largest third that could beat it.
    // Held in a sorted vector: a map's code weighs more on the page than
    // the moves of a vector's tail cost here.
    std::vector<std::pair<uint32_t, uint32_t>> stairs;
    for (const StatRow& row : rows) {
      auto at = std::lower_bound(stairs.begin(), stairs.end(), row[1],
                                 [](const auto& step, uint32_t x) { return step.first < x; });
      if (at != stairs.end() && at->second >= row[2]) continue;
      kept.push_back(row);
      // The steps before it that it beats, and one with its own second.
      auto from = at;
      while (from != stairs.begin() && std::prev(from)->second <= row[2]) --from;
      if (at != stairs.end() && at->first == row[1]) ++at;
      at = stairs.erase(from, at);
      stairs.insert(at, {row[1], row[2]});
    }
  } else {
    for (const StatRow& row : rows) {
      work += static_cast<int64_t>(kept.size());
      if (work > s.limits.work) return false;
      const bool beaten = std::any_of(kept.begin(), kept.end(), [&](const StatRow& k) {
        for (int d = 1; d < m; ++d) {
          if (k[d] < row[d]) return false;
        }
        return true;
      });
      if (!beaten) kept.push_back(row);
    }
  }
  rows = std::move(kept);
  return true;
}

// Whether the rows at the end level finish the search: for Reach, when one
// meets the conditions under some class; for Maximize never, but best gets
// the most any of them is worth that way.
bool AtEnd(const Setup& s, const Rows& rows, std::optional<uint64_t>& best) {
  for (const StatRow& row : rows) {
    const StatRow full = Spread(s, row);
    for (const int32_t k : s.endClasses) {
      const StatRow stats = ComputeStats(full, s.q.classes[k].multipliers, s.q.gender);
      if (!Meets(s, stats)) continue;
      if (!s.q.maximize) return true;
      best = std::max(best.value_or(0), Worth(s, stats));
    }
  }
  return false;
}

// The exact relaxed search by (cost, level) in order of cost. For Maximize
// best holds the worth a row must be able to beat, and gets the most found.
// Returns the first cost it did not finish (budget + 1 when it finished them
// all; for Reach, the first cost where a row meets), and whether it stopped
// for want of room.
struct Searched {
  int64_t unfinished = 0;
  bool outOfRoom = false;
};
Searched Search(const Setup& s, std::optional<uint64_t>& best) {
  const int32_t budget = s.q.budget;
  const int32_t end = s.q.endLevel;
  std::vector<Rows> previous(s.top + 2), current(s.top + 2);
  int64_t work = 0;
  int64_t held = 0;
  Rows candidates;
  for (int32_t c = 0; c <= budget; ++c) {
    int64_t heldNow = 0;
    for (auto& rows : current) rows.clear();
    for (int32_t step = 0; step < s.top; ++step) {
      // Moves down at no cost feed the same cost's lower levels: highest first.
      const int32_t l = s.top - step;
      candidates.clear();
      if (!CanFinish(s, l, c)) continue;
      if (c == 0 && l == 1) {
        StatRow start{};
        for (int d = 0; d < s.m; ++d) start[d] = s.q.start[s.dims[d]];
        candidates.push_back(start);
      }
      // Every row looked at counts against the work, as it is made, so that
      // the rows made at one state stay within it too.
      auto expand = [&](const Rows& from, const std::vector<int32_t>& classes, int32_t lower,
                        bool up) {
        for (const StatRow& row : from) {
          for (const int32_t k : classes) {
            if (++work > s.limits.work) return false;
            StatRow next = row;
            for (int d = 0; d < s.m; ++d) {
              const uint32_t divisor = Divisor(s.q.classes[k], s.dims[d], lower);
              next[d] = up ? EnvelopeUp(row[d], divisor) : MoveDown(row[d], divisor);
            }
            candidates.push_back(next);
          }
        }
        return true;
      };
      if (c >= 1 && l >= 2 && !expand(previous[l - 1], s.ups[l - 1], l - 1, true)) {
        return {c, true};
      }
      if (l < s.top && (Gained(s) || c >= 1) &&
          !expand(Gained(s) ? current[l + 1] : previous[l + 1], s.downs[l], l, false)) {
        return {c, true};
      }
      // The front first: it is far smaller, and what it drops has no future its rows lack.
      if (!KeepFront(s, candidates, work)) return {c, true};
      const std::optional<uint64_t> beat = best;
      std::erase_if(candidates,
                    [&](const StatRow& row) { return !StillHopeful(s, row, budget - c, l, beat); });
      heldNow += static_cast<int64_t>(candidates.size());
      // Memory stays bounded whatever the question: out of room proves nothing.
      if (held + heldNow > s.limits.rows) return {c, true};
      current[l] = std::move(candidates);
      candidates = Rows();
    }
    if (AtEnd(s, current[end], best)) return {c, false};
    held = heldNow;
    std::swap(previous, current);
  }
  return {int64_t{budget} + 1, false};
}

// Per asked stat and value from its least, the least log P (the product of
// the joint completion's factors) a road from the start needs to end showing
// it under the multipliers leastShown[e] is for. A road's end statpoint y
// is at most P (x + R) and at most P x + Q, and log P is at least the least
// log P of the roads left, so y >= E needs log P of at least each of
// log E - log(x + R), log(E - Q) - log x and that least. Which of the first
// two is larger depends on the value: R / x is small for a stat that stays
// large, Q / E for one that grows. Margins far above the doubles' rounding
// keep each need below the true one; a need no road can meet is huge rather
// than infinite, so that a weighing leaving its stat out still counts it 0.
double StartNeed(const Setup& s, int d, uint32_t shown, int32_t left) {
  constexpr double NEVER = 1e300;
  const std::size_t at = std::size_t(left) * s.width + 1;
  const int i = s.dims[d];
  const double x = s.q.start[i];
  const double r = s.carry[i][at] * (1 + 1e-9) + 1e-6;
  const double q = s.qq[i][at] * (1 + 1e-9) + 1e-6;
  const double y = shown;
  double need = s.leastLog[i][at] - 1e-9 * (1 + std::abs(s.leastLog[i][at]));
  if (y > 0) need = std::max(need, x + r > 0 ? std::log(y) - std::log(x + r) : NEVER);
  if (y > q) need = std::max(need, x > 0 ? std::log(y - q) - std::log(x) : NEVER);
  return need - 1e-12 * (1 + std::abs(need));
}

Shows StartNeeds(const Setup& s, std::size_t e, int32_t left) {
  Shows needs;
  for (int d = 0; d < s.m; ++d) {
    for (const uint32_t shown : s.leastShown[e][d])
      needs[d].push_back(StartNeed(s, d, shown, left));
  }
  return needs;
}

// The cuts from the start within left.
std::vector<Cut> StartCuts(const Setup& s, int32_t left) {
  std::vector<Cut> cuts;
  for (const auto& [theta, byLeft] : s.startReach) cuts.push_back({theta, byLeft[left]});
  return cuts;
}

// Cuts that see what a stat parked low gives: for a threshold T and a road,
// take the last of its true statpoints y_0 .. y_n below T. If there is none,
// every move down meets y >= T, where x - x / D <= (1 - 1/D)(y + 1), so its
// log grows by at most log(1 - 1/D) + 1/T (and by none at all for D = 1,
// counted as a huge loss); a move up by at most log(1 + 1/D), the cap only
// taking away. So log y_n <= log y_0 + the sum of those gains. If y_k is the
// last below T and k < n, the move after it is up (a move down would leave
// it below T) and every later move meets y >= T: log y_n <= log T + the
// gains of the moves after k. If k = n, y_n < T. Either way
// log max(1, y_n) <= L, the larger of log y_0 + all gains and log T + the
// gains of the best tail. For weights theta >= 0 the weighted sum of the L
// of a road is at most the most of a table over (left, level, the stats
// whose tail has begun), each stat's tail begun at most once, at its own
// time, and at the end at the latest. Unlike R and Q, the price of a stat
// driven low comes back here: its tail must grow it from T again.
// Its weighings of three stats: few, each table being eight.
constexpr int PARKED_GRID = 6;

struct ParkedCut {
  std::array<double, 5> theta{};
  std::vector<double> byLeft;  // the most from the start, by the cost left
};
// Whether the parked cuts are made at all.
bool ParkedFit(const Setup& s, double threshold) {
  const std::size_t size = std::size_t(s.q.budget + 1) * s.width;
  // The table grows as 2^m: beyond three stats it costs more than it tells.
  // Below 1, log T would not bound the log of an end statpoint 1.
  return s.m <= 3 && threshold >= 1 && int64_t(size) * (1 << s.m) <= s.limits.tableEntries;
}
// The weighings they are made in; none where they are not.
std::vector<std::array<double, 5>> ParkedGrid(const Setup& s, double threshold) {
  if (!ParkedFit(s, threshold)) return {};
  return Grid(s.m, s.m == 2 ? 20 : PARKED_GRID);
}
std::vector<ParkedCut> ParkedCuts(const Setup& s, double threshold,
                                  const std::vector<std::array<double, 5>>& grid, Counted& tally) {
  const int m = s.m;
  const int masks = 1 << m;
  const double none = -std::numeric_limits<double>::infinity();
  const int32_t downCost = Gained(s) ? 0 : 1;
  const std::size_t size = std::size_t(s.q.budget + 1) * s.width;
  // Asked again, though the grid says it, so that the loops below are built
  // knowing there are at most three stats.
  if (!ParkedFit(s, threshold) || grid.empty()) return {};
  // Per lower level, direction and class, each asked stat's gain.
  std::array<std::vector<std::vector<std::array<double, 5>>>, 2> gains;
  for (const bool up : {false, true}) {
    gains[up].resize(s.top + 1);
    for (int32_t l = 1; l < s.top; ++l) {
      for (const int32_t k : up ? s.ups[l] : s.downs[l]) {
        std::array<double, 5> g{};
        for (int d = 0; d < m; ++d) {
          const double divisor = Divisor(s.q.classes[k], s.dims[d], l);
          g[d] = up             ? std::log1p(1 / divisor)
                 : divisor >= 2 ? std::log1p(-1 / divisor) + 1 / threshold
                                : -1e9;
        }
        gains[up][l].push_back(g);
      }
    }
  }
  const double logT = std::log(threshold);
  std::vector<ParkedCut> cuts;
  // Held by state, then mask: a state's masks are read together.
  std::vector<double> v(size * masks);
  // A copy of its own: the tables written below could, for all the compiler
  // knows, be the grid, and each weight would be read again after each write.
  for (const std::array<double, 5> theta : grid) {
    // Per mask, lower level and direction, the best weighted gain of one class.
    std::vector<std::array<std::vector<double>, 2>> best(masks);
    for (int mask = 0; mask < masks; ++mask) {
      for (const bool up : {false, true}) {
        best[mask][up].assign(s.top + 1, none);
        for (int32_t l = 1; l < s.top; ++l) {
          for (const auto& g : gains[up][l]) {
            double sum = 0;
            for (int d = 0; d < m; ++d) sum += (mask >> d & 1) ? theta[d] * g[d] : 0;
            best[mask][up][l] = std::max(best[mask][up][l], sum);
          }
        }
      }
    }
    for (int32_t left = 0; left <= s.q.budget; ++left) {
      // A move down at no cost leads to the same cost left one level lower:
      // lowest first; a tail begun leads to a larger mask: largest first.
      for (int32_t l = 1; l <= s.top; ++l) {
        const std::size_t at = (std::size_t(left) * s.width + l) * masks;
        const std::size_t upAt = (std::size_t(left - 1) * s.width + l + 1) * masks;
        const std::size_t downAt = (std::size_t(left - downCost) * s.width + l - 1) * masks;
        for (int mask = masks - 1; mask >= 0; --mask) {
          double value = none;
          if (l == s.q.endLevel) {
            value = 0;
            for (int d = 0; d < m; ++d) value += (mask >> d & 1) ? 0 : theta[d] * logT;
          }
          if (l < s.top && left >= 1 && best[mask][true][l] > none) {
            const double after = v[upAt + mask];
            if (after > none) value = std::max(value, best[mask][true][l] + after);
          }
          if (l > 1 && left >= downCost && best[mask][false][l - 1] > none) {
            const double after = v[downAt + mask];
            if (after > none) value = std::max(value, best[mask][false][l - 1] + after);
          }
          for (int d = 0; d < m; ++d) {
            const double begun = v[at + (mask | 1 << d)];
            if (!(mask >> d & 1) && begun > none) value = std::max(value, theta[d] * logT + begun);
          }
          v[at + mask] = value;
        }
      }
    }
    ParkedCut cut{theta, std::vector<double>(std::size_t(s.q.budget) + 1, none)};
    for (int32_t left = 0; left <= s.q.budget; ++left) {
      const std::size_t at = (std::size_t(left) * s.width + 1) * masks;
      for (int mask = 0; mask < masks; ++mask) {
        double value = v[at + mask];
        for (int d = 0; d < m && value > none; ++d) {
          const double y = s.q.start[s.dims[d]];
          if (mask >> d & 1) value = y > 0 ? value + theta[d] * std::log(y) : none;
        }
        cut.byLeft[left] = std::max(cut.byLeft[left], value);
      }
      if (cut.byLeft[left] > none) cut.byLeft[left] += 1e-9 * (1 + std::abs(cut.byLeft[left]));
    }
    cuts.push_back(std::move(cut));
    AddCells(tally, uint64_t(size) * masks);
  }
  return cuts;
}

// The least cost from which the start's cuts let the end statpoints show
// every value wanted under some end class: no road costing less meets the
// conditions (budget + 1 when no cost within the budget does). Each value
// wanted is tried at its least, which needs the least.
int64_t StartLeastCost(const Setup& s, const std::vector<ParkedCut>& parked) {
  if (s.startReach.empty()) return 0;
  StatRow start{};
  for (int d = 0; d < s.m; ++d) start[d] = s.q.start[s.dims[d]];
  for (int32_t left = 0; left <= s.q.budget; ++left) {
    const std::array<uint32_t, 5> most = MostValues(s, start, left, 1);
    bool hopeful = true;
    for (int d = 0; d < s.m; ++d) hopeful &= most[d] >= std::max<uint32_t>(1, s.leastValue[d]);
    if (!hopeful) continue;
    for (std::size_t e = 1; e < s.leastShown.size(); ++e) {
      bool fits = true;
      for (std::size_t k = 0; k < s.startReach.size() && fits; ++k) {
        const auto& [theta, byLeft] = s.startReach[k];
        double need = 0;
        for (int d = 0; d < s.m && fits; ++d) {
          if (s.leastShown[e][d].empty())
            fits = false;
          else if (theta[d] > 0)
            need += theta[d] * StartNeed(s, d, s.leastShown[e][d].front(), left);
        }
        fits = fits && need <= byLeft[left];
      }
      for (std::size_t k = 0; k < parked.size() && fits; ++k) {
        double need = 0;
        for (int d = 0; d < s.m; ++d) {
          const double shown = std::max<uint32_t>(1, s.leastShown[e][d].front());
          need += parked[k].theta[d] * std::log(shown);
        }
        fits = need <= parked[k].byLeft[left];
      }
      if (fits) return left;
    }
  }
  return int64_t{s.q.budget} + 1;
}

// The most any road may be worth by the completions from the start alone.
uint64_t StartBound(const Setup& s) {
  StatRow start{};
  for (int d = 0; d < s.m; ++d) start[d] = s.q.start[s.dims[d]];
  const int32_t left = s.q.budget;
  StatRow ends{};
  for (int d = 0; d < s.m; ++d) {
    const std::optional<uint64_t> end = Hopeful(s, d, start[d], left, 1);
    if (!end) return 0;
    ends[s.dims[d]] = Clamp32(*end);
  }
  uint64_t bound = 0;
  for (const int32_t k : s.endClasses) {
    const StatRow stats = ComputeStats(ends, s.q.classes[k].multipliers, s.q.gender);
    if (Meets(s, stats)) bound = std::max(bound, Worth(s, stats));
  }
  const std::array<uint32_t, 5> most = MostValues(s, start, left, 1);
  for (const Weighing& w : s.weighings) {
    if (const std::optional<double> reach = JointReach(s, w, start, left, 1)) {
      bound = std::min(bound, EndWorth(s, w.theta, *reach, most, 0, START_TRIES));
    }
  }
  if (!s.startReach.empty()) {
    uint64_t hull = 0;
    const std::vector<Cut> cuts = StartCuts(s, left);
    for (std::size_t e = 1; e < s.logShows.size(); ++e) {
      hull = std::max(hull, HullWorth(s, cuts, most, StartNeeds(s, e, left), 0, HULL_TRIES));
    }
    bound = std::min(bound, hull);
  }
  return bound;
}

// parked, when given, gets the weighings of the parked cuts to make after
// the search, which the tally counts too.
std::optional<Setup> MakeSetup(const RelaxedQuestion& q, const RelaxedLimits& limits,
                               Counted& tally, std::vector<std::array<double, 5>>* parked) {
  Setup s{q, limits, {}, 0, 1, {}, {}, {}, {}, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  for (int i = 0; i < 5; ++i) {
    const bool asked = (q.maximize && q.weights[i] != 0) || q.atLeast[i].has_value();
    if (asked) s.dims[s.m++] = i;
  }
  if (s.m == 0 || q.budget < 0 || q.endLevel < 1 || q.endLevel > MAX_LEVEL) return std::nullopt;
  s.top = std::min<int32_t>(MAX_LEVEL, 1 + q.budget);
  s.ups.resize(s.top + 1);
  s.downs.resize(s.top + 1);
  for (int32_t d = 1; d < s.top; ++d) {
    s.ups[d] = MoveClasses(s, d, true);
    s.downs[d] = MoveClasses(s, d, false);
  }
  for (const RelaxedClass& c : q.classes) {
    for (int i = 0; i < 5; ++i)
      s.bestMultipliers[i] = std::max(s.bestMultipliers[i], c.multipliers[i]);
  }
  for (std::size_t k = 0; k < q.classes.size(); ++k) {
    auto atLeastAsGood = [&](std::size_t j) {
      for (int d = 0; d < s.m; ++d) {
        if (q.classes[j].multipliers[s.dims[d]] < q.classes[k].multipliers[s.dims[d]]) return false;
      }
      return true;
    };
    bool beaten = false;
    for (std::size_t j = 0; j < q.classes.size() && !beaten; ++j) {
      if (j == k || !atLeastAsGood(j)) continue;
      bool equal = true;
      for (int d = 0; d < s.m; ++d) {
        equal &= q.classes[j].multipliers[s.dims[d]] == q.classes[k].multipliers[s.dims[d]];
      }
      beaten = !equal || j < k;
    }
    if (!beaten) s.endClasses.push_back(static_cast<int32_t>(k));
  }
  for (int i = 0; i < 5; ++i) {
    if (!q.atLeast[i]) continue;
    // The least statpoint that shows the wanted value under the best
    // multiplier, which every class's least is at least.
    uint64_t lo = 0;
    uint64_t hi = uint64_t{std::numeric_limits<uint32_t>::max()} + 1;
    while (lo < hi) {
      const uint64_t mid = lo + (hi - lo) / 2;
      StatRow one{};
      one[i] = static_cast<uint32_t>(mid);
      if (ComputeStats(one, s.bestMultipliers, q.gender)[i] >= *q.atLeast[i]) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    s.leastEnd[i] = lo;
  }
  if (!Completions(s)) return std::nullopt;
  const std::vector<std::array<double, 5>> joint = JointGrid(s);
  const uint64_t cells = uint64_t(q.budget + 1) * s.width;
  uint64_t total = joint.size() * cells;
  if (parked) {
    *parked = ParkedGrid(s, limits.parkedAt);
    total += parked->size() * cells * (uint64_t{1} << s.m);
  }
  StartCount(tally, total);
  Joint(s, joint, tally);
  return s;
}

}  // namespace

std::optional<uint64_t> RelaxedMaximum(const RelaxedQuestion& question,
                                       std::optional<uint64_t> incumbent,
                                       const RelaxedLimits& limits, const RelaxedReport& report) {
  Counted tally{report};
  const std::optional<Setup> made = MakeSetup(question, limits, tally, nullptr);
  if (!made) return std::nullopt;
  const Setup& s = *made;
  std::optional<uint64_t> best = incumbent;
  const Searched searched = Search(s, best);
  // Out of room the search proves nothing, but the completions from the
  // start still bound every road.
  const uint64_t bound = searched.outOfRoom ? StartBound(s) : best.value_or(0);
  CountTo(tally, tally.total);
  return bound;
}

uint64_t RelaxedLeastCost(const RelaxedQuestion& question, uint64_t incumbent,
                          const RelaxedLimits& limits, const RelaxedReport& report) {
  if (incumbent == 0) return 0;
  RelaxedQuestion narrow = question;
  // Only a road cheaper than the one known could lower the answer.
  narrow.budget = static_cast<int32_t>(std::min<uint64_t>(question.budget, incumbent - 1));
  Counted tally{report};
  std::vector<std::array<double, 5>> parked;
  const std::optional<Setup> made = MakeSetup(narrow, limits, tally, &parked);
  if (!made) return 0;
  const Setup& s = *made;
  std::optional<uint64_t> none;
  const Searched searched = Search(s, none);
  const int64_t least = std::max(
      searched.unfinished, StartLeastCost(s, ParkedCuts(s, s.limits.parkedAt, parked, tally)));
  CountTo(tally, tally.total);
  return std::min<uint64_t>(least, incumbent);
}

}  // namespace varnoth
