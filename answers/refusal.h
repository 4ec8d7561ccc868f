// A question that cannot be answered: which field, and what is wrong with it,
// in the program's one voice. Each front end turns it into its own message.
#pragma once

#include <optional>
#include <string>

namespace varnoth {

struct Refusal {
  std::string field;    // as the front end names it; empty: the question as a whole
  std::string problem;  // what was expected, or why it cannot be done
};

// "field: problem", or the problem alone when no field is named.
inline std::string RefusalText(const Refusal& refusal) {
  return refusal.field.empty() ? refusal.problem : refusal.field + ": " + refusal.problem;
}

// The reading of a question, field after field. The first refusal is kept and
// every read after it answers a harmless value, so that a run of reads is
// checked once, after it, and says what the first bad field was.
struct Reading {
  std::optional<Refusal> refusal;

  bool Refused() const { return refusal.has_value(); }
  void Refuse(std::string field, std::string problem) {
    if (!refusal) refusal = Refusal{std::move(field), std::move(problem)};
  }
};

}  // namespace varnoth
