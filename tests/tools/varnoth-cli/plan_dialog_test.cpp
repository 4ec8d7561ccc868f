// A plan must give exactly what the dialog gives for the same actions: each
// plan is turned into a session script (Base Class, Start, then a class pick,
// a level pick and Update per step), played headless with dialog-replay, and
// every step's level, statpoints and stats compared with the plan's rows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/class_tables.h"
#include "tests/tools/varnoth-cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"
#include "ui/control_ids.h"

namespace varnoth {
namespace {

#ifdef VARNOTH_DIALOG_REPLAY
constexpr const char* DIALOG_REPLAY = VARNOTH_DIALOG_REPLAY;
#else
constexpr const char* DIALOG_REPLAY = "";
#endif

// A step's level when the step picks a class and nothing more (CODE:=).
constexpr int32_t CLASS_ALONE = -1;

// One road is fed to both sides: the plan gets it as command-line arguments, the dialog as a
// session script. The seed goes to the replay in every case, but to the plan only when no
// statpoints are given.
struct RoadCase {
  std::string name;
  std::string tables;  // a directory; empty for the fixture tables
  std::string gender;
  // Must name the same choice as gender, since the plan is given the word and the script this
  // index: male 0, female 1, zodiac-beast 2, monster 3.
  int32_t genderIndex;  // its entry in the Gender list
  std::string startCode;
  uint32_t seed;
  std::string statpoints;  // instead of the roll when not empty
  // Class code and target level, in playing order; CLASS_ALONE as the level leaves Update
  // unpressed.
  std::vector<std::pair<std::string, int32_t>> steps;
};

// The row is counted over the whole table, so it only fits the class list as it stands before Base
// Class. An unknown code fails the test without stopping it, and the 0 merely lets the script be
// finished.
int32_t RowOf(const ClassTable& classes, const std::string& code) {
  for (std::size_t i = 0; i < classes.rows.size(); ++i) {
    if (classes.rows[i].code == code) return static_cast<int32_t>(i);
  }
  ADD_FAILURE() << "no class " << code;
  return 0;
}

// After Base Class the class list holds the chosen entry, then for Male and
// Female the job window's entries.
int32_t EntryAfterBaseClass(const ClassTable& classes, const RoadCase& c, const std::string& code) {
  // The starting class is looked for first because it may also be in the window: in the female
  // case 4C is both, and its step picks entry 0 rather than the window's entry.
  if (code == c.startCode) return 0;
  const std::vector<int32_t> window = JobWindowRows(classes);
  for (std::size_t i = 0; i < window.size(); ++i) {
    // Entry 0 is taken by the chosen class, so the window's first row is entry 1.
    if (classes.rows[window[i]].code == code) return static_cast<int32_t>(i) + 1;
  }
  ADD_FAILURE() << code << " is not in the job window";
  return 0;
}

std::string SessionScript(const ClassTable& classes, const RoadCase& c) {
  std::ostringstream script;
  // Class and gender are picked before Base Class, and Start follows it. From then on a class has
  // to be picked through EntryAfterBaseClass, no longer through RowOf.
  script << "pick " << IDC_CLASS << " " << RowOf(classes, c.startCode) << "\n"
         << "pick " << IDC_GENDER << " " << c.genderIndex << "\n"
         << "click " << IDC_BASE_CLASS << "\n"
         << "click " << IDC_START << "\n";
  // Typed values are set after Start, so that they replace what it put in the fields.
  if (!c.statpoints.empty()) {
    std::istringstream values(c.statpoints);
    std::string value;
    // The ids are counted up from IDC_HPP, so the statpoint controls need consecutive ids in the
    // order of the list: "16777214,16777215,1,2,3" sets IDC_HPP to 16777214 and IDC_HPP + 4 to 3.
    for (int id = IDC_HPP; std::getline(values, value, ','); ++id) {
      script << "set " << id << " " << value << "\n";
    }
  }
  // This dump answers the plan's starting row, before any step; five steps therefore give six
  // dumps.
  script << "dump\n";
  for (const auto& [code, level] : c.steps) {
    script << "pick " << IDC_CLASS << " " << EntryAfterBaseClass(classes, c, code) << "\n";
    if (level != CLASS_ALONE) {
      // The level is used as the list entry without an offset, unlike the window's classes: level
      // 20 picks entry 20.
      script << "pick " << IDC_LEVEL_TO << " " << level << "\n"
             << "click " << IDC_UPDATE << "\n";
    }
    script << "dump\n";
  }
  return script.str();
}

// Fields are keyed by the control id in decimal and hold text, which is why callers turn the
// plan's numbers into strings before comparing. The id must be in the dump, as a const lookup
// cannot add it.
std::string FieldNumber(const nlohmann::json& dump, int id) {
  return dump["fields"][std::to_string(id)].get<std::string>();
}

TEST(PlanAgainstDialog, EveryStepShowsThePlansNumbers) {
  if (std::string(DIALOG_REPLAY).empty()) GTEST_SKIP() << "dialog-replay is not built";
  const cli_test::TableDir fixture;
  const std::vector<RoadCase> cases = {
      {"male through the window, no C values, a one-character code",
       "",
       "male",
       0,
       "00",
       1,
       "",
       {{"4B", 20}, {"4C", 30}, {"9", 10}, {"00", 5}, {"4D", 99}}},
      {"female whose starting class is in the window",
       "",
       "female",
       1,
       "4C",
       77,
       "",
       {{"4C", 99}, {"4D", 1}, {"4B", 50}}},
      {"zodiac beast, special code", "", "zodiac-beast", 2, "41", 5, "", {{"41", 60}, {"41", 2}}},
      {"class changes alone between level changes",
       "",
       "male",
       0,
       "00",
       3,
       "",
       {{"4B", CLASS_ALONE}, {"4B", 40}, {"4D", CLASS_ALONE}, {"00", CLASS_ALONE}, {"4C", 20}}},
      {"monster, the highest seed", "", "monster", 3, "00", 4294967295u, "", {{"00", 33}}},
      {"typed statpoints at the cap",
       "",
       "male",
       0,
       "00",
       1,
       "16777214,16777215,1,2,3",
       {{"4C", 3}, {"4B", 10}, {"4B", 1}}},
      {"bundled tables, male",
       VARNOTH_TABLES_DIR,
       "male",
       0,
       "03",
       1234,
       "",
       {{"4B", 30}, {"5D", 99}, {"50", 45}, {"5C", 70}}},
      {"bundled tables, zodiac beast",
       VARNOTH_TABLES_DIR,
       "zodiac-beast",
       2,
       "97",
       42,
       "",
       {{"97", 99}, {"97", 50}}},
  };
  for (const RoadCase& c : cases) {
    const std::string tables = c.tables.empty() ? fixture.str() : c.tables;
    ClassTable classes;
    // The table is read from the directory that the plan and the replay also get, so the rows and
    // entries worked out here fit both.
    ASSERT_GT(LoadClassTableFrom(tables, classes), 0) << tables;

    std::vector<std::string> args = {"varnoth-cli", "plan",     "--class", c.startCode, "--gender",
                                     c.gender,      "--tables", tables,    "--format",  "json"};
    if (c.statpoints.empty()) {
      args.insert(args.end(), {"--seed", std::to_string(c.seed)});
    } else {
      args.insert(args.end(), {"--statpoints", c.statpoints});
    }
    // Steps are written CODE:LEVEL, as 4B:20, or 4B:= for a class picked alone.
    for (const auto& [code, level] : c.steps) {
      args.push_back(code + ":" + (level == CLASS_ALONE ? "=" : std::to_string(level)));
    }
    const CliResult plan = RunCli(args);
    ASSERT_EQ(plan.status, 0) << c.name << "\n" << plan.err;
    const nlohmann::json rows = nlohmann::json::parse(plan.out)["rows"];

    const cli_test::TempDir work;
    work.Write("road.script", SessionScript(classes, c));
    const cli_test::ChildResult played = cli_test::RunChild(
        DIALOG_REPLAY, {"--seed", std::to_string(c.seed), (work.path() / "road.script").string()},
        tables);
    ASSERT_EQ(played.status, 0) << c.name << "\n" << played.err;
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(played.out);
    // The replay's output is read as one JSON object per line, in the order of the script's dumps.
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) dumps.push_back(nlohmann::json::parse(line));
    }

    // Has to stop the test on a mismatch, because the loop below indexes dumps by the plan's row
    // number.
    ASSERT_EQ(dumps.size(), rows.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const nlohmann::json& row = rows[i];
      const nlohmann::json& dump = dumps[i];
      const std::string where = c.name + ", row " + std::to_string(i);
      // A message from the dialog fails the step even if all its numbers agree.
      EXPECT_TRUE(dump["messages"].empty()) << where;
      EXPECT_EQ(FieldNumber(dump, IDC_LEVEL), std::to_string(row["level"].get<int>())) << where;
      const std::vector<std::pair<int, std::string>> columns = {
          {IDC_HPP, "hpp"}, {IDC_MPP, "mpp"}, {IDC_PAP, "pap"}, {IDC_MAP, "map"}, {IDC_SPP, "spp"},
          {IDC_HP, "hp"},   {IDC_MP, "mp"},   {IDC_PA, "pa"},   {IDC_MA, "ma"},   {IDC_SP, "sp"}};
      for (const auto& [id, key] : columns) {
        EXPECT_EQ(FieldNumber(dump, id), std::to_string(row[key].get<int64_t>()))
            << where << ", " << key;
      }
    }
  }
}

// start --count N is Start pressed N times after one Base Class: each press
// draws on from the same source and keeps what Start does not set.
TEST(StartCountAgainstDialog, EveryPressShowsTheRowsNumbers) {
  if (std::string(DIALOG_REPLAY).empty()) GTEST_SKIP() << "dialog-replay is not built";
  const cli_test::TableDir fixture;
  struct Case {
    std::string gender;
    int32_t genderIndex;
    std::string code;
    // Written by hand for the fixture tables instead of looked up with RowOf, so it must follow
    // any change in their order.
    int32_t row;
  };
  for (const Case& c : std::vector<Case>{
           {"female", 1, "4B", 2}, {"zodiac-beast", 2, "41", 1}, {"monster", 3, "00", 0}}) {
    const CliResult start =
        RunCli({"varnoth-cli", "start", "--class", c.code, "--gender", c.gender, "--seed", "99",
                "--count", "4", "--format", "json", "--tables", fixture.str()});
    ASSERT_EQ(start.status, 0) << start.err;
    const nlohmann::json rows = nlohmann::json::parse(start.out)["rows"];
    ASSERT_EQ(rows.size(), 4u);

    std::ostringstream script;
    script << "pick " << IDC_CLASS << " " << c.row << "\npick " << IDC_GENDER << " "
           << c.genderIndex << "\nclick " << IDC_BASE_CLASS << "\n";
    // Each press is dumped at once, and nothing is dumped before the first, so four presses match
    // the four rows of --count 4.
    for (int i = 0; i < 4; ++i) script << "click " << IDC_START << "\ndump\n";
    const cli_test::TempDir work;
    work.Write("start.script", script.str());
    const cli_test::ChildResult played = cli_test::RunChild(
        DIALOG_REPLAY, {"--seed", "99", (work.path() / "start.script").string()}, fixture.path());
    ASSERT_EQ(played.status, 0) << played.err;
    std::istringstream lines(played.out);
    std::size_t i = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      // A surplus dump stops here before rows is read past its end; a missing one shows in the
      // count after the loop.
      ASSERT_LT(i, rows.size());
      const nlohmann::json dump = nlohmann::json::parse(line);
      // Rows number their presses from 1, so row 0 holds start 1.
      EXPECT_EQ(rows[i]["start"], i + 1);
      const std::vector<std::pair<int, std::string>> columns = {
          {IDC_HPP, "hpp"}, {IDC_MPP, "mpp"}, {IDC_PAP, "pap"}, {IDC_MAP, "map"}, {IDC_SPP, "spp"},
          {IDC_HP, "hp"},   {IDC_MP, "mp"},   {IDC_PA, "pa"},   {IDC_MA, "ma"},   {IDC_SP, "sp"}};
      for (const auto& [id, key] : columns) {
        EXPECT_EQ(FieldNumber(dump, id), std::to_string(rows[i][key].get<int64_t>()))
            << c.gender << " press " << i + 1 << ", " << key;
      }
      // Advanced only after a compared dump, so blank lines do not shift the pairing with the
      // rows.
      ++i;
    }
    EXPECT_EQ(i, rows.size()) << c.gender;
  }
}

}  // namespace
}  // namespace varnoth
