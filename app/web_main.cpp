// The page's program: the main dialog on the page, started (and started
// again on other tables) by the page script with the tables' bytes.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/class_tables.h"
#include "model/initial_statpoints.h"
#include "ui/controller.h"
#include "ui/web/dialog_services.h"

namespace varnoth {

namespace {

// One run of the dialog: its state and the procedure bound to it.
struct Run {
  SimState state;
  MainDialogProcedure procedure{state};
};

std::unique_ptr<Run> run;

// A seed from the page's address: decimal digits only, at most 4294967295.
std::optional<uint32_t> ReadSeed(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<std::string_view> GivenText(const char* bytes, int length) {
  if (length < 0) return std::nullopt;
  if (length == 0) return std::string_view();
  return std::string_view(bytes, static_cast<size_t>(length));
}

// The character the dialog holds, in the planner's words: gender, starting
// class, level, the statpoints, and the class it stands in now, tab
// separated; "" before Start has run.
std::string CharacterWords(const SimState& state) {
  if (state.currentLevel < 1 || state.currentStatpoints[HP] <= 1) return "";
  const std::optional<int32_t> start = FindClassRow(state.tables.classes, state.chosenClassText);
  if (!start || !state.classRowIndex) return "";
  static constexpr const char* GENDERS[] = {"male", "female", "zodiac-beast", "monster"};
  const int32_t gender = state.gender >= 0 && state.gender < 4 ? state.gender : 0;
  std::string statpoints;
  for (const uint32_t value : state.currentStatpoints) {
    statpoints += (statpoints.empty() ? "" : ",") + std::to_string(value);
  }
  const auto& rows = state.tables.classes.rows;
  return std::string(GENDERS[gender]) + "\t" + rows[static_cast<size_t>(*start)].code + "\t" +
         std::to_string(state.currentLevel) + "\t" + statpoints + "\t" +
         rows[static_cast<size_t>(*state.classRowIndex)].code;
}

}  // namespace

}  // namespace varnoth

// Opens the dialog on the two tables' bytes, replacing the dialog and the
// run before it: classBytes and cValueBytes hold the class and C value
// files' bytes, a negative length standing for a missing file. The page
// keeps them, so that a run started again takes the same tables. seedText:
// the seed the page was asked for, or "" for the program's own (the clock's
// seconds, modulo 2^32). Returns 0 when seedText is no seed, which the page
// tells the player; the dialog then rolls from the clock all the same.
extern "C" EMSCRIPTEN_KEEPALIVE int varnoth_start(const char* seedText, const char* classBytes,
                                                  int classLength, const char* cValueBytes,
                                                  int cValueLength) {
  const std::string_view text = seedText ? seedText : "";
  auto next = std::make_unique<varnoth::Run>();
  next->state.givenTables = varnoth::LoadedTablesOfTexts(
      varnoth::GivenText(classBytes, classLength), varnoth::GivenText(cValueBytes, cValueLength));
  const auto seed = varnoth::ReadSeed(text);
  varnoth::SeedRandom(next->state.random, seed ? *seed : varnoth::ClockSeed());
  // The dialog before is replaced first, so its run goes only after it.
  varnoth::OpenWebDialog(next->procedure);
  varnoth::run = std::move(next);
  return seed || text.empty() ? 1 : 0;
}

// How much of a player's table file the page reads: what the program reads
// of a file, no more, so that the page holds the same bytes.
extern "C" EMSCRIPTEN_KEEPALIVE int varnoth_table_read_limit() {
  static_assert(varnoth::TABLE_READ_LIMIT <= INT32_MAX, "the limit fits an int");
  return static_cast<int>(varnoth::TABLE_READ_LIMIT);
}

// The dialog's character for "Plan from the dialog": a malloc'd, zero-ended
// text for the page to free, "" when there is none yet.
extern "C" EMSCRIPTEN_KEEPALIVE char* varnoth_dialog_character() {
  const std::string words = varnoth::run ? varnoth::CharacterWords(varnoth::run->state) : "";
  auto* text = static_cast<char*>(std::malloc(words.size() + 1));
  if (!text) return nullptr;
  std::memcpy(text, words.c_str(), words.size() + 1);
  return text;
}
