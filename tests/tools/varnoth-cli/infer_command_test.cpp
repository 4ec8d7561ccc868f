// varnoth-cli infer as a user runs it: the sets a character's sightings
// leave, the answer file and the plans that go on from it, and the refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "road/road.h"
#include "tests/tools/varnoth-cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"

namespace varnoth {
namespace {

using cli_test::TableDir;
using cli_test::TempDir;

CliResult RunOn(const TableDir& tables, std::vector<std::string> args) {
  args.insert(args.begin(), "varnoth-cli");
  args.insert(args.begin() + 2, {"--tables", tables.str()});
  return RunCli(args);
}

// A male Apprentice levelled as a Chandler, seen at 12, 13 and 20: the
// statpoints the road gives, and the sightings as infer takes them.
struct Seen {
  std::vector<RoadPoint> points;
  std::vector<std::string> words;
};
Seen SeenAlong() {
  const ClassTable classes = ParseClassTable(cli_test::FIXTURE_CLASSES);
  const CValueTable cValues = ParseCValueTable(cli_test::FIXTURE_CVALUES);
  const PlanRequest plan{
      Male, 0, {520000, 250000, 90000, 85000, 100000}, {{"4B", 12}, {"4B", 13}, {"4B", 20}}, false};
  Seen seen;
  seen.points = PlanRoad(classes, cValues, plan).points;
  for (std::size_t i = 1; i < seen.points.size(); ++i) {
    const RoadPoint& point = seen.points[i];
    if (i > 1) seen.words.push_back("4B:" + std::to_string(point.level));
    std::string stats;
    for (const uint32_t stat : point.stats)
      stats += (stats.empty() ? "" : ",") + std::to_string(stat);
    seen.words.push_back(std::to_string(point.level) + "=" + stats);
  }
  return seen;
}

std::vector<std::string> Infer(const std::vector<std::string>& words,
                               std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"infer", "--class", "4B", "--gender", "male"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), words.begin(), words.end());
  return args;
}

// The text names the sets exact and gives each statpoint at the first and
// the last sighting; the JSON holds the same sets as ranges, and the words.
TEST(CliInfer, PrintsTheExactSetsAtTheFirstAndLastSighting) {
  const TableDir tables;
  const Seen seen = SeenAlong();
  const CliResult text = RunOn(tables, Infer(seen.words));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("infer: male 4B, 3 sightings; exact: every value fits every sighting, "
                          "and no other value does\n"),
            std::string::npos)
      << text.out;
  const CliResult json = RunOn(tables, Infer(seen.words, {"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json answer = nlohmann::json::parse(json.out);
  EXPECT_EQ(answer["words"], seen.words);
  EXPECT_EQ(answer["first"]["level"], 12);
  EXPECT_EQ(answer["last"]["level"], 20);
  EXPECT_TRUE(answer["contradiction"].is_null());
  const std::vector<std::string> keys = {"hpp", "mpp", "pap", "map", "spp"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (const char* place : {"first", "last"}) {
      const RoadPoint& truth = std::string(place) == "first" ? seen.points[1] : seen.points.back();
      uint64_t count = 0;
      bool holdsTruth = false;
      for (const nlohmann::json& range : answer[place][keys[i]]) {
        const uint32_t low = range[0];
        const uint32_t high = range[1];
        count += uint64_t{high} - low + 1;
        holdsTruth = holdsTruth || (low <= truth.statpoints[i] && truth.statpoints[i] <= high);
      }
      EXPECT_TRUE(holdsTruth) << place << " " << keys[i];
      EXPECT_EQ(answer[place]["count"][keys[i]], count) << place << " " << keys[i];
      // The text's row for the statpoint counts the same values.
      EXPECT_NE(text.out.find(" " + std::to_string(count) + "  "), std::string::npos) << keys[i];
    }
  }
}

// plan --from goes on from the last sighting with every candidate: each end
// stat's range holds what the true statpoints give; ranges in --statpoints
// start a plan at level 1 the same way.
TEST(CliInfer, PlansGoOnFromTheAnswerFileAndFromRanges) {
  const TableDir tables;
  const Seen seen = SeenAlong();
  const CliResult json = RunOn(tables, Infer(seen.words, {"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const TempDir dir;
  dir.Write("seen.json", json.out);
  const std::string file = (dir.path() / "seen.json").string();
  const CliResult plan = RunOn(tables, {"plan", "--from", file, "4D:30", "--format", "json"});
  ASSERT_EQ(plan.status, 0) << plan.err;
  const nlohmann::json rows = nlohmann::json::parse(plan.out)["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["level"], 20);
  EXPECT_EQ(rows[1]["level"], 30);
  // The true character's own plan, from level 1.
  const CliResult truth = RunOn(tables, {"plan", "--class", "00", "--gender", "male",
                                         "--statpoints", "520000,250000,90000,85000,100000",
                                         "4B:12", "4B:13", "4B:20", "4D:30", "--format", "json"});
  ASSERT_EQ(truth.status, 0) << truth.err;
  const nlohmann::json end = nlohmann::json::parse(truth.out)["rows"].back();
  for (const char* key : {"hpp", "mpp", "pap", "map", "spp", "hp", "mp", "pa", "ma", "sp"}) {
    const nlohmann::json& cell = rows[1][key];
    const uint32_t value = end[key];
    if (cell.is_number()) {
      EXPECT_EQ(cell, value) << key;
      continue;
    }
    const std::string range = cell;
    const std::size_t dots = range.find("..");
    ASSERT_NE(dots, std::string::npos) << key << " " << range;
    EXPECT_LE(std::stoul(range.substr(0, dots)), value) << key;
    EXPECT_GE(std::stoul(range.substr(dots + 2)), value) << key;
  }
  const CliResult ranges =
      RunOn(tables, {"plan", "--class", "00", "--gender", "male", "--statpoints",
                     "519000..521000,250000,90000,85000..85010,100000", "4B:12"});
  ASSERT_EQ(ranges.status, 0) << ranges.err;
  EXPECT_NE(ranges.out.find("519000..521000"), std::string::npos) << ranges.out;
  EXPECT_NE(ranges.out.find("lowest..highest"), std::string::npos) << ranges.out;
}

// rank --answer ranks the statpoint as the last sighting leaves it; ranges in
// --statpoints rank the worst case, and a range of one value ranks as that
// value does.
TEST(CliInfer, RanksFromTheAnswerFileAndFromRanges) {
  const TableDir tables;
  const Seen seen = SeenAlong();
  const CliResult json = RunOn(tables, Infer(seen.words, {"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const TempDir dir;
  dir.Write("seen.json", json.out);
  const nlohmann::json hpp = nlohmann::json::parse(json.out)["last"]["hpp"];
  const std::string range = std::to_string(hpp.front()[0].get<uint32_t>()) + ".." +
                            std::to_string(hpp.back()[1].get<uint32_t>());
  const CliResult ranked =
      RunOn(tables, {"rank", "--stat", "hp", "--answer", (dir.path() / "seen.json").string(),
                     "--to", "40", "--format", "json"});
  ASSERT_EQ(ranked.status, 0) << ranked.err;
  const nlohmann::json rows = nlohmann::json::parse(ranked.out)["rows"];
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]["start"], range);
  EXPECT_EQ(rows[0]["rank"], 1);

  const std::string one = "520000,250000,90000,85000,100000";
  const std::string ones = "520000..520000,250000,90000,85000,100000";
  auto ranking = [&](const std::string& statpoints) {
    const CliResult result = RunOn(tables, {"rank", "--stat", "hp", "--from", "5", "--statpoints",
                                            statpoints, "--format", "json"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> classes;
    const nlohmann::json rows = nlohmann::json::parse(result.out)["rows"];
    for (const nlohmann::json& row : rows) {
      classes.push_back(row["class"]);
    }
    return classes;
  };
  EXPECT_EQ(ranking(one), ranking(ones));
}

// best from ranges searches for the lowest candidate and says whether that
// road is the best for the worst case: here a candidate at the cap stops
// there while the one below it passes it.
TEST(CliInfer, BestFromRangesSaysWhatItSearchedFor) {
  const TableDir tables;
  struct Case {
    std::string statpoints;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"500000..500100,98304,81920,81920..81990,81920",
       "searched for the candidate of lowest statpoints 500000,98304,81920,81920,81920, which no "
       "candidate ends below: the best road for the worst case over every candidate"},
      {"16777214..16777215,98304,81920,81920,81920",
       "searched for the candidate of lowest statpoints 16777214,98304,81920,81920,81920 alone (no "
       "exact search of the worst case is made); over every candidate its road ends at least at "
       "7679,"},
  };
  for (const Case& c : cases) {
    const CliResult result =
        RunOn(tables, {"best", "--class", "41", "--gender", "zodiac-beast", "--statpoints",
                       c.statpoints, "--maximize", "hp", "--budget", "1", "--end-level", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("statpoints " + c.statpoints + " at level 1; " + c.says),
              std::string::npos)
        << result.out;
  }
}

// A character from a Start: the states of the source that fit are counted.
TEST(CliInfer, CountsTheStatesOfAStartThatFit) {
  const TableDir tables;
  const CliResult start = RunOn(
      tables, {"plan", "--class", "00", "--gender", "male", "--seed", "1", "--format", "json"});
  ASSERT_EQ(start.status, 0) << start.err;
  const nlohmann::json at1 = nlohmann::json::parse(start.out)["rows"][0];
  std::string stats;
  for (const char* key : {"hp", "mp", "pa", "ma", "sp"}) {
    stats += (stats.empty() ? "" : ",") + std::to_string(at1[key].get<uint32_t>());
  }
  const CliResult infer =
      RunOn(tables, {"infer", "--class", "00", "--gender", "male", "--start", "1=" + stats});
  ASSERT_EQ(infer.status, 0) << infer.err;
  EXPECT_NE(infer.out.find(" of 4,294,967,296 states fit; HPP "), std::string::npos) << infer.out;
}

TEST(CliInfer, RefusesWhatItCannotReadAndNamesAContradiction) {
  const TableDir tables;
  const Seen seen = SeenAlong();
  const TempDir dir;
  dir.Write("not.json", "{\"gender\": 3}");
  // Hostile answers: nesting that once grew the reading by gigabytes, more
  // words than any command line gives, and a word that would steer a terminal.
  const std::string question = "{\"gender\": \"male\", \"class\": \"00\", \"start\": false, ";
  dir.Write("deep.json", question + "\"words\": [], \"first\": " + std::string(100000, '[') +
                             std::string(100000, ']') + "}");
  std::string words = question + "\"words\": [\"1=1,1,1,1,1\"";
  for (int i = 0; i < 1000000; ++i) words += ",\"4B:2\"";
  dir.Write("wordy.json", words + "]}");
  dir.Write("escape.json",
            "{\"gender\": \"male\\u001b[2J\\u009b\", \"class\": \"00\", "
            "\"start\": false, \"words\": [\"1=1,1,1,1,1\"]}");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A road walked for every candidate holds each point it makes: a long
  // one is refused before it is walked, which once took every gigabyte.
  const CliResult answer = RunOn(tables, Infer(seen.words, {"--format", "json"}));
  ASSERT_EQ(answer.status, 0) << answer.err;
  dir.Write("seen.json", answer.out);
  std::vector<std::string> longFrom = {"plan", "--from", (dir.path() / "seen.json").string(),
                                       "--every-level"};
  for (int i = 0; i < 6000; ++i) longFrom.insert(longFrom.end(), {"4B:99", "4B:1"});
  const std::string tooLong = "points of every candidate's bounds, at most 1000000 are held";
  std::vector<std::string> offLevel = seen.words;
  offLevel[2] = "14=" + offLevel[2].substr(3);
  const std::vector<Case> cases = {
      {Infer({"4B:5", "5=1,1,1,1,1"}), "the first word must be a sighting"},
      {Infer(offLevel), "sighting 2: level 14 is not the level its steps reach, 13"},
      {Infer({"12=1,1,1,1"}), "\"12=1,1,1,1\""},
      {{"plan", "--from", dir.str()}, "is not a file that infer --format json wrote"},
      {{"plan", "--from", (dir.path() / "not.json").string()}, "has no gender"},
      {{"plan", "--from", (dir.path() / "none.json").string()}, "is not a file"},
      {{"plan", "--from", (dir.path() / "not.json").string(), "--class", "00"}, "--class"},
      {{"plan", "--from", (dir.path() / "deep.json").string()},
       "nests deeper than any answer infer writes"},
      {{"rank", "--stat", "hp", "--answer", (dir.path() / "wordy.json").string()},
       "holds more than 1000000 words"},
      {{"plan", "--from", (dir.path() / "escape.json").string()},
       "--from gender: \"male\xEF\xBF\xBD[2J\xEF\xBF\xBD\" is not a gender"},
      {longFrom, tooLong},
      {{"plan", "--class", "00", "--gender", "male", "--statpoints", "1..9,1,1,1,1",
        "(4B:99 4B:1)*500000", "--every-level"},
       tooLong},
      {{"plan", "--gender", "male", "--statpoints", "1,1,1,1,1"}, "--class: required"},
      {{"plan", "--class", "00", "--gender", "male", "--statpoints", "9..5,1,1,1,1"},
       "runs downwards"},
  };
  for (const Case& c : cases) {
    const CliResult result = RunOn(tables, c.args);
    EXPECT_EQ(result.status, 2) << c.args[0] << " " << c.message << ": " << result.out;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
  // Sightings that contradict are an answer, not bad input.
  std::vector<std::string> contradicting = seen.words;
  contradicting.back() = "20=999,1,1,1,1";
  const CliResult result = RunOn(tables, Infer(contradicting));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("no statpoints fit: sighting 3 rules out the rest"), std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace varnoth
