// Snapshot to JSON. Keys come out sorted, so every back end prints the same
// bytes for the same state.
#include "tools/dialog-replay/dump_json.h"

#include <nlohmann/json.hpp>

namespace varnoth {

// Builds the JSON object part by part and serialises it in one call; the byte strings pass through
// Latin1ToUtf8 first, because the library refuses to dump text that is not valid UTF-8.
std::string DumpLine(const DialogSnapshot& snapshot) {
  using nlohmann::json;
  // Made as an array, and the maps below as objects, because a default json value prints null when
  // nothing is added; this way an empty part prints [] or {}.
  json messages = json::array();
  for (const ShownMessage& message : snapshot.messages) {
    messages.push_back(
        {{"caption", Latin1ToUtf8(message.caption)}, {"text", Latin1ToUtf8(message.text)}});
  }
  json fields = json::object();
  // The ids become string keys and sort as such, so control 10 comes out before control 9.
  for (const auto& [id, text] : snapshot.fields) fields[std::to_string(id)] = Latin1ToUtf8(text);
  json lists = json::object();
  for (const auto& [id, list] : snapshot.lists) {
    json entries = json::array();
    for (const std::string& entry : list.entries) entries.push_back(Latin1ToUtf8(entry));
    lists[std::to_string(id)] = {{"entries", entries}, {"selected", list.selected}};
  }
  json enabled = json::object();
  for (const auto& [id, on] : snapshot.enabled) enabled[std::to_string(id)] = on;

  json dump = {{"ended", snapshot.ended},
               {"result", snapshot.result ? json(*snapshot.result) : json(nullptr)},
               {"messages", messages},
               {"fields", fields},
               {"note", Latin1ToUtf8(snapshot.note)},
               {"lists", lists},
               {"enabled", enabled}};
  return dump.dump(-1, ' ', true);
}

}  // namespace varnoth
