// Reading a character back. Candidates are never guessed at: each answer is
// found by asking the model about single statpoints, and the order the model
// keeps lets a binary search stand in for trying every candidate.
//
// What the searches rest on, for one statpoint under fixed C values and
// multipliers (each statpoint follows only its own):
// (O1) the stat formula never shows a larger statpoint a smaller stat;
// (O2) a level-down never takes a larger statpoint below a smaller one, and
//      moves up by at most one as the statpoint does;
// (O3) a level-up that never meets the cap keeps the order strictly; a
//      statpoint that meets it leaves the change at the cap;
// (O4) so the statpoints that have never met the cap are those below some
//      bound, and each statpoint that has met it since the start has the same
//      value as every other that met it at the same level.
// Candidates below the bound are kept as one interval of start values; those
// above it as groups of start values that share one statpoint now.
#include "road/infer.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "road/bug_check.h"
#include "road/first_where.h"
#include "road/rank_order.h"

namespace varnoth {

namespace {

// A level change of the road: the model's step from one level to another
// with the C values of the class it is taken as.
struct LevelOp {
  int32_t from = 1;
  int32_t to = 1;
  StatRow cValues{};
};

// The level change as the dialog commits it (PreviewLevelChange's steps),
// for a road whose changes all have a result.
void Step(const LevelOp& op, StatRow& row, const StatRow& cValues) {
  const bool stepped = op.to > op.from ? LevelUpStatpoints(row, cValues, op.from, op.to)
                                       : LevelDownStatpoints(row, cValues, op.from, op.to);
  CheckBug(stepped, "a level change refused on a road already taken");
}

uint32_t Advance(const LevelOp& op, StatIndex stat, uint32_t value) {
  StatRow row{};
  row[stat] = value;
  Step(op, row, op.cValues);
  return row[stat];
}

// Whether a level-up sets the statpoint to the cap on the way: the cap is
// tested before each level's growth, so exactly when the statpoint is at or
// above it before the last level of the change.
bool MeetsCap(const LevelOp& op, StatIndex stat, uint32_t value) {
  if (op.to - op.from == 1) return value >= STATPOINT_CAP;
  return Advance({op.from, op.to - 1, op.cValues}, stat, value) >= STATPOINT_CAP;
}

uint32_t Shown(StatIndex stat, uint32_t value, const StatRow& multipliers, Gender gender) {
  StatRow row{};
  row[stat] = value;
  return ComputeStats(row, multipliers, gender)[stat];
}

// ---- sets ---------------------------------------------------------------

StatpointSet Intersect(const StatpointSet& set, uint32_t low, uint32_t high) {
  StatpointSet part;
  for (const StatpointSpan& span : set.spans) {
    const uint32_t a = std::max(span.low, low);
    const uint32_t b = std::min(span.high, high);
    if (a <= b) part.spans.push_back({a, b});
  }
  return part;
}

void AddSpans(std::vector<StatpointSpan>& to, const StatpointSet& set) {
  to.insert(to.end(), set.spans.begin(), set.spans.end());
}

// ---- one statpoint's candidates -------------------------------------------

// A sighting of the road: after opsBefore level changes, the stat shown
// under these multipliers.
struct Look {
  std::size_t opsBefore = 0;
  StatRow multipliers{};
  StatRow stats{};
};

// Candidates that have met the cap: they share one statpoint now.
struct Group {
  StatpointSet starts;
  uint32_t value = 0;
};

// The candidates of one statpoint, walked along the road's level changes.
struct StatWalk {
  StatIndex stat = HP;
  const std::vector<LevelOp>* ops = nullptr;
  std::size_t done = 0;  // level changes walked
  StatpointSet start;
  // Start values in low..high, all of them below the bound of (O4): the model
  // keeps their order, so lowNow and highNow bound the statpoints of the
  // candidates of start among them.
  bool tracking = false;
  uint32_t low = 0;
  uint32_t high = 0;
  uint32_t lowNow = 0;
  uint32_t highNow = 0;
  std::vector<Group> groups;
};

uint32_t Replay(const StatWalk& walk, uint32_t value) {
  for (std::size_t i = 0; i < walk.done; ++i) value = Advance((*walk.ops)[i], walk.stat, value);
  return value;
}

// Narrows the tracked interval to the candidates of start in low..high.
void Track(StatWalk& walk, uint32_t low, uint32_t high) {
  const StatpointSet part = Intersect(walk.start, low, high);
  walk.tracking = !part.Empty();
  if (!walk.tracking) return;
  const uint32_t newLow = part.spans.front().low;
  const uint32_t newHigh = part.spans.back().high;
  if (newLow != walk.low) walk.lowNow = Replay(walk, newLow);
  if (newHigh != walk.high) walk.highNow = Replay(walk, newHigh);
  walk.low = newLow;
  walk.high = newHigh;
}

StatWalk StartWalk(StatIndex stat, const StatpointSet& start, const std::vector<LevelOp>& ops) {
  StatWalk walk;
  walk.stat = stat;
  walk.ops = &ops;
  walk.start = start;
  walk.tracking = !start.Empty();
  if (walk.tracking) {
    walk.low = walk.lowNow = start.spans.front().low;
    walk.high = walk.highNow = start.spans.back().high;
  }
  return walk;
}

void MergeGroups(std::vector<Group>& groups) {
  std::sort(groups.begin(), groups.end(),
            [](const Group& a, const Group& b) { return a.value < b.value; });
  std::vector<Group> merged;
  for (Group& group : groups) {
    if (!merged.empty() && merged.back().value == group.value) {
      std::vector<StatpointSpan> spans = std::move(merged.back().starts.spans);
      AddSpans(spans, group.starts);
      merged.back().starts = StatpointSetOf(std::move(spans));
    } else {
      merged.push_back(std::move(group));
    }
  }
  groups = std::move(merged);
}

void WalkLevelChange(StatWalk& walk) {
  const LevelOp& op = (*walk.ops)[walk.done];
  const StatIndex stat = walk.stat;
  for (Group& group : walk.groups) group.value = Advance(op, stat, group.value);
  if (walk.tracking && op.to > op.from && MeetsCap(op, stat, walk.highNow)) {
    // The candidates from the first that meets the cap on leave the order.
    const uint32_t first = MeetsCap(op, stat, walk.lowNow)
                               ? walk.low
                               : FirstWhere(walk.low, walk.high, [&](uint32_t value) {
                                   return MeetsCap(op, stat, Replay(walk, value));
                                 });
    Group capped{Intersect(walk.start, first, walk.high), Advance(op, stat, walk.highNow)};
    if (!capped.starts.Empty()) walk.groups.push_back(std::move(capped));
    if (first == walk.low) {
      walk.tracking = false;
    } else {
      Track(walk, walk.low, first - 1);
    }
  }
  if (walk.tracking) {
    walk.lowNow = Advance(op, stat, walk.lowNow);
    walk.highNow = Advance(op, stat, walk.highNow);
  }
  ++walk.done;
  MergeGroups(walk.groups);
}

void WalkSighting(StatWalk& walk, const Look& look, Gender gender) {
  const StatIndex stat = walk.stat;
  const uint32_t shown = look.stats[stat];
  auto shownOf = [&](uint32_t value) { return Shown(stat, value, look.multipliers, gender); };
  std::erase_if(walk.groups, [&](const Group& group) { return shownOf(group.value) != shown; });
  if (!walk.tracking) return;
  const uint32_t lowShown = shownOf(walk.lowNow);
  const uint32_t highShown = shownOf(walk.highNow);
  if (shown < lowShown || shown > highShown) {
    walk.tracking = false;
    return;
  }
  // By (O1) the candidates showing exactly `shown` are one run of start values.
  auto shownAt = [&](uint32_t value) { return shownOf(Replay(walk, value)); };
  const uint32_t low =
      lowShown == shown ? walk.low : FirstWhere(walk.low, walk.high, [&](uint32_t value) {
        return shownAt(value) >= shown;
      });
  const uint32_t above =
      highShown == shown
          ? walk.high
          : FirstWhere(walk.low, walk.high, [&](uint32_t value) { return shownAt(value) > shown; });
  // Above low, since the lowest candidate shows no more than `shown`.
  const uint32_t high = highShown == shown ? walk.high : above - 1;
  if (low > high) {
    walk.tracking = false;
    return;
  }
  Track(walk, low, high);
}

bool NoneLeft(const StatWalk& walk) { return !walk.tracking && walk.groups.empty(); }

StatpointSet StartsLeft(const StatWalk& walk) {
  std::vector<StatpointSpan> spans;
  if (walk.tracking) AddSpans(spans, Intersect(walk.start, walk.low, walk.high));
  for (const Group& group : walk.groups) AddSpans(spans, group.starts);
  return StatpointSetOf(std::move(spans));
}

// Five statpoints of one stat through op in one call: with that stat's C
// value in every column the model steps each column as that stat.
std::array<uint32_t, 5> AdvanceFive(const LevelOp& op, StatIndex stat, const StatRow& values) {
  const uint32_t c = op.cValues[stat];
  StatRow row = values;
  Step(op, row, {c, c, c, c, c});
  return row;
}

// Adds a span at the end of spans in ascending order, joining it to the
// last where they overlap or touch.
void Append(std::vector<StatpointSpan>& spans, StatpointSpan span) {
  if (!spans.empty() && span.low <= uint64_t{spans.back().high} + 1) {
    CheckBug(span.low >= spans.back().low, "an image out of order");
    spans.back().high = std::max(spans.back().high, span.high);
  } else {
    spans.push_back(span);
  }
}

// Every value of low..high through op, five at a time, until the image
// holds more spans than are listed.
void AppendEach(const LevelOp& op, StatIndex stat, uint32_t low, uint32_t high,
                std::vector<StatpointSpan>& image) {
  for (uint64_t v = low; v <= high && image.size() <= MAX_LISTED_SPANS; v += 5) {
    StatRow values{};
    for (uint32_t j = 0; j < 5; ++j)
      values[j] = static_cast<uint32_t>(std::min<uint64_t>(v + j, high));
    const std::array<uint32_t, 5> to = AdvanceFive(op, stat, values);
    for (uint32_t j = 0; j < 5 && v + j <= high; ++j) Append(image, {to[j], to[j]});
  }
}

// The statpoints that a set of values below the bound of (O4) becomes through
// op, as spans. A level-down moves up by at most one as its statpoint does,
// so a run stays a run. A level-up steps by at least one, so a run whose ends
// are as far apart as before stays a run; others are halved until they are,
// or, where most values stand alone, walked one by one.
std::optional<std::vector<StatpointSpan>> ImageThrough(const LevelOp& op, StatIndex stat,
                                                       const std::vector<StatpointSpan>& spans) {
  std::vector<StatpointSpan> image;
  struct Piece {
    uint32_t low, high, lowTo, highTo;
  };
  std::vector<Piece> pending;
  for (const StatpointSpan& span : spans) {
    if (image.size() > MAX_LISTED_SPANS) return std::nullopt;
    const uint32_t lowTo = Advance(op, stat, span.low);
    const uint32_t highTo = span.high == span.low ? lowTo : Advance(op, stat, span.high);
    if (op.to < op.from) {
      Append(image, {lowTo, highTo});
      continue;
    }
    pending.push_back({span.low, span.high, lowTo, highTo});
    while (!pending.empty() && image.size() <= MAX_LISTED_SPANS) {
      const Piece piece = pending.back();
      pending.pop_back();
      const uint32_t width = piece.high - piece.low;
      // Each step beyond one opens at most one gap.
      const uint32_t gaps = (piece.highTo - piece.lowTo) - width;
      if (gaps == 0) {
        Append(image, {piece.lowTo, piece.highTo});
        continue;
      }
      if (gaps >= width / 8) {
        AppendEach(op, stat, piece.low, piece.high, image);
        continue;
      }
      const uint32_t middle = piece.low + width / 2;
      const uint32_t middleTo = middle == piece.low ? piece.lowTo : Advance(op, stat, middle);
      const uint32_t nextTo =
          middle + 1 == piece.high ? piece.highTo : Advance(op, stat, middle + 1);
      // The upper half is handled after the lower, so the image stays in order.
      pending.push_back({middle + 1, piece.high, nextTo, piece.highTo});
      pending.push_back({piece.low, middle, piece.lowTo, middleTo});
    }
  }
  if (image.size() > MAX_LISTED_SPANS) return std::nullopt;
  return image;
}

// The candidates' statpoints now, or nothing where they take too many spans.
std::optional<StatpointSet> Now(const StatWalk& walk) {
  std::vector<StatpointSpan> spans;
  if (walk.tracking) {
    spans = Intersect(walk.start, walk.low, walk.high).spans;
    for (std::size_t i = 0; i < walk.done; ++i) {
      std::optional<std::vector<StatpointSpan>> image =
          ImageThrough((*walk.ops)[i], walk.stat, spans);
      if (!image) return std::nullopt;
      spans = std::move(*image);
    }
  }
  for (const Group& group : walk.groups) spans.push_back({group.value, group.value});
  StatpointSet set = StatpointSetOf(std::move(spans));
  if (set.spans.size() > MAX_LISTED_SPANS) return std::nullopt;
  return set;
}

// The lowest and highest statpoints of the candidates now: by (O2) and (O3)
// those of the ends of the tracked interval, or a group's.
std::pair<uint32_t, uint32_t> NowBounds(const StatWalk& walk) {
  uint32_t lowest = walk.tracking ? walk.lowNow : UINT32_MAX;
  uint32_t highest = walk.tracking ? walk.highNow : 0;
  for (const Group& group : walk.groups) {
    lowest = std::min(lowest, group.value);
    highest = std::max(highest, group.value);
  }
  return {lowest, highest};
}

// ---- the road ---------------------------------------------------------------

// The level changes between consecutive points of a walked road.
void AddLevelChange(const ClassTable& classes, const CValueTable& cValues,
                    const PlanRequest& request, const RoadPoint& before, const RoadPoint& point,
                    std::vector<LevelOp>& ops) {
  if (point.level == before.level) return;
  ops.push_back({before.level, point.level,
                 RoadClassValues(classes, cValues, request.startRow, point.classRow).cValues});
}

}  // namespace

uint64_t StatpointSet::Count() const {
  uint64_t count = 0;
  for (const StatpointSpan& span : spans) count += uint64_t{span.high} - span.low + 1;
  return count;
}

bool StatpointSet::Contains(uint32_t value) const {
  const auto after =
      std::upper_bound(spans.begin(), spans.end(), value,
                       [](uint32_t v, const StatpointSpan& span) { return v < span.low; });
  return after != spans.begin() && std::prev(after)->high >= value;
}

StatpointSet AnyStatpoint() { return StatpointsBetween(0, STATPOINT_VALUES - 1); }

StatpointSet StatpointsBetween(uint32_t low, uint32_t high) {
  StatpointSet set;
  if (low <= high) set.spans.push_back({low, high});
  return set;
}

StatpointSet StatpointSetOf(std::vector<StatpointSpan> spans) {
  std::erase_if(spans, [](const StatpointSpan& span) { return span.low > span.high; });
  std::sort(spans.begin(), spans.end(),
            [](const StatpointSpan& a, const StatpointSpan& b) { return a.low < b.low; });
  StatpointSet set;
  for (const StatpointSpan& span : spans) {
    // Spans that touch join; widened so a span ending at the top value cannot wrap.
    if (!set.spans.empty() && span.low <= uint64_t{set.spans.back().high} + 1) {
      set.spans.back().high = std::max(set.spans.back().high, span.high);
    } else {
      set.spans.push_back(span);
    }
  }
  return set;
}

StatpointSets StartStatpointSets(Gender gender, const ClassRecord& row) {
  const StatpointRange range = BaseClassAndStartRange(gender, row);
  StatpointSets sets;
  for (int i = 0; i < 5; ++i) sets[i] = StatpointsBetween(range.lowest[i], range.highest[i]);
  return sets;
}

PlanRequest RoadOfSightings(const InferRequest& request) {
  PlanRequest road;
  road.gender = request.gender;
  road.startRow = request.startRow;
  road.startLevel = request.startLevel;
  for (const Sighting& sighting : request.sightings) {
    road.steps.insert(road.steps.end(), sighting.stepsBefore.begin(), sighting.stepsBefore.end());
  }
  return road;
}

InferResult InferStatpoints(const ClassTable& classes, const CValueTable& cValues,
                            const InferRequest& request) {
  InferResult result;
  if (request.sightings.empty()) {
    result.refusal = InferRefusal{InferProblem::NoSighting, 0, 0, {}};
    return result;
  }
  const PlanRequest road = RoadOfSightings(request);
  std::vector<RoadPoint> points;
  std::vector<LevelOp> ops;
  std::vector<std::size_t> opsAt;  // by point: the level changes before it
  const std::optional<RoadError> error = WalkRoad(classes, cValues, road, [&](const RoadPoint& p) {
    if (!points.empty()) AddLevelChange(classes, cValues, road, points.back(), p, ops);
    points.push_back(p);
    opsAt.push_back(ops.size());
  });

  std::vector<Look> looks;
  std::size_t step = 0;
  for (std::size_t k = 0; k < request.sightings.size(); ++k) {
    const Sighting& sighting = request.sightings[k];
    step += sighting.stepsBefore.size();
    if (step >= points.size()) {
      // The walk stopped in this sighting's steps.
      RoadError local = *error;
      local.step -= static_cast<int32_t>(step - sighting.stepsBefore.size());
      result.refusal = InferRefusal{InferProblem::RoadRefused, static_cast<int32_t>(k), 0, local};
      return result;
    }
    const RoadPoint& point = points[step];
    if (point.level != sighting.level) {
      result.refusal =
          InferRefusal{InferProblem::LevelMismatch, static_cast<int32_t>(k), point.level, {}};
      return result;
    }
    looks.push_back(
        {opsAt[step],
         RoadClassValues(classes, cValues, request.startRow, point.classRow).multipliers,
         sighting.stats});
  }

  InferAnswer& answer = result.answer;
  std::vector<StatWalk> walks;
  for (int i = 0; i < 5; ++i) {
    const auto stat = static_cast<StatIndex>(i);
    StatWalk& walk = walks.emplace_back(StartWalk(stat, request.start[i], ops));
    std::size_t k = 0;
    for (; k < looks.size(); ++k) {
      while (walk.done < looks[k].opsBefore) WalkLevelChange(walk);
      WalkSighting(walk, looks[k], request.gender);
      if (NoneLeft(walk)) break;
    }
    if (NoneLeft(walk)) {
      // An empty start fits nothing from the first sighting on.
      const auto sighting = static_cast<int32_t>(std::min(k, looks.size() - 1));
      if (!answer.contradiction || answer.contradiction->sighting > sighting) {
        answer.contradiction = Contradiction{sighting, stat};
      }
    }
  }
  // The sets are only worth making once every statpoint has some value.
  if (answer.contradiction) return result;
  for (int i = 0; i < 5; ++i) {
    const StatWalk& walk = walks[static_cast<std::size_t>(i)];
    answer.first[i] = StartsLeft(walk);
    std::tie(answer.lastLowest[i], answer.lastHighest[i]) = NowBounds(walk);
    std::optional<StatpointSet> last = Now(walk);
    answer.lastListed[i] = last.has_value();
    if (last) answer.last[i] = std::move(*last);
  }
  return result;
}

RangePlanResult PlanFromAnswer(const ClassTable& classes, const CValueTable& cValues,
                               const InferRequest& request, const InferAnswer& answer,
                               const std::vector<RoadStep>& steps, bool everyLevel) {
  CheckBug(!answer.contradiction, "a plan from sightings that contradict");
  PlanRequest road;
  road.gender = request.gender;
  road.startRow = request.startRow;
  road.startLevel = request.startLevel;
  road.everyLevel = everyLevel;
  for (const Sighting& sighting : request.sightings) {
    road.steps.insert(road.steps.end(), sighting.stepsBefore.begin(), sighting.stepsBefore.end());
  }
  const auto before = static_cast<int32_t>(road.steps.size());
  road.steps.insert(road.steps.end(), steps.begin(), steps.end());
  const RangePlanResult whole = PlanRoadFromSets(classes, cValues, road, answer.first);
  RangePlanResult result;
  for (const RangePoint& point : whole.points) {
    // The last sighting is the last point of its step; every level of it
    // before is the road to it.
    if (point.step < before) continue;
    if (point.step == before) result.points.clear();
    result.points.push_back(point);
    result.points.back().step -= before;
  }
  result.error = whole.error;
  if (result.error) {
    CheckBug(result.error->step >= before, "a sighting's step refused after the sightings fit");
    result.error->step -= before;
  }
  return result;
}

std::vector<RankRangeEntry> RankClassesFromSet(const ClassTable& classes,
                                               const CValueTable& cValues,
                                               const RankRequest& request,
                                               const StatpointSet& start) {
  CheckBug(!start.Empty(), "a statpoint with no candidate");
  std::vector<RankRangeEntry> entries;
  for (std::size_t row = 0; row < classes.rows.size(); ++row) {
    RankRangeEntry entry;
    const ClassValues values = FillRankClass(classes, cValues, row, request.stat, entry);
    StatRow probe{};
    probe[request.stat] = start.spans.front().low;
    // A change the model refuses for one statpoint it refuses for all.
    if (PreviewLevelChange(request.from, request.to, probe, values.cValues)) {
      const std::vector<LevelOp> ops = {{request.from, request.to, values.cValues}};
      StatWalk walk = StartWalk(request.stat, start, ops);
      WalkLevelChange(walk);
      const auto [lowest, highest] = NowBounds(walk);
      entry.end = StatpointSpan{lowest, highest};
      entry.stat = StatpointSpan{Shown(request.stat, lowest, values.multipliers, request.gender),
                                 Shown(request.stat, highest, values.multipliers, request.gender)};
    }
    entries.push_back(entry);
  }
  SortRanked(entries, [](const RankRangeEntry& a, const RankRangeEntry& b) {
    if (a.stat->low != b.stat->low) return a.stat->low > b.stat->low;
    return a.end->low > b.end->low;
  });
  return entries;
}

StatRow LowestCandidate(const StatpointSets& sets) {
  StatRow lowest{};
  for (int i = 0; i < 5; ++i) {
    CheckBug(!sets[i].Empty(), "a statpoint with no candidate");
    lowest[i] = sets[i].spans.front().low;
  }
  return lowest;
}

RangePlanResult PlanRoadFromSets(const ClassTable& classes, const CValueTable& cValues,
                                 const PlanRequest& request, const StatpointSets& start) {
  for (const StatpointSet& set : start) CheckBug(!set.Empty(), "a statpoint with no candidate");
  RangePlanResult result;
  std::vector<RoadPoint> points;
  std::vector<LevelOp> ops;
  std::vector<std::size_t> opsAt;
  result.error = WalkRoad(classes, cValues, request, [&](const RoadPoint& p) {
    if (!points.empty()) AddLevelChange(classes, cValues, request, points.back(), p, ops);
    points.push_back(p);
    opsAt.push_back(ops.size());
  });
  std::vector<StatWalk> walks;
  for (int i = 0; i < 5; ++i) walks.push_back(StartWalk(static_cast<StatIndex>(i), start[i], ops));
  for (std::size_t n = 0; n < points.size(); ++n) {
    const RoadPoint& point = points[n];
    RangePoint range{point.step, point.level, point.classRow, {}, {}, {}, {}};
    const StatRow multipliers =
        RoadClassValues(classes, cValues, request.startRow, point.classRow).multipliers;
    for (int i = 0; i < 5; ++i) {
      StatWalk& walk = walks[static_cast<std::size_t>(i)];
      while (walk.done < opsAt[n]) WalkLevelChange(walk);
      std::tie(range.lowestStatpoints[i], range.highestStatpoints[i]) = NowBounds(walk);
    }
    // By (O1) the lowest and highest stats come from the lowest and highest statpoints.
    range.lowestStats = ComputeStats(range.lowestStatpoints, multipliers, request.gender);
    range.highestStats = ComputeStats(range.highestStatpoints, multipliers, request.gender);
    result.points.push_back(range);
  }
  return result;
}

}  // namespace varnoth
