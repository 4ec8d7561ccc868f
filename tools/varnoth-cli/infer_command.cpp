// varnoth-cli infer: reads the sightings with answers/, answers them with
// road/infer, and for a character from a Start counts the states that fit.
#include "tools/varnoth-cli/infer_command.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "answers/answer_json.h"
#include "answers/infer_answer.h"
#include "data/byte_text.h"
#include "road/infer_start.h"
#include "tools/varnoth-cli/bad_input.h"
#include "tools/varnoth-cli/output_table.h"

namespace varnoth {

namespace {

struct InferArguments {
  std::string classCode;
  std::string gender;
  bool start = false;
  std::vector<std::string> words;
  std::string format;
  std::string tables;
};

std::string Grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  return digits;
}

std::string RunInfer(const InferArguments& a, const InferTablesLoader& load) {
  const OutputFormat format = ParseOutputFormat("--format", a.format.empty() ? "text" : a.format);
  const InferReply reply = AnswerInfer({a.gender, a.classCode, a.start, a.words},
                                       {"--gender", "--class", "SIGHTING-OR-STEP"},
                                       [&](Reading& reading) { return load(reading, a.tables); });
  RequireAnswer(reply.refusal);
  const InferRequest& request = reply.question.request;
  std::optional<StartFit> fit;
  if (a.start) fit = FitStarts(reply.question.tables.classes, request, reply.answer, {});

  if (format != OutputFormat::Json) {
    std::string text = FormatTable(reply.table, format);
    if (fit) {
      text += Grouped(fit->states) + " of " + Grouped(RANDOM_STATES) + " states fit";
      if (fit->states != 0) {
        for (int i = 0; i < 5; ++i) {
          if (fit->lowest[i] == fit->highest[i]) continue;
          text += std::string("; ") + STATPOINT_LABELS[i] + " " + Grouped(fit->lowest[i]) + " to " +
                  Grouped(fit->highest[i]);
        }
      }
      text += "\n";
    }
    return text;
  }
  return ToolJsonText([&](JsonWriter& json) {
    WriteInferJson({a.gender, a.classCode, a.start, a.words}, reply, fit, json);
  });
}

}  // namespace

InferQuestionWords ReadInferAnswerFile(const std::string& argument, const std::string& path) {
  // Only a regular file: a FIFO would block, a device never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw BadInput(argument, "\"" + path + "\" is not a file that infer --format json wrote");
  }
  // An answer lists at most a million ranges a statpoint; far below this.
  constexpr std::uintmax_t MOST = std::uintmax_t{256} << 20;
  if (std::filesystem::file_size(path, error) > MOST) {
    throw BadInput(argument, "\"" + path + "\" is larger than any answer infer writes");
  }
  std::ifstream file(path, std::ios::binary);
  const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
  auto refuse = [&](const std::string& why) {
    throw BadInput(argument, "\"" + path + "\" " + why);
  };
  if (json.is_discarded() || !json.is_object())
    refuse("is not JSON that infer --format json wrote");
  InferQuestionWords words;
  const auto text = [&](const char* key) {
    if (!json.contains(key) || !json[key].is_string()) refuse(std::string("has no ") + key);
    return json[key].get<std::string>();
  };
  words.gender = text("gender");
  words.classCode = text("class");
  if (!json.contains("start") || !json["start"].is_boolean()) refuse("has no start");
  words.start = json["start"].get<bool>();
  if (!json.contains("words") || !json["words"].is_array()) refuse("has no words");
  for (const nlohmann::json& word : json["words"]) {
    if (!word.is_string()) refuse("has a word that is no text");
    words.words.push_back(word.get<std::string>());
  }
  return words;
}

InferCommand AddInferCommand(CLI::App& app, InferTablesLoader load) {
  auto a = std::make_shared<InferArguments>();
  CLI::App* infer = app.add_subcommand(
      "infer", "The statpoints that fit the stats a character was seen with, exactly");
  infer->add_option("--class", a->classCode, "Code of the character's class, as in classxp.txt")
      ->type_name("CODE")
      ->required();
  infer->add_option("--gender", a->gender, "male, female, zodiac-beast or monster, in any case")
      ->type_name("GENDER")
      ->required();
  infer->add_flag("--start", a->start,
                  "The character was rolled by Start as this class: the words begin at level 1 "
                  "with the road since, and the states of the random source that fit are counted");
  infer->add_option("SIGHTING-OR-STEP", a->words,
                    "LEVEL=HP,MP,PA,MA,SP: the five stats seen at LEVEL, as the class the road "
                    "is at; any other word is a step as plan takes it (CODE:LEVEL, CODE:= or "
                    "CODE). The first word is a sighting, unless --start is given");
  infer->add_option("--format", a->format, "Output form: text (default), csv, json or markdown")
      ->type_name("FORM");
  infer
      ->add_option("--tables", a->tables,
                   "Directory holding classxp.txt and cvalue.txt (default: the current directory)")
      ->type_name("DIR");
  return {infer, [a, load = std::move(load)] { return RunInfer(*a, load); }};
}

}  // namespace varnoth
