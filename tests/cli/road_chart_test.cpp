// The road chart: well-formed SVG whatever the table bytes, one polyline per
// stat through every level, the class changes marked, and --output.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"

namespace varnoth {
namespace {

// Evaluates the XPath from root and keeps the node of each match, in the order pugixml returns
// them. A path beginning with // searches from the top of the document even when root is a panel,
// so searches within one panel must begin with .// instead. The returned nodes are handles into
// the document and must not outlive it.
std::vector<pugi::xml_node> Select(const pugi::xml_node& root, const std::string& xpath) {
  std::vector<pugi::xml_node> nodes;
  for (const pugi::xpath_node& node : root.select_nodes(xpath.c_str()))
    nodes.push_back(node.node());
  return nodes;
}

// Counts the runs between white space in the points attribute, so "0,5 1,6" counts as 2. It relies
// on x and y being joined by a comma without a space; "0, 5" would count twice. A missing
// attribute reads as an empty string and gives 0.
std::size_t PointCount(const pugi::xml_node& polyline) {
  std::istringstream points(polyline.attribute("points").value());
  std::size_t count = 0;
  std::string point;
  while (points >> point) ++count;
  return count;
}

TEST(RoadChart, OnePolylinePerStatThroughEveryLevelWithTheClassChangesMarked) {
  const cli_test::TableDir tables;
  const CliResult result =
      RunCli({"varnoth-cli", "plot", "--class", "00", "--gender", "male", "--seed", "1", "4B:20",
              "4C:30", "4C:25", "00:40", "--tables", tables.str()});
  ASSERT_EQ(result.status, 0) << result.err;
  pugi::xml_document document;
  // load_string stops at the first zero byte, so a zero byte in the output would cut the document
  // short here.
  const pugi::xml_parse_result parsed = document.load_string(result.out.c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  const pugi::xml_node svg = document.child("svg");
  ASSERT_TRUE(svg);

  const std::vector<pugi::xml_node> lines = Select(svg, "//polyline");
  // Five in the whole document, together with exactly one in each of the five panels below, leaves
  // no polyline outside a panel.
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> names = {"HP", "MP", "PA", "MA", "SP"};
  // Levels 1..20, 21..30, 29..25, 26..40: 1 + 19 + 10 + 5 + 15.
  const std::size_t levels = 50;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const pugi::xml_node panel =
        svg.find_child_by_attribute("g", "id", ("panel-" + names[i]).c_str());
    ASSERT_TRUE(panel) << names[i];
    const std::vector<pugi::xml_node> own = Select(panel, ".//polyline");
    ASSERT_EQ(own.size(), 1u) << names[i];
    // Levels are counted as they are passed, so the fall from 30 to 25 adds five points and the
    // climb after it passes the same levels again.
    EXPECT_EQ(PointCount(own[0]), levels) << names[i];
    // The start and the three class changes; 4C to 4C is none.
    EXPECT_EQ(Select(panel, ".//line[@class='class-change']").size(), 4u) << names[i];
    // The labels are gathered in document order, so the comparison checks their sequence as well
    // as their texts. The return to 00 needs a second label of its own.
    std::vector<std::string> labels;
    for (const pugi::xml_node& label : Select(panel, ".//text[@class='class-label']")) {
      labels.push_back(label.text().get());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"00", "4B", "4C", "00"})) << names[i];
    // Labelled axes: the level on x, the stat on y.
    EXPECT_FALSE(Select(panel, ".//text[text()='level']").empty()) << names[i];
    EXPECT_GE(Select(panel, ".//text[text()='" + names[i] + "']").size(), 1u) << names[i];
    EXPECT_FALSE(Select(panel, ".//text[text()='99']").empty()) << names[i];
  }
}

TEST(RoadChart, TableBytesCannotBreakTheDocument) {
  // A code and names full of what XML reserves, a control byte and a high byte.
  const cli_test::TableDir tables("<& a<b>&\"c\"' \x01\xe9 100 100 100 100 100 0 0 x\n",
                                  "<& x y 12 16 100 50 50\n");
  // The class code itself is markup, given both as the starting class and in the step, so it has
  // to come through the arguments, the table lookup and the drawing unchanged.
  const CliResult result = RunCli({"varnoth-cli", "plot", "--class", "<&", "--gender", "monster",
                                   "--seed", "9", "<&:12", "--tables", tables.str()});
  ASSERT_EQ(result.status, 0) << result.err;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(result.out.c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  EXPECT_EQ(Select(document, "//polyline").size(), 5u);
  const std::string title = document.child("svg").child("title").text().get();
  // The parser has already turned entities back into characters, so this compares the text a
  // viewer would show. Byte 0x01, which XML 1.0 does not allow, must arrive as U+FFFD (ef bf bd),
  // and byte 0xe9 as U+00E9 (c3 a9).
  EXPECT_NE(title.find("<& a<b>&\"c\"' \xef\xbf\xbd\xc3\xa9"), std::string::npos) << title;
  // One label for the start in each of five panels; the step to <&:12 keeps the class and adds
  // none.
  EXPECT_EQ(Select(document, "//text[@class='class-label'][text()='<&']").size(), 5u);
}

TEST(RoadChart, OutputGoesToTheNamedFileOrIsRefused) {
  const cli_test::TableDir tables;
  const cli_test::TempDir out;
  const std::string file = (out.path() / "road.svg").string();
  // The list ends at --output with its value still to come; the two runs below differ just in the
  // path they append.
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

  // The parent directory does not exist, so the file cannot be opened, and the run must end with
  // status 2 and name the option at fault.
  std::vector<std::string> nowhere = args;
  nowhere.push_back((out.path() / "no such dir" / "road.svg").string());
  const CliResult refused = RunCli(nowhere);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--output: cannot write"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace varnoth
