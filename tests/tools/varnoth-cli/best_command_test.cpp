// varnoth-cli best on the sample tables: the questions players ask, answered
// in a moment, with roads that plan plays back to exactly the reported end.
#include "tools/varnoth-cli/best_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "road/best.h"
#include "tests/tools/varnoth-cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"

namespace varnoth {
namespace {

CliResult RunSample(std::vector<std::string> args) {
  args.insert(args.begin(), "varnoth-cli");
  args.push_back("--tables");
  args.push_back(VARNOTH_TABLES_DIR);
  return RunCli(args);
}

const std::vector<std::string> START = {"--class", "00", "--gender", "male", "--seed", "1"};

std::vector<std::string> With(const std::string& command, std::vector<std::string> args) {
  std::vector<std::string> all{command};
  all.insert(all.end(), START.begin(), START.end());
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

nlohmann::json BestJson(std::vector<std::string> args) {
  args.push_back("--format");
  args.push_back("json");
  const CliResult result = RunSample(With("best", args));
  EXPECT_EQ(result.status, 0) << result.err;
  return nlohmann::json::parse(result.out);
}

void ExpectReplaysAs(const nlohmann::json& answer, const std::vector<std::string>& steps,
                     int endLevel, const std::string& cost) {
  std::vector<std::string> args{"--format", "json"};
  args.insert(args.end(), steps.begin(), steps.end());
  const CliResult plan = RunSample(With("plan", args));
  ASSERT_EQ(plan.status, 0) << plan.err;
  const nlohmann::json rows = nlohmann::json::parse(plan.out)["rows"];
  const nlohmann::json& end = rows.back();
  EXPECT_EQ(end["level"], endLevel);
  EXPECT_EQ(end["class"], answer["end_class"]);
  for (const char* key : {"hp", "mp", "pa", "ma", "sp"}) EXPECT_EQ(end[key], answer["stats"][key]);
  for (const char* key : {"hpp", "mpp", "pap", "map", "spp"}) {
    EXPECT_EQ(end[key], answer["statpoints"][key]);
  }
  int64_t spent = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const int64_t moved = rows[i]["level"].get<int64_t>() - rows[i - 1]["level"].get<int64_t>();
    spent += cost == "up" ? std::max<int64_t>(0, moved) : std::abs(moved);
  }
  EXPECT_EQ(spent, answer["cost"]);
}

// plan with the answer's steps, and with its recipe: the last row of each
// must be the answer's end.
void ExpectReplays(const nlohmann::json& answer, int endLevel, const std::string& cost) {
  std::vector<std::string> steps;
  for (const auto& step : answer["steps"]) steps.push_back(step.get<std::string>());
  ExpectReplaysAs(answer, steps, endLevel, cost);
  ExpectReplaysAs(answer, {answer["recipe"].get<std::string>()}, endLevel, cost);
}

TEST(CliBest, MaximizesAStatProvenAndASumWithItsBound) {
  struct Case {
    std::string expression;
    bool proven;  // on these tables and this budget
  };
  for (const Case& c : std::vector<Case>{{"pa", true}, {"hp", true}, {"pa+ma+sp", true}}) {
    const nlohmann::json answer = BestJson({"--maximize", c.expression, "--budget", "2000"});
    EXPECT_EQ(answer["proven"], c.proven) << c.expression;
    EXPECT_LE(answer["cost"].get<int>(), 2000) << c.expression;
    EXPECT_GE(answer["bound"].get<uint64_t>(), answer["value"].get<uint64_t>()) << c.expression;
    EXPECT_EQ(answer["gap"], answer["bound"].get<uint64_t>() - answer["value"].get<uint64_t>());
    if (c.proven) {
      EXPECT_EQ(answer["bound"], answer["value"]) << c.expression;
    }
    ExpectReplays(answer, 99, "up");
  }
  // The largest PA the dialog can show, reached the cheapest way this search knows.
  EXPECT_EQ(BestJson({"--maximize", "pa", "--budget", "2000"})["value"], 99);
}

TEST(CliBest, ReachesConditionsAtTheLeastCostItFinds) {
  const nlohmann::json answer = BestJson({"--reach", "pa>=80,sp>=20"});
  EXPECT_EQ(answer["met"], true);
  EXPECT_GE(answer["stats"]["pa"].get<int>(), 80);
  EXPECT_GE(answer["stats"]["sp"].get<int>(), 20);
  EXPECT_LE(answer["bound"].get<int>(), answer["cost"].get<int>());
  ExpectReplays(answer, 99, "up");

  // A stat above what the dialog shows: no road meets it, and that is proven.
  const nlohmann::json never = BestJson({"--reach", "pa>=100", "--budget", "500"});
  EXPECT_EQ(never["met"], false);
  EXPECT_EQ(never["proven"], true);
  EXPECT_GT(never["bound"].get<int>(), 500);
  // And it says why: PA shows at most 99.
  EXPECT_EQ(never["beyond_reach"]["pa"], 99);
}

TEST(CliBest, MaximizesWhileKeepingTheConditions) {
  const nlohmann::json answer =
      BestJson({"--maximize", "pa", "--reach", "hp>=500", "--budget", "1000"});
  EXPECT_EQ(answer["met"], true);
  EXPECT_GE(answer["stats"]["hp"].get<int>(), 500);
  EXPECT_EQ(answer["value"], 99);
  EXPECT_EQ(answer["proven"], true);
  ExpectReplays(answer, 99, "up");
  // The road as phases stands for the same steps.
  std::vector<std::string> flat;
  for (const auto& phase : answer["phases"]) {
    for (int n = 0; n < phase["count"].get<int>(); ++n) {
      for (const auto& step : phase["cycle"]) flat.push_back(step.get<std::string>());
    }
  }
  EXPECT_EQ(flat, answer["steps"].get<std::vector<std::string>>());
}

TEST(CliBest, PrintsTheValueOfEachNumberOfPhases) {
  const nlohmann::json answer = BestJson(
      {"--maximize", "pa+sp", "--budget", "200", "--end-level", "40", "--max-phases", "2"});
  ASSERT_EQ(answer["trade_off"].size(), 3u);
  EXPECT_EQ(answer["trade_off"][0]["max_phases"], 1);
  EXPECT_TRUE(answer["trade_off"][2]["max_phases"].is_null());
  EXPECT_LE(answer["trade_off"][0]["value"].get<int>(), answer["trade_off"][1]["value"].get<int>());
  EXPECT_LE(answer["trade_off"][1]["value"].get<int>(), answer["trade_off"][2]["value"].get<int>());
  EXPECT_EQ(answer["value"], answer["trade_off"][1]["value"]);
  ExpectReplays(answer, 40, "up");
}

// best reads its conditions as odds reads them, and its words in any case:
// each spelling asks the one question.
TEST(CliBest, ReadsConditionsAndWordsAsOddsDoes) {
  const nlohmann::json reach = BestJson({"--reach", "pa>=80,sp>=20"});
  for (const std::string same : {"PA >= 80 , Sp>19", "pa>79,sp>=20", " pa>=80 ,sp >= 20 "}) {
    const nlohmann::json answer = BestJson({"--reach", same});
    EXPECT_EQ(answer["question"], reach["question"]) << same;
    EXPECT_EQ(answer["cost"], reach["cost"]) << same;
  }
  const nlohmann::json sum = BestJson({"--maximize", "2*pa+sp", "--budget", "300"});
  const nlohmann::json spaced =
      BestJson({"--maximize", " 2 * PA + Sp ", "--budget", "300", "--cost", "UP"});
  EXPECT_EQ(spaced["value"], sum["value"]);
  EXPECT_EQ(spaced["cost_counts"], "up");
  EXPECT_EQ(BestJson({"--maximize", "pa", "--budget", "300", "--cost", "ALL"})["cost_counts"],
            "all");
}

TEST(CliBest, CountsEveryLevelMovedAndEndsAtTheLevelAsked) {
  const nlohmann::json answer =
      BestJson({"--maximize", "2*pa+sp", "--budget", "600", "--cost", "all", "--end-level", "40"});
  EXPECT_EQ(answer["cost_counts"], "all");
  EXPECT_LE(answer["cost"].get<int>(), 600);
  ExpectReplays(answer, 40, "all");
}

TEST(CliBest, WritesTextAndTheRoadsChart) {
  const cli_test::TempDir dir;
  const std::string svg = (dir.path() / "road.svg").string();
  const CliResult result =
      RunSample(With("best", {"--maximize", "pa", "--budget", "300", "--plot", svg}));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("answer: value 54, proven optimal"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("road: "), std::string::npos);
  EXPECT_NE(cli_test::ReadWhole(svg).find("<svg"), std::string::npos);
}

// A condition met exactly by the one road there is, and the largest budget
// taken, are answered as any other question.
TEST(CliBest, AnswersAtTheEdgesOfItsQuestion) {
  // One class whose PA multiplier shows each PAP as it is: PAP 10 becomes 11
  // at level 2, exactly the PA asked for.
  const cli_test::TableDir oneClass("00 Name Second 100 100 1638400 100 100 0 0 base\n",
                                    "00 Name Second 12 16 9 50 50\n");
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string tables;
    std::optional<int> cost;  // when the answer is pinned
  };
  const std::vector<Case> cases = {
      {"reach exactly at the threshold",
       {"best", "--class", "00", "--gender", "male", "--statpoints", "1,1,10,1,1", "--reach",
        "pa>=11", "--budget", "1", "--end-level", "2"},
       oneClass.str(),
       1},
      {"maximize with the largest budget",
       {"best", "--class", "00", "--gender", "male", "--seed", "1", "--maximize", "pa", "--budget",
        std::to_string(MAX_BEST_BUDGET)},
       VARNOTH_TABLES_DIR,
       std::nullopt},
      {"reach with the largest budget",
       {"best", "--class", "00", "--gender", "male", "--seed", "1", "--reach", "pa>=99", "--budget",
        std::to_string(MAX_BEST_BUDGET)},
       VARNOTH_TABLES_DIR,
       std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "varnoth-cli");
    args.insert(args.end(), {"--format", "json", "--tables", c.tables});
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
    const nlohmann::json answer = nlohmann::json::parse(result.out);
    EXPECT_EQ(answer["found"], true) << c.name;
    EXPECT_EQ(answer["proven"], true) << c.name;
    if (answer.contains("met")) {
      EXPECT_EQ(answer["met"], true) << c.name;
    }
    if (c.cost) {
      EXPECT_EQ(answer["cost"], *c.cost) << c.name;
      EXPECT_EQ(answer["steps"], nlohmann::json::array({"00:2"})) << c.name;
      EXPECT_EQ(answer["stats"]["pa"], 11) << c.name;
    }
  }
}

TEST(CliBest, RefusesUnclearQuestions) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--budget", "10"}, "give --maximize EXPR, --reach CONDITIONS or both"},
      {{"--maximize", "pa", "--budget", "900", "--max-phases", "0"}, "--max-phases"},
      {{"--maximize", "pa", "--budget", "900", "--max-phases", "13"}, "--max-phases"},
      {{"--maximize", "pa"}, "--budget: needed with --maximize"},
      {{"--maximize", "pa+", "--budget", "9"}, "expected a sum of stats"},
      {{"--maximize", "3*xp", "--budget", "9"}, "xp"},
      {{"--maximize", "0*pa", "--budget", "9"}, "out of range"},
      {{"--reach", "pa=80"}, "--reach \"pa=80\": the search finds the cheapest road to at least"},
      {{"--reach", "pa<=80"}, "use >= or >"},
      {{"--reach", "sp>=1,pa<80"}, "--reach \"pa<80\": "},
      {{"--reach", "pa>4294967295"}, "no stat is above 4294967295"},
      {{"--reach", "p a>=80"}, "--reach: \"p a>=80\": a key holds no blank"},
      {{"--reach", "pap>=80"}, "does not begin with a known key"},
      {{"--reach", "pa 80"}, "has no operator after its key"},
      {{"--reach", " , "}, "holds an empty condition"},
      {{"--maximize", "p a", "--budget", "9"}, "\"p a\" is not a stat"},
      {{"--maximize", "2 0*pa", "--budget", "9"}, "\"2 0\" is not a number"},
      {{"--reach", "pa>=1,pa>=2"}, "pa is named twice"},
      {{"--maximize", "pa", "--budget", "50001"}, "out of range"},
      {{"--maximize", "pa", "--budget", "9", "--cost", "down"}, "expected up or all"},
      {{"--maximize", "pa", "--budget", "9", "--end-level", "100"}, "--end-level"},
      {{"--maximize", "pa", "--budget", "9", "--plot", "-"}, "--plot: needs a file name"},
      {{"--maximize", "pa", "--budget", "9", "4B:20"}, ""},
  };
  for (const Case& c : cases) {
    const CliResult result = RunSample(With("best", c.args));
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// A road is the answer: no form cuts it, however long. best's steps and
// recipe, plan's rows from a recipe and the road odds walks are whole in
// every form that shows them.
TEST(CliBest, NoFormCutsARoadOrARecipe) {
  // A sum whose best road takes several phases.
  const std::vector<std::string> question = {"--maximize", "pa+ma",       "--budget",
                                             "200",        "--end-level", "40"};
  const nlohmann::json answer = BestJson(question);
  std::string steps;
  for (const auto& step : answer["steps"])
    steps += (steps.empty() ? "" : " ") + step.get<std::string>();
  const std::string recipe = answer["recipe"].get<std::string>();
  ASSERT_GT(steps.size(), 1000u);
  ASSERT_GT(recipe.size(), 40u);
  const std::vector<std::string> formats = {"text", "csv", "markdown", "json"};
  for (const std::string& format : formats) {
    std::vector<std::string> args = question;
    args.insert(args.end(), {"--format", format});
    const CliResult best = RunSample(With("best", args));
    ASSERT_EQ(best.status, 0) << format << ": " << best.err;
    // Markdown escapes the repeat's star, which a reader of it sees as written.
    std::string shown = recipe;
    for (std::size_t at = 0;
         format == "markdown" && (at = shown.find('*', at)) != std::string::npos; at += 2) {
      shown.insert(at, "\\");
    }
    EXPECT_NE(best.out.find(shown), std::string::npos) << format;
    if (format == "csv" || format == "markdown") {
      EXPECT_NE(best.out.find(steps), std::string::npos) << format;
    }
  }

  // plan takes the recipe: a row for every step and the start in every form.
  const std::size_t rows = answer["steps"].size() + 1;
  const std::vector<std::size_t> around = {2, 1, 4, 0};  // lines besides the rows
  for (std::size_t f = 0; f < formats.size(); ++f) {
    const CliResult plan = RunSample(With("plan", {recipe, "--format", formats[f]}));
    ASSERT_EQ(plan.status, 0) << formats[f] << ": " << plan.err;
    if (formats[f] == "json") {
      EXPECT_EQ(nlohmann::json::parse(plan.out)["rows"].size(), rows);
    } else {
      EXPECT_EQ(static_cast<std::size_t>(std::count(plan.out.begin(), plan.out.end(), '\n')),
                rows + around[f])
          << formats[f];
    }
  }

  // odds names the road it walked in full wherever it has a caption.
  for (const std::string format : {"text", "markdown", "json"}) {
    const CliResult odds = RunSample({"odds", "--class", "00", "--gender", "male", "--road", steps,
                                      "--where", "pa>=50", "--format", format});
    ASSERT_EQ(odds.status, 0) << format << ": " << odds.err;
    EXPECT_NE(odds.out.find("road " + steps + ", where pa>=50"), std::string::npos) << format;
  }
}

// A condition no road can meet says why in every form: a line under the
// answer in text and Markdown, a column in CSV, a key in JSON.
TEST(CliBest, AConditionNoRoadCanMeetSaysWhyInEveryForm) {
  const std::string why =
      "pa>=100 cannot be met: pa shows at most 99 under every class the road may end as";
  const std::vector<std::string> question = {"--reach", "hp>=5,pa>=100", "--budget", "300"};
  auto form = [&](const std::string& format) {
    std::vector<std::string> args = question;
    args.insert(args.end(), {"--format", format});
    const CliResult result = RunSample(With("best", args));
    EXPECT_EQ(result.status, 0) << format << ": " << result.err;
    return result.out;
  };
  EXPECT_NE(form("text").find("\nwhy: " + why + "\n"), std::string::npos);
  const std::string markdown = form("markdown");
  EXPECT_EQ(markdown.substr(markdown.size() - why.size() - 7), "\nwhy: " + why + "\n");
  const std::string csv = form("csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "steps,recipe,cost,value,bound,proven,met,why");
  EXPECT_EQ(csv.substr(csv.size() - why.size() - 2), "," + why + "\n");
  EXPECT_EQ(nlohmann::json::parse(form("json"))["beyond_reach"], nlohmann::json({{"pa", 99}}));
  // A question that can be met says nothing of the kind.
  for (const std::string format : {"text", "csv", "markdown"}) {
    std::vector<std::string> args = {"--reach", "hp>=5", "--budget", "300", "--format", format};
    const CliResult met = RunSample(With("best", args));
    EXPECT_EQ(met.out.find("why"), std::string::npos) << format;
  }
}

// A code and a name of high bytes are shown once in UTF-8 in every form, in
// the road as in the start.
TEST(CliBest, ShowsTableBytesAsEveryOtherTextOfTheTool) {
  const cli_test::TableDir tables(
      "\xe9"
      "A N\xe9 x 100 100 100 100 100 0 0 x\n",
      "\xe9"
      "A N\xe9 x 12 16 100 50 50\n");
  for (const std::string format : {"text", "csv", "markdown", "json"}) {
    const CliResult result =
        RunCli({"varnoth-cli", "best", "--class",
                "\xe9"
                "A",
                "--gender", "monster", "--seed", "1", "--maximize", "pa", "--budget", "3",
                "--end-level", "3", "--format", format, "--tables", tables.str()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\xc3\xa9"
                              "A:3"),
              std::string::npos)
        << format << result.out;
    EXPECT_EQ(result.out.find("\xc3\x83"), std::string::npos) << format << result.out;
    if (format != "csv" && format != "json") {
      EXPECT_NE(result.out.find("starting class \xc3\xa9"
                                "A N\xc3\xa9"),
                std::string::npos)
          << format << result.out;
    }
  }
}

// The search drawn on one bar once a second has passed: each part by its
// name, the search of a trade-off it is in, one line of at most 79 columns
// drawn over itself and wiped at the end.
TEST(CliBest, DrawsTheSearchOnOneBarOverItself) {
  const TablePair sample = LoadTablesFrom(VARNOTH_TABLES_DIR).tables;
  BestRequest request;
  request.startStatpoints = {491650, 240358, 81920, 81920, 98304};
  request.weights = {0, 0, 1, 0, 1};
  request.budget = 200;
  request.endLevel = 40;
  request.maxPhases = 2;
  std::chrono::steady_clock::time_point now{};
  std::string drawn;
  std::vector<PhaseTradeOff> answer;
  {
    ProgressBar bar(
        "searching", true,
        [&now] {
          // Each look at the clock a second on: every part is drawn.
          now += std::chrono::seconds(1);
          return now;
        },
        [&drawn](std::string_view text) { drawn += text; });
    std::string search;
    answer = FindPhaseTradeOff(sample.classes, sample.cValues, request, BestBar(bar, search));
  }
  EXPECT_EQ(answer.size(), FindPhaseTradeOff(sample.classes, sample.cValues, request).size());
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), '\r');
  EXPECT_EQ(drawn.find('\n'), std::string::npos) << "the bar never ends a line";
  std::vector<std::string> lines;
  for (std::size_t at = 1, next; at < drawn.size(); at = next + 1) {
    next = std::min(drawn.find('\r', at), drawn.size());
    lines.push_back(drawn.substr(at, next - at));
  }
  for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
  auto saidSome = [&](const std::string& words) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(words); });
  };
  EXPECT_TRUE(saidSome("search 1 of 3: bounding the best"));
  EXPECT_TRUE(saidSome("search 1 of 3: trying roads of phases ["));
  // The last search is not run here: a road found before answers it.
  EXPECT_TRUE(saidSome("search 2 of 3: checking the road found"));
  // Wiped: blanks over the widest line, and the cursor back at its start.
  EXPECT_EQ(drawn.back(), '\r');
  const std::string& wipe = lines.back();
  EXPECT_EQ(wipe.find_first_not_of(' '), std::string::npos) << wipe;
  for (const std::string& line : lines) EXPECT_LE(line.size(), wipe.size());
}

// Only a terminal gets the bar: with standard error in a file it stays
// empty, and on a terminal of the test's own it gets only lines drawn over
// themselves and wiped, and the answer is the same byte for byte.
TEST(CliBest, DrawsNothingButOnATerminalAndAnswersTheSame) {
  const std::vector<std::string> args =
      With("best", {"--maximize", "pa+ma+sp", "--budget", "300", "--tables", VARNOTH_TABLES_DIR});
  const cli_test::TempDir cwd;
  const cli_test::ChildResult quiet = cli_test::RunChild(VARNOTH_CLI_PROGRAM, args, cwd.path());
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(quiet.out.find("answer: value"), std::string::npos) << quiet.out;

  const cli_test::OwnTerminal terminal;
  const int master = terminal.master();
  // Read all along, so that a full terminal never holds the tool up.
  std::atomic<bool> ended{false};
  std::string screen;
  std::thread reader([&] {
    char buffer[4096];
    while (true) {
      pollfd ready{master, POLLIN, 0};
      const int polled = poll(&ready, 1, 50);
      if (polled == 1 && (ready.revents & POLLIN)) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        screen.append(buffer, static_cast<std::size_t>(n));
      } else if (ended) {
        break;
      }
    }
  });
  cli_test::ChildSetup setup;
  setup.stderrPath = terminal.name();
  const cli_test::ChildResult drawing =
      cli_test::RunChild(VARNOTH_CLI_PROGRAM, args, cwd.path(), setup);
  ended = true;
  reader.join();
  EXPECT_EQ(drawing.status, 0);
  EXPECT_TRUE(drawing.out == quiet.out) << drawing.out;
  // Whether a bar shows depends on how long the search took; what shows is
  // always drawn over itself and wiped.
  if (!screen.empty()) {
    EXPECT_EQ(screen.front(), '\r');
    EXPECT_EQ(screen.find('\n'), std::string::npos);
    const std::size_t lastLine = screen.find_last_of('\r', screen.size() - 2);
    ASSERT_NE(lastLine, std::string::npos);
    EXPECT_EQ(screen.back(), '\r');
    EXPECT_EQ(screen.substr(lastLine + 1, screen.size() - lastLine - 2).find_first_not_of(' '),
              std::string::npos);
  }
}

}  // namespace
}  // namespace varnoth
