// The writer against the JSON library the tool's documents were first
// written with: random documents of every kind of value, nested, must come
// out byte for byte as that library's dump(2) gives them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "answers/json_writer.h"

namespace varnoth {
namespace {

// A text of random characters: ASCII with its controls, two- and
// three-byte UTF-8.
std::string RandomText(std::mt19937_64& random) {
  static const std::vector<std::string> pieces = {"a",
                                                  "Z",
                                                  "0",
                                                  " ",
                                                  "\"",
                                                  "\\",
                                                  "/",
                                                  "\b",
                                                  "\t",
                                                  "\n",
                                                  "\f",
                                                  "\r",
                                                  std::string(1, '\0'),
                                                  "\x01",
                                                  "\x1f",
                                                  "\x7f",
                                                  "\xc2\x80",
                                                  "\xc3\xa9",
                                                  "\xc3\xbf",
                                                  "\xe2\x80\xa6",
                                                  "\xef\xbf\xbd"};
  std::string text;
  for (uint64_t n = random() % 8; n > 0; --n) text += pieces[random() % pieces.size()];
  return text;
}

// The same random value into both, depth levels deep at most.
void RandomValue(std::mt19937_64& random, int depth, JsonWriter& json,
                 nlohmann::ordered_json& expected) {
  switch (random() % (depth > 0 ? 9 : 7)) {
    case 0:
      json.Null();
      expected = nullptr;
      break;
    case 1: {
      const bool value = random() % 2 == 0;
      json.Bool(value);
      expected = value;
      break;
    }
    case 2: {
      const auto value = static_cast<int64_t>(random());
      json.Integer(value);
      expected = value;
      break;
    }
    case 3: {
      const uint64_t value = random() >> (random() % 64);
      json.Unsigned(value);
      expected = value;
      break;
    }
    case 4: {
      const double value = static_cast<double>(random() >> 11) / static_cast<double>(random() | 1);
      json.Real(value);
      expected = value;
      break;
    }
    case 5:
    case 6: {
      const std::string text = RandomText(random);
      json.Text(text);
      expected = text;
      break;
    }
    case 7:
      json.BeginArray();
      expected = nlohmann::ordered_json::array();
      for (uint64_t n = random() % 4; n > 0; --n) {
        nlohmann::ordered_json element;
        RandomValue(random, depth - 1, json, element);
        expected.push_back(element);
      }
      json.EndArray();
      break;
    default:
      json.BeginObject();
      expected = nlohmann::ordered_json::object();
      for (uint64_t n = random() % 4; n > 0; --n) {
        // Keys of their own, so that none is written twice.
        const std::string key = std::to_string(n) + RandomText(random);
        json.Key(key);
        RandomValue(random, depth - 1, json, expected[key]);
      }
      json.EndObject();
  }
}

TEST(JsonWriterAgainstTheLibrary, RandomDocumentsComeOutByteForByteAsItsDump) {
  std::mt19937_64 random(21);
  for (int i = 0; i < 3000; ++i) {
    nlohmann::ordered_json expected;
    const std::string text = JsonText([&](JsonWriter& json) {
      json.realText = [](double value) { return nlohmann::json(value).dump(); };
      RandomValue(random, 4, json, expected);
    });
    ASSERT_EQ(text, expected.dump(2)) << "document " << i;
  }
}

// The writer's own reals may carry more digits than the library's, never
// another value.
TEST(JsonWriterAgainstTheLibrary, OwnRealsReadBackAsTheLibrarysDo) {
  std::mt19937_64 random(18);
  for (int i = 0; i < 100000; ++i) {
    const double value =
        i % 2 ? static_cast<double>(random() >> 32) * 100 / 4294967296.0
              : static_cast<double>(random() >> 20) / static_cast<double>(random() >> 34 | 1);
    const nlohmann::json mine = nlohmann::json::parse(RealText(value));
    ASSERT_EQ(mine.get<double>(), value) << RealText(value);
    ASSERT_EQ(mine.is_number_float(), true) << RealText(value);
  }
}

}  // namespace
}  // namespace varnoth
