// The answers as JSON documents: what varnoth-cli --format json prints and
// what the page's planner shows, from one writer. A document holds the
// numbers a program reads (rows by key, best's road and phases, the odds'
// counts) and what a person reads (the columns' labels, the lines above a
// table, the chart), so that a front end shows it without framing of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "answers/answer_table.h"
#include "answers/best_answer.h"
#include "answers/infer_answer.h"
#include "answers/json_writer.h"
#include "road/infer_start.h"

namespace varnoth {

// What a front end shows beside an answer's table: lines in place of the
// caption alone, and a chart. Left out of the document when empty.
struct ShownBeside {
  std::vector<std::string> lines;  // table bytes
  std::string chartSvg;
};

// The members "columns" ([{"key", "label"}]) and "rows" ([{key: value}],
// numbers as numbers, texts as UTF-8 of their bytes, empty cells as null) of
// an open object, the rows written as they come.
void WriteTableMembers(const Table& table, JsonWriter& json);

// A table's document: {"caption", "lines"?, "columns", "rows", "chart"?}.
void WriteTableJson(const Table& table, JsonWriter& json, const ShownBeside& beside = {});

// best's document: the question, the road's steps, phases and recipe, its
// end, the verdict and bound, the value with each number of phases; then
// "lines" (what the text form says above the end, caption being the start),
// "end" (the end table's columns and rows) when a road was found, and
// "chart" when chartSvg is not empty.
void WriteBestJson(const ClassTable& classes, const BestAnswer& answer, const std::string& caption,
                   JsonWriter& json, const std::string& chartSvg = "");

// infer's document: the question's words (kept as given, for the question to
// be read again from it), each statpoint's ranges at the first and last
// sighting, the states of the random source that fit (with fit), then the
// table's "columns" and "rows".
void WriteInferJson(const InferWords& words, const InferReply& reply,
                    const std::optional<StartFit>& fit, JsonWriter& json);

}  // namespace varnoth
