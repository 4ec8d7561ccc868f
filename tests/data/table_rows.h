// Rows of the class tables as one line of text each, so that a failing
// comparison shows the whole row.
#pragma once

#include <string>
#include <vector>

#include "data/class_tables.h"

namespace varnoth {

inline std::string DescribeValues(const StatRow& values) {
  std::string text;
  for (uint32_t value : values) {
    text += (text.empty() ? "" : " ") + std::to_string(value);
  }
  return text;
}

// "code|name|secondName|HP MP PA MA SP"
inline std::vector<std::string> DescribeRows(const ClassTable& table) {
  std::vector<std::string> rows;
  for (const ClassRecord& row : table.rows) {
    rows.push_back(row.code + '|' + row.name + '|' + row.secondName + '|' +
                   DescribeValues(row.multipliers));
  }
  return rows;
}

// "code|HP MP PA MA SP"
inline std::vector<std::string> DescribeRows(const CValueTable& table) {
  std::vector<std::string> rows;
  for (const CValueRecord& row : table.rows) {
    rows.push_back(row.code + '|' + DescribeValues(row.cValues));
  }
  return rows;
}

}  // namespace varnoth
