// Drawing the road chart. Plain SVG 1.1 with no scripts or external
// references, so that any viewer shows it as it is.
#include "chart/road_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "data/byte_text.h"
#include "road/bug_check.h"

namespace varnoth {

namespace {

constexpr double WIDTH = 760;
constexpr double PANEL_HEIGHT = 200;
constexpr double TITLE_HEIGHT = 40;
constexpr double LEFT = 80;  // room for the y labels
constexpr double RIGHT = 24;
constexpr double TOP = 34;     // the panel's own title and the class labels
constexpr double BOTTOM = 40;  // the x ticks and the axis name
constexpr std::array<const char*, 5> STAT_COLOURS = {"#c0392b", "#2e6fba", "#d68910", "#7d3c98",
                                                     "#1e8449"};

// The document is built by appending, not with a string stream: a stream
// brings the locale machinery into the page's download for nothing.
struct SvgText {
  std::string text;
  SvgText& operator<<(std::string_view part) {
    text += part;
    return *this;
  }
};

// One decimal, as printf rounds it.
std::string Number(double value) {
  const int length = std::snprintf(nullptr, 0, "%.1f", value);
  CheckBug(length > 0, "a chart coordinate that cannot be written");
  std::string text(std::size_t(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.1f", value);
  text.pop_back();
  return text;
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

// x is the road's progress: the number of level changes made so far, so that
// a level-down is drawn after the level-up it follows, never over it, and a
// class pick, which keeps the level, stays where it happens.
std::vector<int32_t> Progress(const std::vector<RoadPoint>& road) {
  std::vector<int32_t> progress(road.size(), 0);
  for (std::size_t i = 1; i < road.size(); ++i) {
    progress[i] = progress[i - 1] + (road[i].level != road[i - 1].level ? 1 : 0);
  }
  return progress;
}

struct Scale {
  double left, right, top, bottom;
  int32_t lastProgress;
  uint64_t highest;
  double X(int32_t progress) const {
    // A road that never changes level is one place, drawn in the middle.
    if (lastProgress == 0) return (left + right) / 2;
    return left + (right - left) * progress / double(lastProgress);
  }
  double Y(uint64_t value) const {
    return bottom - (bottom - top) * double(value) / double(highest);
  }
};

void Line(SvgText& svg, double x1, double y1, double x2, double y2, const std::string& style) {
  svg << "<line x1=\"" << Number(x1) << "\" y1=\"" << Number(y1) << "\" x2=\"" << Number(x2)
      << "\" y2=\"" << Number(y2) << "\" " << style << "/>\n";
}

void Label(SvgText& svg, double x, double y, const std::string& anchor,
           const std::string& escapedText, const std::string& extra = "") {
  svg << "<text x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" text-anchor=\"" << anchor
      << "\"" << extra << ">" << escapedText << "</text>\n";
}

// A band of the road: the points where it starts and ends (the start is the
// last point before its first step), and its label, escaped.
struct Band {
  std::size_t first = 0;
  std::size_t last = 0;
  std::string label;
};

struct Bands {
  std::vector<Band> bands;
  std::vector<uint8_t> inside;  // by point: 1 where its step lies in a band
};

Bands BandsOf(const std::vector<RoadPoint>& road, const std::vector<ChartPhase>& phases) {
  Bands b;
  b.inside.assign(road.size(), 0);
  // Points come in the order of their steps: each phase takes the points of
  // its steps from where the one before stopped.
  std::size_t i = 1;
  int64_t done = 0;
  for (const ChartPhase& phase : phases) {
    const std::size_t first = i - 1;
    done += static_cast<int64_t>(phase.steps);
    for (; i < road.size() && road[i].step <= done; ++i) b.inside[i] = phase.band;
    if (phase.band && i - 1 > first) b.bands.push_back({first, i - 1, XmlText(phase.label)});
  }
  return b;
}

// The levels named under the x axis: where the road starts and ends and
// where each step ends, then every tenth level, each only where it does not
// crowd a label already placed. Inside a band only its ends are named: its
// steps' levels repeat, and the band's label says them.
std::vector<std::size_t> LevelMarks(const std::vector<RoadPoint>& road, const Scale& scale,
                                    const std::vector<int32_t>& progress, const Bands& bands) {
  constexpr double GAP = 22;
  std::vector<std::size_t> wanted{0, road.size() - 1};
  for (const Band& band : bands.bands) wanted.push_back(band.last);
  auto open = [&](std::size_t i) { return !bands.inside[i]; };
  for (std::size_t i = 0; i + 1 < road.size(); ++i) {
    if (road[i + 1].step != road[i].step && open(i)) wanted.push_back(i);
  }
  for (std::size_t i = 0; i < road.size(); ++i) {
    if (road[i].level % 10 == 0 && open(i)) wanted.push_back(i);
  }
  std::vector<std::size_t> placed;
  for (const std::size_t i : wanted) {
    const double x = scale.X(progress[i]);
    const bool crowded = std::any_of(placed.begin(), placed.end(), [&](std::size_t other) {
      return std::abs(scale.X(progress[other]) - x) < GAP;
    });
    if (!crowded) placed.push_back(i);
  }
  return placed;
}

// The points of the stat's line that are drawn: where more than a few fall
// in one pixel column, its first, lowest, highest and last give the column
// the same picture, so a road of any length draws at most a few points a
// column.
std::vector<std::size_t> DrawnPoints(const std::vector<RoadPoint>& road,
                                     const std::vector<int32_t>& progress, const Scale& scale,
                                     int stat) {
  constexpr std::size_t FEW = 4;
  std::vector<std::size_t> drawn;
  std::size_t begin = 0;
  while (begin < road.size()) {
    const double column = std::floor(scale.X(progress[begin]));
    std::size_t end = begin + 1;
    while (end < road.size() && std::floor(scale.X(progress[end])) == column) ++end;
    if (end - begin <= FEW) {
      for (std::size_t i = begin; i < end; ++i) drawn.push_back(i);
    } else {
      auto value = [&](std::size_t i) { return road[i].stats[stat]; };
      std::size_t lowest = begin;
      std::size_t highest = begin;
      for (std::size_t i = begin; i < end; ++i) {
        if (value(i) < value(lowest)) lowest = i;
        if (value(i) > value(highest)) highest = i;
      }
      drawn.push_back(begin);
      for (const std::size_t i : {std::min(lowest, highest), std::max(lowest, highest), end - 1}) {
        if (i != drawn.back()) drawn.push_back(i);
      }
    }
    begin = end;
  }
  return drawn;
}

void Panel(SvgText& svg, const ClassTable& classes, const std::vector<RoadPoint>& road,
           const std::vector<int32_t>& progress, const Bands& bands, int stat, double panelTop) {
  uint32_t most = 1;
  for (const RoadPoint& point : road) most = std::max(most, point.stats[stat]);
  const uint64_t step = TickStep(most);
  const Scale scale{LEFT,
                    WIDTH - RIGHT,
                    panelTop + TOP,
                    panelTop + PANEL_HEIGHT - BOTTOM,
                    progress.back(),
                    (most + step - 1) / step * step};

  svg << "<g class=\"panel\" id=\"panel-" << STAT_LABELS[stat] << "\">\n";
  // The panel's name sits at the right, clear of the class labels.
  Label(svg, scale.right, panelTop + 14, "end", STAT_LABELS[stat], " font-weight=\"bold\"");

  // The bands lie under everything else; neighbours take turns in shade.
  for (std::size_t k = 0; k < bands.bands.size(); ++k) {
    const Band& band = bands.bands[k];
    const double x = scale.X(progress[band.first]);
    // A band that never changes level has no length; it stays visible.
    const double width = std::max(1.0, scale.X(progress[band.last]) - x);
    svg << "<rect class=\"phase\" x=\"" << Number(x) << "\" y=\"" << Number(scale.top)
        << "\" width=\"" << Number(width) << "\" height=\"" << Number(scale.bottom - scale.top)
        << "\" fill=\"" << (k % 2 ? "#f7efe2" : "#e8eef7") << "\"/>\n";
  }

  // Axes, ticks and grid.
  Line(svg, scale.left, scale.bottom, scale.right, scale.bottom, "stroke=\"#000\"");
  Line(svg, scale.left, scale.top, scale.left, scale.bottom, "stroke=\"#000\"");
  for (uint64_t value = 0; value <= scale.highest; value += step) {
    const double y = scale.Y(value);
    Line(svg, scale.left - 4, y, scale.left, y, "stroke=\"#000\"");
    if (value != 0) Line(svg, scale.left, y, scale.right, y, "stroke=\"#e4e4e4\"");
    Label(svg, scale.left - 7, y + 4, "end", std::to_string(value));
  }
  for (const std::size_t i : LevelMarks(road, scale, progress, bands)) {
    const double x = scale.X(progress[i]);
    Line(svg, x, scale.bottom, x, scale.bottom + 4, "stroke=\"#000\"");
    Label(svg, x, scale.bottom + 16, "middle", std::to_string(road[i].level),
          " class=\"level-mark\"");
  }
  Label(svg, (scale.left + scale.right) / 2, scale.bottom + 32, "middle",
        "level, in the order the road takes them");
  const double middle = (scale.top + scale.bottom) / 2;
  Label(svg, 18, middle, "middle", STAT_LABELS[stat],
        " transform=\"rotate(-90 18 " + Number(middle) + ")\"");

  // Where the road takes up a class: the start, and every pick of another
  // class outside a band, drawn at the level where the pick happens; and
  // where each band begins, its label.
  int row = 0;
  double lastX = -1000;
  // A label close to the one before goes a row higher, so that picks at
  // one level stay readable, the later above.
  auto label = [&](double x, const std::string& escaped, const char* kind) {
    row = x - lastX < 30 ? (row + 1) % 3 : 0;
    lastX = x;
    Label(svg, x + 3, scale.top - 2 - 10.0 * row, "start", escaped,
          std::string(" class=\"") + kind + "\" font-size=\"10\"");
  };
  std::size_t nextBand = 0;
  for (std::size_t i = 0; i < road.size(); ++i) {
    const double x = scale.X(progress[i]);
    if (i == 0 || (road[i].classRow != road[i - 1].classRow && !bands.inside[i])) {
      Line(svg, x, scale.top, x, scale.bottom,
           "class=\"class-change\" stroke=\"#888\" stroke-dasharray=\"4 3\"");
      label(x, XmlText(classes.rows[road[i].classRow].code), "class-label");
    }
    for (; nextBand < bands.bands.size() && bands.bands[nextBand].first == i; ++nextBand) {
      label(x, bands.bands[nextBand].label, "phase-label");
    }
  }

  svg << "<polyline class=\"stat\" data-stat=\"" << STAT_LABELS[stat]
      << "\" fill=\"none\" stroke=\"" << STAT_COLOURS[stat] << "\" stroke-width=\"1.5\" points=\"";
  bool first = true;
  for (const std::size_t i : DrawnPoints(road, progress, scale, stat)) {
    svg << (first ? "" : " ") << Number(scale.X(progress[i])) << ","
        << Number(scale.Y(road[i].stats[stat]));
    first = false;
  }
  svg << "\"/>\n";
  // A road that stays at one level has no length to draw: its points are
  // drawn as dots, each place once.
  if (scale.lastProgress == 0) {
    std::vector<uint32_t> drawn;
    for (const RoadPoint& point : road) {
      const uint32_t value = point.stats[stat];
      if (std::find(drawn.begin(), drawn.end(), value) != drawn.end()) continue;
      drawn.push_back(value);
      svg << "<circle class=\"point\" cx=\"" << Number(scale.X(0)) << "\" cy=\""
          << Number(scale.Y(value)) << "\" r=\"3\" fill=\"" << STAT_COLOURS[stat] << "\"/>\n";
    }
  }
  svg << "</g>\n";
}

}  // namespace

std::string RoadChartSvg(const ClassTable& classes, const std::vector<RoadPoint>& road,
                         const std::vector<ChartPhase>& phases, const std::string& title) {
  CheckBug(!road.empty(), "a chart of an empty road");
  const double height = TITLE_HEIGHT + 5 * PANEL_HEIGHT;
  SvgText svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << Number(WIDTH)
      << "\" height=\"" << Number(height) << "\" viewBox=\"0 0 " << Number(WIDTH) << " "
      << Number(height) << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<title>" << XmlText(title) << "</title>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  Label(svg, WIDTH / 2, 24, "middle", XmlText(title), " font-size=\"14\"");
  const std::vector<int32_t> progress = Progress(road);
  const Bands bands = BandsOf(road, phases);
  for (int stat = 0; stat < 5; ++stat) {
    Panel(svg, classes, road, progress, bands, stat, TITLE_HEIGHT + stat * PANEL_HEIGHT);
  }
  svg << "</svg>\n";
  return svg.text;
}

}  // namespace varnoth
