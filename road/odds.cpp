// Exact odds of a Start. Each statpoint a draw can give is walked along the
// road once, by the level change itself; the states are counted either in
// closed form, where the generator's structure allows it, or by walking the
// source's cycle on every core.
//
// Facts about the generator x -> a*x + 1 (mod 2^32) that the counts rest on:
// (F1) it is a bijection of the 2^32 states, and so is every power of it;
// (F2) with a = 1 (mod 4) and an odd increment it has one cycle through all
//      2^32 states, and modulo 2^31 one cycle through all 2^31 residues;
// (F3) bits 0 to 30 of the next state depend only on bits 0 to 30 of the
//      state, and a draw reads bits 16 to 30 only, so everything a Start
//      draws from a state depends on the state modulo 2^31.
#include "road/odds.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <map>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "road/bug_check.h"
#include "road/first_where.h"
#include "road/odds_parts.h"

namespace varnoth {

namespace {

constexpr uint64_t HALF_CYCLE = RANDOM_STATES / 2;

// ---- the generator as an affine map ---------------------------------------

// x -> multiplier * x + increment (mod 2^32).
struct Affine {
  uint32_t multiplier = 1;
  uint32_t increment = 0;
};

uint32_t Apply(const Affine& f, uint32_t x) { return f.multiplier * x + f.increment; }

// first, then then.
Affine Then(const Affine& first, const Affine& then) {
  return {then.multiplier * first.multiplier, then.multiplier * first.increment + then.increment};
}

// The generator applied steps times.
Affine Steps(uint64_t steps) {
  Affine power;
  Affine square{RANDOM_MULTIPLIER, RANDOM_INCREMENT};
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) power = Then(power, square);
    square = Then(square, square);
  }
  return power;
}

// The multiplier is odd, so the map is invertible modulo 2^32.
Affine Inverse(const Affine& f) {
  uint32_t inverse = f.multiplier;  // right in 3 bits; each round doubles that
  for (int i = 0; i < 5; ++i) inverse *= 2 - f.multiplier * inverse;
  return {inverse, 0u - inverse * f.increment};
}

// ---- the questions --------------------------------------------------------

bool Constrained(const std::vector<uint8_t>& met) {
  return std::find(met.begin(), met.end(), uint8_t{0}) != met.end();
}

uint64_t CountMet(const std::vector<uint8_t>& met) {
  return static_cast<uint64_t>(std::count(met.begin(), met.end(), uint8_t{1}));
}

// ---- the walk ----------------------------------------------------------------

// Misses of a run of run positions, each followed by further presses: the
// positions whose next `presses` presses all miss, and the presses until the
// hit that ends the run, summed over the run.
uint64_t FailingIn(uint64_t run, uint64_t presses) {
  return run >= presses ? run - presses + 1 : 0;
}
uint64_t PressesIn(uint64_t run) { return run * (run + 3) / 2; }

// How many runs of misses between two hits have each length. Most runs are
// short, so they are counted in place; long ones are few, at most 2^32 over
// their length.
struct RunHistogram {
  static constexpr uint64_t SHORT = 1024;
  std::array<uint64_t, SHORT> shortRuns{};
  std::map<uint64_t, uint64_t> longRuns;

  void Add(uint64_t run, uint64_t times = 1) {
    if (run < SHORT) {
      shortRuns[run] += times;
    } else {
      longRuns[run] += times;
    }
  }
  void AddTo(std::map<uint64_t, uint64_t>& runs, uint64_t times) const {
    for (uint64_t run = 0; run < SHORT; ++run) {
      if (shortRuns[run] != 0) runs[run] += shortRuns[run] * times;
    }
    for (const auto& [run, count] : longRuns) runs[run] += count * times;
  }
};

// Positions go in batches of 32, one bit each; a multiple of every number of
// draws a Start makes, so a batch starts each class of positions afresh.
constexpr uint32_t BATCH = 32;
constexpr uint32_t BATCH_TOP = 0x80000000u;

// The bits of a batch (bit 31 - j for its j-th position) whose positions are
// of class c, positions one Start apart.
constexpr uint32_t ClassMask(uint32_t draws, uint32_t c) {
  uint32_t mask = 0;
  for (uint32_t j = c; j < BATCH; j += draws) mask |= BATCH_TOP >> j;
  return mask;
}

// Adds count positions of a batch, those of class c among draws classes, to
// runs: bit 31 - j of hits says whether the j-th position's Start meets.
void AddClassHits(PressRuns& runs, RunHistogram* histogram, uint32_t hits, uint32_t draws,
                  uint32_t c, uint32_t count, uint64_t presses) {
  const uint64_t positions = count > c ? (count - c + draws - 1) / draws : 0;
  uint64_t next = 0;  // the class position after the last hit
  for (hits &= ClassMask(draws, c); hits != 0;) {
    const auto j = static_cast<uint32_t>(std::countl_zero(hits));
    hits &= ~(BATCH_TOP >> j);
    const uint64_t k = (j - c) / draws;
    const uint64_t run = runs.trail + (k - next);
    if (runs.met != 0) {
      runs.failing += FailingIn(run, presses);
      runs.pressSum += PressesIn(run);
      if (histogram != nullptr) histogram->Add(run);
    } else {
      runs.lead = run;
    }
    ++runs.met;
    ++runs.pressSum;
    runs.trail = 0;
    next = k + 1;
  }
  runs.trail += positions - next;
  runs.positions += positions;
}

// One lane of the walk: positions in the source's order, each the start of a
// Start of D draws.
struct Lane {
  uint32_t state = 0;  // the state whose value was fed last
  // Bit k: whether the Start that began k values back meets its first k+1
  // draws; from bit D-1 up, whether it meets. Older Starts shift upwards.
  uint64_t window = 0;
  uint64_t met = 0;
  std::array<PressRuns, 4> runs{};  // by class: position modulo D
  RunHistogram histogram;           // the complete runs of every class
};

// Entries of the table hold the draws' bits with every higher bit set, read
// sign-extended, so that a Start's bit, once complete, is kept as it rises.
inline void Feed(uint32_t& state, uint64_t& window, const int8_t* table) {
  state = NextRandomState(state);
  window = ((window << 1) | 1u) & static_cast<uint64_t>(int64_t{table[RandomValueOf(state)]});
}

// The outcomes of the last count (1 to 32) positions, as a batch.
template <int D>
uint32_t BatchHits(uint64_t window, uint32_t count) {
  return static_cast<uint32_t>(window >> (D - 1)) << (BATCH - count);
}

template <int D, bool Presses>
void AddBatch(Lane& lane, uint32_t hits, uint32_t count, uint64_t presses) {
  if constexpr (Presses) {
    for (uint32_t c = 0; c < D; ++c) {
      AddClassHits(lane.runs[c], &lane.histogram, hits, D, c, count, presses);
    }
  } else {
    lane.met += static_cast<uint64_t>(std::popcount(hits));
  }
}

// Four lanes in lockstep, batches batches each: independent lanes keep the
// generator's multiplies in flight together, and their own variables keep
// the state in registers.
template <int D, bool Presses>
void WalkFourLanes(Lane* lanes, const int8_t* table, uint64_t batches, uint64_t presses) {
  uint32_t s0 = lanes[0].state, s1 = lanes[1].state, s2 = lanes[2].state, s3 = lanes[3].state;
  uint64_t w0 = lanes[0].window, w1 = lanes[1].window, w2 = lanes[2].window, w3 = lanes[3].window;
  for (uint64_t b = 0; b < batches; ++b) {
    for (uint32_t j = 0; j < BATCH; ++j) {
      Feed(s0, w0, table);
      Feed(s1, w1, table);
      Feed(s2, w2, table);
      Feed(s3, w3, table);
    }
    AddBatch<D, Presses>(lanes[0], BatchHits<D>(w0, BATCH), BATCH, presses);
    AddBatch<D, Presses>(lanes[1], BatchHits<D>(w1, BATCH), BATCH, presses);
    AddBatch<D, Presses>(lanes[2], BatchHits<D>(w2, BATCH), BATCH, presses);
    AddBatch<D, Presses>(lanes[3], BatchHits<D>(w3, BATCH), BATCH, presses);
  }
  lanes[0].state = s0, lanes[1].state = s1, lanes[2].state = s2, lanes[3].state = s3;
  lanes[0].window = w0, lanes[1].window = w1, lanes[2].window = w2, lanes[3].window = w3;
}

template <int D, bool Presses>
void WalkOneLane(Lane& lane, const int8_t* table, uint64_t positions, uint64_t presses) {
  while (positions > 0) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(positions, BATCH));
    for (uint32_t j = 0; j < count; ++j) Feed(lane.state, lane.window, table);
    AddBatch<D, Presses>(lane, BatchHits<D>(lane.window, count), count, presses);
    positions -= count;
  }
}

constexpr int LANES = 4;
constexpr uint64_t BLOCK_BATCHES = 1 << 12;  // between progress reports

PressRuns JoinRuns(const PressRuns& first, const PressRuns& then, uint64_t presses,
                   RunHistogram* histogram);

struct WalkResult {
  uint64_t met = 0;
  std::array<PressRuns, 4> runs{};
  RunHistogram histogram;  // the complete runs, the joins' included
};

// positions positions of the source's order from the state before position 0,
// first. Each part's lanes are primed with the values before their first
// position, so every position's Start sees all of its draws.
template <int D, bool Presses>
WalkResult WalkPositions(const int8_t* table, uint32_t first, uint64_t positions, uint64_t presses,
                         const OddsOptions& options) {
  const int32_t threads = ThreadCount(options.threads);
  const uint64_t batches = positions / BATCH;
  // Enough parts for threads that come free at different times to share out.
  const auto parts = static_cast<int32_t>(std::clamp<uint64_t>(
      batches / (BLOCK_BATCHES * LANES), 1, static_cast<uint64_t>(threads) * 16));
  std::vector<std::array<Lane, LANES>> partLanes(static_cast<std::size_t>(parts));

  RunParts(threads, parts, positions, options, [&](int32_t part, std::atomic<uint64_t>& done) {
    const uint64_t begin = batches * static_cast<uint64_t>(part) / parts;
    const uint64_t end = batches * static_cast<uint64_t>(part + 1) / parts;
    const uint64_t laneBatches = (end - begin) / LANES;
    std::array<Lane, LANES>& lanes = partLanes[static_cast<std::size_t>(part)];
    for (int l = 0; l < LANES; ++l) {
      Lane& lane = lanes[static_cast<std::size_t>(l)];
      lane.state = Apply(Steps((begin + laneBatches * static_cast<uint64_t>(l)) * BATCH), first);
      for (int k = 0; k + 1 < D; ++k) Feed(lane.state, lane.window, table);
    }
    for (uint64_t b = 0; b < laneBatches; b += BLOCK_BATCHES) {
      const uint64_t block = std::min(BLOCK_BATCHES, laneBatches - b);
      WalkFourLanes<D, Presses>(lanes.data(), table, block, presses);
      done += block * LANES * BATCH;
    }
    // The last lane goes on through what the lanes leave of the part, and of
    // the walk after the last part.
    uint64_t rest = (end - begin - laneBatches * LANES) * BATCH;
    if (part + 1 == parts) rest += positions - batches * BATCH;
    WalkOneLane<D, Presses>(lanes[LANES - 1], table, rest, presses);
    done += rest;
  });

  WalkResult result;
  for (const std::array<Lane, LANES>& lanes : partLanes) {
    for (const Lane& lane : lanes) {
      result.met += lane.met;
      for (std::size_t c = 0; c < D; ++c) {
        result.runs[c] = JoinRuns(result.runs[c], lane.runs[c], presses, &result.histogram);
      }
      if constexpr (Presses) {
        for (uint64_t run = 0; run < RunHistogram::SHORT; ++run) {
          result.histogram.shortRuns[run] += lane.histogram.shortRuns[run];
        }
        for (const auto& [run, count] : lane.histogram.longRuns) {
          result.histogram.Add(run, count);
        }
      }
    }
  }
  return result;
}

// Bit k of an entry: whether that random value meets draw k; the bits from
// the draws up are set (see Feed).
std::vector<int8_t> DrawTable(const StartQuestion& question) {
  const auto draws = static_cast<uint32_t>(question.met.size());
  std::vector<int8_t> table(RANDOM_VALUES);
  for (uint32_t v = 0; v < RANDOM_VALUES; ++v) {
    uint32_t bits = ~((1u << draws) - 1);
    for (uint32_t k = 0; k < draws; ++k) bits |= uint32_t{question.met[k][v]} << k;
    table[v] = static_cast<int8_t>(bits & 0xFF);
  }
  return table;
}

template <bool Presses>
WalkResult Walk(const StartQuestion& question, uint32_t first, uint64_t positions, uint64_t presses,
                const OddsOptions& options) {
  const std::vector<int8_t> table = DrawTable(question);
  switch (question.met.size()) {
    case 1:
      return WalkPositions<1, Presses>(table.data(), first, positions, presses, options);
    case 2:
      return WalkPositions<2, Presses>(table.data(), first, positions, presses, options);
    case 4:
      return WalkPositions<4, Presses>(table.data(), first, positions, presses, options);
  }
  CheckBug(false, "a Start of 1, 2 or 4 draws to walk");
  return {};
}

// ---- the closed form for two constrained draws --------------------------------

// The states whose draws pivot and other (at a distance `between` apart in the
// source's order) are both met. With y the state a pivot draw reads and
// y = t*2^31 + h*2^16 + l, the pivot reads h, and the other draw reads the
// state between(y) = A*y + B, whose bits 16 to 30 are
//   (A*h + c(l)) mod 2^15,  c(l) = bits 16 to 30 of (A*l + B mod 2^32),
// because A*t*2^31 only moves bit 31 and A*h*2^16 adds A*h to the bits from
// 16 up. By (F1) y runs through all states once, so the count is
//   2 * sum over h met by pivot of #{l : other met at (A*h + c(l)) mod 2^15},
// and the inner count is a sum of the histogram of c over the runs of values
// that other meets, shifted by A*h: a few prefix-sum differences per h.
struct Span {
  uint32_t begin = 0;
  uint32_t length = 0;
};

std::vector<Span> MetSpans(const std::vector<uint8_t>& met) {
  std::vector<Span> spans;
  for (uint32_t v = 0; v < RANDOM_VALUES;) {
    if (!met[v]) {
      ++v;
      continue;
    }
    const uint32_t begin = v;
    while (v < RANDOM_VALUES && met[v]) ++v;
    spans.push_back({begin, v - begin});
  }
  return spans;
}

uint64_t PairCost(const std::vector<uint8_t>& pivot, const std::vector<uint8_t>& other) {
  return CountMet(pivot) * MetSpans(other).size();
}

constexpr uint64_t PAIR_ALONE_LIMIT = uint64_t{1} << 22;

uint64_t CountPair(const std::vector<uint8_t>& pivot, const std::vector<uint8_t>& other,
                   const Affine& between, const OddsOptions& options) {
  constexpr uint32_t LOW_STATES = 65536;
  // prefix[v]: the l whose c(l) is below v.
  std::vector<uint32_t> prefix(RANDOM_VALUES + 1, 0);
  for (uint32_t l = 0; l < LOW_STATES; ++l) ++prefix[RandomValueOf(Apply(between, l)) + 1];
  for (uint32_t v = 0; v < RANDOM_VALUES; ++v) prefix[v + 1] += prefix[v];
  const std::vector<Span> spans = MetSpans(other);
  // The c(l) in [begin, begin + length) taken round modulo 2^15.
  auto inSpan = [&](uint32_t begin, uint32_t length) -> uint64_t {
    const uint32_t end = begin + length;
    if (end <= RANDOM_VALUES) return prefix[end] - prefix[begin];
    return uint64_t{prefix[RANDOM_VALUES] - prefix[begin]} + prefix[end - RANDOM_VALUES];
  };

  // A small sum is quicker done than handed out to threads.
  const int32_t threads =
      PairCost(pivot, other) < PAIR_ALONE_LIMIT ? 1 : ThreadCount(options.threads);
  const int32_t parts = threads * 4;
  std::vector<uint64_t> partCounts(static_cast<std::size_t>(parts), 0);
  RunParts(threads, parts, RANDOM_VALUES, options, [&](int32_t part, std::atomic<uint64_t>& done) {
    const uint32_t begin = RANDOM_VALUES * static_cast<uint32_t>(part) / parts;
    const uint32_t end = RANDOM_VALUES * static_cast<uint32_t>(part + 1) / parts;
    uint64_t count = 0;
    for (uint32_t h = begin; h < end; ++h) {
      if (!pivot[h]) continue;
      const uint32_t shift = (between.multiplier * h) & RANDOM_MAX;
      for (const Span& span : spans)
        count += inSpan((span.begin - shift) & RANDOM_MAX, span.length);
    }
    partCounts[static_cast<std::size_t>(part)] = count;
    done += end - begin;
  });
  uint64_t count = 0;
  for (const uint64_t partCount : partCounts) count += partCount;
  return 2 * count;
}

// Beyond this many span sums the walk is as quick.
constexpr uint64_t PAIR_COST_LIMIT = uint64_t{1} << 28;

// ---- the road from every Start ----------------------------------------------

// A level change of the road, the same for every Start.
struct LevelStep {
  int32_t from = 1;
  int32_t to = 1;
  StatRow cValues{};
};

// Walks statpoints of one stat, ascending, along the level steps in place.
// A level change steps each statpoint of a row by its own C value alone (its
// early stops skip only levels that change no statpoint), so five statpoints
// of the same stat go through it side by side, that stat's C value in every
// column. Neighbours that a level change makes equal stay equal from there,
// so each of them is walked once.
void WalkStatpoints(uint32_t* begin, uint32_t* end, StatIndex stat,
                    const std::vector<LevelStep>& steps, std::atomic<uint64_t>& done) {
  const auto size = static_cast<std::size_t>(end - begin);
  if (size == 0) return;
  std::vector<uint32_t> distinct(begin, end);
  std::vector<uint32_t> slot(size);  // statpoint i is distinct[slot[i]]
  for (std::size_t i = 0; i < size; ++i) slot[i] = static_cast<uint32_t>(i);
  std::vector<uint32_t> renumbered;
  for (const LevelStep& step : steps) {
    StatRow cValues;
    cValues.fill(step.cValues[stat]);
    const std::size_t count = distinct.size();
    for (std::size_t i = 0; i < count; i += 5) {
      // A short last row repeats its last statpoint.
      StatRow row;
      for (std::size_t k = 0; k < 5; ++k) row[k] = distinct[std::min(i + k, count - 1)];
      const std::optional<LevelPreview> preview =
          PreviewLevelChange(step.from, step.to, row, cValues);
      CheckBug(preview.has_value(), "a level change refused for some Starts only");
      for (std::size_t k = 0; k < 5 && i + k < count; ++k) distinct[i + k] = preview->statpoints[k];
    }
    renumbered.resize(count);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (kept == 0 || distinct[i] != distinct[kept - 1]) distinct[kept++] = distinct[i];
      renumbered[i] = static_cast<uint32_t>(kept - 1);
    }
    if (kept < count) {
      distinct.resize(kept);
      for (uint32_t& i : slot) i = renumbered[i];
    }
    done += size;
  }
  for (std::size_t i = 0; i < size; ++i) begin[i] = distinct[slot[i]];
}

}  // namespace

// ---- outcomes and questions ---------------------------------------------------

StartOutcomesResult StartOutcomesFor(const ClassTable& classes, const CValueTable& cValues,
                                     const PlanRequest& road, int32_t threads) {
  OddsOptions options;
  options.threads = threads;
  return StartOutcomesFor(classes, cValues, road, options);
}

StartOutcomesResult StartOutcomesFor(const ClassTable& classes, const CValueTable& cValues,
                                     const PlanRequest& road, const OddsOptions& options) {
  CheckBug(road.startRow >= 0 && road.startRow < static_cast<int32_t>(classes.rows.size()),
           "a starting row outside the class table");
  StartOutcomesResult result;
  if (road.steps.size() > MAX_ODDS_ROAD_STEPS) {
    result.roadTooLong = true;
    return result;
  }
  const ClassRecord& start = classes.rows[road.startRow];
  const StartDraws draws = StartDrawsFor(road.gender, ClassCodeOf(ClassEntryText(start)));
  // What Start does not draw is the same from every state.
  RandomSource any;
  result.outcomes.statpoints = BaseClassAndStart(road.gender, start, any);
  auto startFor = [&](uint32_t value) {
    StatRow statpoints = result.outcomes.statpoints;
    for (int32_t k = 0; k < draws.count; ++k) {
      const StartDraw& draw = draws.draws[static_cast<std::size_t>(k)];
      statpoints[draw.stat] = DrawnStatpoint(draw, value);
    }
    return statpoints;
  };
  result.outcomes.statpoints = startFor(0);

  // One Start walks the road as the dialog does; the classes it picks and
  // the steps it refuses are those of every Start.
  PlanRequest first = road;
  first.startStatpoints = result.outcomes.statpoints;
  first.everyLevel = false;
  const PlanResult plan = PlanRoad(classes, cValues, first);
  result.error = plan.error;
  if (result.error) return result;
  result.outcomes.stats = plan.points.back().stats;

  for (int32_t k = 0; k < draws.count; ++k) {
    DrawOutcomes outcomes;
    outcomes.stat = draws.draws[static_cast<std::size_t>(k)].stat;
    outcomes.statpoints.resize(RANDOM_VALUES);
    outcomes.stats.resize(RANDOM_VALUES);
    result.outcomes.draws.push_back(std::move(outcomes));
  }
  if (draws.count == 0) return result;

  std::vector<LevelStep> steps;
  for (std::size_t i = 1; i < plan.points.size(); ++i) {
    const RoadPoint& from = plan.points[i - 1];
    const RoadPoint& to = plan.points[i];
    // A class pick alone keeps the level and the statpoints.
    if (to.level == from.level) continue;
    steps.push_back({from.level, to.level,
                     RoadClassValues(classes, cValues, road.startRow, to.classRow).cValues});
  }
  const StatRow multipliers =
      RoadClassValues(classes, cValues, road.startRow, plan.points.back().classRow).multipliers;

  // Each drawn stat on its own: the statpoints Start can give it, each walked
  // once however many random values give it.
  std::vector<StatIndex> stats;
  for (const DrawOutcomes& outcomes : result.outcomes.draws) {
    if (std::find(stats.begin(), stats.end(), outcomes.stat) == stats.end())
      stats.push_back(outcomes.stat);
  }
  std::vector<std::vector<uint32_t>> starts(stats.size());
  for (std::size_t s = 0; s < stats.size(); ++s) {
    for (uint32_t value = 0; value < RANDOM_VALUES; ++value)
      starts[s].push_back(startFor(value)[stats[s]]);
    std::sort(starts[s].begin(), starts[s].end());
    starts[s].erase(std::unique(starts[s].begin(), starts[s].end()), starts[s].end());
  }
  std::vector<std::vector<uint32_t>> ends = starts;

  const int32_t threads = ThreadCount(options.threads);
  const int32_t partsPerStat = threads == 1 ? 1 : threads * 4;
  uint64_t total = 0;
  for (const std::vector<uint32_t>& values : starts) total += values.size() * steps.size();
  RunParts(threads, partsPerStat * static_cast<int32_t>(stats.size()), total, options,
           [&](int32_t part, std::atomic<uint64_t>& done) {
             const auto s = static_cast<std::size_t>(part / partsPerStat);
             const auto slice = static_cast<uint64_t>(part % partsPerStat);
             const uint64_t size = ends[s].size();
             const auto begin = static_cast<std::ptrdiff_t>(size * slice / partsPerStat);
             const auto end = static_cast<std::ptrdiff_t>(size * (slice + 1) / partsPerStat);
             WalkStatpoints(ends[s].data() + begin, ends[s].data() + end, stats[s], steps, done);
           });

  for (DrawOutcomes& outcomes : result.outcomes.draws) {
    const auto s = static_cast<std::size_t>(
        std::find(stats.begin(), stats.end(), outcomes.stat) - stats.begin());
    // A stat follows only its own statpoint, whatever the rest of the row.
    std::vector<uint32_t> endStats(ends[s].size());
    for (std::size_t j = 0; j < ends[s].size(); ++j) {
      StatRow statpoints{};
      statpoints[outcomes.stat] = ends[s][j];
      endStats[j] = ComputeStats(statpoints, multipliers, road.gender)[outcomes.stat];
    }
    for (uint32_t value = 0; value < RANDOM_VALUES; ++value) {
      const uint32_t statpoint = startFor(value)[outcomes.stat];
      const auto j = static_cast<std::size_t>(
          std::lower_bound(starts[s].begin(), starts[s].end(), statpoint) - starts[s].begin());
      outcomes.statpoints[value] = statpoint;
      outcomes.stats[value] = endStats[j];
    }
  }
  return result;
}

bool ConditionHolds(const OddsCondition& condition, uint32_t actual) {
  switch (condition.comparison) {
    case OddsComparison::Less:
      return actual < condition.value;
    case OddsComparison::LessOrEqual:
      return actual <= condition.value;
    case OddsComparison::Equal:
      return actual == condition.value;
    case OddsComparison::NotEqual:
      return actual != condition.value;
    case OddsComparison::GreaterOrEqual:
      return actual >= condition.value;
    case OddsComparison::Greater:
      return actual > condition.value;
  }
  return false;
}

StartQuestion AskStart(const StartOutcomes& outcomes,
                       const std::vector<OddsCondition>& conditions) {
  StartQuestion question;
  question.met.assign(outcomes.draws.size(), std::vector<uint8_t>(RANDOM_VALUES, 1));
  for (const OddsCondition& condition : conditions) {
    const bool onStat = condition.subject == OddsSubject::Stat;
    bool drawn = false;
    for (std::size_t k = 0; k < outcomes.draws.size(); ++k) {
      const DrawOutcomes& draw = outcomes.draws[k];
      if (draw.stat != condition.stat) continue;
      drawn = true;
      const std::vector<uint32_t>& values = onStat ? draw.stats : draw.statpoints;
      for (uint32_t v = 0; v < RANDOM_VALUES; ++v) {
        if (!ConditionHolds(condition, values[v])) question.met[k][v] = 0;
      }
    }
    if (!drawn) {
      const StatRow& values = onStat ? outcomes.stats : outcomes.statpoints;
      question.fixedMet = question.fixedMet && ConditionHolds(condition, values[condition.stat]);
    }
  }
  return question;
}

// ---- counting -------------------------------------------------------------------

uint64_t CountStarts(const StartQuestion& question, const OddsOptions& options) {
  if (!question.fixedMet) return 0;
  std::vector<std::size_t> constrained;
  for (std::size_t k = 0; k < question.met.size(); ++k) {
    if (Constrained(question.met[k])) constrained.push_back(k);
  }
  if (constrained.empty()) return RANDOM_STATES;
  // By (F1) the state a draw reads runs through all states as the state
  // before Start does, and 2^17 states share each value of bits 16 to 30.
  if (constrained.size() == 1)
    return STATES_PER_RANDOM_VALUE * CountMet(question.met[constrained[0]]);
  if (constrained.size() == 2) {
    const std::vector<uint8_t>& first = question.met[constrained[0]];
    const std::vector<uint8_t>& second = question.met[constrained[1]];
    // Either draw may be the pivot; the one that meets fewer values costs less.
    const Affine forward = Steps(constrained[1] - constrained[0]);
    const uint64_t forwardCost = PairCost(first, second);
    const uint64_t backwardCost = PairCost(second, first);
    if (std::min(forwardCost, backwardCost) <= PAIR_COST_LIMIT) {
      return forwardCost <= backwardCost ? CountPair(first, second, forward, options)
                                         : CountPair(second, first, Inverse(forward), options);
    }
  }
  return CountStartsFrom(question, 0, RANDOM_STATES, options);
}

uint64_t CountStartsFrom(const StartQuestion& question, uint32_t firstState, uint64_t states,
                         const OddsOptions& options) {
  CheckBug(states <= RANDOM_STATES, "more states than the source has");
  if (!question.fixedMet) return 0;
  if (question.met.empty()) return states;
  // By (F2) and (F3) half the cycle from any state meets every residue modulo
  // 2^31 once, and the other half repeats the same Starts.
  if (states == RANDOM_STATES)
    return 2 * Walk<false>(question, firstState, HALF_CYCLE, 1, options).met;
  return Walk<false>(question, firstState, states, 1, options).met;
}

void AddPress(PressRuns& runs, bool met, uint64_t presses) {
  AddClassHits(runs, nullptr, met ? BATCH_TOP : 0, 1, 0, 1, presses);
}

PressRuns JoinPresses(const PressRuns& first, const PressRuns& then, uint64_t presses) {
  return JoinRuns(first, then, presses, nullptr);
}

namespace {

PressRuns JoinRuns(const PressRuns& first, const PressRuns& then, uint64_t presses,
                   RunHistogram* histogram) {
  PressRuns joined;
  joined.positions = first.positions + then.positions;
  joined.met = first.met + then.met;
  joined.failing = first.failing + then.failing;
  joined.pressSum = first.pressSum + then.pressSum;
  if (first.met == 0) {
    joined.lead = then.met == 0 ? 0 : first.trail + then.lead;
    joined.trail = then.met == 0 ? first.trail + then.trail : then.trail;
  } else if (then.met == 0) {
    joined.lead = first.lead;
    joined.trail = first.trail + then.trail;
  } else {
    const uint64_t middle = first.trail + then.lead;
    joined.lead = first.lead;
    joined.trail = then.trail;
    joined.failing += FailingIn(middle, presses);
    joined.pressSum += PressesIn(middle);
    if (histogram != nullptr) histogram->Add(middle);
  }
  return joined;
}

}  // namespace

PressTotals ClosePresses(const PressRuns& runs, uint64_t presses, bool cycle) {
  PressTotals totals;
  if (runs.met == 0) {
    // On a segment only the positions whose presses all lie within it.
    totals.failing = cycle ? runs.positions : FailingIn(runs.positions, presses);
    totals.never = cycle ? runs.positions : 0;
    return totals;
  }
  if (cycle) {
    totals.failing = runs.failing + FailingIn(runs.trail + runs.lead, presses);
    totals.pressSum = runs.pressSum + PressesIn(runs.trail + runs.lead);
  } else {
    totals.failing = runs.failing + FailingIn(runs.lead, presses) + FailingIn(runs.trail, presses);
    totals.pressSum = runs.pressSum;
  }
  return totals;
}

PressOdds WalkPresses(const StartQuestion& question, uint32_t firstState, uint64_t states,
                      uint64_t presses, const OddsOptions& options) {
  CheckBug(states <= RANDOM_STATES, "more states than the source has");
  CheckBug(presses >= 1, "no presses");
  const bool cycle = states == RANDOM_STATES;
  PressOdds odds;
  odds.states = states;
  odds.presses = presses;
  const uint64_t draws = question.met.size();
  const bool neverMet = !question.fixedMet || std::any_of(question.met.begin(), question.met.end(),
                                                          [](const std::vector<uint8_t>& met) {
                                                            return CountMet(met) == 0;
                                                          });
  if (neverMet || std::none_of(question.met.begin(), question.met.end(), Constrained)) {
    // Every press is alike.
    const bool met = !neverMet;
    odds.met = met ? states : 0;
    if (cycle) {
      odds.firstMet = odds.met;
      odds.neverMet = states - odds.met;
      odds.pressSum = odds.met;
    }
    return odds;
  }
  // On the cycle, by (F2) and (F3), the single-press outcomes repeat after
  // half of it, and 2^31 is a multiple of the draws per Start, so each
  // class of positions one Start apart is its first half twice over: every
  // run of misses comes twice. A segment is walked on far enough for the
  // last counted state's presses.
  const uint64_t positions = cycle ? HALF_CYCLE : states + (presses - 1) * draws;
  const WalkResult walk = Walk<true>(question, firstState, positions, presses, options);
  const uint64_t repeats = cycle ? 2 : 1;
  uint64_t failing = 0;
  for (uint64_t c = 0; c < draws; ++c) {
    const PressTotals totals = ClosePresses(walk.runs[c], presses, cycle);
    failing += totals.failing * repeats;
    odds.firstMet += walk.runs[c].met * repeats;
    odds.neverMet += totals.never * repeats;
    odds.pressSum += totals.pressSum * repeats;
    // On the cycle the run after a class's last hit goes on into the run
    // before its first.
    if (cycle && walk.runs[c].met != 0) {
      odds.missRuns[walk.runs[c].trail + walk.runs[c].lead] += repeats;
    }
  }
  odds.met = states - failing;
  if (cycle) {
    walk.histogram.AddTo(odds.missRuns, repeats);
  } else {
    odds.firstMet = 0;
    odds.pressSum = 0;
  }
  return odds;
}

uint64_t MetWithin(const PressOdds& odds, uint64_t presses) {
  CheckBug(odds.states == RANDOM_STATES, "presses of a whole cycle");
  CheckBug(presses >= 1, "no presses");
  uint64_t failing = odds.neverMet;
  for (auto run = odds.missRuns.lower_bound(presses); run != odds.missRuns.end(); ++run) {
    failing += FailingIn(run->first, presses) * run->second;
  }
  return RANDOM_STATES - failing;
}

std::optional<uint64_t> PressesForChance(const PressOdds& odds, uint64_t numerator,
                                         uint64_t denominator) {
  CheckBug(numerator <= denominator && denominator != 0 && denominator <= 1000000,
           "a chance from 0 to 1");
  // Exact: met / 2^32 >= numerator / denominator, in integers.
  auto enough = [&](uint64_t presses) {
    return MetWithin(odds, presses) * denominator >= numerator * RANDOM_STATES;
  };
  // Past the longest run of misses, every state but those that never meet has met.
  const uint64_t longest = odds.missRuns.empty() ? 0 : odds.missRuns.rbegin()->first;
  if (!enough(longest + 1)) return std::nullopt;
  return FirstWhere(uint64_t{1}, longest + 1, enough);
}

// ---- distributions ----------------------------------------------------------------

std::vector<ValueCount> DistributionOf(const std::vector<uint32_t>& byRandomValue) {
  std::vector<uint32_t> values = byRandomValue;
  std::sort(values.begin(), values.end());
  std::vector<ValueCount> distribution;
  for (const uint32_t value : values) {
    if (distribution.empty() || distribution.back().value != value) {
      distribution.push_back({value, 0});
    }
    distribution.back().states += STATES_PER_RANDOM_VALUE;
  }
  return distribution;
}

DistributionSummary SummarizeDistribution(const std::vector<ValueCount>& distribution,
                                          uint32_t bins) {
  CheckBug(!distribution.empty() && bins >= 1, "a distribution to summarize");
  DistributionSummary summary;
  summary.lowest = distribution.front().value;
  summary.highest = distribution.back().value;
  summary.distinct = distribution.size();
  uint64_t total = 0;
  summary.commonest = distribution.front();
  summary.rarest = distribution.front().states;
  for (const ValueCount& entry : distribution) {
    total += entry.states;
    if (entry.states > summary.commonest.states) summary.commonest = entry;
    summary.rarest = std::min(summary.rarest, entry.states);
  }
  // The quartiles as exact comparisons: cumulative * 4 >= total * q.
  std::array<uint32_t*, 3> quartiles = {&summary.lowerQuartile, &summary.median,
                                        &summary.upperQuartile};
  uint64_t cumulative = 0;
  std::size_t q = 0;
  for (const ValueCount& entry : distribution) {
    cumulative += entry.states;
    while (q < quartiles.size() && cumulative * 4 >= total * (q + 1)) *quartiles[q++] = entry.value;
  }

  const uint64_t span = uint64_t{summary.highest} - summary.lowest + 1;
  const uint64_t width =
      (span + std::min<uint64_t>(bins, span) - 1) / std::min<uint64_t>(bins, span);
  for (uint64_t low = summary.lowest; low <= summary.highest; low += width) {
    const uint64_t high = std::min<uint64_t>(low + width - 1, summary.highest);
    summary.bins.push_back({static_cast<uint32_t>(low), static_cast<uint32_t>(high), 0});
  }
  for (const ValueCount& entry : distribution) {
    summary.bins[(entry.value - summary.lowest) / width].states += entry.states;
  }
  return summary;
}

}  // namespace varnoth
