// varnoth-cli infer: reads the sightings with answers/, answers them with
// road/infer, and for a character from a Start counts the states that fit.
#include "tools/varnoth-cli/infer_command.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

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

// A place's sets: each statpoint's ranges and their count; an unlisted set is
// null, with its lowest and highest.
nlohmann::ordered_json SetsJson(const StatpointSets& sets, int32_t level,
                                const InferAnswer* unlisted) {
  nlohmann::ordered_json place = nlohmann::ordered_json::object();
  place["level"] = level;
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (int i = 0; i < 5; ++i) {
    if (unlisted && !unlisted->lastListed[i]) {
      place[STATPOINT_KEYS[i]] = nullptr;
      counts[STATPOINT_KEYS[i]] = nullptr;
      continue;
    }
    nlohmann::ordered_json ranges = nlohmann::ordered_json::array();
    for (const StatpointSpan& span : sets[i].spans) ranges.push_back({span.low, span.high});
    place[STATPOINT_KEYS[i]] = std::move(ranges);
    counts[STATPOINT_KEYS[i]] = sets[i].Count();
  }
  place["count"] = std::move(counts);
  if (unlisted) {
    nlohmann::ordered_json lowest = nlohmann::ordered_json::object();
    nlohmann::ordered_json highest = nlohmann::ordered_json::object();
    for (int i = 0; i < 5; ++i) {
      lowest[STATPOINT_KEYS[i]] = unlisted->lastLowest[i];
      highest[STATPOINT_KEYS[i]] = unlisted->lastHighest[i];
    }
    place["lowest"] = std::move(lowest);
    place["highest"] = std::move(highest);
  }
  return place;
}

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
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["caption"] = Latin1ToUtf8(reply.table.caption);
  json["gender"] = GenderWord(request.gender);
  json["class"] = Latin1ToUtf8(reply.question.tables.classes.rows[request.startRow].code);
  json["start"] = a.start;
  json["exact"] = true;
  json["words"] = a.words;
  if (reply.answer.contradiction) {
    json["contradiction"] = {{"sighting", reply.answer.contradiction->sighting + 1},
                             {"statpoint", STATPOINT_KEYS[reply.answer.contradiction->stat]}};
  } else {
    json["contradiction"] = nullptr;
  }
  json["first"] = SetsJson(reply.answer.first, FirstLevel(request), nullptr);
  json["last"] = SetsJson(reply.answer.last, LastLevel(request), &reply.answer);
  json["last"]["class"] =
      Latin1ToUtf8(reply.question.tables.classes.rows[reply.question.lastRow].code);
  if (fit) {
    nlohmann::ordered_json states = nlohmann::ordered_json::object();
    states["fit"] = fit->states;
    states["of"] = RANDOM_STATES;
    if (fit->states != 0) {
      for (int i = 0; i < 5; ++i) {
        states[STATPOINT_KEYS[i]] = {fit->lowest[i], fit->highest[i]};
      }
    }
    json["states"] = std::move(states);
  }
  return json.dump(2) + "\n";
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
