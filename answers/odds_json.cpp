// The odds' document: the numbers in the order the tool has always printed
// them, then the tables a person reads.
#include "answers/odds_json.h"

#include "answers/answer_json.h"
#include "data/byte_text.h"

namespace varnoth {

namespace {

// Writes an answered odds question as one JSON object, in the order the calls are made, since the
// writer hands on each piece as it goes. WriteOddsJson opens with the caption, takes one of two
// paths, WriteDraws for the spreads or WriteCount for the counts, and closes with the tables.
// Ratios are worked out here from the answer's stored counts, while the tables are passed on as
// built. The answer must not be a refused one: its tables are empty, and the caption is taken from
// the first.
double Ratio(uint64_t numerator, uint64_t denominator) {
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

void WriteDraws(const OddsAnswer& answer, JsonWriter& json) {
  json.Member("total", RANDOM_STATES);
  json.Key("draws");
  json.BeginArray();
  for (const OddsSpread& spread : answer.spreads) {
    const DistributionSummary& s = spread.summary;
    json.BeginObject();
    json.Member("draw", spread.draw);
    json.Member("of", spread.of);
    json.Member("lowest", s.lowest);
    json.Member("lower_quartile", s.lowerQuartile);
    json.Member("median", s.median);
    json.Member("upper_quartile", s.upperQuartile);
    json.Member("highest", s.highest);
    json.Member("values", s.distinct);
    json.Member("commonest", s.commonest.value);
    json.Member("commonest_states", s.commonest.states);
    json.Member("rarest_states", s.rarest);
    json.Key("histogram");
    json.BeginArray();
    for (const DistributionBin& bin : s.bins) {
      json.BeginObject();
      json.Member("from", bin.lowest);
      json.Member("to", bin.highest);
      json.Member("states", bin.states);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

// The states that meet, out of every state of the random source.
void WriteStates(uint64_t count, JsonWriter& json) {
  json.Member("count", count);
  json.Member("total", RANDOM_STATES);
  json.Member("fraction", OddsFraction(count, RANDOM_STATES));
  // The integer count * 100 is at most 2^32 * 100, which a double holds exactly, so only the
  // division can round: 2^30 states give 25.0. The tables show the same share rounded to six
  // decimals.
  json.Member("percent", Ratio(count * 100, RANDOM_STATES));
}

void WriteCount(const OddsAnswer& answer, JsonWriter& json) {
  if (!answer.presses) {
    WriteStates(answer.count, json);
    return;
  }
  const PressOdds& odds = *answer.presses;
  // The question's presses are read without a test because answer.presses is set only when the
  // question has them.
  json.Member("presses", *answer.question.presses);
  WriteStates(odds.met, json);
  json.Member("first_press_count", odds.firstMet);
  json.Member("never_count", odds.neverMet);
  // A mean over no states has no value: it is written as null, and its fraction key is left out.
  if (answer.meeting == 0) {
    json.Member("expected_presses", nullptr);
  } else {
    json.Member("expected_presses", Ratio(odds.pressSum, answer.meeting));
    json.Member("expected_presses_fraction", OddsFraction(odds.pressSum, answer.meeting));
  }
  // A state that never meets is left out of the mean: its wait has no end.
  json.Member("expected_over_states", answer.meeting);
  json.Key("presses_for_chance");
  json.BeginArray();
  for (const OddsChance& chance : answer.chances) {
    json.BeginObject();
    json.Member("chance_percent", chance.percent);
    if (chance.presses) {
      json.Member("presses", *chance.presses);
      json.Member("count", chance.met);
    } else {
      // Both keys stay, as null, so that a chance out of reach is not taken for one met by 0
      // states.
      json.Member("presses", nullptr);
      json.Member("count", nullptr);
    }
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

void WriteOddsJson(const OddsAnswer& answer, JsonWriter& json) {
  const bool counted = !answer.question.conditions.empty();
  json.BeginObject();
  json.Member("caption", Latin1ToUtf8(answer.tables[0].caption));
  // A count has always said its notes first; the draws' document takes them
  // after its numbers.
  auto texts = [&](const char* key, const std::vector<std::string>& lines) {
    // An empty list leaves its key out rather than writing an empty array.
    if (lines.empty()) return;
    json.Key(key);
    json.BeginArray();
    for (const std::string& line : lines) json.Text(Latin1ToUtf8(line));
    json.EndArray();
  };
  if (counted) {
    texts("notes", answer.notes);
    texts("why", answer.why);
    WriteCount(answer, json);
  } else {
    WriteDraws(answer, json);
    texts("notes", answer.notes);
  }
  json.Key("tables");
  json.BeginArray();
  for (const Table& table : answer.tables) WriteTableJson(table, json);
  json.EndArray();
  json.EndObject();
}

}  // namespace varnoth
