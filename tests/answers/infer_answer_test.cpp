// The read-back question as a front end asks it: sightings told from steps,
// refusals in the front end's field names, and the table of the answer.
#include "answers/infer_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/road/fixture_tables.h"

namespace varnoth {
namespace {

const InferFieldNames NAMES{"Gender", "Class", "Sightings"};

TablePair FixtureTables(Reading&) {
  return {ParseClassTable(test_tables::FIXTURE_CLASSES),
          ParseCValueTable(test_tables::FIXTURE_CVALUES)};
}

std::string Text(const std::optional<Refusal>& refusal) {
  return refusal ? RefusalText(*refusal) : "(answered)";
}

TEST(InferAnswer, RefusesWhatCannotBeASightingOrAStep) {
  struct Case {
    const char* what;
    InferWords words;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"a step first",
       {"male", "00", false, {"4B:5", "5=1,1,1,1,1"}},
       "Sightings 1 \"4B:5\": the first word must be a sighting LEVEL=HP,MP,PA,MA,SP such as "
       "12=62,24,4,6,6"},
      {"a level out of range",
       {"male", "00", false, {"100=1,1,1,1,1"}},
       "Sightings 1 \"100=1,1,1,1,1\": \"100\" is out of range"},
      {"four stats", {"male", "00", false, {"5=1,1,1,1"}}, "Sightings 1 \"5=1,1,1,1\""},
      {"a stat of 0", {"male", "00", false, {"5=0,1,1,1,1"}}, "\"0\" is out of range"},
      {"no sighting", {"male", "00", true, {"4B:5"}}, "Sightings: no sighting"},
      {"steps after the last",
       {"male", "00", false, {"5=1,1,1,1,1", "4B:6"}},
       "Sightings: steps after the last sighting"},
      {"a sighting off the level",
       {"male", "00", false, {"5=30,15,5,5,6", "4B:6", "7=1,1,1,1,1"}},
       "sighting 2: level 7 is not the level its steps reach, 6"},
      {"a refused step",
       {"male", "00", false, {"5=30,15,5,5,6", "41:6", "6=1,1,1,1,1"}},
       "step 1 \"41:6\": class \"41\" is neither the starting class 00 nor in the job window"},
      {"an unknown class", {"male", "ZZ", false, {"5=1,1,1,1,1"}}, "Class: unknown class code"},
  };
  for (const Case& c : cases) {
    const InferReply reply = AnswerInfer(c.words, NAMES, FixtureTables);
    EXPECT_NE(Text(reply.refusal).find(c.refusal), std::string::npos)
        << c.what << ": " << Text(reply.refusal);
  }
}

// A character seen twice: the table holds each statpoint at the first and the
// last sighting, and the caption says the sets are exact, or which sighting
// rules out the rest.
TEST(InferAnswer, TabulatesTheFirstAndLastSetsOrTheContradiction) {
  PlanRequest plan{
      Male, 0, {520000, 250000, 90000, 85000, 100000}, {{"4B", 12}, {"4B", 13}}, false};
  const ClassTable classes = ParseClassTable(test_tables::FIXTURE_CLASSES);
  const CValueTable cValues = ParseCValueTable(test_tables::FIXTURE_CVALUES);
  const std::vector<RoadPoint> points = PlanRoad(classes, cValues, plan).points;
  auto seen = [](const RoadPoint& point) {
    return std::to_string(point.level) + "=" + FormatRow(point.stats);
  };
  // Seen first as 4B, which the road then starts as.
  InferWords words{"male", "4B", false, {seen(points[1]), "4B:13", seen(points[2])}};
  InferReply reply = AnswerInfer(words, NAMES, FixtureTables);
  ASSERT_FALSE(reply.refusal) << Text(reply.refusal);
  EXPECT_NE(reply.table.caption.find("exact"), std::string::npos);
  ASSERT_EQ(reply.table.rows.size(), 10u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::get<int64_t>(reply.table.rows[i][2]), 12);
    EXPECT_EQ(std::get<int64_t>(reply.table.rows[5 + i][2]), 13);
    EXPECT_EQ(std::get<int64_t>(reply.table.rows[i][5]),
              static_cast<int64_t>(reply.answer.first[i].Count()));
  }
  words.words[2] = "13=999,1,1,1,1";
  reply = AnswerInfer(words, NAMES, FixtureTables);
  ASSERT_FALSE(reply.refusal) << Text(reply.refusal);
  EXPECT_NE(reply.table.caption.find("no statpoints fit: sighting 2 rules out the rest"),
            std::string::npos)
      << reply.table.caption;
}

}  // namespace
}  // namespace varnoth
