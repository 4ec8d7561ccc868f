// varnoth-cli best: the question's options, and the answer written in the
// tool's output forms.
#pragma once

#include <functional>
#include <string>

#include "answers/best_answer.h"
#include "data/class_tables.h"
#include "road/road.h"
#include "tools/varnoth-cli/output_table.h"
#include "tools/varnoth-cli/progress_bar.h"

namespace CLI {
class App;
}

namespace varnoth {

struct BestOptions {
  BestWords words;
  std::string plot;
};

// The options best adds to the start that plan takes.
void AddBestOptions(CLI::App& command, BestOptions& options);

struct BestOutput {
  std::string text;
  std::string svg;  // the road's chart when --plot names a file, else empty
};

// One bar for the whole search, so that it shows once the question has taken
// a second, however short each part: it names the part, and the search of a
// trade-off of phases it is in ("search 2 of 4: "), kept in search. Empty
// when the bar has no terminal.
BestProgress BestBar(ProgressBar& bar, std::string& search);

// start: the start as plan reads it, without steps; caption: what it is.
// note, when given, adds to the caption what it says of the answer found.
BestOutput RunBest(const BestOptions& options, const TablePair& tables, const PlanRequest& start,
                   const std::string& caption, OutputFormat format,
                   const std::function<std::string(const BestAnswer&)>& note = {});

}  // namespace varnoth
