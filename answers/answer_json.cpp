// The answers' JSON documents, in the order of keys the tool has always
// printed; keys a person's view needs come after the ones a program reads.
#include "answers/answer_json.h"

#include "data/byte_text.h"

namespace varnoth {

namespace {

// Table bytes, every one kept as the character of its number.
void Bytes(JsonWriter& json, std::string_view bytes) { json.Text(Latin1ToUtf8(bytes)); }
// Table bytes as a person reads them, control bytes shown as U+FFFD.
void Shown(JsonWriter& json, std::string_view bytes) { json.Text(DisplayText(bytes)); }

// The lines go through Shown, not Bytes, so a control byte in one arrives as U+FFFD and the table
// bytes cannot be read back from them.
void WriteLines(const std::vector<std::string>& lines, JsonWriter& json) {
  json.Key("lines");
  json.BeginArray();
  for (const std::string& line : lines) Shown(json, line);
  json.EndArray();
}

// Five values under their keys, as an object.
void WriteRow(JsonWriter& json, const char* key, const StatRow& row,
              const std::array<const char*, 5>& keys) {
  // Keys and values pair by position alone, so stats must come with STAT_KEYS and statpoints with
  // STATPOINT_KEYS; a mixed-up call would compile and mislabel the numbers.
  json.Key(key);
  json.BeginObject();
  for (std::size_t i = 0; i < row.size(); ++i) json.Member(keys[i], row[i]);
  json.EndObject();
}

void WriteCell(const Cell& cell, JsonWriter& json) {
  // get_if tells the three kinds of cell apart: a number stays a JSON number, a text becomes a
  // string, and what is left, the monostate, becomes null. A text "12" therefore stays distinct
  // from the number 12.
  if (const auto* number = std::get_if<int64_t>(&cell)) {
    json.Integer(*number);
  } else if (const auto* text = std::get_if<std::string>(&cell)) {
    // JSON escapes control characters itself, so every byte is kept.
    Bytes(json, *text);
  } else {
    json.Null();
  }
}

// A place's sets: each statpoint's ranges and their count; an unlisted set is
// null, with its lowest and highest.
void WriteSets(const StatpointSets& sets, int32_t level, const InferAnswer* unlisted,
               JsonWriter& json) {
  // The members go into an object the caller has opened, so that it can add its own after them, as
  // WriteInferJson does with the last sighting's class.
  json.Member("level", level);
  for (int i = 0; i < 5; ++i) {
    json.Key(STATPOINT_KEYS[i]);
    // An empty array would say that no statpoint is possible, so a set that was not listed is
    // written as null instead. With lastListed[2] false, "pap" is null here and again under
    // "count".
    if (unlisted && !unlisted->lastListed[i]) {
      json.Null();
      continue;
    }
    json.BeginArray();
    for (const StatpointSpan& span : sets[i].spans) {
      json.BeginArray();
      json.Unsigned(span.low);
      json.Unsigned(span.high);
      json.EndArray();
    }
    json.EndArray();
  }
  json.Key("count");
  json.BeginObject();
  for (int i = 0; i < 5; ++i) {
    // The same test as for the ranges: an unlisted set has no spans to count from, so its count is
    // null too, not a misleading number.
    if (unlisted && !unlisted->lastListed[i]) {
      json.Member(STATPOINT_KEYS[i], nullptr);
    } else {
      json.Member(STATPOINT_KEYS[i], sets[i].Count());
    }
  }
  json.EndObject();
  // A null unlisted, as passed for the first sighting, means that the sets above were written in
  // full, and the document then has no "lowest" or "highest".
  if (!unlisted) return;
  // Both rows cover the five statpoints whether listed or not, so a reader who met null above
  // still learns the limits of that set.
  for (const auto& [key, row] :
       {std::pair{"lowest", &unlisted->lastLowest}, std::pair{"highest", &unlisted->lastHighest}}) {
    json.Key(key);
    json.BeginObject();
    for (int i = 0; i < 5; ++i) json.Member(STATPOINT_KEYS[i], (*row)[i]);
    json.EndObject();
  }
}

}  // namespace

void WriteTableMembers(const Table& table, JsonWriter& json) {
  json.Key("columns");
  json.BeginArray();
  for (const Column& column : table.columns) {
    json.BeginObject();
    json.Key("key");
    Bytes(json, column.key);
    json.Key("label");
    Bytes(json, column.label);
    json.EndObject();
  }
  json.EndArray();
  json.Key("rows");
  json.BeginArray();
  // Each row is written as it is visited, so rows made by moreRows are not gathered in memory
  // first. ForEachRow has checked the row's length by then, which keeps columns[i] in range below.
  ForEachRow(table, [&](const Row& row) {
    json.BeginObject();
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The column's key names the member, so two columns of one table must not share a key, or
      // the row's object would repeat a name.
      json.Key(Latin1ToUtf8(table.columns[i].key));
      WriteCell(row[i], json);
    }
    json.EndObject();
  });
  json.EndArray();
}

void WriteTableJson(const Table& table, JsonWriter& json, const ShownBeside& beside) {
  json.BeginObject();
  json.Key("caption");
  // The caption is kept byte for byte, unlike the lines after it, which are made readable.
  Bytes(json, table.caption);
  if (!beside.lines.empty()) WriteLines(beside.lines, json);
  WriteTableMembers(table, json);
  if (!beside.chartSvg.empty()) json.Member("chart", beside.chartSvg);
  json.EndObject();
}

// The answer must come from a question that was not refused. The road may still be missing: then
// "steps" and "phases" are empty arrays, the road's single values are null, and "end" is left out.
void WriteBestJson(const ClassTable& classes, const BestAnswer& a, const std::string& caption,
                   JsonWriter& json, const std::string& chartSvg) {
  const BestResult& r = a.result;
  const bool maximize = a.request.question == BestQuestion::Maximize;
  json.BeginObject();
  json.Member("question", maximize ? "maximize" : "reach");
  json.Member("expression", BestExpression(a.request));
  json.Member("budget", a.request.budget);
  json.Member("cost_counts", a.request.cost == RoadCost::LevelsGained ? "up" : "all");
  json.Member("end_level", a.request.endLevel);
  json.Member("found", r.road.has_value());
  json.Key("steps");
  json.BeginArray();
  if (r.road) {
    for (const RoadStep& step : r.road->steps) Shown(json, BestStepText(step));
  }
  json.EndArray();
  json.Key("phases");
  json.BeginArray();
  if (r.road) {
    // A phase is written folded, its cycle once and then the count: a cycle of two steps with
    // count 3 stands for six steps.
    for (const RoadPhase& phase : r.road->phases) {
      json.BeginObject();
      json.Key("cycle");
      json.BeginArray();
      for (const RoadStep& step : phase.cycle) Shown(json, BestStepText(step));
      json.EndArray();
      json.Member("count", phase.count);
      json.EndObject();
    }
  }
  json.EndArray();
  if (r.road) {
    json.Key("recipe");
    Shown(json, BestRecipe(r.road->phases));
    json.Member("cost", r.road->cost);
    json.Member("value", r.road->value);
    WriteRow(json, "stats", r.road->stats, STAT_KEYS);
    WriteRow(json, "statpoints", r.road->statpoints, STATPOINT_KEYS);
    json.Key("end_class");
    Shown(json, classes.rows[r.road->endRow].code);
  } else {
    // The same keys as in the branch above, as nulls, so that a program finds them whether or not
    // a road was found. A key added to one branch belongs in the other too.
    for (const char* key : {"recipe", "cost", "value", "stats", "statpoints", "end_class"}) {
      json.Member(key, nullptr);
    }
  }
  // Comparing with an array of five empty optionals asks whether a condition was given at all. A
  // condition of at least 0 counts as given, since its optional is set.
  const bool conditioned = a.request.atLeast != std::array<std::optional<uint32_t>, 5>{};
  // A reach question has "met" in its document regardless; a maximize question has it when it also
  // carries conditions, as otherwise there is nothing to meet.
  if (!maximize || conditioned) json.Member("met", r.met);
  json.Member("proven", r.proven);
  json.Member("bound", r.bound);
  json.Member("bound_is", maximize ? "largest value" : "least cost");
  // The bound lies above the value for maximize and below the cost for reach, so the subtraction
  // turns round: value 90 under bound 95 gives gap 5, cost 120 over bound 100 gives gap 20.
  if (r.road && maximize) json.Member("gap", r.bound - r.road->value);
  // A road that misses the conditions gets no gap, because its cost is not the cost of an answer.
  // The cast makes the subtraction 64-bit.
  if (r.road && r.met && !maximize)
    json.Member("gap", static_cast<uint64_t>(r.road->cost) - r.bound);
  // The object is opened at the first stat that has an entry, and the flag remembers that it must
  // be closed. With no entry the key does not appear at all.
  bool beyond = false;
  for (int i = 0; i < 5; ++i) {
    if (!r.beyondReach[i]) continue;
    if (!beyond) {
      json.Key("beyond_reach");
      json.BeginObject();
      beyond = true;
    }
    json.Member(STAT_KEYS[i], *r.beyondReach[i]);
  }
  if (beyond) json.EndObject();
  if (!a.tradeOff.empty()) {
    json.Key("trade_off");
    json.BeginArray();
    for (const PhaseTradeOff& entry : a.tradeOff) {
      json.BeginObject();
      json.Key("max_phases");
      // Zero marks the entry searched with any number of phases, which null says more plainly than
      // a most of 0 would.
      if (entry.maxPhases == 0) {
        json.Null();
      } else {
        json.Unsigned(entry.maxPhases);
      }
      if (entry.result.road) {
        json.Member("value", entry.result.road->value);
        json.Member("cost", entry.result.road->cost);
      } else {
        json.Member("value", nullptr);
        json.Member("cost", nullptr);
      }
      // For a reach question the entry's cost is written even when its road misses the conditions,
      // so a reader has to look at "met" before taking the cost as an answer.
      json.Member("met", entry.result.met);
      json.Member("proven", entry.result.proven);
      json.EndObject();
    }
    json.EndArray();
  }
  WriteLines(BestLines(a, caption), json);
  // BestEndTable reads the road's end row and values, so it can be asked only when there is a
  // road.
  if (r.road) {
    json.Key("end");
    json.BeginObject();
    WriteTableMembers(BestEndTable(classes, *r.road, a.request.endLevel), json);
    json.EndObject();
  }
  if (!chartSvg.empty()) json.Member("chart", chartSvg);
  json.EndObject();
}

void WriteInferJson(const InferWords& words, const InferReply& reply,
                    const std::optional<StartFit>& fit, JsonWriter& json) {
  const InferRequest& request = reply.question.request;
  const ClassTable& classes = reply.question.tables.classes;
  json.BeginObject();
  json.Key("caption");
  Bytes(json, reply.table.caption);
  json.Member("gender", GenderWord(request.gender));
  json.Key("class");
  Bytes(json, classes.rows[request.startRow].code);
  json.Member("start", words.start);
  json.Member("exact", true);
  json.Key("words");
  json.BeginArray();
  // The words are passed on as they were typed, without the conversion that table bytes get.
  for (const std::string& word : words.words) json.Text(word);
  json.EndArray();
  json.Key("contradiction");
  if (reply.answer.contradiction) {
    json.BeginObject();
    // Sightings are counted from 0 inside and from 1 in the document: index 0 is written as 1.
    json.Member("sighting", reply.answer.contradiction->sighting + 1);
    json.Member("statpoint", STATPOINT_KEYS[reply.answer.contradiction->stat]);
    json.EndObject();
  } else {
    json.Null();
  }
  json.Key("first");
  json.BeginObject();
  // The null says that the first sighting's sets are all listed; the last sighting passes the
  // answer itself, whose lastListed decides set by set.
  WriteSets(reply.answer.first, FirstLevel(request), nullptr, json);
  json.EndObject();
  json.Key("last");
  json.BeginObject();
  WriteSets(reply.answer.last, LastLevel(request), &reply.answer, json);
  json.Key("class");
  Bytes(json, classes.rows[reply.question.lastRow].code);
  json.EndObject();
  if (fit) {
    json.Key("states");
    json.BeginObject();
    json.Member("fit", fit->states);
    json.Member("of", RANDOM_STATES);
    // With no state that fits there is no lowest or highest to give, so the object then holds just
    // "fit" and "of".
    if (fit->states != 0) {
      for (int i = 0; i < 5; ++i) {
        json.Key(STATPOINT_KEYS[i]);
        json.BeginArray();
        json.Unsigned(fit->lowest[i]);
        json.Unsigned(fit->highest[i]);
        json.EndArray();
      }
    }
    json.EndObject();
  }
  WriteTableMembers(reply.table, json);
  json.EndObject();
}

}  // namespace varnoth
