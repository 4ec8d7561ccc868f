// Reading the read-back question: sightings and steps told apart, each refused
// with a message naming its place among the words.
#include "answers/infer_answer.h"

#include <cctype>

#include "answers/road_refusals.h"

namespace varnoth {

namespace {

// A sighting is digits, then "=": no class code is followed by "=" without a
// colon between them.
bool IsSighting(std::string_view word) {
  const std::size_t equals = word.find('=');
  // An "=" in first place leaves no level before it. In "12=62,24,4,6,6" it stands at 2 and "12"
  // is all digits, so the word is a sighting; in a step such as "CODE:=" the letters and the colon
  // fail the digit test.
  if (equals == 0 || equals == std::string_view::npos) return false;
  for (const char c : word.substr(0, equals)) {
    // The cast matters: isdigit is undefined for negative values, which a plain char holds for
    // bytes above 127 where char is signed.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Ranges written out in full up to this many; beyond, their span and number.
constexpr std::size_t RANGES_SHOWN = 4;

}  // namespace

// Spans 10..10 and 12..15 give "10, 12..15". With five spans or more the text is the first low,
// the last high and the number of spans, which relies on the spans being in ascending order.
std::string RangesText(const StatpointSet& set) {
  if (set.Empty()) return "none";
  std::string text;
  if (set.spans.size() > RANGES_SHOWN) {
    return std::to_string(set.spans.front().low) + " to " + std::to_string(set.spans.back().high) +
           " in " + std::to_string(set.spans.size()) + " ranges";
  }
  for (const StatpointSpan& span : set.spans) {
    if (!text.empty()) text += ", ";
    text += span.low == span.high ? std::to_string(span.low)
                                  : std::to_string(span.low) + ".." + std::to_string(span.high);
  }
  return text;
}

int32_t FirstLevel(const InferRequest& request) { return request.startLevel; }
// Without sightings the road has not left its start, so the start level is also the last.
int32_t LastLevel(const InferRequest& request) {
  return request.sightings.empty() ? request.startLevel : request.sightings.back().level;
}

// Works in two stages. The words are first sorted into sightings, each carrying the steps typed
// since the one before; then the tables are loaded, the class code is looked up and the whole road
// is checked. On a refusal the question comes back partly filled, so callers must look at the
// reading before using it.
InferQuestion ReadInfer(Reading& reading, const InferWords& words, const InferFieldNames& names,
                        const TablesLoader& load) {
  InferQuestion question;
  InferRequest& request = question.request;
  request.gender = ParseGender(reading, names.gender, words.gender);
  std::vector<PlanStep> steps;  // every step, for the road's refusals
  // Steps read since the last sighting, waiting for the next one to take them.
  std::vector<RoadStep> pending;
  int32_t sightings = 0;
  // Stops at the first refused word, so no later word is read after it.
  for (std::size_t i = 0; i < words.words.size() && !reading.Refused(); ++i) {
    const std::string& word = words.words[i];
    const std::string field = names.words + " " + std::to_string(i + 1) + " " + Quoted(word);
    if (!IsSighting(word)) {
      // Without a Start the road begins at the first sighting, so a step before it would have
      // nowhere to start from.
      if (i == 0 && !words.start) {
        reading.Refuse(field,
                       "the first word must be a sighting LEVEL=HP,MP,PA,MA,SP such as "
                       "12=62,24,4,6,6");
        break;
      }
      // The step is kept twice: with its typed text in steps, so that the road's refusals can
      // quote it, and bare in pending for the sighting it leads to.
      steps.push_back(ParsePlanStep(reading, field, word));
      pending.push_back(steps.back().step);
      continue;
    }
    // IsSighting has made sure there is an "=" here. "12=62,24,4,6,6" splits into level "12" and
    // the stats "62,24,4,6,6".
    const std::size_t equals = word.find('=');
    Sighting sighting;
    sighting.level = ParseLevel(reading, field, std::string_view(word).substr(0, equals));
    // Stats are read from 1 up, unlike the statpoints and multipliers of the stats question, which
    // may be 0.
    sighting.stats =
        ParseStatRow(reading, field, std::string_view(word).substr(equals + 1), 1, 4294967295u);
    sighting.stepsBefore = std::move(pending);
    // A vector that was moved from has unspecified contents; clearing it makes sure that the next
    // sighting starts with no steps.
    pending.clear();
    request.sightings.push_back(std::move(sighting));
    ++sightings;
  }
  // Reached with no words at all, or, for a Start, with nothing but steps. The code below takes
  // the first sighting and needs this check.
  if (!reading.Refused() && request.sightings.empty()) {
    reading.Refuse(names.words, "no sighting LEVEL=HP,MP,PA,MA,SP was given");
  }
  // Steps still pending belong to no sighting and would otherwise be dropped without a word.
  if (!reading.Refused() && !pending.empty()) {
    reading.Refuse(names.words,
                   "steps after the last sighting lead to no sighting; plan them "
                   "from the answer instead");
  }
  if (reading.Refused()) return question;
  question.tables = load(reading);
  if (reading.Refused()) return question;
  const ClassTable& classes = question.tables.classes;
  request.startRow = RequireClassCode(reading, classes, names.classCode, words.classCode);
  if (reading.Refused()) return question;
  question.fromStart = words.start;
  // A Start fixes level 1 and the sets its draws can give. Without one the road begins at the
  // level of the first sighting, and no start sets are filled in.
  if (words.start) {
    request.startLevel = 1;
    request.start = StartStatpointSets(request.gender, classes.rows[request.startRow]);
  } else {
    request.startLevel = request.sightings.front().level;
  }
  // The road is refused as plan refuses it, its steps counted through all sightings.
  const PlanRequest road = RoadOfSightings(request);
  const std::vector<RoadPoint> points =
      RequireRoad(reading, classes, question.tables.cValues, road, steps);
  if (reading.Refused()) return question;
  // Read only after the refusal check, as the last point is the end of an accepted road.
  question.lastRow = points.back().classRow;
  question.caption = "infer: " + GenderWord(request.gender) + " " + words.classCode +
                     (words.start ? " from Start" : "") + ", " + std::to_string(sightings) +
                     (sightings == 1 ? " sighting" : " sightings");
  return question;
}

// Makes ten rows, five statpoints at two places. After a contradiction the rows are still written,
// and the caption tells which sighting and statpoint ended the search.
Table InferTable(const InferQuestion& question, const InferAnswer& answer) {
  Table table;
  table.caption = question.caption;
  if (answer.contradiction) {
    table.caption += "; no statpoints fit: sighting " +
                     std::to_string(answer.contradiction->sighting + 1) +
                     " rules out the rest, leaving " +
                     STATPOINT_LABELS[answer.contradiction->stat] + " no value";
  } else {
    table.caption += "; exact: every value fits every sighting, and no other value does";
  }
  table.columns = {{"Statpoint", "statpoint"}, {"At", "at"},           {"Level", "level"},
                   {"Lowest", "lowest"},       {"Highest", "highest"}, {"Values", "values"},
                   {"Ranges", "ranges"}};
  struct Where {
    const char* name;
    int32_t level;
    const StatpointSets* sets;
  };
  const Where places[] = {
      {question.fromStart ? "start" : "first", FirstLevel(question.request), &answer.first},
      {"last", LastLevel(question.request), &answer.last}};
  for (const Where& where : places) {
    for (int i = 0; i < 5; ++i) {
      const StatpointSet& set = (*where.sets)[i];
      Row row = {std::string(STATPOINT_LABELS[i]), std::string(where.name), int64_t{where.level}};
      // Only the sets of the last sighting can be marked as not listed. The pointer comparison
      // tells which place this is, since both places run through the same loop.
      const bool unlisted = where.sets == &answer.last && !answer.lastListed[i];
      if (unlisted) {
        // The spans are not listed here, so the bounds come from lastLowest and lastHighest, and
        // the number of values stays a blank cell rather than a wrong count.
        row.insert(row.end(),
                   {int64_t{answer.lastLowest[i]}, int64_t{answer.lastHighest[i]}, Cell{},
                    "more than " + std::to_string(MAX_LISTED_SPANS) + " ranges, not listed"});
      } else if (set.Empty()) {
        // An empty set has no first or last span to read, so its bounds are blank and its count is
        // 0.
        row.insert(row.end(), {Cell{}, Cell{}, int64_t{0}, std::string("none")});
      } else {
        row.insert(row.end(), {int64_t{set.spans.front().low}, int64_t{set.spans.back().high},
                               static_cast<int64_t>(set.Count()), RangesText(set)});
      }
      table.rows.push_back(std::move(row));
    }
  }
  return table;
}

// Reads the question, infers the statpoints and lays out the table. A contradiction is not a
// refusal here: it comes back as an answer whose caption explains it, and callers that need
// candidates go through FittingSightings.
InferReply AnswerInfer(const InferWords& words, const InferFieldNames& names,
                       const TablesLoader& load) {
  InferReply reply;
  Reading reading;
  reply.question = ReadInfer(reading, words, names, load);
  if (!reading.Refused()) {
    const InferResult result = InferStatpoints(
        reply.question.tables.classes, reply.question.tables.cValues, reply.question.request);
    // A wrong level shows only while the road is walked, so it is turned into a refusal here. The
    // index counts from 0 and the message from 1: index 0 is "sighting 1".
    if (result.refusal && result.refusal->problem == InferProblem::LevelMismatch) {
      const Sighting& sighting = reply.question.request.sightings[result.refusal->sighting];
      reading.Refuse("sighting " + std::to_string(result.refusal->sighting + 1),
                     "level " + std::to_string(sighting.level) +
                         " is not the level its steps reach, " +
                         std::to_string(result.refusal->reachedLevel));
    } else {
      // Every other refusal was read before: no sighting, a road refused.
      reply.answer = result.answer;
    }
  }
  if (reading.Refused()) {
    reply.refusal = reading.refusal;
    return reply;
  }
  reply.table = InferTable(reply.question, reply.answer);
  return reply;
}

namespace {

// Names each word by its place, counted from 1, and stops after the first refused one.
std::vector<PlanStep> ReadSteps(Reading& reading, const std::vector<std::string>& words) {
  std::vector<PlanStep> steps;
  for (std::size_t i = 0; i < words.size() && !reading.Refused(); ++i) {
    steps.push_back(ParsePlanStep(reading, "step " + std::to_string(i + 1), words[i]));
  }
  return steps;
}

// Drops the typed text, which the road functions do not take.
std::vector<RoadStep> RoadSteps(const std::vector<PlanStep>& steps) {
  std::vector<RoadStep> road;
  for (const PlanStep& step : steps) road.push_back(step.step);
  return road;
}

// A refused step of the road on, named and worded as plan names it: error
// indexes on, which follows the sightings' own steps on the road.
void RefuseStep(Reading& reading, const TablePair& tables, const InferRequest& request,
                const std::vector<PlanStep>& on, const RoadError& error) {
  // Rebuilds the road as one list, the sightings' steps first and then those of on, because
  // RoadProblemText is given a road and an error that indexes it.
  PlanRequest road;
  road.gender = request.gender;
  road.startRow = request.startRow;
  for (const Sighting& sighting : request.sightings) {
    road.steps.insert(road.steps.end(), sighting.stepsBefore.begin(), sighting.stepsBefore.end());
  }
  // The error is shifted for the joined road but not for the name. With 3 steps in the sightings
  // and error.step 1, the road's index is 4 while the reader sees "step 2", the second step typed.
  RoadError onRoad = error;
  onRoad.step += static_cast<int32_t>(road.steps.size());
  const std::vector<RoadStep> steps = RoadSteps(on);
  road.steps.insert(road.steps.end(), steps.begin(), steps.end());
  reading.Refuse("step " + std::to_string(error.step + 1) + " " + Quoted(on[error.step].text),
                 RoadProblemText(tables.classes, road, onRoad));
}

}  // namespace

namespace {

// The sightings read and answered, refused where no statpoints fit them.
InferReply FittingSightings(Reading& reading, const InferWords& words, const InferFieldNames& names,
                            const TablesLoader& load) {
  // AnswerInfer keeps a reading of its own, so its refusal is copied into the caller's. A
  // contradiction becomes a refusal too, since ranking and planning need at least one candidate.
  InferReply reply = AnswerInfer(words, names, load);
  if (reply.refusal) reading.Refuse(reply.refusal->field, reply.refusal->problem);
  if (!reading.Refused() && reply.answer.contradiction) {
    reading.Refuse(names.words, "no statpoints fit the sightings: sighting " +
                                    std::to_string(reply.answer.contradiction->sighting + 1) +
                                    " rules out the rest");
  }
  return reply;
}

}  // namespace

// The best road was searched for one candidate only. This walks the same road again from the full
// sets and compares the lowest end stats with that candidate's own.
std::string WorstCaseNote(const TablePair& tables, const PlanRequest& start,
                          const StatpointSets& sets, const BestAnswer& answer) {
  const std::string candidate =
      "; searched for the candidate of lowest statpoints " + FormatRow(LowestCandidate(sets));
  // Without a road for the lowest candidate there is nothing to walk, and no road can serve them
  // all if it fails for one of them.
  if (!answer.result.road) return candidate + ", so no road serves every candidate";
  PlanRequest road = start;
  road.steps = answer.result.road->steps;
  const RangePlanResult walked = PlanRoadFromSets(tables.classes, tables.cValues, road, sets);
  const StatRow worst = walked.points.back().lowestStats;
  // Equal rows mean that no candidate ends lower in any stat, so the result for the one candidate
  // holds as the worst case of all. If even one stat differs, only the road's own worst case is
  // reported.
  if (worst == answer.result.road->stats) {
    return candidate +
           ", which no candidate ends below: the best road for the worst case over every "
           "candidate";
  }
  return candidate +
         " alone (no exact search of the worst case is made); over every candidate its road "
         "ends at least at " +
         FormatRow(worst);
}

// Ranks from a single statpoint: the set the last sighting leaves for the chosen stat.
RankAnswer AnswerRankFromSightings(const InferWords& words, const InferFieldNames& names,
                                   const std::string& stat, const std::string& to,
                                   const RankFieldNames& rankNames, const TablesLoader& load) {
  Reading reading;
  RankRequest request;
  // The stat and the target level are read first, so a slip in them is refused before any table is
  // loaded.
  request.stat = ParseStat(reading, rankNames.stat, stat);
  request.to = ParseLevel(reading, rankNames.to, to);
  InferReply reply;
  if (!reading.Refused()) reply = FittingSightings(reading, words, names, load);
  if (reading.Refused()) return RankAnswer{reading.refusal, {}};
  request.gender = reply.question.request.gender;
  // The ranking starts where the sightings end, so the starting level is not asked for.
  request.from = LastLevel(reply.question.request);
  if (request.to == request.from) {
    reading.Refuse(rankNames.to, "equals the level of the last sighting (" +
                                     std::to_string(request.from) +
                                     "); levelling needs two different levels");
  }
  // An unlisted statpoint has no full list of spans to rank from. Only the chosen stat is tested;
  // another one being unlisted does not matter here.
  if (!reading.Refused() && !reply.answer.lastListed[request.stat]) {
    reading.Refuse(names.words, std::string("the last sighting leaves ") +
                                    STATPOINT_LABELS[request.stat] + " in more than " +
                                    std::to_string(MAX_LISTED_SPANS) + " ranges, too many to rank");
  }
  if (reading.Refused()) return RankAnswer{reading.refusal, {}};
  const TablePair& tables = reply.question.tables;
  const StatpointSet& set = reply.answer.last[request.stat];
  return RankAnswer{
      std::nullopt,
      RangeRankTable(
          tables.classes, request,
          "what " + reply.question.caption + " leave at level " + std::to_string(request.from), set,
          RankClassesFromSet(tables.classes, tables.cValues, request, set))};
}

// The steps on are read before the sightings, so a mistyped step is refused without loading
// tables.
PlanAnswer AnswerPlanFromSightings(const InferWords& words, const InferFieldNames& names,
                                   const std::vector<std::string>& steps, bool everyLevel,
                                   const TablesLoader& load) {
  Reading reading;
  const std::vector<PlanStep> on = ReadSteps(reading, steps);
  InferReply reply;
  if (!reading.Refused()) reply = FittingSightings(reading, words, names, load);
  if (reading.Refused()) return PlanAnswer{reading.refusal, {}, ""};
  const TablePair& tables = reply.question.tables;
  // The road is walked from the first sighting, through every one.
  PlanRequest whole;
  whole.startLevel = reply.question.request.startLevel;
  // The length check has to see the full road, so the steps of all sightings are joined with the
  // steps on. With 3 steps in the sightings and 2 on, it judges 5.
  for (const Sighting& sighting : reply.question.request.sightings) {
    whole.steps.insert(whole.steps.end(), sighting.stepsBefore.begin(), sighting.stepsBefore.end());
  }
  for (const PlanStep& step : on) whole.steps.push_back(step.step);
  RefuseLongRangeRoad(reading, "steps", whole, everyLevel);
  if (reading.Refused()) return PlanAnswer{reading.refusal, {}, ""};
  // Takes only the steps on, as the answer already stands at the last sighting.
  RangePlanResult plan = PlanFromAnswer(tables.classes, tables.cValues, reply.question.request,
                                        reply.answer, RoadSteps(on), everyLevel);
  // The error's step counts within the steps on, which is the numbering RefuseStep expects.
  if (plan.error) {
    RefuseStep(reading, tables, reply.question.request, on, *plan.error);
    return PlanAnswer{reading.refusal, {}, ""};
  }
  PlanAnswer answer;
  answer.table =
      RangePlanTable(tables.classes, "plan from " + reply.question.caption, std::move(plan.points));
  return answer;
}

}  // namespace varnoth
