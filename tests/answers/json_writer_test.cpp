// The JSON writer on its own: escapes, numbers and the layout of nested and
// empty containers, as the documents the tool prints have them.
#include "answers/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "answers/answer_json.h"

namespace varnoth {
namespace {

TEST(JsonWriter, EscapesQuotesBackslashesAndControlCharactersKeepingEveryOtherByte) {
  struct Case {
    std::string text;
    std::string json;
  };
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"plain 00:2", "\"plain 00:2\""},
      {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      // Neither DEL nor a C1 control is escaped; UTF-8 passes whole.
      {"\x7f \xc2\x80 \xc3\xa9 \xef\xbf\xbd", "\"\x7f \xc2\x80 \xc3\xa9 \xef\xbf\xbd\""},
      {"/ <tag>", "\"/ <tag>\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

TEST(JsonWriter, WritesRealsInSeventeenDigitsThatReadBackAsTheValue) {
  struct Case {
    double value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.5, "0.5"},
      {100.0, "100.0"},
      {-3.25, "-3.25"},
      {1e16, "10000000000000000.0"},
      {1e17, "1e+17"},
      {0.0001, "0.0001"},
      {0.1, "0.10000000000000001"},
      // 1 in 2^32 of the random source's states, as a percent.
      {100.0 / 4294967296.0, "2.3283064365386963e-08"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealText(c.value), c.text) << c.text;
  // However many digits it takes, the text reads back as the value.
  for (const double value : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-7, 97216954146405.37}) {
    EXPECT_EQ(std::stod(RealText(value)), value) << RealText(value);
  }
}

TEST(JsonWriter, LaysOutNestedAndEmptyContainersTwoBlanksAnIndent) {
  const std::string text = JsonText([](JsonWriter& json) {
    json.BeginObject();
    json.Member("name", "best");
    json.Member("count", uint64_t{18446744073709551615u});
    json.Member("low", int64_t{-9223372036854775807 - 1});
    json.Member("found", false);
    json.Member("none", nullptr);
    json.Key("empty_list");
    json.BeginArray();
    json.EndArray();
    json.Key("empty_object");
    json.BeginObject();
    json.EndObject();
    json.Key("ranges");
    json.BeginArray();
    json.BeginArray();
    json.Unsigned(1);
    json.Unsigned(2);
    json.EndArray();
    json.BeginObject();
    json.Member("cycle", "56:2");
    json.EndObject();
    json.EndArray();
    json.EndObject();
  });
  EXPECT_EQ(text,
            "{\n"
            "  \"name\": \"best\",\n"
            "  \"count\": 18446744073709551615,\n"
            "  \"low\": -9223372036854775808,\n"
            "  \"found\": false,\n"
            "  \"none\": null,\n"
            "  \"empty_list\": [],\n"
            "  \"empty_object\": {},\n"
            "  \"ranges\": [\n"
            "    [\n"
            "      1,\n"
            "      2\n"
            "    ],\n"
            "    {\n"
            "      \"cycle\": \"56:2\"\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(JsonText([](JsonWriter& json) { json.Text("alone"); }), "\"alone\"");
}

// A table's document: its columns with their labels, each row by key, a
// table byte as the character of its number, an empty cell as null; the
// rows made on demand come after the held ones, each written as it comes.
TEST(JsonWriter, WritesATableWithItsColumnsAndEveryRowAsItComes) {
  Table table;
  table.caption = "plan: caf\xe9";
  table.columns = {{"Level", "level"}, {"Class", "class"}, {"Note", "note"}};
  table.rows.push_back({int64_t{1}, std::string("00"), Cell()});
  table.moreRows = [](const RowVisitor& visit) {
    visit({int64_t{99}, std::string("\x01\xff"), std::string("x")});
  };
  std::vector<std::string> pieces;
  JsonWriter json;
  json.write = [&](std::string_view piece) { pieces.emplace_back(piece); };
  WriteTableJson(table, json, {{"one line"}, "<svg/>"});
  std::string text;
  for (const std::string& piece : pieces) text += piece;
  EXPECT_EQ(text,
            "{\n"
            "  \"caption\": \"plan: caf\xc3\xa9\",\n"
            "  \"lines\": [\n"
            "    \"one line\"\n"
            "  ],\n"
            "  \"columns\": [\n"
            "    {\n"
            "      \"key\": \"level\",\n"
            "      \"label\": \"Level\"\n"
            "    },\n"
            "    {\n"
            "      \"key\": \"class\",\n"
            "      \"label\": \"Class\"\n"
            "    },\n"
            "    {\n"
            "      \"key\": \"note\",\n"
            "      \"label\": \"Note\"\n"
            "    }\n"
            "  ],\n"
            "  \"rows\": [\n"
            "    {\n"
            "      \"level\": 1,\n"
            "      \"class\": \"00\",\n"
            "      \"note\": null\n"
            "    },\n"
            "    {\n"
            "      \"level\": 99,\n"
            "      \"class\": \"\\u0001\xc3\xbf\",\n"
            "      \"note\": \"x\"\n"
            "    }\n"
            "  ],\n"
            "  \"chart\": \"<svg/>\"\n"
            "}");
  EXPECT_GT(pieces.size(), 20u) << "written a piece at a time, not collected first";
}

}  // namespace
}  // namespace varnoth
