// dialog-replay's script lines and dump lines on their own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dump_json.h"
#include "session_script.h"

namespace varnoth {
namespace {

// Each row is parsed on its own and all four parts of the action are compared, so a verb that
// takes no id, index or text must leave them at 0 and empty.
TEST(ParseScriptLine, ReadsEveryActionOfTheFormat) {
  struct Case {
    const char* line;
    ScriptVerb verb;
    int32_t id;
    int32_t index;
    const char* text;
  };
  // Blanks count differently by verb: pick, click and key skip spaces and tabs around their words,
  // while set, type and edit drop one blank after the id and keep the rest. So "set 1019  a b "
  // gives " a b ".
  const Case cases[] = {
      {"", ScriptVerb::Nothing, 0, 0, ""},
      {"   \t ", ScriptVerb::Nothing, 0, 0, ""},
      {"# pick 1015 x", ScriptVerb::Nothing, 0, 0, ""},
      {"  #comment", ScriptVerb::Nothing, 0, 0, ""},
      {"pick 1015 3", ScriptVerb::Pick, 1015, 3, ""},
      {"  pick\t1027  99  ", ScriptVerb::Pick, 1027, 99, ""},
      {"click 1036", ScriptVerb::Click, 1036, 0, ""},
      {"set 1003 16777215", ScriptVerb::Set, 1003, 0, "16777215"},
      {"set 1003", ScriptVerb::Set, 1003, 0, ""},  // empties the field
      {"set 1003 ", ScriptVerb::Set, 1003, 0, ""},
      {"set 1019  a b ", ScriptVerb::Set, 1019, 0, " a b "},  // the rest after one blank
      {"type 1004 12x", ScriptVerb::Type, 1004, 0, "12x"},
      {"edit 1027 50", ScriptVerb::Edit, 1027, 0, "50"},
      {"edit 1016  Zodiac Beast", ScriptVerb::Edit, 1016, 0, " Zodiac Beast"},
      {"key enter", ScriptVerb::KeyEnter, 0, 0, ""},
      {"key escape", ScriptVerb::KeyEscape, 0, 0, ""},
      {"key down 1027", ScriptVerb::KeyDown, 1027, 0, ""},
      {" key\tup  1016 ", ScriptVerb::KeyUp, 1016, 0, ""},
      {"close", ScriptVerb::Close, 0, 0, ""},
      {"dump", ScriptVerb::Dump, 0, 0, ""},
      {"click 65535", ScriptVerb::Click, 65535, 0, ""},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseScriptLine(c.line);
    // The parser returns an action or an error; get_if gives null for the other one, and the
    // assertion stops the test before the pointer is read.
    const ScriptAction* action = std::get_if<ScriptAction>(&parsed);
    ASSERT_NE(action, nullptr) << c.line;
    EXPECT_EQ(action->verb, c.verb) << c.line;
    EXPECT_EQ(action->id, c.id) << c.line;
    EXPECT_EQ(action->index, c.index) << c.line;
    EXPECT_EQ(action->text, c.text) << c.line;
  }
}

TEST(ParseScriptLine, RefusesWhatTheFormatDoesNotName) {
  // Numbers fail just past their range: 65536 is one above the largest id accepted above, and
  // 2147483648 is one above the largest int32_t.
  const char* bad[] = {
      "pick",
      "pick 1015",
      "pick 1015 -1",
      "pick 1015 x",
      "pick 1015 1 2",
      "pick 1015 2147483648",
      "click",
      "click abc",
      "click 65536",
      "click -3",
      "click 1017 1017",
      "set",
      "set x 1",
      "edit",
      "edit Male",
      "key",
      "key tab",
      "key enter now",
      "key down",
      "key up x",
      "key down 1027 1",
      "key enter 1027",
      "close now",
      "dump 1",
      "Dump",
      "wait 5",
      // A typed text takes printable bytes only; a set text anything but 0.
      "type 1003 1\x08",
      "type 1019 a\tb",
      "type 1019 \x7f",
      "type 1019 a\rb",
  };
  for (const char* line : bad) {
    const auto parsed = ParseScriptLine(line);
    const ScriptError* error = std::get_if<ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << line;
    EXPECT_FALSE(error->message.empty());
  }
}

TEST(ParseScriptLine, TakesPrintableTypedBytesAndSetBytesButZero) {
  using namespace std::string_view_literals;
  // A refused line becomes nullopt, so accepted and refused lines can be checked in the same form.
  // The text is copied out because the parsed result ends with the call.
  const auto text = [](std::string_view line) {
    const auto parsed = ParseScriptLine(line);
    const ScriptAction* action = std::get_if<ScriptAction>(&parsed);
    return action ? std::optional<std::string>(action->text) : std::nullopt;
  };
  EXPECT_EQ(text("type 1019  ~\x80\x9f\xff"), " ~\x80\x9f\xff");
  EXPECT_EQ(text("set 1019 a\x08\tb\r\x7f"), "a\x08\tb\r\x7f");
  // The sv suffix keeps the length of the literal. As a plain C string it would end at the zero
  // byte, and the parser would see only "set 1019 a".
  EXPECT_EQ(text("set 1019 a\0b"sv), std::nullopt);
  EXPECT_EQ(text("type 1019 a\0b"sv), std::nullopt);

  EXPECT_EQ(FirstUntypableByte("ab c\xe9"), std::nullopt);
  // The result is an offset counted from 0: two letters come before the control byte, hence 2.
  EXPECT_EQ(FirstUntypableByte("ab\x1f"), 2u);
  EXPECT_EQ(FirstUntypableByte("\x7f"), 0u);
}

TEST(EscapedBytes, ShowsEveryByteThatIsNotPrintableAscii) {
  using namespace std::string_view_literals;
  // The literal is split because a hex escape takes every hex digit that follows, and the d of
  // dump is one.
  EXPECT_EQ(EscapedBytes("\xEF\xBB\xBF"
                         "dump\r"),
            "\\xEF\\xBB\\xBFdump\\r");
  // A backslash is doubled, so an escaped byte can't be confused with the same characters typed
  // out.
  EXPECT_EQ(EscapedBytes("a\\b\t\n\x01\x7f"), "a\\\\b\\t\\n\\x01\\x7F");
  EXPECT_EQ(EscapedBytes("\0"sv), "\\x00");

  // The message of a bad line shows the line's bytes that way.
  const auto parsed = ParseScriptLine(
      "\xEF\xBB\xBF"
      "dump");
  // std::get would throw on the wrong alternative, so the kind is asserted first.
  ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
  EXPECT_EQ(std::get<ScriptError>(parsed).message, "unknown action '\\xEF\\xBB\\xBFdump'");
}

TEST(DumpLine, KeepsEveryByteAndEveryKey) {
  // Bytes from 0x80 up become two: 0xE9 gives 0xC3 (0xC0 plus its top two bits, 3) and 0xA9 (0x80
  // plus its low six, 0x29).
  EXPECT_EQ(Latin1ToUtf8("a\xe9\xff\x80"), "a\xc3\xa9\xc3\xbf\xc2\x80");

  DialogSnapshot snapshot;
  snapshot.messages.push_back({"ERROR", "MISSING A FILE!!"});
  snapshot.fields[1003] = "12";
  snapshot.note = "one\r\ntwo";
  snapshot.lists[1015] = ListSnapshot{{"4C Gl\xe9ner Reaper"}, 0};
  snapshot.enabled[1017] = false;
  const std::string line = DumpLine(snapshot);
  // The note holds a line break, which must be escaped to keep the dump on one line.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("Gl\\u00e9ner"), std::string::npos) << line;
  // Where char is signed, a byte such as 0xE9 is negative and would pass this check without the
  // cast.
  for (char c : line) EXPECT_LT(static_cast<unsigned char>(c), 0x80);

  // Parsing the line back shows that escaping lost nothing. The numeric ids are looked up as
  // strings, since JSON object keys are strings.
  const auto json = nlohmann::json::parse(line);
  EXPECT_EQ(json["ended"], false);
  EXPECT_TRUE(json["result"].is_null());
  EXPECT_EQ(json["messages"][0]["caption"], "ERROR");
  EXPECT_EQ(json["fields"]["1003"], "12");
  EXPECT_EQ(json["note"], "one\r\ntwo");
  EXPECT_EQ(json["lists"]["1015"]["selected"], 0);
  EXPECT_EQ(json["enabled"]["1017"], false);

  snapshot.ended = true;
  // A result of 0 must appear as the number, distinct from the null of a dialog still open.
  snapshot.result = 0;
  EXPECT_EQ(nlohmann::json::parse(DumpLine(snapshot))["result"], 0);
}

}  // namespace
}  // namespace varnoth
