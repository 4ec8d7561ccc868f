// The odds answer as a JSON document, from the writer every answer uses.
#pragma once

#include "answers/json_writer.h"
#include "answers/odds_answer.h"

namespace varnoth {

// Without conditions: {"caption", "total", "draws": each draw's summary and
// histogram}. With conditions: the count of states that meet them, as a
// fraction and a percent, and with presses the odds of the presses and the
// presses to expect. Then "notes" when there are any, and "tables": each
// table as shown, {"caption", "columns", "rows"}.
void WriteOddsJson(const OddsAnswer& answer, JsonWriter& json);

}  // namespace varnoth
