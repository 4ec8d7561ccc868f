// varnoth-cli infer: reads the sightings with answers/, answers them with
// road/infer, and for a character from a Start counts the states that fit.
#include "tools/varnoth-cli/infer_command.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "answers/answer_json.h"
#include "answers/infer_answer.h"
#include "answers/question_words.h"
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

// An answer nests four deep (the document, a sighting, a statpoint, a range).
constexpr int MOST_ANSWER_DEPTH = 16;
// A command line holds a few hundred thousand words at most.
constexpr std::size_t MOST_ANSWER_WORDS = 1000000;

// The question's keys of an answer, read as the file streams past. The
// ranges that make most of a large answer are passed over unkept, and the
// reading stops at nesting deeper than any answer has or at more words than
// infer is ever given, so that no file can make it grow without bound. A
// key given twice counts as its last, as a parsed document keeps it.
struct QuestionOfAnswer {
  bool object = false;
  int depth = 0;
  std::string under;  // the key of the top level's value being read
  bool inWords = false;
  bool tooDeep = false;
  bool tooManyWords = false;
  bool wordNotText = false;
  std::optional<std::string> gender;
  std::optional<std::string> classCode;
  std::optional<bool> start;
  std::optional<std::vector<std::string>> words;

  bool TopLevel(const char* name) const { return depth == 1 && under == name; }
  bool Word() const { return inWords && depth == 2; }
  // A value of a kind the key does not take: the key counts as missing.
  void Other() {
    if (Word()) wordNotText = true;
    if (TopLevel("gender")) gender.reset();
    if (TopLevel("class")) classCode.reset();
    if (TopLevel("start")) start.reset();
    if (TopLevel("words")) words.reset();
  }
  bool Begin(bool isObject) {
    if (depth == 0) object = isObject;
    if (!object) return false;
    if (!isObject && TopLevel("words")) {
      words.emplace();
      wordNotText = false;
      inWords = true;
    } else {
      Other();
    }
    ++depth;
    tooDeep = depth > MOST_ANSWER_DEPTH;
    return !tooDeep;
  }
  bool End() {
    --depth;
    if (depth == 1) inWords = false;
    return true;
  }

  // What the parser reports, as nlohmann::json::sax_parse calls it.
  bool null() {
    Other();
    return true;
  }
  bool boolean(bool value) {
    if (TopLevel("start")) {
      start = value;
    } else {
      Other();
    }
    return true;
  }
  bool number_integer(int64_t) { return null(); }
  bool number_unsigned(uint64_t) { return null(); }
  bool number_float(double, const std::string&) { return null(); }
  bool binary(nlohmann::json::binary_t&) { return null(); }
  bool string(std::string& value) {
    if (Word()) {
      tooManyWords = words->size() == MOST_ANSWER_WORDS;
      if (tooManyWords) return false;
      words->push_back(std::move(value));
    } else if (TopLevel("gender")) {
      gender = std::move(value);
    } else if (TopLevel("class")) {
      classCode = std::move(value);
    } else {
      Other();
    }
    return true;
  }
  bool start_object(std::size_t) { return Begin(true); }
  bool start_array(std::size_t) { return Begin(false); }
  bool end_object() { return End(); }
  bool end_array() { return End(); }
  bool key(std::string& name) {
    if (depth == 1) under = std::move(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
    return false;
  }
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
  auto refuse = [&](const std::string& why) {
    throw BadInput(argument, "\"" + path + "\" " + why);
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) refuse("cannot be read: " + ErrorReason(errno));
  QuestionOfAnswer read;
  if (!nlohmann::json::sax_parse(file, &read) || !read.object) {
    if (read.tooDeep) refuse("nests deeper than any answer infer writes");
    if (read.tooManyWords) {
      refuse("holds more than " + std::to_string(MOST_ANSWER_WORDS) +
             " words, more than a command line gives infer");
    }
    refuse("is not JSON that infer --format json wrote");
  }
  if (!read.gender) refuse("has no gender");
  if (!read.classCode) refuse("has no class");
  if (!read.start) refuse("has no start");
  if (!read.words) refuse("has no words");
  if (read.wordNotText) refuse("has a word that is no text");
  return {*read.gender, *read.classCode, *read.start, std::move(*read.words)};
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
