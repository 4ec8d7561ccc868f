// A character read back that came from a Start: the states of the random
// source from which that Start gives statpoints fitting every sighting.
// Counted exactly over all 2^32 states; nothing here formats output or throws.
#pragma once

#include <cstdint>

#include "data/class_tables.h"
#include "model/stat_row.h"
#include "road/infer.h"
#include "road/odds.h"

namespace varnoth {

// The question to put to every Start of request's starting class: each draw
// met by the random values whose statpoint is in answer's first set. The
// request starts at Start (level 1, start = StartStatpointSets).
StartQuestion StartFitQuestion(const ClassTable& classes, const InferRequest& request,
                               const InferAnswer& answer);

struct StartFit {
  uint64_t states = 0;  // of RANDOM_STATES
  // With states above 0: each statpoint's lowest and highest over the fitting
  // states (a drawn statpoint may fit the sightings alone, yet come with no
  // other draw that does).
  StatRow lowest{};
  StatRow highest{};
};
StartFit FitStarts(const ClassTable& classes, const InferRequest& request,
                   const InferAnswer& answer, const OddsOptions& options);

}  // namespace varnoth
