// Drawing the road chart. Plain SVG 1.1 with no scripts or external
// references, so that any viewer shows it as it is.
#include "chart/road_chart.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "road/bug_check.h"
#include "ui/byte_text.h"

namespace varnoth {

namespace {

constexpr double WIDTH = 760;
constexpr double PANEL_HEIGHT = 200;
constexpr double TITLE_HEIGHT = 40;
constexpr double LEFT = 80;  // room for the y labels
constexpr double RIGHT = 24;
constexpr double TOP = 34;     // the panel's own title and the class labels
constexpr double BOTTOM = 40;  // the x ticks and the axis name
constexpr std::array<const char*, 5> STAT_NAMES = {"HP", "MP", "PA", "MA", "SP"};
constexpr std::array<const char*, 5> STAT_COLOURS = {"#c0392b", "#2e6fba", "#d68910", "#7d3c98",
                                                     "#1e8449"};

std::string Number(double value) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << value;
  return out.str();
}

// Text for element content and attribute values; bytes of the tables are
// shown as DisplayText shows them, so the document is always well-formed.
std::string XmlText(std::string_view bytes) {
  std::string out;
  for (const char c : DisplayText(bytes)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A round step (1, 2 or 5 times a power of ten) that splits 0..highest into at
// most five parts.
uint64_t TickStep(uint64_t highest) {
  uint64_t step = 1;
  for (;;) {
    for (const uint64_t factor : {1, 2, 5}) {
      if (highest <= step * factor * 5) return step * factor;
    }
    step *= 10;
  }
}

struct Scale {
  double left, right, top, bottom;
  uint64_t highest;
  double X(int32_t level) const {
    return left + (right - left) * (level - 1) / double(MAX_LEVEL - 1);
  }
  double Y(uint64_t value) const {
    return bottom - (bottom - top) * double(value) / double(highest);
  }
};

void Line(std::ostringstream& svg, double x1, double y1, double x2, double y2,
          const std::string& style) {
  svg << "<line x1=\"" << Number(x1) << "\" y1=\"" << Number(y1) << "\" x2=\"" << Number(x2)
      << "\" y2=\"" << Number(y2) << "\" " << style << "/>\n";
}

void Label(std::ostringstream& svg, double x, double y, const std::string& anchor,
           const std::string& escapedText, const std::string& extra = "") {
  svg << "<text x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" text-anchor=\"" << anchor
      << "\"" << extra << ">" << escapedText << "</text>\n";
}

void Panel(std::ostringstream& svg, const ClassTable& classes, const std::vector<RoadPoint>& road,
           int stat, double panelTop) {
  uint32_t most = 1;
  for (const RoadPoint& point : road) most = std::max(most, point.stats[stat]);
  const uint64_t step = TickStep(most);
  const Scale scale{LEFT, WIDTH - RIGHT, panelTop + TOP, panelTop + PANEL_HEIGHT - BOTTOM,
                    (most + step - 1) / step * step};

  svg << "<g class=\"panel\" id=\"panel-" << STAT_NAMES[stat] << "\">\n";
  // The panel's name sits at the right, clear of the class labels that crowd
  // level 1.
  Label(svg, scale.right, panelTop + 14, "end", STAT_NAMES[stat], " font-weight=\"bold\"");

  // Axes, ticks and grid.
  Line(svg, scale.left, scale.bottom, scale.right, scale.bottom, "stroke=\"#000\"");
  Line(svg, scale.left, scale.top, scale.left, scale.bottom, "stroke=\"#000\"");
  for (uint64_t value = 0; value <= scale.highest; value += step) {
    const double y = scale.Y(value);
    Line(svg, scale.left - 4, y, scale.left, y, "stroke=\"#000\"");
    if (value != 0) Line(svg, scale.left, y, scale.right, y, "stroke=\"#e4e4e4\"");
    Label(svg, scale.left - 7, y + 4, "end", std::to_string(value));
  }
  for (const int32_t level : {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 99}) {
    const double x = scale.X(level);
    Line(svg, x, scale.bottom, x, scale.bottom + 4, "stroke=\"#000\"");
    Label(svg, x, scale.bottom + 16, "middle", std::to_string(level));
  }
  Label(svg, (scale.left + scale.right) / 2, scale.bottom + 32, "middle", "level");
  const double middle = (scale.top + scale.bottom) / 2;
  Label(svg, 18, middle, "middle", STAT_NAMES[stat],
        " transform=\"rotate(-90 18 " + Number(middle) + ")\"");

  // Where the road takes up a class: the start, and every step whose class
  // differs from the one before. The point before a step's first level is
  // where the class pick happens.
  int marks = 0;
  for (std::size_t i = 0; i < road.size(); ++i) {
    const bool changes = i == 0 || (road[i].classRow != road[i - 1].classRow);
    if (!changes) continue;
    const int32_t level = i == 0 ? road[i].level : road[i - 1].level;
    const double x = scale.X(level);
    Line(svg, x, scale.top, x, scale.bottom,
         "class=\"class-change\" stroke=\"#888\" stroke-dasharray=\"4 3\"");
    // Staggered so that marks close together stay readable.
    Label(svg, x + 3, scale.top - 2 - 10.0 * (marks % 2), "start",
          XmlText(classes.rows[road[i].classRow].code), " class=\"class-label\" font-size=\"10\"");
    ++marks;
  }

  svg << "<polyline class=\"stat\" data-stat=\"" << STAT_NAMES[stat] << "\" fill=\"none\" stroke=\""
      << STAT_COLOURS[stat] << "\" stroke-width=\"1.5\" points=\"";
  for (std::size_t i = 0; i < road.size(); ++i) {
    svg << (i ? " " : "") << Number(scale.X(road[i].level)) << ","
        << Number(scale.Y(road[i].stats[stat]));
  }
  svg << "\"/>\n</g>\n";
}

}  // namespace

std::string RoadChartSvg(const ClassTable& classes, const std::vector<RoadPoint>& road,
                         const std::string& title) {
  CheckBug(!road.empty(), "a chart of an empty road");
  const double height = TITLE_HEIGHT + 5 * PANEL_HEIGHT;
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << Number(WIDTH)
      << "\" height=\"" << Number(height) << "\" viewBox=\"0 0 " << Number(WIDTH) << " "
      << Number(height) << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<title>" << XmlText(title) << "</title>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  Label(svg, WIDTH / 2, 24, "middle", XmlText(title), " font-size=\"14\"");
  for (int stat = 0; stat < 5; ++stat) {
    Panel(svg, classes, road, stat, TITLE_HEIGHT + stat * PANEL_HEIGHT);
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace varnoth
