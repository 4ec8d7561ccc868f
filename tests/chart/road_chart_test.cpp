// The road chart: well-formed SVG whatever the table bytes, one polyline per
// stat through every level, the class changes marked, and --output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/varnoth-cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"

namespace varnoth {
namespace {

std::vector<pugi::xml_node> Select(const pugi::xml_node& root, const std::string& xpath) {
  std::vector<pugi::xml_node> nodes;
  for (const pugi::xpath_node& node : root.select_nodes(xpath.c_str()))
    nodes.push_back(node.node());
  return nodes;
}

std::vector<std::pair<double, double>> Points(const pugi::xml_node& polyline) {
  std::istringstream text(polyline.attribute("points").value());
  std::vector<std::pair<double, double>> points;
  std::string point;
  while (text >> point) {
    const std::size_t comma = point.find(',');
    points.emplace_back(std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1)));
  }
  return points;
}

std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::vector<std::string> Texts(const pugi::xml_node& root, const std::string& xpath) {
  std::vector<std::string> texts;
  for (const pugi::xml_node& node : Select(root, xpath)) texts.push_back(node.text().get());
  return texts;
}

// Up, on, down and up again, with class changes on the way: the road is drawn
// in its own order from the left edge to the right, a class pick as a jump at
// one level, and the levels where steps end are named.
TEST(RoadChart, TheRoadIsDrawnInItsOwnOrderWithEveryClassPickAtOneLevel) {
  const cli_test::TableDir tables;
  const CliResult result =
      RunCli({"varnoth-cli", "plot", "--class", "00", "--gender", "male", "--seed", "1", "4B:20",
              "4C:30", "4C:25", "00:40", "--tables", tables.str()});
  ASSERT_EQ(result.status, 0) << result.err;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(result.out.c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  const pugi::xml_node svg = document.child("svg");
  ASSERT_TRUE(svg);

  const std::vector<pugi::xml_node> lines = Select(svg, "//polyline");
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> names = {"HP", "MP", "PA", "MA", "SP"};
  // Levels 1..20, 21..30, 29..25, 26..40: 1 + 19 + 10 + 5 + 15 places, and
  // three picks of another class, each at the level the road is at.
  const std::size_t places = 50;
  const std::size_t picks = 3;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const pugi::xml_node panel =
        svg.find_child_by_attribute("g", "id", ("panel-" + names[i]).c_str());
    ASSERT_TRUE(panel) << names[i];
    const std::vector<pugi::xml_node> own = Select(panel, ".//polyline");
    ASSERT_EQ(own.size(), 1u) << names[i];
    const auto points = Points(own[0]);
    ASSERT_EQ(points.size(), places + picks) << names[i];
    std::size_t sameX = 0;
    for (std::size_t p = 1; p < points.size(); ++p) {
      EXPECT_LE(points[p - 1].first, points[p].first) << names[i] << " point " << p;
      if (points[p - 1].first == points[p].first) ++sameX;
    }
    EXPECT_EQ(sameX, picks) << names[i];
    // The axis spans the road, not the levels 1 to 99.
    EXPECT_EQ(points.front().first, 80.0) << names[i];
    EXPECT_EQ(points.back().first, 736.0) << names[i];
    // The start and the three class changes; 4C to 4C is none.
    EXPECT_EQ(Select(panel, ".//line[@class='class-change']").size(), 4u) << names[i];
    EXPECT_EQ(Texts(panel, ".//text[@class='class-label']"),
              (std::vector<std::string>{"00", "4B", "4C", "00"}))
        << names[i];
    const std::vector<std::string> levels = Texts(panel, ".//text[@class='level-mark']");
    for (const std::string level : {"1", "20", "30", "25", "40"}) {
      EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end())
          << names[i] << " " << level;
    }
    EXPECT_EQ(std::find(levels.begin(), levels.end(), "99"), levels.end()) << names[i];
    EXPECT_FALSE(Select(panel, ".//text[starts-with(text(), 'level')]").empty()) << names[i];
    EXPECT_GE(Select(panel, ".//text[text()='" + names[i] + "']").size(), 1u) << names[i];
  }
}

// The geometry of a panel as a viewer draws it. On every road: every point
// lies inside the plot area, the value ticks reach the highest value, and
// a class pick is a vertical jump (two points at one x, at different
// heights). Each case adds what its road shows: level marks at the levels
// where steps end and where they are drawn, the highest tick.
TEST(RoadChart, PanelsPlaceEveryPointMarkAndTick) {
  struct Case {
    std::string name;
    std::vector<std::string> steps;
    std::string panel;
    std::vector<std::pair<std::string, double>> marks;  // label and x
    std::vector<std::string> unmarked;
    uint32_t highestValue;  // of the panel's stat on the road
    uint32_t highestTick;
    std::size_t picks;  // class picks, each a jump
  };
  const std::vector<Case> cases = {
      // Steps that end at odd levels are marked where they end, not a level on.
      {"odd levels",
       {"4B:33", "4B:47"},
       "HP",
       {{"1", 80.0}, {"33", 536.3}, {"47", 736.0}},
       {"34", "48"},
       0,
       0,
       1},
      // 156 rounds up to a tick of 200, and 156 is drawn below it.
      {"highest value",
       {"4B:30", "5D:60"},
       "HP",
       {{"30", 402.4}, {"60", 736.0}},
       {"31"},
       156,
       200,
       2},
      {"class change", {"4B:30", "5D:60"}, "MP", {}, {}, 0, 0, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {
        "varnoth-cli", "plot",   "--class", "03",       "--gender",
        "male",        "--seed", "1234",    "--tables", VARNOTH_TABLES_DIR};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(result.out.c_str())) << c.name;
    const pugi::xml_node panel =
        document.child("svg").find_child_by_attribute("g", "id", ("panel-" + c.panel).c_str());
    ASSERT_TRUE(panel) << c.name;

    // The plot area: the class lines run from its top to its bottom, the
    // polyline from its left edge to its right.
    const std::vector<pugi::xml_node> classLines = Select(panel, ".//line[@class='class-change']");
    ASSERT_FALSE(classLines.empty()) << c.name;
    const double top = classLines[0].attribute("y1").as_double();
    const double bottom = classLines[0].attribute("y2").as_double();
    const auto points = Points(Select(panel, ".//polyline")[0]);
    ASSERT_FALSE(points.empty()) << c.name;
    const double left = points.front().first;
    const double right = points.back().first;

    // The value ticks, labels left of the axis, 4 below their lines.
    std::vector<std::pair<uint32_t, double>> ticks;
    for (const pugi::xml_node& label :
         Select(panel, ".//text[@text-anchor='end' and number(@x) < " + Number(left) + "]")) {
      ticks.emplace_back(static_cast<uint32_t>(std::stoul(label.text().get())),
                         label.attribute("y").as_double() - 4);
    }
    ASSERT_GE(ticks.size(), 2u) << c.name;
    EXPECT_EQ(ticks.front().first, 0u) << c.name;
    EXPECT_EQ(ticks.front().second, bottom) << c.name;
    EXPECT_EQ(ticks.back().second, top) << c.name;
    const uint32_t highestTick = ticks.back().first;
    // The height of a value on the ticks' scale, as drawn to a tenth.
    auto yOf = [&](uint32_t value) { return bottom - (bottom - top) * value / highestTick; };

    double highest = bottom;  // the topmost point
    std::size_t jumps = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
      const auto [x, y] = points[p];
      EXPECT_GE(x, left) << c.name << " point " << p;
      EXPECT_LE(x, right) << c.name << " point " << p;
      EXPECT_GE(y, top) << c.name << " point " << p;
      EXPECT_LE(y, bottom) << c.name << " point " << p;
      highest = std::min(highest, y);
      if (p > 0 && points[p - 1].first == x) {
        ++jumps;
        EXPECT_NE(points[p - 1].second, y) << c.name << " pick at point " << p;
      }
    }
    EXPECT_EQ(jumps, c.picks) << c.name;
    // The highest point lies above the tick below the top one: no tick is drawn for nothing.
    EXPECT_LT(highest, yOf(highestTick - (ticks[1].first - ticks[0].first))) << c.name;
    if (c.highestValue != 0) {
      EXPECT_NEAR(highest, yOf(c.highestValue), 0.05) << c.name;
      EXPECT_EQ(highestTick, c.highestTick) << c.name;
    }

    std::vector<std::pair<std::string, double>> marks;
    for (const pugi::xml_node& mark : Select(panel, ".//text[@class='level-mark']")) {
      marks.emplace_back(mark.text().get(), mark.attribute("x").as_double());
    }
    for (const auto& wanted : c.marks) {
      EXPECT_NE(std::find(marks.begin(), marks.end(), wanted), marks.end())
          << c.name << ": level " << wanted.first << " at " << wanted.second;
    }
    for (const std::string& level : c.unmarked) {
      EXPECT_EQ(std::find_if(marks.begin(), marks.end(),
                             [&](const auto& mark) { return mark.first == level; }),
                marks.end())
          << c.name << ": level " << level;
    }
  }
}

// A road without steps is its starting point, drawn as a dot in each panel.
TEST(RoadChart, AStartOnlyRoadIsItsPoint) {
  const cli_test::TableDir tables;
  const CliResult result = RunCli({"varnoth-cli", "plot", "--class", "00", "--gender", "female",
                                   "--seed", "1", "--tables", tables.str()});
  ASSERT_EQ(result.status, 0) << result.err;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(result.out.c_str()));
  EXPECT_EQ(Select(document, "//polyline").size(), 5u);
  EXPECT_EQ(Select(document, "//circle[@class='point']").size(), 5u);
  EXPECT_EQ(Texts(document, "//text[@class='level-mark']"), (std::vector<std::string>(5, "1")));
}

TEST(RoadChart, TableBytesCannotBreakTheDocument) {
  // A code and names full of what XML reserves, a control byte and a high byte.
  const cli_test::TableDir tables("<& a<b>&\"c\"' \x01\xe9 100 100 100 100 100 0 0 x\n",
                                  "<& x y 12 16 100 50 50\n");
  const CliResult result =
      RunCli({"varnoth-cli", "plot", "--class", "<&", "--gender", "monster", "--seed", "9", "<&:12",
              "(<&:14 <&:13)*2", "--tables", tables.str()});
  ASSERT_EQ(result.status, 0) << result.err;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(result.out.c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  EXPECT_EQ(Select(document, "//polyline").size(), 5u);
  const std::string title = document.child("svg").child("title").text().get();
  EXPECT_NE(title.find("<& a<b>&\"c\"' \xef\xbf\xbd\xc3\xa9"), std::string::npos) << title;
  EXPECT_EQ(Select(document, "//text[@class='class-label'][text()='<&']").size(), 5u);
  EXPECT_EQ(Select(document, "//text[@class='phase-label'][text()='(<&:14 <&:13)*2']").size(), 5u);
}

TEST(RoadChart, OutputGoesToTheNamedFileOrIsRefused) {
  const cli_test::TableDir tables;
  const cli_test::TempDir out;
  const std::string file = (out.path() / "road.svg").string();
  const std::vector<std::string> args = {"varnoth-cli", "plot",     "--class",    "00",
                                         "--gender",    "male",     "--seed",     "1",
                                         "4B:20",       "--tables", tables.str(), "--output"};
  std::vector<std::string> toFile = args;
  toFile.push_back(file);
  const CliResult written = RunCli(toFile);
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file(file.c_str()));
  EXPECT_EQ(Select(document, "//polyline").size(), 5u);

  // A write that fails half way (a disk that fills up) leaves the old chart
  // as it was and nothing beside it.
  {
    std::ofstream old(file, std::ios::binary | std::ios::trunc);
    old << "the old chart";
  }
  cli_test::ChildSetup fullDisk;
  fullDisk.fileSizeLimit = 1000;
  std::vector<std::string> childArgs(toFile.begin() + 1, toFile.end());
  const cli_test::ChildResult failed =
      cli_test::RunChild(VARNOTH_CLI_PROGRAM, childArgs, out.path(), fullDisk);
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.err, "varnoth-cli: --output: cannot write \"" + file + "\": file too large\n");
  EXPECT_EQ(cli_test::ReadWhole(file), "the old chart");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()),
                          std::filesystem::directory_iterator()),
            1);

  std::vector<std::string> nowhere = args;
  nowhere.push_back((out.path() / "no such dir" / "road.svg").string());
  const CliResult refused = RunCli(nowhere);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--output: cannot write"), std::string::npos) << refused.err;
}

// A road as phases: each repeated cycle one shaded band, labelled once in
// each panel with its recipe, its steps' class picks and levels left
// unmarked inside it; a plain step stays a class pick. Typed as a recipe or
// step by step, the same bands. The document is bounded by the phases and
// the chart's width, not by the steps: ten times the repeats, nearly the
// same bytes.
TEST(RoadChart, EachPhaseIsOneLabelledBandWhateverItsSteps) {
  struct Case {
    std::string name;
    std::vector<std::string> steps;
    std::vector<std::string> bands;    // phase labels, in order
    std::vector<std::string> classes;  // class labels, in order
  };
  const std::vector<Case> cases = {
      {"three phases of 3000 steps",
       {"(56:2 52:1)*500", "(5C:2 59:1)*500", "(56:2 4C:1)*500"},
       {"(56:2 52:1)*500", "(5C:2 59:1)*500", "(56:2 4C:1)*500"},
       {"00"}},
      {"a band between plain steps",
       {"4B:20", "(4C:30 4C:25)*3", "00:40"},
       {"(4C:30 4C:25)*3"},
       {"00", "4B", "00"}},
      {"a cycle typed step by step",
       {"56:2", "52:1", "56:2", "52:1", "56:2", "52:1", "5A:99"},
       {"(56:2 52:1)*3"},
       {"00", "5A"}},
      {"a cycle of class picks alone", {"(4B 4C)*40"}, {"(4B:= 4C:=)*40"}, {"00"}},
      {"plain steps", {"4B:20", "4C:30"}, {}, {"00", "4B", "4C"}},
  };
  auto plot = [](const std::vector<std::string>& steps) {
    std::vector<std::string> args = {
        "varnoth-cli", "plot",   "--class", "00",       "--gender",
        "male",        "--seed", "1",       "--tables", VARNOTH_TABLES_DIR};
    args.insert(args.end(), steps.begin(), steps.end());
    return RunCli(args);
  };
  for (const Case& c : cases) {
    const CliResult result = plot(c.steps);
    ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(result.out.c_str())) << c.name;
    for (const std::string panelName : {"HP", "MP", "PA", "MA", "SP"}) {
      const pugi::xml_node panel =
          document.child("svg").find_child_by_attribute("g", "id", ("panel-" + panelName).c_str());
      ASSERT_TRUE(panel) << c.name;
      EXPECT_EQ(Texts(panel, ".//text[@class='phase-label']"), c.bands)
          << c.name << " " << panelName;
      EXPECT_EQ(Select(panel, ".//rect[@class='phase']").size(), c.bands.size())
          << c.name << " " << panelName;
      EXPECT_EQ(Texts(panel, ".//text[@class='class-label']"), c.classes)
          << c.name << " " << panelName;
      // Bands follow each other along the road, inside the plot area.
      double end = 80;
      for (const pugi::xml_node& band : Select(panel, ".//rect[@class='phase']")) {
        const double x = band.attribute("x").as_double();
        EXPECT_GE(x, end - 0.15) << c.name;
        end = x + band.attribute("width").as_double();
        EXPECT_LE(end, 736.15) << c.name;
      }
    }
  }

  const CliResult few = plot(cases[0].steps);
  const CliResult many = plot({"(56:2 52:1)*5000", "(5C:2 59:1)*5000", "(56:2 4C:1)*5000"});
  ASSERT_EQ(many.status, 0) << many.err;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(many.out.c_str()));
  EXPECT_LT(few.out.size(), 200000u);
  EXPECT_LT(many.out.size(), few.out.size() * 11 / 10);
  EXPECT_LT(Select(document, "//text").size(), 150u);
  for (const pugi::xml_node& line : Select(document, "//polyline")) {
    // At most a few points a pixel column of the 656 the road spans.
    EXPECT_LE(Points(line).size(), 4u * 657);
  }
}

// A chart holds every level its road passes: a recipe whose repeats would
// move more than a million levels is refused before anything is walked,
// with the count, as a step the dialog refuses is.
TEST(RoadChart, ARoadOfTooManyLevelsIsRefusedBeforeItIsWalked) {
  const std::vector<std::string> start = {
      "varnoth-cli", "plot",   "--class", "00",       "--gender",
      "male",        "--seed", "1",       "--tables", VARNOTH_TABLES_DIR};
  std::vector<std::string> args = start;
  args.push_back("(5A:99 5A:1)*5103");
  const CliResult refused = RunCli(args);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "varnoth-cli: steps: the road moves 1000188 levels, a chart draws at most 1000000\n");
  EXPECT_EQ(refused.out, "");
  // plan prints the same road's table.
  args[1] = "plan";
  const CliResult planned = RunCli(args);
  EXPECT_EQ(planned.status, 0) << planned.err;
}

// The charts as a viewer draws them: each renders to a PNG of the chart's
// size, left in the build tree to be looked at.
TEST(RoadChart, ChartsRenderToPng) {
  const std::string renderer = VARNOTH_RSVG_CONVERT;
  ASSERT_TRUE(std::filesystem::exists(renderer))
      << "rsvg-convert (Debian's librsvg2-bin) is needed: " << renderer;
  const std::filesystem::path pngs = VARNOTH_CHART_PNG_DIR;
  std::filesystem::create_directories(pngs);
  const cli_test::TableDir tables;
  struct Case {
    std::string name;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"up-down-and-class-changes", {"4B:40", "4C:60", "4C:25", "4D", "00:50"}},
      {"start-only", {}},
      {"class-changes-alone", {"4B", "4C:=", "4D"}},
      {"phases", {"4B:20", "(4C:30 4D:25)*40", "00:50"}},
  };
  for (const Case& c : cases) {
    const std::string svg = (pngs / (c.name + ".svg")).string();
    const std::string png = (pngs / (c.name + ".png")).string();
    std::vector<std::string> args = {"varnoth-cli", "plot",       "--class",  "00",
                                     "--gender",    "male",       "--seed",   "1",
                                     "--tables",    tables.str(), "--output", svg};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    const CliResult plotted = RunCli(args);
    ASSERT_EQ(plotted.status, 0) << c.name << ": " << plotted.err;
    const cli_test::ChildResult rendered = cli_test::RunChild(renderer, {"-o", png, svg}, pngs);
    ASSERT_EQ(rendered.status, 0) << c.name << ": " << rendered.err;
    // The PNG signature, then IHDR's width and height, big-endian.
    const std::string bytes = cli_test::ReadWhole(png);
    ASSERT_GT(bytes.size(), 24u) << c.name;
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << c.name;
    auto at = [&](std::size_t offset) {
      uint32_t value = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
      }
      return value;
    };
    EXPECT_EQ(at(16), 760u) << c.name;
    EXPECT_EQ(at(20), 1040u) << c.name;
  }
}

}  // namespace
}  // namespace varnoth
