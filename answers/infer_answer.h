// The read-back question as every front end asks it: sightings of one
// character and the steps between them, read from their words, and the
// statpoints that fit them as a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "answers/answer_table.h"
#include "answers/best_answer.h"
#include "answers/plan_answers.h"
#include "answers/question_words.h"
#include "road/infer.h"

namespace varnoth {

// The question as typed: the words in order, each a sighting
// LEVEL=HP,MP,PA,MA,SP or a plan step (CODE:LEVEL, CODE:=, CODE).
struct InferWords {
  std::string gender;
  std::string classCode;
  bool start = false;  // the character comes from a Start of the class: the road begins there
  std::vector<std::string> words;
};

// How a front end names the question's fields in its refusals.
struct InferFieldNames {
  std::string gender;
  std::string classCode;
  std::string words;  // the sightings and steps as a whole
};

struct InferQuestion {
  TablePair tables;
  InferRequest request;
  bool fromStart = false;
  int32_t lastRow = 0;  // the class the road is at at the last sighting
  std::string caption;  // "infer: ", gender and class, and the sightings
};

// The words checked before the tables are loaded, the class code and the road
// after: a step the dialog refuses is refused as plan refuses it, and a
// sighting whose level is not the level its steps reach is refused.
InferQuestion ReadInfer(Reading& reading, const InferWords& words, const InferFieldNames& names,
                        const TablesLoader& load);

// The answer as a table: for each statpoint at the first and the last
// sighting (at Start and the last, for a Start), its lowest and highest value,
// the number of values and the ranges they form. The caption says that the
// sets are exact, or which sighting rules out the rest.
Table InferTable(const InferQuestion& question, const InferAnswer& answer);

struct InferReply {
  std::optional<Refusal> refusal;  // when set, nothing else is
  InferQuestion question;
  InferAnswer answer;
  Table table;
};
InferReply AnswerInfer(const InferWords& words, const InferFieldNames& names,
                       const TablesLoader& load);

// The road on from the last sighting, each statpoint and stat as its lowest
// and highest over every candidate: the sightings read as infer reads them,
// then steps (CODE:LEVEL each) read as plan reads them.
PlanAnswer AnswerPlanFromSightings(const InferWords& words, const InferFieldNames& names,
                                   const std::vector<std::string>& steps, bool everyLevel,
                                   const TablesLoader& load);

// Every class ranked from what the sightings leave of one statpoint at the
// last sighting, by the worst case, from that level to `to`.
RankAnswer AnswerRankFromSightings(const InferWords& words, const InferFieldNames& names,
                                   const std::string& stat, const std::string& to,
                                   const RankFieldNames& rankNames, const TablesLoader& load);

// What a best road found for LowestCandidate(sets) from start (at level 1)
// means for every candidate of sets: where the road's lowest end stats over
// them are the candidate's own, it is the best road for the worst case too
// (no road does better for the worst case than for that one candidate);
// otherwise the answer is for that candidate alone, and the road's worst
// case is given. Words to follow the start in a caption.
std::string WorstCaseNote(const TablePair& tables, const PlanRequest& start,
                          const StatpointSets& sets, const BestAnswer& answer);

// The ranges of a set as text: "a..b, c..d" for a few, the lowest and highest
// and their number for many.
std::string RangesText(const StatpointSet& set);

// The level of each point the answer speaks of: the road's start and the last
// sighting.
int32_t FirstLevel(const InferRequest& request);
int32_t LastLevel(const InferRequest& request);

}  // namespace varnoth
