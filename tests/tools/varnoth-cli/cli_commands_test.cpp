// varnoth-cli's commands as a user sees them: golden outputs on small
// tables, the four output forms, and every refusal with exit status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "install_dirs.h"
#include "tests/tools/varnoth-cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"
#include "tools/varnoth-cli/output_table.h"

namespace varnoth {
namespace {

using cli_test::TableDir;

CliResult RunCommand(std::vector<std::string> args) {
  args.insert(args.begin(), "varnoth-cli");
  return RunCli(args);
}

// Every command reads the tables from --tables; the fixture keeps them small.
// They go right after the command, so that a case may end in an option
// missing its value.
CliResult RunOn(const TableDir& tables, std::vector<std::string> args) {
  args.insert(args.begin() + (args.empty() ? 0 : 1), {"--tables", tables.str()});
  return RunCommand(std::move(args));
}

const std::string TYPICAL = "500000,240000,81920,65536,98304";

struct GoldenCase {
  std::string name;
  std::vector<std::string> args;  // --tables is added
  std::string out;
};

// The numbers are the worked examples of the model: the stats of TYPICAL, the
// draws after seed 1, the level changes with C values 12 16 100 50 50.
TEST(CliGolden, CommandsPrintAlignedTables) {
  const TableDir tables;
  const std::vector<GoldenCase> cases = {
      {"stats with given multipliers",
       {"stats", "--statpoints", TYPICAL, "--multipliers", "120,75,120,80,100"},
       R"(stats: male, multipliers 120,75,120,80,100
stat  statpoint  multiplier  value
HP       500000         120     36
MP       240000          75     10
PA        81920         120      6
MA        65536          80      3
SP        98304         100      6
)"},
      {"stats of a zodiac beast under a class's multipliers",
       {"stats", "--statpoints", TYPICAL, "--class", "4B", "--gender", "zodiac-beast"},
       R"(stats: zodiac-beast, class 4B Chandler Waxworker
stat  statpoint  multiplier  value
HP       500000         110    335
MP       240000          95    139
PA        81920         100      5
MA        65536         105      4
SP        98304          95      5
)"},
      {"stats of a one-character code: the dialog finds no row and shows zeros",
       {"stats", "--statpoints", TYPICAL, "--class", "9"},
       R"(stats: male, class 9 Hermit Recluse
stat  statpoint  multiplier  value
HP       500000           0      1
MP       240000           0      1
PA        81920           0      1
MA        65536           0      1
SP        98304           0      1
)"},
      {"start, female, seed 1",
       {"start", "--class", "00", "--gender", "female", "--seed", "1"},
       R"(Base Class and Start: female, class 00 Apprentice Novice
seed     HPP     MPP    PAP    MAP    SPP  HP  MP  PA  MA  SP
   1  458882  256742  65536  81920  98304  28  15   4   5   6
)"},
      {"start, monster, seed 1: four draws",
       {"start", "--class", "00", "--gender", "monster", "--seed", "1"},
       R"(Base Class and Start: monster, class 00 Apprentice Novice
seed     HPP     MPP    PAP    MAP    SPP  HP  MP  PA  MA  SP
   1  573570  109286  83010  93576  81920  35   6   5   5   5
)"},
      {"start pressed three times: the first press is the single Start's draw",
       {"start", "--class", "00", "--gender", "female", "--seed", "1", "--count", "3"},
       R"(Base Class and Start: female, class 00 Apprentice Novice, Start pressed 3 times
seed  start     HPP     MPP    PAP    MAP    SPP  HP  MP  PA  MA  SP
   1      1  458882  256742  65536  81920  98304  28  15   4   5   6
   1      2  459842  257416  65536  81920  98304  28  15   4   5   6
   1      3  465869  246972  65536  81920  98304  28  15   4   5   6
)"},
      {"classes: what each entry shows, the job window, what is missing",
       {"classes"},
       R"(classes: the multipliers and C values each entry shows; every class can start (Base Class), those of the job window can also be changed to
class  name         second name   HP   MP   PA   MA   SP  C HP  C MP  C PA  C MA  C SP  job window  note
00     Apprentice   Novice       100  100  100  100  100    12    16   100    50    50  no
41     Lanternmoth  Dustwing      75  140   60  150  135    13    15   106    44    30  no
4B     Chandler     Waxworker    110   95  100  105   95    11    15    90    60    50  yes
4C     Cooper       Hoopdriver   130   60  125   60   95     0     0     0     0     0  yes         no C values
4D     Thatcher     Reedlayer    120   70  115   70  110    10    20    80    70    40  yes
9      Hermit       Recluse        0    0    0    0    0     0     0     0     0     0  yes         no multipliers, no C values
)"},
      {"start range of a special zodiac code",
       {"start", "--class", "41", "--gender", "zodiac-beast", "--range"},
       R"(Base Class and Start: zodiac-beast, class 41 Lanternmoth Dustwing, the lowest and highest draws
bound       HPP     MPP    PAP    MAP    SPP   HP   MP  PA  MA  SP
lowest   573440   98304  81920  81920  81920  262   84   3   7   6
highest  606207  131071  98302  98302  81920  277  111   3   8   6
)"},
      {"plan every level up, then a level-down that does not undo it",
       {"plan", "--class", "00", "--gender", "male", "--statpoints", TYPICAL, "--every-level",
        "00:5", "00:4"},
       R"(plan: male, starting class 00 Apprentice Novice, statpoints 500000,240000,81920,65536,98304 at level 1
step  level  class     HPP     MPP    PAP    MAP     SPP  HP  MP  PA  MA  SP
   0      1  00     500000  240000  81920  65536   98304  30  14   5   4   6
   1      2  00     538461  254117  82731  66821  100231  32  15   5   4   6
   1      3  00     576922  268234  83542  68106  102158  35  16   5   4   6
   1      4  00     615383  282351  84353  69391  104085  37  17   5   4   6
   1      5  00     653844  296468  85164  70676  106012  39  18   5   4   6
   2      4  00     612979  281645  84346  69368  104049  37  17   5   4   6
)"},
      {"plan through the job window, a class without C values and a one-character code",
       {"plan", "--class", "00", "--gender", "male", "--seed", "1", "4B:20", "4C:30", "9:10",
        "00:5"},
       R"(plan: male, starting class 00 Apprentice Novice, Base Class and Start with seed 1
step  level  class      HPP     MPP     PAP     MAP     SPP   HP  MP  PA  MA  SP
   0      1  00      491650  240358   81920   81920   98304   30  14   5   5   6
   1     20  4B     1270080  525776   99020  107418  134917   85  30   6   6   7
   2     30  4C     1905120  788656  148530  161118  202367  151  28  11   5  11
   3     10  9       591246  244756   46098   50004   62807    1   1   1   1   1
   4      5  00      450476  195806   43988   45769   57487   27  11   2   2   3
)"},
      {"rank a level-up by the PA it gives; a tie keeps table order; the classes without their "
       "data come last, marked",
       {"rank", "--stat", "pa", "--to", "10"},
       R"(rank: PAP from level 1 to 10 as each class, male, the highest PA at 10 first, then the most growth; start: each class's lowest Base Class and Start statpoints
rank  class  name         C PA  PAP at 1  PAP at 10  change  PA at 10  note
   1  4D     Thatcher       80     81920      91019    9099         6
   2  4B     Chandler       90     81920      90020    8100         5
   3  00     Apprentice    100     81920      89219    7299         5
   4  41     Lanternmoth   106     81920      88805    6885         3
   -  4C     Cooper          0     81920     819200  737280        62  no C values
   -  9      Hermit          0     81920     819200  737280         1  no multipliers, no C values
)"},
      {"rank a level-down from given statpoints: the highest HP at the end first",
       {"rank", "--stat", "hp", "--from", "20", "--to", "10", "--statpoints", "1000000,1,1,1,1"},
       R"(rank: HPP from level 20 to 10 as each class, male, the highest HP at 10 first, then the least loss; start: statpoints 1000000,1,1,1,1 at level 20
rank  class  name         C HP  HPP at 20  HPP at 10   change  HP at 10  note
   1  4D     Thatcher       10    1000000     655177  -344823        47
   2  4B     Chandler       11    1000000     666670  -333330        44
   3  00     Apprentice     12    1000000     677420  -322580        41
   4  41     Lanternmoth    13    1000000     687500  -312500        31
   -  4C     Cooper          0    1000000     473688  -526312        37  no C values
   -  9      Hermit          0    1000000     473688  -526312         1  no multipliers, no C values
)"},
  };
  for (const GoldenCase& c : cases) {
    const CliResult result = RunOn(tables, c.args);
    EXPECT_EQ(result.status, 0) << c.name << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
  }
}

TEST(CliGolden, RankFromALaterLevelLevelsEachClassThereFirst) {
  const TableDir tables;
  // From level 1 to 5 and then 5 to 9 as the class must end where 1 to 9 ends.
  const CliResult direct = RunOn(tables, {"rank", "--stat", "mp", "--to", "9", "--format", "json"});
  const CliResult later =
      RunOn(tables, {"rank", "--stat", "mp", "--from", "5", "--to", "9", "--format", "json"});
  ASSERT_EQ(direct.status, 0) << direct.err;
  ASSERT_EQ(later.status, 0) << later.err;
  const auto directRows = nlohmann::json::parse(direct.out)["rows"];
  const auto laterRows = nlohmann::json::parse(later.out)["rows"];
  ASSERT_EQ(directRows.size(), 6u);
  ASSERT_EQ(laterRows.size(), 6u);
  for (const auto& row : directRows) {
    bool found = false;
    for (const auto& other : laterRows) {
      if (other["class"] != row["class"]) continue;
      found = true;
      EXPECT_EQ(other["end"], row["end"]) << row["class"];
      EXPECT_EQ(other["stat"], row["stat"]) << row["class"];
    }
    EXPECT_TRUE(found) << row["class"];
  }
  EXPECT_NE(later.out.find("levelled as the class from 1 to 5"), std::string::npos);
}

// A character levelled in the dialog plans on from where it stands: the road
// from level 10 with the statpoints held there ends where the whole road does.
TEST(CliGolden, PlanFromALaterLevelGoesOnAsTheWholeRoadDoes) {
  const TableDir tables;
  auto rows = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--format", "json"});
    const CliResult result = RunOn(tables, args);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0 ? nlohmann::json::parse(result.out) : nlohmann::json();
  };
  const auto whole =
      rows({"plan", "--class", "00", "--gender", "male", "--seed", "1", "00:10", "4B:30", "4B:5"});
  ASSERT_EQ(whole["rows"].size(), 4u);
  const auto& at10 = whole["rows"][1];
  std::string held;
  for (const char* key : {"hpp", "mpp", "pap", "map", "spp"}) {
    held += (held.empty() ? "" : ",") + std::to_string(at10[key].get<int64_t>());
  }
  const auto later = rows({"plan", "--class", "00", "--gender", "male", "--level", "10",
                           "--statpoints", held, "4B:30", "4B:5"});
  ASSERT_EQ(later["rows"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    for (const char* key :
         {"level", "class", "hpp", "mpp", "pap", "map", "spp", "hp", "mp", "pa", "ma", "sp"}) {
      EXPECT_EQ(later["rows"][i][key], whole["rows"][i + 1][key]) << i << " " << key;
    }
  }
  EXPECT_NE(later["caption"].get<std::string>().find("statpoints " + held + " at level 10"),
            std::string::npos)
      << later["caption"];
  // Level 1 given is the default, word for word.
  EXPECT_EQ(
      RunOn(tables, {"plan", "--class", "00", "--gender", "male", "--level", "1", "--statpoints",
                     TYPICAL, "4B:30"})
          .out,
      RunOn(tables, {"plan", "--class", "00", "--gender", "male", "--statpoints", TYPICAL, "4B:30"})
          .out);
  // A level change may leave a statpoint at 0 or past the cap.
  EXPECT_EQ(rows({"plan", "--class", "00", "--gender", "male", "--level", "40", "--statpoints",
                  "0,16777216,4294967295,1,1", "4B:20"})["rows"]
                .size(),
            2u);
}

TEST(CliFormats, CsvJsonAndMarkdownCarryTheSameRows) {
  const TableDir tables;
  const std::vector<std::string> plan = {"plan",   "--class", "00",    "--gender", "male",
                                         "--seed", "1",       "4B:20", "--format"};
  auto withFormat = [&](const std::string& format) {
    std::vector<std::string> args = plan;
    args.push_back(format);
    return RunOn(tables, args);
  };

  const CliResult csv = withFormat("csv");
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "step,level,class,hpp,mpp,pap,map,spp,hp,mp,pa,ma,sp\n"
            "0,1,00,491650,240358,81920,81920,98304,30,14,5,5,6\n"
            "1,20,4B,1270080,525776,99020,107418,134917,85,30,6,6,7\n");

  const CliResult json = withFormat("json");
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["caption"],
            "plan: male, starting class 00 Apprentice Novice, Base Class and Start with seed 1");
  ASSERT_EQ(document["rows"].size(), 2u);
  const nlohmann::json& row = document["rows"][1];
  EXPECT_EQ(row["step"], 1);
  EXPECT_EQ(row["level"], 20);
  EXPECT_EQ(row["class"], "4B");
  EXPECT_EQ(row["hpp"], 1270080);
  EXPECT_EQ(row["sp"], 7);

  const CliResult markdown = withFormat("markdown");
  EXPECT_EQ(markdown.status, 0) << markdown.err;
  EXPECT_EQ(markdown.out,
            "plan: male, starting class 00 Apprentice Novice, Base Class and Start with seed 1\n"
            "\n"
            "| step | level | class | HPP | MPP | PAP | MAP | SPP | HP | MP | PA | MA | SP |\n"
            "|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n"
            "| 0 | 1 | 00 | 491650 | 240358 | 81920 | 81920 | 98304 | 30 | 14 | 5 | 5 | 6 |\n"
            "| 1 | 20 | 4B | 1270080 | 525776 | 99020 | 107418 | 134917 | 85 | 30 | 6 | 6 | 7 |\n");
}

// Names come from a file: a comma, a quote, a pipe, a control byte and bytes
// of 128 or more must not break any form nor reach a terminal raw.
// The words of a line, however they are aligned.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A JSON document is laid out as the JSON library lays it out, and carries
// what the text form shows: each table's column labels as the text form heads
// them, best's lines as it says them, so that the page shows the text form
// from the document alone.
TEST(CliFormats, JsonDocumentsCarryWhatTheTextFormShows) {
  const TableDir tables;
  const std::vector<std::vector<std::string>> questions = {
      {"stats", "--statpoints", TYPICAL, "--class", "4B"},
      {"start", "--class", "00", "--gender", "male", "--seed", "7", "--count", "2"},
      {"classes"},
      {"plan", "--class", "00", "--gender", "male", "--seed", "1", "(4B:3", "4C:2)*2", "4D:9"},
      {"rank", "--stat", "mp", "--to", "9"},
      {"best", "--class", "00", "--gender", "male", "--seed", "1", "--maximize", "pa+ma",
       "--budget", "60", "--max-phases", "2"},
      {"best", "--class", "00", "--gender", "male", "--seed", "1", "--reach", "pa>=100", "--budget",
       "30"},
      {"odds", "--class", "00", "--gender", "male", "--road", "4B:5"},
  };
  for (std::vector<std::string> args : questions) {
    const CliResult text = RunOn(tables, args);
    ASSERT_EQ(text.status, 0) << args[0] << ": " << text.err;
    std::vector<std::string> shown;
    std::istringstream lines(text.out);
    for (std::string line; std::getline(lines, line);) shown.push_back(line);
    args.insert(args.end(), {"--format", "json"});
    const CliResult json = RunOn(tables, args);
    ASSERT_EQ(json.status, 0) << args[0] << ": " << json.err;
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json.out);
    EXPECT_EQ(document.dump(2) + "\n", json.out) << args[0];

    std::vector<nlohmann::ordered_json> shownTables;
    if (document.contains("tables")) {
      shownTables.assign(document["tables"].begin(), document["tables"].end());
    } else if (document.contains("lines")) {
      const auto said = document["lines"].get<std::vector<std::string>>();
      ASSERT_LE(said.size(), shown.size()) << args[0];
      EXPECT_EQ(said, std::vector<std::string>(shown.begin(), shown.begin() + said.size()))
          << args[0];
      if (document.contains("end")) shownTables.push_back(document["end"]);
      EXPECT_EQ(document.contains("end"), document["found"].get<bool>()) << args[0];
    } else {
      shownTables.push_back(document);
    }
    for (const nlohmann::ordered_json& table : shownTables) {
      std::vector<std::string> labels;
      for (const auto& column : table["columns"]) {
        for (const std::string& word : Words(column["label"])) labels.push_back(word);
        for (const auto& row : table["rows"]) EXPECT_TRUE(row.contains(column["key"])) << args[0];
      }
      EXPECT_TRUE(std::find_if(shown.begin(), shown.end(),
                               [&](const std::string& line) { return Words(line) == labels; }) !=
                  shown.end())
          << args[0] << ": no heading " << table["columns"].dump();
    }
  }
}

TEST(CliFormats, TableBytesAreQuotedEscapedAndShownSafely) {
  const TableDir tables(
      "4B Tin,\"k|er\x1b[2J \xe9t\xe9 1 1 1 1 1 0 0 x\n"  // name: Tin,"k|er ESC[2J
      "4C C1\x9b"
      "2J\x85 a 1 1 1 1 1 0 0 x\n",  // CSI and NEL, the C1 controls
      "4B x y 1 1 1 1 1\n4C x y 1 1 1 1 1\n");
  const std::vector<std::string> rank = {"rank", "--stat", "hp", "--to", "2", "--format"};
  auto withFormat = [&](const std::string& format) {
    std::vector<std::string> args = rank;
    args.push_back(format);
    return RunOn(tables, args);
  };
  const std::string shown = "Tin,\"k|er\xef\xbf\xbd[2J";  // ESC as U+FFFD

  const CliResult text = withFormat("text");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(shown), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
  // Bytes 128 to 159 would be C1 controls once shown as characters.
  EXPECT_NE(text.out.find("C1\xef\xbf\xbd"
                          "2J\xef\xbf\xbd"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("\xc2\x9b"), std::string::npos);

  const CliResult csv = withFormat("csv");
  EXPECT_NE(csv.out.find("\"Tin,\"\"k|er\xef\xbf\xbd[2J\""), std::string::npos) << csv.out;

  const CliResult markdown = withFormat("markdown");
  EXPECT_NE(markdown.out.find("Tin,\"k\\|er"), std::string::npos) << markdown.out;

  const CliResult json = withFormat("json");
  ASSERT_EQ(json.status, 0) << json.err;
  // JSON keeps every byte: the control byte escaped, é as U+00E9.
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["rows"][0]["name"], "Tin,\"k|er\x1b[2J");

  const CliResult stats =
      RunOn(tables, {"stats", "--statpoints", "1,1,1,1,1", "--class", "4B", "--format", "json"});
  ASSERT_EQ(stats.status, 0) << stats.err;
  EXPECT_EQ(nlohmann::json::parse(stats.out)["caption"],
            "stats: male, class 4B Tin,\"k|er\x1b[2J \xc3\xa9t\xc3\xa9");
}

// Without a seed, Start is seeded from the clock as the program seeds it; the
// seed is printed, and giving it back draws the same statpoints.
TEST(CliGolden, StartWithoutASeedPrintsTheClockSeedItUsed) {
  const TableDir tables;
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const CliResult rolled =
      RunOn(tables, {"start", "--class", "00", "--gender", "male", "--format", "json"});
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  ASSERT_EQ(rolled.status, 0) << rolled.err;
  const nlohmann::json row = nlohmann::json::parse(rolled.out)["rows"][0];
  // The clock's seconds, not a constant.
  EXPECT_GE(row["seed"].get<int64_t>(), before);
  EXPECT_LE(row["seed"].get<int64_t>(), after);
  const CliResult again =
      RunOn(tables, {"start", "--class", "00", "--gender", "male", "--seed",
                     std::to_string(row["seed"].get<int64_t>()), "--format", "json"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(nlohmann::json::parse(again.out)["rows"][0], row);
}

struct ErrorCase {
  std::vector<std::string> args;  // --tables is added unless the case names it
  std::string message;            // a part of the message on standard error
};

// Runs a case on tables, unless it names its own or is refused before any
// table is read; also returns its command line, for the failure messages.
std::pair<CliResult, std::string> RunErrorCase(const TableDir& tables, const ErrorCase& c) {
  const bool namesTables = std::find(c.args.begin(), c.args.end(), "--tables") != c.args.end() ||
                           c.args.empty() || c.args[0] == "fly";
  std::string line;
  for (const std::string& arg : c.args) line += arg + " ";
  return {namesTables ? RunCommand(c.args) : RunOn(tables, c.args), line};
}

TEST(CliErrors, BadInputNamesTheArgumentAndExitsWithTwo) {
  const TableDir tables;
  const cli_test::TempDir empty;
  const TableDir noCValues(cli_test::FIXTURE_CLASSES, " \n\n");
  const std::vector<std::string> male00 = {"--class", "00", "--gender", "male", "--seed", "1"};
  auto plan = [&](std::vector<std::string> tail) {
    std::vector<std::string> args = {"plan"};
    args.insert(args.end(), male00.begin(), male00.end());
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
  };
  const std::vector<ErrorCase> cases = {
      {{"stats", "--statpoints", "1,2,3", "--multipliers", "1,1,1,1,1"},
       "--statpoints: \"1,2,3\" must be five numbers"},
      {{"stats", "--statpoints", "1,2,x,4,5", "--multipliers", "1,1,1,1,1"},
       "--statpoints (PAP): \"x\" is not a number"},
      {{"stats", "--statpoints", "1,2,3,4,4294967296", "--multipliers", "1,1,1,1,1"},
       "--statpoints (SPP): \"4294967296\" is out of range"},
      {{"stats", "--statpoints", "1,2,3,4,5"},
       "give exactly one of --class CODE and --multipliers"},
      {{"stats", "--statpoints", "1,2,3,4,5", "--class", "4b"},
       "--class: unknown class code \"4b\""},
      {{"stats", "--statpoints", "1,2,3,4,5", "--class", "00", "--gender", "elf"},
       "--gender: \"elf\" is not a gender"},
      {{"stats", "--statpoints", "1,2,3,4,5", "--class", "00", "--format", "xml"},
       "--format: \"xml\" is not a format"},
      {{"start", "--class", "00", "--gender", "male", "--seed", "4294967296"},
       "--seed: \"4294967296\" is out of range"},
      {{"start", "--class", "00", "--gender", "male", "--seed=-1"},
       "--seed: \"-1\" is not a number"},
      // Far past the limit; read into 32 bits, each would wrap back into range.
      {{"start", "--class", "00", "--gender", "male", "--seed", "42949672950"},
       "--seed: \"42949672950\" is out of range"},
      {{"start", "--class", "00", "--gender", "male", "--seed", "1", "--count", "10000000"},
       "--count: \"10000000\" is out of range"},
      {{"start", "--class", "00", "--gender", "male", "--seed", "1", "--count", "4294967297000000"},
       "--count: \"4294967297000000\" is out of range"},
      {{"start", "--class", "00", "--gender", "male", "--seed", "1", "--range"},
       "--seed and --range: give only one of them (see varnoth-cli start --help)"},
      {{"start", "--gender", "male"}, "--class: required (see varnoth-cli start --help)"},
      {plan({"4B:100"}),
       "step 1 \"4B:100\": \"100\" is out of range, expected a whole number from 1 to 99"},
      {plan({"4B:0"}), "\"0\" is out of range"},
      {plan({"4B:ten"}), "\"ten\" is not a number"},
      {plan({":20"}), "step 1: \":20\" is not a step, expected CODE:LEVEL"},
      {plan({"4B:20", "4B:20"}), "step 2 \"4B:20\": the road is already at level 20"},
      {plan({"4B:20", "ZZ:30"}), "step 2 \"ZZ:30\": unknown class code \"ZZ\""},
      {plan({"41:20"}), "class \"41\" is neither the starting class 00 nor in the job window"},
      {plan({"00:1"}), "the road is already at level 1"},
      {{"plan", "--class", "41", "--gender", "zodiac-beast", "--seed", "1", "4B:20"},
       "a zodiac-beast levels only as its starting class 41, not as \"4B\""},
      {{"plan", "--class", "00", "--gender", "monster", "--seed", "1", "4B:20"},
       "a monster levels only as its starting class 00"},
      {{"plan", "--class", "00", "--gender", "male", "4B:20"},
       "give exactly one of --seed N and --statpoints"},
      {{"plan", "--class", "00", "--gender", "male", "--seed", "1", "(4B:2", "00:1"},
       "recipe: a ( without its )"},
      {{"plan", "--class", "00", "--gender", "male", "--seed", "1", "(4B:2 00:1)*0"},
       "recipe count: \"0\" is out of range"},
      {{"plan", "--class", "00", "--gender", "male", "--seed", "1", "4B:2)*3"},
       "recipe: \"4B:2)*3\": a ) without its ("},
      {{"plan", "--class", "00", "--gender", "male", "--statpoints", "0,1,1,1,1"},
       "--statpoints (HPP): \"0\" is out of range, expected a whole number from 1 to 16777215"},
      {{"plan", "--class", "00", "--gender", "male", "--seed", "1", "--level", "10", "4B:20"},
       "--level: a seed rolls Base Class and Start, which leave level 1; give the statpoints held "
       "at level 10"},
      {{"plan", "--class", "00", "--gender", "male", "--level", "0", "--statpoints", TYPICAL},
       "--level: \"0\" is out of range, expected a whole number from 1 to 99"},
      {{"plan", "--class", "00", "--gender", "male", "--level", "10", "--statpoints", TYPICAL,
        "4B:10"},
       "step 1 \"4B:10\": the road is already at level 10"},
      {{"plot", "--class", "00", "--gender", "male", "--seed", "1", "4C:100"},
       "\"100\" is out of range"},
      {{"rank", "--stat", "xp"}, "--stat: \"xp\" is not a stat"},
      {{"rank", "--stat", "hp", "--to", "100"}, "--to: \"100\" is out of range"},
      {{"rank", "--stat", "hp", "--from", "7", "--to", "7"}, "--to: equals --from (7)"},
      {{"stats", "--statpoints", "1,1,1,1,1", "--class", "00", "--tables", empty.str()},
       "--tables: cannot read classxp.txt in \"" + empty.str() + "\": no such file or directory"},
      {{"rank", "--stat", "hp", "--tables", noCValues.str()},
       "cvalue.txt in \"" + noCValues.str() + "\" holds no C value rows"},
      {{"fly"},
       "unknown command \"fly\", expected stats, start, plan, rank, plot, classes, odds, best or "
       "infer"},
      {{},
       "give a command: stats, start, plan, rank, plot, classes, odds, best or infer (see "
       "varnoth-cli "
       "--help)"},
      {{"stats", "--statpoints", "1,1,1,1,1", "--multipliers", "1,1,1,1,1", "--colour", "red"},
       "--colour"},
  };
  for (const ErrorCase& c : cases) {
    const auto [result, line] = RunErrorCase(tables, c);
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_EQ(result.out, "") << line;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << line << "\n" << result.err;
    EXPECT_EQ(result.err.rfind("varnoth-cli: ", 0), 0u) << line << "\n" << result.err;
  }
}

// CLI11's refusals, empty values and unreadable tables, each in the tool's
// own words: what is wrong, with which argument, and why.
TEST(CliErrors, MessagesSpeakWithOneVoice) {
  const TableDir tables;
  const cli_test::TempDir odd;
  std::filesystem::create_directory(odd.path() / "classxp.txt");
  odd.Write("cvalue.txt", cli_test::FIXTURE_CVALUES);
  const cli_test::TempDir fifo;
  ASSERT_EQ(mkfifo((fifo.path() / "classxp.txt").c_str(), 0600), 0);
  // A file that opens and then fails to read: offset 0 of a process's memory is never mapped.
  const cli_test::TempDir unreadable;
  std::filesystem::create_symlink("/proc/self/mem", unreadable.path() / "classxp.txt");
  std::vector<std::string> manySteps = {"plot", "--class", "00", "--gender", "male", "--seed", "1"};
  for (int i = 0; i < 1001; ++i) manySteps.push_back(i % 2 == 0 ? "00:99" : "00:1");
  const std::vector<ErrorCase> cases = {
      {{"rank", "--stat", "hp", "--stat", "mp"},
       "varnoth-cli: --stat: given more than once (see varnoth-cli rank --help)\n"},
      {{"stats", "--statpoints", "1,1,1,1,1", "--class", "00", "extra"},
       "varnoth-cli: unexpected argument extra (see varnoth-cli stats --help)\n"},
      // A misspelt option is named, not the required one it was meant to be.
      {{"start", "--clas", "00", "--gender", "male", "--seed", "1"},
       "varnoth-cli: unexpected argument --clas (see varnoth-cli start --help)\n"},
      {{"start", "--class", "00", "--gender", "male", "--seed"},
       "varnoth-cli: --seed: needs a value (see varnoth-cli start --help)\n"},
      {{"start", "--class", "00", "--gender", "male", "--count", "2", "--range"},
       "varnoth-cli: --count and --range: give only one of them (see varnoth-cli start --help)\n"},
      {{"start", "--class", "00", "--gender", "", "--seed", "1"},
       "varnoth-cli: --gender: empty, give a value\n"},
      {{"start", "--class", "00", "--gender", "male", "--seed", ""},
       "varnoth-cli: --seed: empty, give a value\n"},
      {{"rank", "--stat", "hp", "--format", ""}, "varnoth-cli: --format: empty, give a value\n"},
      {{"classes", "--tables", ""}, "varnoth-cli: --tables: empty, give a value\n"},
      {{"start", "--class", "00", "--gender", "male", "--count", "0"},
       "varnoth-cli: --count: \"0\" is out of range, expected a whole number from 1 to 1000000\n"},
      {{"classes", "--tables", odd.str()},
       "varnoth-cli: --tables: cannot read classxp.txt in \"" + odd.str() + "\": not a file\n"},
      // A FIFO would block the open; it is refused unopened.
      {{"classes", "--tables", fifo.str()},
       "varnoth-cli: --tables: cannot read classxp.txt in \"" + fifo.str() + "\": not a file\n"},
      {{"classes", "--tables", unreadable.str()},
       "varnoth-cli: --tables: cannot read classxp.txt in \"" + unreadable.str() +
           "\": input/output error\n"},
      {{"plot", "--class", "00", "--gender", "male", "--seed", "1", "--format", "csv"},
       "varnoth-cli: --format: \"csv\" is not a form of chart, expected svg\n"},
      {manySteps,
       "varnoth-cli: STEP: 1001 steps, a chart takes at most 1000 (plan prints any "
       "number)\n"},
  };
  for (const ErrorCase& c : cases) {
    const auto [result, line] = RunErrorCase(tables, c);
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_EQ(result.out, "") << line;
    EXPECT_EQ(result.err, c.message) << line;
  }
}

// The words a user types are taken in any case, as --gender always was.
TEST(CliInput, FormatAndGenderInAnyCase) {
  const TableDir tables;
  const std::vector<std::string> start = {"start", "--class", "00", "--seed", "1"};
  auto run = [&](const std::string& gender, const std::string& format) {
    std::vector<std::string> args = start;
    args.insert(args.end(), {"--gender", gender, "--format", format});
    return RunOn(tables, args);
  };
  const CliResult lower = run("female", "json");
  ASSERT_EQ(lower.status, 0) << lower.err;
  for (const auto& [gender, format] :
       std::vector<std::pair<std::string, std::string>>{{"Female", "JSON"}, {"FEMALE", "Json"}}) {
    const CliResult other = run(gender, format);
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, lower.out) << gender << " " << format;
  }
}

const std::vector<std::string> ALL_COMMANDS = {"stats", "start",   "plan", "rank",
                                               "plot",  "classes", "odds", "best"};

TEST(CliHelp, EveryCommandHasHelpAndExitsWithZero) {
  for (const std::string& command : ALL_COMMANDS) {
    const CliResult result = RunCommand({command, "--help"});
    EXPECT_EQ(result.status, 0) << command;
    EXPECT_NE(result.out.find("varnoth-cli " + command), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "") << command;
  }
  const CliResult top = RunCommand({"--help"});
  EXPECT_EQ(top.status, 0);
  for (const std::string& command : ALL_COMMANDS) {
    EXPECT_NE(top.out.find(command), std::string::npos) << command;
  }
}

// Every command names what an option takes the same way: a class is CODE, a
// gender GENDER, a count N; no option falls back to CLI11's TEXT.
TEST(CliHelp, OptionsNameWhatTheyTakeAlike) {
  const std::vector<std::pair<std::string, std::string>> named = {
      {"--class", "CODE"},    {"--gender", "GENDER"},    {"--seed", "N"},
      {"--presses", "N"},     {"--threads", "N"},        {"--budget", "N"},
      {"--format", "FORM"},   {"--tables", "DIR"},       {"--end-level", "LEVEL"},
      {"--plot", "FILE"},     {"--where", "CONDITIONS"}, {"--reach", "CONDITIONS"},
      {"--maximize", "EXPR"}, {"--road", "STEP"}};
  for (const std::string& command : ALL_COMMANDS) {
    const std::string help = RunCommand({command, "--help"}).out;
    EXPECT_EQ(help.find(" TEXT", help.find("\n  --")), std::string::npos) << command << "\n"
                                                                          << help;
    for (const auto& [option, type] : named) {
      const std::size_t at = help.find("  " + option + " ");
      if (at == std::string::npos) continue;
      EXPECT_EQ(help.compare(at + 3 + option.size(), type.size(), type), 0)
          << command << " " << option << "\n"
          << help;
    }
  }
}

// The real program, run in a directory as a user would: the tables of the
// current directory, the output on standard output, the exit status.
TEST(CliProgram, ReadsTheCurrentDirectoryAndReportsOnTheRightStream) {
  const TableDir tables;
  const cli_test::ChildResult done = cli_test::RunChild(
      VARNOTH_CLI_PROGRAM, {"start", "--class", "00", "--gender", "male", "--seed", "1"},
      tables.path());
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out.find("491650  240358"), std::string::npos) << done.out;
  EXPECT_EQ(done.err, "");

  const cli_test::TempDir elsewhere;
  const cli_test::ChildResult missing = cli_test::RunChild(
      VARNOTH_CLI_PROGRAM, {"start", "--class", "00", "--gender", "male", "--seed", "1"},
      elsewhere.path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  // No --tables was given, so the message names the directory that was used.
  EXPECT_EQ(missing.err, "varnoth-cli: cannot read classxp.txt in the current directory (" +
                             std::filesystem::canonical(elsewhere.path()).string() +
                             "): no such file or directory" +
                             SampleTablesHint(INSTALLED_TABLES_DIR) + "\n");
}

// Where the package put the sample tables is named only when both are there.
TEST(CliProgram, AMissingTableNamesTheInstalledSampleTables) {
  const TableDir installed;
  const std::string folder = installed.str();
  EXPECT_EQ(SampleTablesHint(folder),
            " (the sample tables are in " + folder + ": --tables " + folder + ")");
  const cli_test::TempDir half;
  half.Write("classxp.txt", cli_test::FIXTURE_CLASSES);
  EXPECT_EQ(SampleTablesHint(half.str()), "");
  EXPECT_EQ(SampleTablesHint((installed.path() / "nowhere").string()), "");
  // A build for a system without an installed folder.
  EXPECT_EQ(SampleTablesHint(""), "");
}

// A full disk, a full device and a full non-blocking pipe must not pass for
// success, whether the output fails at its first piece or at the last flush.
TEST(CliProgram, AFailedStandardOutputEndsWithItsReasonAndExitOne) {
  const TableDir tables;
  const std::vector<std::string> small = {"start", "--class", "00", "--gender",
                                          "male",  "--seed",  "1"};
  // Far more than a stdio buffer or a pipe holds: it fails while rows are
  // still being written.
  const std::vector<std::string> large = {"plan",          "--class", "00",       "--gender",
                                          "male",          "--seed",  "1",        "00:99",
                                          "--every-level", "00:1",    "--format", "json"};
  const std::vector<std::string> manyStarts = {"start",  "--class", "00",      "--gender", "male",
                                               "--seed", "1",       "--count", "1000000"};
  std::vector<std::string> manyStartsJson = manyStarts;
  manyStartsJson.insert(manyStartsJson.end(), {"--format", "json"});
  struct Case {
    std::string name;
    cli_test::ChildSetup setup;
    std::string reason;
    std::vector<std::vector<std::string>> commands;
  };
  cli_test::ChildSetup disk;
  disk.fileSizeLimit = 100;
  cli_test::ChildSetup fullPipe;
  fullPipe.stdoutFullPipe = true;
  const std::vector<Case> cases = {
      {"a full disk", disk, "file too large", {small, large}},
      // A write that would have to wait is a failure too: the rows after it
      // would be lost, and JSON cut short is no JSON.
      {"a full non-blocking pipe",
       fullPipe,
       "resource temporarily unavailable",
       {manyStarts, manyStartsJson}},
  };
  for (const Case& c : cases) {
    for (const auto& args : c.commands) {
      const cli_test::ChildResult done =
          cli_test::RunChild(VARNOTH_CLI_PROGRAM, args, tables.path(), c.setup);
      EXPECT_EQ(done.status, 1) << c.name << " " << args[0] << " " << args.back();
      EXPECT_EQ(done.err, "varnoth-cli: cannot write standard output: " + c.reason + "\n")
          << c.name << " " << args[0] << " " << args.back();
    }
  }
  // Help is output too.
  const cli_test::ChildResult help =
      cli_test::RunChild(VARNOTH_CLI_PROGRAM, {"--help"}, tables.path(), disk);
  EXPECT_EQ(help.status, 1);
}

// A write that fails for the moment (EAGAIN) ends the output for good: a
// later piece that would go through must not follow, or the output would
// arrive with a hole in it and the status say nothing.
TEST(CliProgram, NothingIsWrittenAfterAFailedWrite) {
  const TableDir tables;
  for (const std::string format : {"text", "json"}) {
    std::size_t pieces = 0;
    const CliResult result =
        RunCli({"varnoth-cli", "start", "--class", "00", "--gender", "male", "--seed", "1",
                "--count", "1000000", "--format", format, "--tables", tables.str()},
               [&](std::string_view) -> std::optional<std::string> {
                 if (++pieces == 3) return "resource temporarily unavailable";
                 return std::nullopt;
               });
    EXPECT_EQ(result.status, 1) << format;
    EXPECT_EQ(result.err,
              "varnoth-cli: cannot write standard output: resource temporarily unavailable\n");
    EXPECT_EQ(pieces, 3u) << format;
  }
}

// A reader that stops early (head has read enough) is no failure to report:
// the tool ends without a word, and its status still says the output did not
// all arrive, whether it went to standard output or to a FIFO named by
// --output.
TEST(CliProgram, AReaderThatGoesAwayEndsTheToolQuietly) {
  const TableDir tables;
  cli_test::ChildSetup gone;
  gone.stdoutClosedPipe = true;
  // The child's own standard output by a link of the test's own, as
  // /dev/stdout names it: a tool that replaced what it is given could harm
  // nothing outside the test's folder.
  const cli_test::TempDir links;
  const std::string standardOutput = (links.path() / "stdout").string();
  std::filesystem::create_symlink("/proc/self/fd/1", standardOutput);
  const std::vector<std::vector<std::string>> commands = {
      {"classes"},
      {"start", "--class", "00", "--gender", "male", "--seed", "1"},
      {"plan", "--class", "00", "--gender", "male", "--seed", "1", "--every-level", "00:99",
       "00:1"},
      {"plot", "--class", "00", "--gender", "male", "--seed", "1", "00:99", "--output",
       standardOutput},
      {"--help"},
  };
  for (const auto& args : commands) {
    const cli_test::ChildResult done =
        cli_test::RunChild(VARNOTH_CLI_PROGRAM, args, tables.path(), gone);
    EXPECT_EQ(done.status, EXIT_READER_GONE) << args[0];
    EXPECT_EQ(done.err, "") << args[0];
  }
}

// Every level of a long road is written as it is walked: the rows stream out
// in every form, and a refused step still writes nothing.
TEST(CliFormats, EveryLevelRowsStreamAndARefusedStepWritesNothing) {
  const TableDir tables;
  std::vector<std::string> plan = {"plan", "--class", "00", "--gender",
                                   "male", "--seed",  "1",  "--every-level"};
  for (int i = 0; i < 20; ++i) plan.push_back(i % 2 == 0 ? "4B:99" : "4B:1");
  for (const std::string format : {"text", "csv", "json", "markdown"}) {
    std::vector<std::string> args = plan;
    args.insert(args.end(), {"--format", format});
    std::size_t pieces = 0;
    std::string text;
    std::vector<std::string> full = args;
    full.insert(full.begin(), "varnoth-cli");
    full.insert(full.end(), {"--tables", tables.str()});
    const CliResult result = RunCli(full, [&](std::string_view piece) {
      ++pieces;
      text += piece;
      return std::optional<std::string>();
    });
    ASSERT_EQ(result.status, 0) << result.err;
    // A row at a time: 1 + 20 * 98 rows.
    EXPECT_GT(pieces, 1961u) << format;
    if (format == "json") {
      const nlohmann::json document = nlohmann::json::parse(text);
      ASSERT_EQ(document["rows"].size(), 1961u);
      EXPECT_EQ(document["rows"][1960]["level"], 1);
      // The same document nlohmann writes itself (not printed when it differs:
      // it is long).
      EXPECT_TRUE(nlohmann::ordered_json::parse(text).dump(2) + "\n" == text);
    }
    args.push_back("4B:1");
    const CliResult refused = RunOn(tables, args);
    EXPECT_EQ(refused.status, 2) << format;
    EXPECT_EQ(refused.out, "") << format;
  }
}

// A code of a megabyte is cut in text and Markdown, so rows stay narrow;
// CSV and JSON keep every byte.
TEST(CliFormats, OverlongCellsAreCutWithAnEllipsisInTextAndMarkdown) {
  const std::string code(1 << 20, 'Z');
  const TableDir tables(code + " Long Name 100 100 100 100 100 0 0 x\n" + cli_test::FIXTURE_CLASSES,
                        cli_test::FIXTURE_CVALUES);
  const std::string cut = std::string(MAX_CELL_WIDTH - 1, 'Z') + "\xE2\x80\xA6";
  for (const std::string format : {"text", "markdown"}) {
    const CliResult result = RunOn(tables, {"rank", "--stat", "hp", "--format", format});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_LT(result.out.size(), 4000u) << format;
    EXPECT_NE(result.out.find(cut), std::string::npos) << format;
  }
  const CliResult csv = RunOn(tables, {"rank", "--stat", "hp", "--format", "csv"});
  EXPECT_NE(csv.out.find("," + code + ","), std::string::npos);
  const CliResult json = RunOn(tables, {"classes", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["rows"][0]["class"], code);
}

// Classes that show the same stat at the end rank by how much their statpoint
// grew, not by where it ended: 02 starts higher and ends highest of the three.
TEST(CliPlanAndRank, AnEqualStatRanksByTheChange) {
  const CliResult result =
      RunCli({"varnoth-cli", "rank", "--stat", "ma", "--gender", "male", "--to", "10", "--format",
              "json", "--tables", VARNOTH_TABLES_DIR});
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json rows = nlohmann::json::parse(result.out)["rows"];
  ASSERT_GE(rows.size(), 4u);
  std::vector<std::string> classes;
  for (std::size_t i = 1; i < 4; ++i) {
    classes.push_back(rows[i]["class"]);
    EXPECT_EQ(rows[i]["stat"], 7) << i;
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"41", "56", "02"}));
  EXPECT_GT(rows[3]["end"].get<int64_t>(), rows[1]["end"].get<int64_t>());
  for (std::size_t i = 1; i < rows.size() && rows[i]["rank"].is_number(); ++i) {
    const nlohmann::json& above = rows[i - 1];
    const nlohmann::json& below = rows[i];
    EXPECT_GE(above["stat"], below["stat"]) << i;
    if (above["stat"] == below["stat"]) {
      EXPECT_GE(above["change"], below["change"]) << i;
    }
  }
}

// A C value of 4294967295 makes the divisor of the step from level 1 wrap to 0.
TEST(CliPlanAndRank, AChangeWithoutAResultIsRefusedAndRanksLast) {
  const cli_test::TableDir tables(cli_test::FIXTURE_CLASSES,
                                  "00 a b 12 16 100 50 50\n4B a b 4294967295 15 90 60 50\n");
  const CliResult plan = RunCli({"varnoth-cli", "plan", "--class", "00", "--gender", "male",
                                 "--seed", "1", "4B:3", "--tables", tables.str()});
  EXPECT_EQ(plan.status, 2);
  EXPECT_EQ(plan.out, "");
  EXPECT_NE(plan.err.find("step 1 \"4B:3\": the model gives no result for levelling from 1 to 3"),
            std::string::npos)
      << plan.err;

  // From level 2 the divisor is C + 2 = 1, which is fine: only level 1 wraps.
  const CliResult later =
      RunCli({"varnoth-cli", "rank", "--stat", "hp", "--from", "2", "--to", "3", "--statpoints",
              "100,1,1,1,1", "--tables", tables.str(), "--format", "csv"});
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_NE(later.out.find(",4B,Chandler,4294967295,100,200,100,"), std::string::npos) << later.out;

  const CliResult rank = RunCli({"varnoth-cli", "rank", "--stat", "hp", "--to", "3", "--tables",
                                 tables.str(), "--format", "csv"});
  EXPECT_EQ(rank.status, 0) << rank.err;
  // After the ranked class and before those without a C value row.
  EXPECT_NE(rank.out.find("\n1,00,Apprentice,12,491520,567138,75618,34,\n"
                          ",4B,Chandler,4294967295,491520,,,,no result\n,41,"),
            std::string::npos)
      << rank.out;
}

}  // namespace
}  // namespace varnoth
