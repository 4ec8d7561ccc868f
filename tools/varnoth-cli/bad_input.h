// Bad input at the tool's edge: the answers' refusals, and the tool's own,
// carried up to RunCli, which turns them into exit status 2.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "answers/refusal.h"

namespace varnoth {

// Which argument, and what was wrong with it. An empty argument names none:
// the problem is the whole message.
struct BadInput : std::runtime_error {
  BadInput(std::string argument, const std::string& problem)
      : std::runtime_error(argument.empty() ? problem : argument + ": " + problem),
        argument(std::move(argument)) {}
  std::string argument;
};

// The reader of an output went away (a pipe closed early, as head closes it
// once it has read enough): RunCli ends quietly with EXIT_READER_GONE.
struct ReaderGone : std::exception {};

// Throws the refusal, when there is one, as BadInput.
inline void RequireAnswer(const std::optional<Refusal>& refusal) {
  if (refusal) throw BadInput(refusal->field, refusal->problem);
}

}  // namespace varnoth
