// The answers room on its own, with a page's field names and tables held in
// memory: which refusal comes back, and when the tables are asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/best_answer.h"
#include "answers/class_answers.h"
#include "answers/odds_answer.h"
#include "answers/odds_question.h"
#include "answers/plan_answers.h"
#include "tests/road/fixture_tables.h"

namespace varnoth {
namespace {

// The fifth entry names the field when the fault lies between Seed and Statpoints, and the sixth
// is the message that goes with it, so giving both reads "Seed/Statpoints: give a seed or
// statpoints".
const PlanFieldNames PLAN_NAMES{"Gender",     "Starting class",  "Seed",
                                "Statpoints", "Seed/Statpoints", "give a seed or statpoints"};
const RankFieldNames RANK_NAMES{"Stat", "Gender", "From", "To", "Statpoints"};
const BestFieldNames BEST_NAMES{"Maximize", "Reach", "Budget", "Cost", "End level"};
const OddsFieldNames ODDS_NAMES{"Gender", "Class", "Where", "Road", "Presses", "Threads"};

// The fixture tables, counting how often they were asked for; refuses when
// missing is set, as a front end whose files are gone.
struct Tables {
  // Counted per call of the loader, not per parse kept, so a value of 1 also shows that one
  // question does not load the tables twice.
  int asked = 0;
  bool missing = false;
  // The returned loader captures this Tables by pointer, so the object must stay alive, and stay
  // in place, for as long as the loader may be called.
  TablesLoader Loader() {
    return [this](Reading& reading) {
      ++asked;
      // Refusing does not end the loader: it still returns the parsed fixtures, so whoever called
      // it has to look at the reading and not at the tables. The call was already counted, which
      // is why a missing table still gives asked == 1.
      if (missing) reading.Refuse("tables", "gone");
      return TablePair{ParseClassTable(test_tables::FIXTURE_CLASSES),
                       ParseCValueTable(test_tables::FIXTURE_CVALUES)};
    };
  }
};

// An answered question gets a text of its own, so that a case table can expect success in the same
// column as its refusals.
std::string Text(const std::optional<Refusal>& refusal) {
  return refusal ? RefusalText(*refusal) : "(answered)";
}

TEST(PlanAnswers, RefusalsNameTheFrontEndsFieldsTheFirstBadOneFirst) {
  struct Case {
    const char* what;
    PlanWords words;
    bool tablesMissing;
    std::string refusal;
    int tablesAsked;
  };
  // The cases follow the order of the checks: the words first, then the loader, then what only the
  // tables can tell. That is why "robot" wins over the seed "x" and the step ":3" is refused with
  // a count of 0 although the tables are missing, while the class "ZZ" and the second "00:10",
  // which moves no level, are refused only after one load.
  const std::vector<Case> cases = {
      {"a bad gender before a bad seed",
       {"robot", "00", "x", "", {}},
       false,
       "Gender: \"robot\" is not a gender, expected male, female, zodiac-beast or monster",
       0},
      {"both seed and statpoints",
       {"male", "00", "5", "1,1,1,1,1", {}},
       false,
       "Seed/Statpoints: give a seed or statpoints",
       0},
      {"a bad step before the tables",
       {"male", "00", "5", "", {"4B:20", ":3"}},
       true,
       "step 2: \":3\" is not a step, expected CODE:LEVEL such as 4B:20, or CODE:= or CODE for "
       "a class change alone",
       0},
      {"sound words and no tables", {"male", "00", "5", "", {}}, true, "tables: gone", 1},
      {"an unknown class once the tables are read",
       {"male", "ZZ", "5", "", {}},
       false,
       "Starting class: unknown class code \"ZZ\" (no row of classxp.txt has it; codes are "
       "case-sensitive)",
       1},
      {"a road the dialog refuses",
       {"male", "00", "5", "", {"00:10", "00:10"}},
       false,
       "step 2 \"00:10\": the road is already at level 10; a step must change the level "
       "(CODE:= changes the class alone)",
       1},
  };
  for (const Case& c : cases) {
    Tables tables;
    tables.missing = c.tablesMissing;
    const PlanAnswer answer = AnswerPlan(c.words, PLAN_NAMES, tables.Loader(), false, true);
    EXPECT_EQ(Text(answer.refusal), c.refusal) << c.what;
    EXPECT_EQ(tables.asked, c.tablesAsked) << c.what;
    // A refused plan must carry no partial result, neither held rows nor a chart.
    EXPECT_TRUE(answer.table.rows.empty() && answer.chartSvg.empty()) << c.what;
  }
}

// The rows of an every-level table can be made on demand while it is walked, so whatever makes
// them must own its data. Here the words, the loader and the answer are all gone before the first
// row is asked for; a reference kept to any of them would dangle.
TEST(PlanAnswers, AnEveryLevelTableOutlivesItsInput) {
  Tables tables;
  Table table;
  {
    const PlanAnswer answer = AnswerPlan({"male", "00", "", "1,1,1,1,1", {"00:4"}}, PLAN_NAMES,
                                         tables.Loader(), true, false);
    ASSERT_FALSE(answer.refusal) << Text(answer.refusal);
    table = answer.table;
  }
  std::vector<int64_t> levels;
  // Column 1 holds the level. The road starts at 1 and "00:4" passes 2, 3 and 4, which gives the
  // four rows.
  ForEachRow(table, [&](const Row& row) { levels.push_back(std::get<int64_t>(row[1])); });
  EXPECT_EQ(levels, (std::vector<int64_t>{1, 2, 3, 4}));
}

// A front end that shows at most some rows has a road with more refused
// before it is walked: a recipe of a few characters asks for a million.
TEST(PlanAnswers, AFrontEndsMostRowsAreCountedFromTheSteps) {
  struct Case {
    std::vector<std::string> steps;
    bool everyLevel;
    uint64_t rows;  // as many as the table holds when it is answered
  };
  // One row is the start. Without everyLevel each step adds one, so (00:3 00:2)*3 has 1 + 6 = 7.
  // With it a step adds a row per level moved, and a class change alone adds one: 00:4, 4B, 4B:2,
  // 4C:= gives 1 + 3 + 1 + 2 + 1 = 8. The repeated cycle gives 8 too, since its first 00:3 climbs
  // two levels from 1 and the other five steps move one each.
  const std::vector<Case> cases = {
      {{}, false, 1},
      {{}, true, 1},
      {{"00:4", "00:2"}, false, 3},
      {{"00:4", "00:2"}, true, 6},
      {{"00:4", "4B", "4B:2", "4C:="}, true, 8},
      {{"(00:3 00:2)*3"}, false, 7},
      {{"(00:3 00:2)*3"}, true, 8},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.steps) + (c.everyLevel ? " every" : "");
    Tables tables;
    const PlanWords words{"male", "00", "", "1,1,1,1,1", c.steps};
    // The limit is inclusive: a plan of exactly c.rows rows is answered, and the count is then
    // checked against the rows really visited.
    const PlanAnswer answer =
        AnswerPlan(words, PLAN_NAMES, tables.Loader(), c.everyLevel, false, c.rows);
    ASSERT_FALSE(answer.refusal) << what << ": " << Text(answer.refusal);
    uint64_t rows = 0;
    ForEachRow(answer.table, [&](const Row&) { ++rows; });
    EXPECT_EQ(rows, c.rows) << what;
    // One row less must refuse. For the roads without steps this makes the limit 0, which has to
    // count as a limit of no rows and not as no limit.
    const PlanAnswer over =
        AnswerPlan(words, PLAN_NAMES, tables.Loader(), c.everyLevel, false, c.rows - 1);
    // The hint about leaving out the row for every level is expected only where that was asked
    // for, as it would not help otherwise.
    EXPECT_EQ(Text(over.refusal),
              "steps: the plan has " + std::to_string(c.rows) + " rows, more than the " +
                  std::to_string(c.rows - 1) + " shown" +
                  (c.everyLevel ? "; without a row for every level it has one a step" : ""))
        << what;
  }
  Tables tables;
  // Each repeat climbs 98 levels and falls 98, so 500000 repeats make 98000000 rows, and the start
  // makes one more.
  const PlanAnswer recipe = AnswerPlan({"male", "00", "", "1,1,1,1,1", {"(00:99 00:1)*500000"}},
                                       PLAN_NAMES, tables.Loader(), true, false, 5000);
  EXPECT_EQ(Text(recipe.refusal),
            "steps: the plan has 98000001 rows, more than the 5000 shown; without a row for every "
            "level it has one a step");
}

TEST(OtherAnswers, RefuseInTheFrontEndsWordsAndAskNoTablesForBadWords) {
  struct Case {
    const char* what;
    // The questions return different answer types, and ReadOdds leaves its refusal in the Reading,
    // so each case reduces its own to the refusal alone.
    std::function<std::optional<Refusal>(const TablesLoader&)> ask;
    std::string refusal;
    int tablesAsked;
  };
  const std::vector<Case> cases = {
      {"rank between equal levels",
       [](const TablesLoader& load) {
         return AnswerRank({"pa", "male", "5", "5", ""}, RANK_NAMES, load).refusal;
       },
       "To: equals From (5); levelling needs two different levels", 0},
      {"rank answered",
       [](const TablesLoader& load) {
         return AnswerRank({"pa", "male", "1", "5", ""}, RANK_NAMES, load).refusal;
       },
       "(answered)", 1},
      {"stats with neither class nor multipliers",
       [](const TablesLoader& load) {
         return AnswerStats({"1,1,1,1,1", "male", "", ""},
                            {"Statpoints", "Gender", "Class", "Multipliers", "Class/Multipliers",
                             "give one"},
                            load)
             .refusal;
       },
       "Class/Multipliers: give one", 0},
      {"start with a count of 0",
       [](const TablesLoader& load) {
         return AnswerStart({"male", "00", "1", "0", false}, {"Gender", "Class", "Seed", "Count"},
                            load, {})
             .refusal;
       },
       "Count: \"0\" is out of range, expected a whole number from 1 to 1000000", 0},
      {"presses without conditions",
       [](const TablesLoader& load) {
         Reading reading;
         ReadOdds(reading, {"male", "00", {}, {}, "3", ""}, ODDS_NAMES, load);
         return reading.refusal;
       },
       "Presses: needs Where: the conditions a press must meet", 0},
      {"a condition on no known key",
       [](const TablesLoader& load) {
         Reading reading;
         // The single word is split at its comma, and the refusal quotes only the condition at
         // fault, not the sound hpp>=1 before it.
         ReadOdds(reading, {"male", "00", {"hpp>=1,xx>2"}, {}, "", ""}, ODDS_NAMES, load);
         return reading.refusal;
       },
       "Where: \"xx>2\" does not begin with a known key; expected KEY OPERATOR NUMBER such as "
       "hpp>=520000, with a key of hpp, mpp, pap, map, spp (statpoints as Start leaves them) or "
       "hp, mp, pa, ma, sp (stats at the road's end) and an operator of <, <=, =, !=, >= or >",
       0},
      {"a road step of odds",
       [](const TablesLoader& load) {
         Reading reading;
         // One word may hold several steps parted by blanks; they are numbered after the split,
         // which makes ":" step 2.
         ReadOdds(reading, {"male", "00", {}, {"00:5 :"}, "", ""}, ODDS_NAMES, load);
         return reading.refusal;
       },
       "Road step 2: \":\" is not a step, expected CODE:LEVEL such as 4B:20, or CODE:= or CODE "
       "for a class change alone",
       0},
  };
  for (const Case& c : cases) {
    Tables tables;
    EXPECT_EQ(Text(c.ask(tables.Loader())), c.refusal) << c.what;
    EXPECT_EQ(tables.asked, c.tablesAsked) << c.what;
  }
}

// The stages a front end shows are the ones the question has: a spread
// only walks the road, a condition is counted after it, a refusal does
// neither; and the tables hold the counts the answer gives.
TEST(OddsAnswers, EachQuestionReportsItsStagesAndTablesItsCounts) {
  struct Case {
    const char* what;
    OddsWords words;
    std::vector<OddsStage> stages;
    std::size_t tables;
  };
  // The last word is the thread count: "0" is refused before any stage begins, which leaves both
  // the stages and the tables empty.
  const Case cases[] = {
      {"a spread", {"male", "00", {}, {"4B:30"}, "", "1"}, {OddsStage::Walk}, 2},
      {"a condition",
       {"male", "00", {"hpp>=500000"}, {}, "", "1"},
       {OddsStage::Walk, OddsStage::Count},
       1},
      {"a refusal", {"male", "00", {"hpp>=500000"}, {}, "", "0"}, {}, 0},
  };
  for (const Case& c : cases) {
    Tables tables;
    std::vector<OddsStage> stages;
    OddsProgress progress;
    progress.begin = [&](OddsStage stage) { stages.push_back(stage); };
    const OddsAnswer answer = AnswerOdds(c.words, ODDS_NAMES, tables.Loader(), progress);
    EXPECT_EQ(stages, c.stages) << c.what;
    // This has to stop the test on a mismatch, because the checks below index tables[0].
    ASSERT_EQ(answer.tables.size(), c.tables) << c.what << " " << Text(answer.refusal);
    if (c.tables == 1) {
      EXPECT_EQ(std::get<int64_t>(answer.tables[0].rows[0][1]), static_cast<int64_t>(answer.count))
          << c.what;
      // Without this, a count of 0 in both the table and the answer would pass the comparison
      // above.
      EXPECT_GT(answer.count, 0u) << c.what;
    }
    if (c.tables == 2) {
      EXPECT_EQ(answer.spreads.size(), answer.tables[0].rows.size()) << c.what;
    }
  }
}

TEST(BestAnswers, ARefusedQuestionIsNeverSearched) {
  struct Case {
    const char* what;
    BestWords words;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"neither maximize nor reach",
       {"", "", "", "up", "99"},
       "Maximize/Reach: give Maximize EXPR, Reach CONDITIONS or both"},
      {"a bad weight before a missing budget",
       {"0*pa", "", "", "up", "99"},
       "Maximize weight of \"0*pa\": \"0\" is out of range, expected a whole number from 1 to "
       "1000000"},
      {"maximize without a budget",
       {"pa", "", "", "up", "99"},
       "Budget: needed with Maximize: the most the road may cost"},
      {"a stat named twice", {"", "pa>=1,pa>=2", "", "up", "99"}, "Reach: pa is named twice"},
  };
  Tables tables;
  Reading start;
  // Read once and shared by all cases: the best-road question takes tables and a request that are
  // already read, so only its own words can be refused below.
  const PlanInput input =
      ReadPlan(start, {"male", "00", "", "1,1,1,1,1", {}}, PLAN_NAMES, tables.Loader());
  ASSERT_FALSE(start.Refused());
  for (const Case& c : cases) {
    // A fresh reading for each case, since it holds the refusal and one left over would show up in
    // the next case.
    Reading reading;
    const BestAnswer answer = AnswerBest(reading, c.words, BEST_NAMES, input.tables, input.request);
    EXPECT_EQ(Text(reading.refusal), c.refusal) << c.what;
    // An empty road shows that no search result came back with the refusal.
    EXPECT_FALSE(answer.result.road.has_value()) << c.what;
  }
}

}  // namespace
}  // namespace varnoth
