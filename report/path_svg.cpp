// The picture of a path as SVG: the layout of the panels and the drawing of the samples. Nothing
// here knows how the samples were gathered (path_samples.cpp) or where the picture goes.
#include <algorithm>
#include <cmath>

#include "markup.h"
#include "qiv/path_picture.h"

namespace {

constexpr double WIDTH = 1400;
constexpr double HEIGHT = 1000;
constexpr double PLOT_LEFT = 100;
constexpr double PLOT_RIGHT = 1370;
constexpr double PLOT_TOP = 84;
constexpr double PLOT_BOTTOM = 920;
constexpr double PANEL_GAP = 22;
constexpr int X_TICKS = 10;

const PathPictureColours& C = PATH_PICTURE_COLOURS;

// One decimal is a tenth of a picture unit, which keeps the path data short even with thousands of
// points.
void num(std::string& out, double x) { append_fixed(out, x, 1); }

// Appends " name=\"x\"" with x in picture units.
void attr(std::string& out, const char* name, double x) {
    out += ' ';
    out += name;
    out += "=\"";
    num(out, x);
    out += '"';
}

// Path data: a move to (x, y), and a vertical line from y to y_end.
void move_to(std::string& d, double x, double y) {
    d += 'M';
    num(d, x);
    d += ' ';
    num(d, y);
}

void vertical(std::string& d, double x, double y, double y_end) {
    move_to(d, x, y);
    d += 'V';
    num(d, y_end);
}

// extra goes into the tag as it stands, so it must be ready-made attributes that begin with a
// blank.
void rect(std::string& out, double x, double y, double w, double h, const char* fill, const char* extra = "") {
    out += "<rect";
    attr(out, "x", x);
    attr(out, "y", y);
    attr(out, "width", w);
    attr(out, "height", h);
    out += " fill=\"";
    out += fill;
    out += '"';
    out += extra;
    out += "/>\n";
}

// The attributes are written raw and need a leading blank, while the content is escaped, so names
// and labels may hold markup characters.
void text(std::string& out, double x, double y, const char* attributes, std::string_view content) {
    out += "<text";
    attr(out, "x", x);
    attr(out, "y", y);
    out += attributes;
    out += '>';
    append_escaped(out, content);
    out += "</text>\n";
}

void hline(std::string& out, double x1, double x2, double y, const char* style) {
    out += "<path d=\"";
    move_to(out, x1, y);
    out += 'H';
    num(out, x2);
    out += "\" ";
    out += style;
    out += "/>\n";
}

// A step of 1, 2 or 5 times a power of ten that cuts span into about count pieces.
double nice_step(double span, int count) {
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

// Decimals that show a tick step exactly (0 for whole degrees).
int step_decimals(double step) {
    int decimals = 0;
    // The small tolerance absorbs rounding in the product, and the cap of 6 ends the search for a
    // step that never comes out whole. The narrowest panel spans 1.08 degrees, which gives a step
    // of 0.2 and so one decimal.
    while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return decimals;
}

// One axis's strip of the picture. path_svg sets top and bottom first and then has panel_range
// fill lo and hi; y() divides by their difference, so it must not be called before that.
struct Panel {
    int axis;
    double top, bottom;
    double lo, hi;  // degrees at bottom and top
    // Picture units grow downwards, so larger angles get a smaller y. With top 84, bottom 920 and
    // a range of -100 to 100, 50 degrees lands at 920 - 0.75 * 836 = 293.
    double y(double degrees) const { return bottom - (degrees - lo) / (hi - lo) * (bottom - top); }
};

// Spreads the samples evenly over the plot width. It holds a reference, so the vector must outlive
// the frame.
struct Frame {
    const std::vector<PathSample>& samples;
    double sample_width() const { return (PLOT_RIGHT - PLOT_LEFT) / static_cast<double>(samples.size()); }
    // Passing the number of samples is allowed and gives the right edge of the plot, which
    // shade_runs needs for a run that reaches the end. With 4 samples each is 317.5 wide, and
    // left(2) is 735.
    double left(std::size_t s) const { return PLOT_LEFT + static_cast<double>(s) * sample_width(); }
    double centre(std::size_t s) const { return left(s) + sample_width() / 2; }
};

// The degrees a panel spans: the chosen angles and the limits near them, with a little room. A
// limit far from every angle (an endless C given as +-99999) would squash the curve into a line,
// so a limit more than two spans of the angles (or 180 degrees) away is left beyond the panel,
// which then reaches one span past the angles.
void panel_range(Panel& p, const MachineRowAxis& a, const std::vector<PathSample>& samples) {
    if (samples.empty()) {
        p.lo = a.min;
        p.hi = a.max;
    } else {
        double low = samples[0].min[p.axis];
        double high = samples[0].max[p.axis];
        for (const PathSample& s : samples) {
            low = std::min(low, s.min[p.axis]);
            high = std::max(high, s.max[p.axis]);
        }
        // The floor of 90 is what makes the 180 degrees: angles of 10 to 40 give a reach of 90, so
        // a lower limit of -120 is still shown, while -99999 is dropped and the panel starts at
        // -80.
        const double reach = std::max(high - low, 90.0);
        // The minimum with low keeps angles that lie below the limit inside the panel, so rows
        // outside the travel can be seen.
        p.lo = a.min >= low - 2 * reach ? std::min(low, a.min) : low - reach;
        p.hi = a.max <= high + 2 * reach ? std::max(high, a.max) : high + reach;
    }
    // Written as a negated comparison so that a range that is not a number is caught too, along
    // with one that is empty or reversed. Equal limits of 30 and no samples become 29.5 to 30.5.
    if (!(p.hi - p.lo >= 1)) {
        const double middle = std::isfinite(p.lo + p.hi) ? (p.lo + p.hi) / 2 : 0.0;
        p.lo = middle - 0.5;
        p.hi = middle + 0.5;
    }
    // Four percent on either side keeps the curve and the limit lines off the panel's border.
    const double room = (p.hi - p.lo) * 0.04;
    p.lo -= room;
    p.hi += room;
}

// Consecutive samples that carry flag, each run drawn as one shaded strip.
void shade_runs(std::string& out, const Frame& f, const Panel& p, unsigned flag, const char* fill, const char* opacity) {
    // s moves on to the end of each run it draws, so a sample belongs to one strip at most;
    // overlapping half-transparent strips of one flag would look darker. The strip ends at the
    // left edge of the first sample without the flag.
    const std::vector<PathSample>& samples = f.samples;
    for (std::size_t s = 0; s < samples.size();) {
        if ((samples[s].flags & flag) == 0) {
            ++s;
            continue;
        }
        std::size_t end = s;
        while (end < samples.size() && (samples[end].flags & flag) != 0) ++end;
        // At least three units wide, so a single row among thousands still shows.
        const double x = f.left(s);
        const double w = std::max(3.0, f.left(end) - x);
        rect(out, x, p.top, w, p.bottom - p.top, fill, opacity);
        s = end;
    }
}

// Draws one connected line through all samples. A sample of several rows adds up to four points at
// the same x, namely first, the two extremes in the order they occurred, and last, so a short peak
// survives the thinning as a vertical stroke.
void draw_curve(std::string& out, const Frame& f, const Panel& p) {
    out += "<path fill=\"none\" stroke=\"";
    out += C.curve;
    out += "\" stroke-width=\"1.8\" stroke-linejoin=\"round\" d=\"";
    // Path data has to open with a move; point() switches to line commands after its first use.
    char command = 'M';
    auto point = [&](double x, double degrees) {
        out += command;
        num(out, x);
        out += ' ';
        num(out, p.y(degrees));
        command = 'L';
    };
    for (std::size_t s = 0; s < f.samples.size(); ++s) {
        const PathSample& sample = f.samples[s];
        const int a = p.axis;
        const double x = f.centre(s);
        point(x, sample.first[a]);
        if (sample.rows > 1) {
            point(x, sample.min_first[a] ? sample.min[a] : sample.max[a]);
            point(x, sample.min_first[a] ? sample.max[a] : sample.min[a]);
            point(x, sample.last[a]);
        }
    }
    out += "\"/>\n";
}

// Marks are gathered over all samples into one path per kind, so the picture gets at most three
// extra elements per panel however many rows are flagged.
void draw_marks(std::string& out, const Frame& f, const Panel& p) {
    const int a = p.axis;
    std::string jumps, heads, outside;
    for (std::size_t s = 0; s < f.samples.size(); ++s) {
        const PathSample& sample = f.samples[s];
        const double x = f.centre(s);
        if (sample.jumped[a]) {
            // The larger angle is the upper end of the stroke, because y falls as the angle grows.
            vertical(jumps, x, p.y(sample.jump_max[a]), p.y(sample.jump_min[a]));
            move_to(heads, x, p.top + 9);
            // A triangle hanging from the panel's top edge: from the tip, 9 units below the edge,
            // to the left corner, across 10 units and back. It makes a jump easy to find even when
            // its stroke is short.
            heads += "l-5 -9h10z";
        }
        // For a single row both ends are the same angle. The round line caps used below turn such
        // a zero-length line into a dot, so a butt cap would make it vanish.
        if (sample.outside[a]) vertical(outside, x, p.y(sample.outside_max[a]), p.y(sample.outside_min[a]));
    }
    if (!jumps.empty()) {
        out += std::string("<path fill=\"none\" stroke=\"") + C.jump + "\" stroke-width=\"3\" d=\"" + jumps + "\"/>\n";
        out += std::string("<path fill=\"") + C.jump + "\" d=\"" + heads + "\"/>\n";
    }
    if (!outside.empty())
        out += std::string("<path fill=\"none\" stroke=\"") + C.limit_row +
               "\" stroke-width=\"9\" stroke-linecap=\"round\" d=\"" + outside + "\"/>\n";
}

// The order of drawing matters, as later elements cover earlier ones: band, shaded strips, grid,
// limits, then the curve with its marks, and the border last.
void draw_panel(std::string& out, const Frame& f, const Panel& p, const MachineRowAxis& a, bool has_rows) {
    const double h = p.bottom - p.top;
    // The axis number makes the id differ between panels; with a shared id, panels would be cut to
    // the wrong rectangle.
    const std::string clip = "qiv-panel-" + std::to_string(p.axis);
    out += "<clipPath id=\"" + clip + "\">";
    rect(out, PLOT_LEFT, p.top, PLOT_RIGHT - PLOT_LEFT, h, "#fff");
    out += "</clipPath>\n";
    rect(out, PLOT_LEFT, p.top, PLOT_RIGHT - PLOT_LEFT, h, "#fff");
    out += "<g clip-path=\"url(#" + clip + ")\">\n";
    // Limits beyond the panel are moved to its edge. If the whole travel range lies off the panel,
    // as with angles near 500 and limits of -10 to 10, both ends meet at the bottom edge and no
    // band is drawn.
    const double band_top = std::clamp(p.y(a.max), p.top, p.bottom);
    const double band_bottom = std::clamp(p.y(a.min), p.top, p.bottom);
    if (band_bottom > band_top) rect(out, PLOT_LEFT, band_top, PLOT_RIGHT - PLOT_LEFT, band_bottom - band_top, C.band);
    shade_runs(out, f, p, PATH_POLE, C.pole, " fill-opacity=\"0.45\"");
    shade_runs(out, f, p, PATH_ORIENTATION, C.orientation, " fill-opacity=\"0.4\"");

    // Degree grid and labels.
    const double step = nice_step(p.hi - p.lo, 6);
    const int decimals = step_decimals(step);
    // Kept apart until the clipped group is closed, because the labels stand left of the plot and
    // would be cut away inside it.
    std::string labels;
    // i counts whole steps, so the ticks are multiples of the step and no rounding error adds up.
    // A range of -88.4 to 138.4 has step 50 and ticks at -50, 0, 50 and 100.
    for (double i = std::ceil(p.lo / step); i * step <= p.hi; ++i) {
        const double t = i * step;
        const double y = p.y(t);
        hline(out, PLOT_LEFT, PLOT_RIGHT, y, "stroke=\"#d0d0d0\" stroke-width=\"1\"");
        std::string label;
        // The ceiling of a small negative number is a negative zero, which could be printed with a
        // minus sign; this makes it a plain 0.
        append_fixed(label, i == 0 ? 0.0 : t, decimals);
        label += "\xC2\xB0";
        text(labels, PLOT_LEFT - 8, y + 5, " text-anchor=\"end\"", label);
    }
    const std::string limit_style = std::string("stroke=\"") + C.limit_line + "\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"";
    // A limit inside the panel gets a dashed line. A finite one beyond it is named in a note at
    // the edge it lies past, and an infinite one is left out.
    for (const double limit : {a.min, a.max}) {
        if (limit >= p.lo && limit <= p.hi) {
            hline(out, PLOT_LEFT, PLOT_RIGHT, p.y(limit), limit_style.c_str());
            continue;
        }
        if (!std::isfinite(limit)) continue;
        std::string note = "limit ";
        append_fixed(note, limit, 3);
        note += limit < p.lo ? "\xC2\xB0 below the panel" : "\xC2\xB0 above the panel";
        text(out, PLOT_RIGHT - 8, limit < p.lo ? p.bottom - 8 : p.top + 18,
             (std::string(" text-anchor=\"end\" fill=\"") + C.limit_line + "\"").c_str(), note);
    }
    if (has_rows) {
        draw_curve(out, f, p);
        draw_marks(out, f, p);
    } else {
        text(out, (PLOT_LEFT + PLOT_RIGHT) / 2, p.top + h / 2, " text-anchor=\"middle\" fill=\"#666\"", "no rows");
    }
    out += "</g>\n";
    rect(out, PLOT_LEFT, p.top, PLOT_RIGHT - PLOT_LEFT, h, "none", " stroke=\"#808080\"");
    out += labels;
    std::string name = a.label + ", degrees";
    out += "<text";
    attr(out, "x", 30);
    attr(out, "y", p.top + h / 2);
    out += " text-anchor=\"middle\" font-weight=\"bold\" transform=\"rotate(-90 30 ";
    num(out, p.top + h / 2);
    out += ")\">";
    append_escaped(out, name);
    out += "</text>\n";
}

void draw_row_axis(std::string& out, const Frame& f, double bottom, long rows) {
    const std::size_t count = f.samples.size();
    // Rounds up so that there are never more than X_TICKS ticks: 25 samples give every third one,
    // 9 ticks in all.
    const std::size_t every = std::max<std::size_t>(1, (count + X_TICKS - 1) / X_TICKS);
    for (std::size_t s = 0; s < count; s += every) {
        // A single row has its curve point at the centre of its slot, so the tick goes there. For
        // a longer run the label names its first line, which belongs at the left edge.
        const double x = f.samples[s].rows == 1 ? f.centre(s) : f.left(s);
        out += "<path stroke=\"#404040\" d=\"";
        vertical(out, x, bottom, bottom + 6);
        out += "\"/>\n";
        text(out, x, bottom + 22, " text-anchor=\"middle\"", std::to_string(f.samples[s].first_line));
    }
    // The count passed in is that of the rows themselves, as the number of samples is smaller once
    // rows have been merged.
    text(out, (PLOT_LEFT + PLOT_RIGHT) / 2, bottom + 52, " text-anchor=\"middle\" fill=\"#404040\"",
         std::to_string(rows) + (rows == 1 ? " row" : " rows") + " in file order; ticks: line number in the file");
}

void draw_legend(std::string& out) {
    struct Item {
        const char* label;
        int kind;  // 0 line, 1 box, 2 dashed line, 3 dot
        const char* colour;
    };
    const Item items[] = {
        {"chosen angle", 0, C.curve},     {"inside the travel limits", 1, C.band},
        {"travel limit", 2, C.limit_line}, {"limit: outside the travel limits", 3, C.limit_row},
        {"jump", 0, C.jump},              {"pole", 1, C.pole},
        {"orientation", 1, C.orientation},
    };
    double x = PLOT_LEFT;
    const double y = 60;
    for (const Item& item : items) {
        switch (item.kind) {
        case 0:
        case 2:
            hline(out, x, x + 28, y - 5,
                  (std::string("stroke=\"") + item.colour + "\" stroke-width=\"3\"" +
                   (item.kind == 2 ? " stroke-dasharray=\"8 4\"" : ""))
                      .c_str());
            break;
        case 1: rect(out, x, y - 12, 28, 14, item.colour, " stroke=\"#808080\""); break;
        default:
            out += "<circle";
            attr(out, "cx", x + 14);
            attr(out, "cy", y - 5);
            out += std::string(" r=\"5\" fill=\"") + item.colour + "\"/>\n";
        }
        text(out, x + 36, y, "", item.label);
        // The text width is estimated at 7.2 units a character, with 36 for the symbol and 28 for
        // the gap, so "jump" takes 92.8. By this estimate the row ends near 1261 of 1400 units,
        // which leaves little room for another item.
        x += 36 + 7.2 * static_cast<double>(std::string_view(item.label).size()) + 28;
    }
}

}  // namespace

// Draws the whole picture from top to bottom: title with verdict, legend, one panel per present
// axis, then the row axis shared by all panels.
std::string path_svg(const PathSummary& summary, const PathSamples& samples, bool standalone) {
    const std::vector<PathSample> thinned = samples.samples();
    const Frame frame{thinned};
    const MachineRow& machine = samples.machine();
    const std::string title = summary.machine.name + " \xE2\x80\x94 " + summary.file + " \xE2\x80\x94 ";
    std::string out;
    // An XML declaration may stand only at the very start of a document, so a picture meant to be
    // embedded goes without it.
    if (standalone) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1400\" height=\"1000\" viewBox=\"0 0 1400 1000\" "
           "font-family=\"sans-serif\" font-size=\"14\">\n";
    out += "<title>";
    append_escaped(out, title + verdict_text(summary));
    out += "</title>\n";
    rect(out, 0, 0, WIDTH, HEIGHT, "#fff");
    out += "<text x=\"100\" y=\"32\" font-size=\"22\" font-weight=\"bold\">";
    append_escaped(out, title);
    out += std::string("<tspan fill=\"") + (summary.fits ? C.limit_line : C.limit_row) + "\">" + verdict_text(summary) +
           "</tspan></text>\n";
    draw_legend(out);

    std::vector<int> axes;
    for (int axis = 0; axis < PATH_AXES; ++axis)
        if (machine.axes[axis].present) axes.push_back(axis);
    // Must come before the panel height is worked out, which divides by the number of axes. The
    // title and the legend are already in the picture by then.
    if (axes.empty()) {
        text(out, (PLOT_LEFT + PLOT_RIGHT) / 2, (PLOT_TOP + PLOT_BOTTOM) / 2, " text-anchor=\"middle\"",
             "the machine has no rotary axis");
        return out + "</svg>\n";
    }
    const double n = static_cast<double>(axes.size());
    // The gaps lie between panels, one fewer than there are panels. Two axes get (836 - 22) / 2 =
    // 407 units each, at 84 to 491 and 513 to 920.
    const double panel_height = (PLOT_BOTTOM - PLOT_TOP - PANEL_GAP * (n - 1)) / n;
    for (std::size_t k = 0; k < axes.size(); ++k) {
        Panel p{axes[k], PLOT_TOP + static_cast<double>(k) * (panel_height + PANEL_GAP), 0, 0, 0};
        p.bottom = p.top + panel_height;
        panel_range(p, machine.axes[p.axis], thinned);
        draw_panel(out, frame, p, machine.axes[p.axis], !thinned.empty());
    }
    if (!thinned.empty()) draw_row_axis(out, frame, PLOT_BOTTOM, samples.rows());
    return out + "</svg>\n";
}
