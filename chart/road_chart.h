// The road as a picture: an SVG chart of the five stats along the road, one
// panel per stat, with the class changes marked.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/class_tables.h"
#include "road/road.h"

namespace varnoth {

// A stretch of the road's steps drawn as one, from where the one before
// ends. A band (a cycle taken more than once, or of more than one step) is
// drawn as one shaded stretch labelled once with label, whatever its number
// of steps; a plain step is drawn as a class pick like any other.
struct ChartPhase {
  std::size_t steps = 1;
  bool band = false;
  std::string label;  // table bytes, such as (56:2 52:1)*900
};

// road: the road as ChartRoad gives it, in order; phases: its steps in
// order, all of them (none: each step plain). The x axis is the road's
// progress (one unit per level change, the levels marked), so a level-down
// never hides the level-up before it and a class pick is a change at one
// level; it spans exactly the road. The title, the labels and the class
// codes are table bytes; they are escaped for XML here. Each panel holds
// exactly one polyline, the stat's line, and dots when the road never
// changes level. The document's size is bounded by the phases and the
// chart's width, not by the road's steps: points that fall in one pixel
// column are drawn by the few that give the column its picture.
std::string RoadChartSvg(const ClassTable& classes, const std::vector<RoadPoint>& road,
                         const std::vector<ChartPhase>& phases, const std::string& title);

}  // namespace varnoth
