// varnoth-cli odds as a user sees it: the three kinds of answer, the JSON
// object, the conditions as typed, and every refusal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/tools/varnoth-cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"

namespace varnoth {
namespace {

using cli_test::TableDir;

CliResult Odds(const TableDir& tables, std::vector<std::string> args) {
  args.insert(args.begin(), {"varnoth-cli", "odds"});
  args.push_back("--tables");
  args.push_back(tables.str());
  return RunCli(args);
}

nlohmann::json Json(const CliResult& result) {
  EXPECT_EQ(result.status, 0) << result.err;
  return nlohmann::json::parse(result.out);
}

TEST(CliOdds, CountsAQuestionOnTheStatpoints) {
  const TableDir tables;
  const CliResult done =
      Odds(tables, {"--class", "00", "--gender", "male", "--where", "hpp>=520000,mpp>=240000"});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out,
            "odds: male, class 00 Apprentice Novice, where hpp>=520000,mpp>=240000; over all "
            "4294967296 of the random source's states\n"
            "question              rolls  of all rolls  fraction            percent\n"
            "a Start meets it  197510648    4294967296  24688831/536870912  4.598653%\n");
}

// A statpoint Start does not draw for the class and gender is met by every
// roll or by none; the answer says which value every roll gives.
TEST(CliOdds, AStatpointThatDoesNotVaryIsNamedWithItsValue) {
  const TableDir tables;
  const std::string note =
      "PAP does not vary at Start for a male of class 00 Apprentice Novice: every roll gives 81920";
  const CliResult text =
      Odds(tables, {"--class", "00", "--gender", "male", "--where", "pap>=90000,hpp>=1"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(
      text.out.find("a Start meets it      0    4294967296  0         0.000000%\n\n" + note + "\n"),
      std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("HPP does not vary"), std::string::npos) << text.out;
  const nlohmann::json json = Json(Odds(
      tables, {"--class", "00", "--gender", "male", "--where", "pap>=90000", "--format", "json"}));
  EXPECT_EQ(json["notes"], nlohmann::json::array({note}));
  EXPECT_EQ(json["count"], 0u);
  // A drawn statpoint varies: no note. CSV holds the table alone, with why
  // the condition cannot be met in a column of its own.
  EXPECT_FALSE(Json(Odds(tables, {"--class", "00", "--gender", "male", "--where", "hpp>=1",
                                  "--format", "json"}))
                   .contains("notes"));
  EXPECT_EQ(Odds(tables,
                 {"--class", "00", "--gender", "male", "--where", "pap>=90000", "--format", "csv"})
                .out,
            "question,states,total,fraction,percent,why\n"
            "a Start meets it,0,4294967296,0,0.000000%,pap>=90000 cannot be met: Start gives pap "
            "81920 on every roll for a male of class 00\n");
  // The same for a stat that follows such a statpoint.
  const CliResult stat = Odds(tables, {"--class", "00", "--gender", "male", "--where", "pa>=6"});
  EXPECT_NE(stat.out.find("PA at level 1 does not vary at Start for a male of class 00 "
                          "Apprentice Novice: every roll gives 5"),
            std::string::npos)
      << stat.out;
}

// A condition no roll can meet says which stat or statpoint stops it and
// why, in every form: past what any class shows (the stat's upper or lower
// limit), past what every roll gives under the class the road ends as, past
// what Start gives, or together with another on the same draw. Conditions
// some roll meets say nothing of the kind, even when every roll meets them.
TEST(CliOdds, AConditionNoRollCanMeetSaysWhy) {
  const TableDir tables;
  struct Case {
    std::string where;
    std::string road;
    std::vector<std::string> why;
  };
  const std::string anyClass = " under every class the road may end as";
  const std::string start = " for a male of class 00";
  const std::vector<Case> cases = {
      {"hp>=1000", "", {"hp>=1000 cannot be met: hp shows at most 999" + anyClass}},
      {"pa<1", "", {"pa<1 cannot be met: pa shows at least 1" + anyClass}},
      {"hp>=400",
       "",
       {"hp>=400 cannot be met: hp shows at most 31 at level 1 as 00, whatever Start rolls"}},
      {"hp>=200",
       "4B:30 4D:45",
       {"hp>=200 cannot be met: hp shows at most 180 at the road's end as 4D, whatever Start "
        "rolls"}},
      {"mpp>300000", "", {"mpp>300000 cannot be met: Start gives mpp at most 245758" + start}},
      {"hpp<491520", "", {"hpp<491520 cannot be met: Start gives hpp at least 491520" + start}},
      {"hpp>=500000,hpp<495000",
       "",
       {"hpp>=500000,hpp<495000 cannot be met together: no roll gives hpp a value that meets "
        "them all"}},
      {"hpp>=500000,pa>=100,mpp<1",
       "",
       {"pa>=100 cannot be met: pa shows at most 99" + anyClass,
        "mpp<1 cannot be met: Start gives mpp at least 229376" + start}},
      // Met by some roll, or by every one.
      {"hpp>=491520", "", {}},
      {"hpp=491521", "", {}},
      {"pa=5,hp<=999", "", {}},
      {"hp>=175", "4B:30 4D:45", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--class", "00", "--gender", "male", "--where", c.where};
    if (!c.road.empty()) args.insert(args.end(), {"--road", c.road});
    auto form = [&](const std::string& format) {
      std::vector<std::string> all = args;
      all.insert(all.end(), {"--format", format});
      const CliResult result = Odds(tables, all);
      EXPECT_EQ(result.status, 0) << c.where << " " << format << ": " << result.err;
      return result.out;
    };
    const nlohmann::json json = Json(Odds(tables, [&] {
      std::vector<std::string> all = args;
      all.insert(all.end(), {"--format", "json"});
      return all;
    }()));
    if (c.why.empty()) {
      EXPECT_FALSE(json.contains("why")) << c.where;
      EXPECT_GT(json["count"].get<uint64_t>(), 0u) << c.where;
    } else {
      EXPECT_EQ(json["why"], nlohmann::json(c.why)) << c.where;
      EXPECT_EQ(json["count"], 0u) << c.where;
    }
    std::string lines;
    std::string joined;
    for (const std::string& why : c.why) {
      lines += "why: " + why + "\n";
      joined += (joined.empty() ? "" : "; ") + why;
    }
    for (const std::string format : {"text", "markdown"}) {
      const std::string out = form(format);
      // Last, under the first table and its notes.
      EXPECT_EQ(out.substr(out.size() - lines.size()), lines) << c.where << " " << format;
      EXPECT_EQ(out.find("why: ") == std::string::npos, c.why.empty()) << c.where << " " << format;
    }
    const std::string csv = form("csv");
    const std::string header = csv.substr(0, csv.find('\n'));
    if (c.why.empty()) {
      EXPECT_EQ(header, "question,states,total,fraction,percent") << c.where;
    } else {
      EXPECT_EQ(header, "question,states,total,fraction,percent,why") << c.where;
      EXPECT_NE(csv.find(joined), std::string::npos) << c.where << "\n" << csv;
    }
  }
}

// Keys and operators as people type them mean the same question.
TEST(CliOdds, ConditionsReadAsTyped) {
  const TableDir tables;
  const std::vector<std::vector<std::string>> same = {
      {"--where", "hpp>=520000,mpp>=240000"},
      {"--where", " HPP >= 520000 , Mpp>=240000"},
      {"--where", "hpp>=520000", "--where", "mpp>239999"},
  };
  for (const auto& where : same) {
    std::vector<std::string> args = {"--class", "00", "--gender", "male", "--format", "json"};
    args.insert(args.end(), where.begin(), where.end());
    EXPECT_EQ(Json(Odds(tables, args))["count"], 197510648u) << where[1];
  }
  // Offset 0 of a draw modulo 32767 comes from two random values, the others from one.
  auto count = [&](const std::string& where) {
    return Json(Odds(tables, {"--class", "00", "--gender", "male", "--where", where, "--format",
                              "json"}))["count"];
  };
  EXPECT_EQ(count("hpp=491520"), 2u << 17);
  EXPECT_EQ(count("hpp==491521"), 1u << 17);
  EXPECT_EQ(count("hpp!=491521"), (uint64_t{1} << 32) - (1u << 17));
  EXPECT_EQ(count("hpp<491520"), 0u);
  EXPECT_EQ(count("spp=98304"), uint64_t{1} << 32);

  // A Male's SPP and PAP are fixed: the failing condition decides, in either order.
  for (const std::string where : {"spp>=100000,pap>=0", "pap>=0,spp>=100000"}) {
    const CliResult sample =
        RunCli({"varnoth-cli", "odds", "--class", "03", "--gender", "male", "--where", where,
                "--format", "json", "--tables", VARNOTH_TABLES_DIR});
    EXPECT_EQ(Json(sample)["count"], 0u) << where;
  }
}

TEST(CliOdds, DistributionWithoutConditions) {
  const TableDir tables;
  const nlohmann::json document =
      Json(Odds(tables, {"--class", "41", "--gender", "zodiac-beast", "--format", "json"}));
  EXPECT_EQ(document["total"], uint64_t{1} << 32);
  ASSERT_EQ(document["draws"].size(), 4u);  // HPP, MPP, PAP, MAP
  const nlohmann::json& hpp = document["draws"][0];
  EXPECT_EQ(hpp["of"], "HPP");
  // Modulo 49151 reduces no draw: every value alike.
  EXPECT_EQ(hpp["lowest"], 573440u);
  EXPECT_EQ(hpp["highest"], 606207u);
  EXPECT_EQ(hpp["commonest_states"], 1u << 17);
  EXPECT_EQ(hpp["rarest_states"], 1u << 17);
  const nlohmann::json& pap = document["draws"][2];
  EXPECT_EQ(pap["of"], "PAP");
  EXPECT_EQ(pap["commonest"], 81920u);
  EXPECT_EQ(pap["commonest_states"], 3u << 17);
  for (const nlohmann::json& draw : document["draws"]) {
    uint64_t states = 0;
    for (const nlohmann::json& bin : draw["histogram"]) states += bin["states"].get<uint64_t>();
    EXPECT_EQ(states, uint64_t{1} << 32) << draw["of"];
  }

  // With a road, each drawn statpoint's stat at its end too; and the road
  // reads the same in one argument as in several.
  const CliResult split =
      Odds(tables, {"--class", "00", "--gender", "male", "--road", "4B:30", "4D:45"});
  const CliResult joined =
      Odds(tables, {"--class", "00", "--gender", "male", "--road", "4B:30 4D:45"});
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(split.out, joined.out);
  EXPECT_NE(split.out.find("HP at the road's end"), std::string::npos) << split.out;
}

TEST(CliOdds, StatsAtTheRoadsEnd) {
  const TableDir tables;
  const CliResult done = Odds(tables, {"--class", "00", "--gender", "male", "--road", "4B:30",
                                       "4D:45", "--where", "hp>=175,mp<37", "--format", "csv"});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out,
            "question,states,total,fraction,percent\n"
            "a Start meets it,940019286,4294967296,470009643/2147483648,21.886530%\n");
}

// Presses whose outcome is the same from every state: the JSON object's
// fields, also when no press ever meets.
TEST(CliOdds, PressesAnswerInOneObject) {
  const TableDir tables;
  const nlohmann::json always =
      Json(Odds(tables, {"--class", "00", "--gender", "male", "--where", "spp=98304", "--presses",
                         "3", "--format", "json"}));
  EXPECT_EQ(always["count"], uint64_t{1} << 32);
  EXPECT_EQ(always["total"], uint64_t{1} << 32);
  EXPECT_EQ(always["presses"], 3u);
  EXPECT_EQ(always["expected_presses"], 1.0);
  EXPECT_EQ(always["never_count"], 0u);
  for (const nlohmann::json& planned : always["presses_for_chance"]) {
    EXPECT_EQ(planned["presses"], 1u);
    EXPECT_EQ(planned["count"], uint64_t{1} << 32);
  }
  ASSERT_EQ(always["presses_for_chance"].size(), 3u);
  EXPECT_EQ(always["presses_for_chance"][2]["chance_percent"], 99u);

  const nlohmann::json never =
      Json(Odds(tables, {"--class", "00", "--gender", "male", "--where", "hpp>524286", "--presses",
                         "3", "--format", "json"}));
  EXPECT_EQ(never["count"], 0u);
  EXPECT_EQ(never["never_count"], uint64_t{1} << 32);
  EXPECT_TRUE(never["expected_presses"].is_null());
  for (const nlohmann::json& planned : never["presses_for_chance"]) {
    EXPECT_TRUE(planned["presses"].is_null());
    EXPECT_TRUE(planned["count"].is_null());
  }
}

TEST(CliOdds, RefusalsNameTheArgument) {
  const TableDir tables;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> male = {"--class", "00", "--gender", "male"};
  const std::vector<Case> cases = {
      {{"--where", "xp>=5"}, "--where: \"xp>=5\" does not begin with a known key"},
      {{"--where", "hpp 5"}, "--where: \"hpp 5\" has no operator after its key"},
      {{"--where", "h pp>=5"}, "--where: \"h pp>=5\": a key holds no blank"},
      {{"--where", "hpp>=lots"}, "--where \"hpp>=lots\": \"lots\" is not a number"},
      {{"--where", "hpp>=1,"}, "--where: \"hpp>=1,\" holds an empty condition"},
      {{"--where", "hpp>=4294967296"}, "is out of range"},
      {{"--where", "hpp>=1", "--presses", "0"}, "--presses: \"0\" is out of range"},
      {{"--presses", "3"}, "--presses: needs --where"},
      {{"--road", "4B:30", "7Z:40"}, "step 2 \"7Z:40\": unknown class code \"7Z\""},
      {{"--threads", "0"}, "--threads: \"0\" is out of range"},
      {{"--format", "xml"}, "--format: \"xml\" is not a format"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = male;
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult refused = Odds(tables, args);
    EXPECT_EQ(refused.status, 2) << c.message;
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
  }
  const CliResult monster =
      Odds(tables, {"--class", "41", "--gender", "monster", "--road", "4B:20"});
  EXPECT_EQ(monster.status, 2);
  EXPECT_NE(monster.err.find("a monster levels only as its starting class 41"), std::string::npos)
      << monster.err;
}

// A road is walked up to the chart's limit of steps, and one step more is
// refused before anything is walked, as plot refuses it.
TEST(CliOdds, ARoadOfMoreThanAThousandStepsIsRefused) {
  const TableDir tables;
  std::vector<std::string> args = {"--class", "00",       "--gender", "male",  "--where",
                                   "hp>=1",   "--format", "json",     "--road"};
  for (int i = 0; i < 1000; ++i) args.push_back(i % 2 == 0 ? "4B:3" : "4B:2");
  const CliResult longest = Odds(tables, args);
  EXPECT_EQ(longest.status, 0) << longest.err;
  EXPECT_EQ(Json(longest)["count"], uint64_t{1} << 32);
  args.push_back("4B:3");
  const CliResult tooLong = Odds(tables, args);
  EXPECT_EQ(tooLong.status, 2);
  EXPECT_EQ(tooLong.out, "");
  EXPECT_EQ(tooLong.err,
            "varnoth-cli: --road: 1001 steps, the odds walk a road of at most 1000 (plan prints "
            "any number)\n");
}

// The real program over the whole cycle: ten presses, the presses for each
// chance from the same walk, and no progress bar when standard error is not
// a terminal.
TEST(CliOdds, ProgramCountsPressesQuietlyOffATerminal) {
  const TableDir tables;
  const cli_test::ChildResult done =
      cli_test::RunChild(VARNOTH_CLI_PROGRAM,
                         {"odds", "--class", "00", "--gender", "male", "--where",
                          "hpp>=520000,mpp>=240000", "--presses", "10"},
                         tables.path());
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.err, "");
  EXPECT_EQ(
      done.out,
      "odds: male, class 00 Apprentice Novice, where hpp>=520000,mpp>=240000; over all "
      "4294967296 of the random source's states\n"
      "question                         rolls  of all rolls  fraction             percent\n"
      "one of 10 presses meets it  1612676824    4294967296  201584603/536870912  37.548058%\n"
      "the first press meets it     197510648    4294967296  24688831/536870912   4.598653%\n"
      "no press ever meets it               0    4294967296  0                    0.000000%\n"
      "\n"
      "presses until one meets it, from each roll from which one ever does\n"
      "expected presses  exactly                 over rolls\n"
      "21.746189         23349792915/1073741824  4294967296\n"
      "\n"
      "presses for a chance that one meets it\n"
      "chance  presses   rolls met  percent\n"
      "50%          15  2175237408  50.646193%\n"
      "90%          49  3867275520  90.042025%\n"
      "99%          98  4252344352  99.007607%\n");
}

}  // namespace
}  // namespace varnoth
