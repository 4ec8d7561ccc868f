// The road as a picture: an SVG chart of the five stats against level, one
// panel per stat, with the class changes marked.
#pragma once

#include <string>
#include <vector>

#include "data/class_tables.h"
#include "road/road.h"

namespace varnoth {

// road: every level of the road in order (PlanRoad with everyLevel). The
// title and the class codes are table bytes; they are escaped for XML here.
// Each panel holds exactly one polyline, the stat's line.
std::string RoadChartSvg(const ClassTable& classes, const std::vector<RoadPoint>& road,
                         const std::string& title);

}  // namespace varnoth
