// The odds question answered: its road walked for every Start, its
// conditions counted over every state of the random source, and the counts
// as tables, so that the tool and the page say the same.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "answers/answer_table.h"
#include "answers/odds_question.h"
#include "road/odds.h"

namespace varnoth {

enum class OddsStage { Walk, Count };

// What a player is told the odds are doing while a stage runs ("counting").
std::string OddsStageWords(OddsStage stage);

// What a front end shows while the odds are worked out.
struct OddsProgress {
  // Called as each stage begins, before its reports.
  std::function<void(OddsStage stage)> begin;
  // Work done of total in the stage begun last; empty: nothing is reported.
  std::function<void(uint64_t done, uint64_t total)> report;
};

// One draw's values over every state, without conditions.
struct OddsSpread {
  int64_t draw = 0;  // 1 for the first draw of Start
  std::string of;    // the statpoint, or the stat at the road's end
  DistributionSummary summary;
};

// The fewest presses that give a chance, when any does.
struct OddsChance {
  uint64_t percent = 0;
  std::optional<uint64_t> presses;
  uint64_t met = 0;  // states met within those presses
};

struct OddsAnswer {
  std::optional<Refusal> refusal;  // when set, nothing else is
  OddsQuestion question;
  // Said of a condition that every roll or none meets; shown after the first table.
  std::vector<std::string> notes;
  // Each condition, or conditions on one draw together, that no roll can
  // meet, and why, proven from every roll's outcome: "pa>=100 cannot be met:
  // pa shows at most 99 under every class the road may end as". Shown after
  // the notes, each as "why: " and the text, as best says it.
  std::vector<std::string> why;
  std::vector<Table> tables;  // in the order shown; the first holds the caption
  // The numbers the tables show, for a front end's other forms.
  std::vector<OddsSpread> spreads;  // without conditions
  uint64_t count = 0;               // with conditions: states a Start, or one of the presses, meets
  std::optional<PressOdds> presses;
  uint64_t meeting = 0;  // with presses: states from which some press ever meets
  std::vector<OddsChance> chances;
};

// numerator/denominator in lowest terms, "0" for none.
std::string OddsFraction(uint64_t numerator, uint64_t denominator);

// Said once in each heading; the tables below it speak of rolls.
std::string OverAllStates();

OddsAnswer AnswerOdds(const OddsWords& words, const OddsFieldNames& names, const TablesLoader& load,
                      const OddsProgress& progress = {});

}  // namespace varnoth
