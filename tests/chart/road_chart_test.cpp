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
  const CliResult result = RunCli({"varnoth-cli", "plot", "--class", "<&", "--gender", "monster",
                                   "--seed", "9", "<&:12", "--tables", tables.str()});
  ASSERT_EQ(result.status, 0) << result.err;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(result.out.c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  EXPECT_EQ(Select(document, "//polyline").size(), 5u);
  const std::string title = document.child("svg").child("title").text().get();
  EXPECT_NE(title.find("<& a<b>&\"c\"' \xef\xbf\xbd\xc3\xa9"), std::string::npos) << title;
  EXPECT_EQ(Select(document, "//text[@class='class-label'][text()='<&']").size(), 5u);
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
