// The road as a picture: an SVG chart of the five stats along the road, one
// panel per stat, with the class changes marked.
#pragma once

#include <string>
#include <vector>

#include "data/class_tables.h"
#include "road/road.h"

namespace varnoth {

// road: the road as ChartRoad gives it, in order. The x axis is the road's
// progress (one unit per level change, the levels marked), so a level-down
// never hides the level-up before it and a class pick is a change at one
// level; it spans exactly the road. The title and the class codes are table
// bytes; they are escaped for XML here. Each panel holds exactly one
// polyline, the stat's line, and dots when the road never changes level.
std::string RoadChartSvg(const ClassTable& classes, const std::vector<RoadPoint>& road,
                         const std::string& title);

}  // namespace varnoth
