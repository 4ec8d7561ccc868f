// varnoth-cli infer: the statpoints a character's sightings leave, a thin
// shell over answers' reading of the question and road/infer.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "answers/refusal.h"
#include "data/class_tables.h"

namespace varnoth {

// The tables of a --tables directory ("" for the current one), or a refusal
// saying why not.
using InferTablesLoader = std::function<TablePair(Reading& reading, const std::string& directory)>;

struct InferCommand {
  CLI::App* command = nullptr;
  // The whole output once the command line is parsed; throws BadInput.
  std::function<std::string()> run;
};
InferCommand AddInferCommand(CLI::App& app, InferTablesLoader load);

// The question an answer file that infer --format json wrote was asked:
// gender, class, whether from a Start, and the sightings and steps, to be read
// again as infer reads them. Throws BadInput naming argument.
struct InferQuestionWords {
  std::string gender;
  std::string classCode;
  bool start = false;
  std::vector<std::string> words;
};
InferQuestionWords ReadInferAnswerFile(const std::string& argument, const std::string& path);

}  // namespace varnoth
