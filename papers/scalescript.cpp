/*
 * Records a scale's drawing calls as steps and replays them in order. Consecutive lines and labels
 * share one step, a run, whose marks name positions by index into the run's own stretch of two
 * tables; a line set or a width is a step of its own and so ends the run. Steps keep offsets, not
 * pointers, so the vectors may reallocate while recording goes on. Replay changes nothing here, so
 * a script can be played repeatedly.
 */
#include "papers/scalescript.h"

#include <cstring>
#include <stdexcept>

namespace tarvelin {

namespace {

[[noreturn]] void notscale(const char* call)
{
    throw std::logic_error(std::string("A scale script holds no ") + call);
}

}  // namespace

// The reference points into steps and holds only until the next step is pushed; callers finish
// their mark before that.
scalescript::step& scalescript::marksrun()
{
    if (steps.empty() || steps.back().what != kind::marks) {
        step run{.what = kind::marks};
        run.first = marks.size();
        run.xfirst = xs.size();
        run.yfirst = ys.size();
        steps.push_back(run);
        // Indices count from a run's own start, so one remembered from an earlier run would name
        // the wrong position here.
        knownx.clear();
        knowny.clear();
    }
    return steps.back();
}

// Call this after place has seen all of the mark's positions: the counts come from the tables'
// present ends, and a position added later would fall outside the run's span.
void scalescript::added(step& run, const scalemark& m)
{
    marks.push_back(m);
    run.count = marks.size() - run.first;
    run.xcount = xs.size() - run.xfirst;
    run.ycount = ys.size() - run.yfirst;
}

// A new value gets the next index of the run: with first 10 and 12 values in the table it gets 2
// and lands at table[12]. A repeated value returns its earlier index and the table does not grow.
std::uint32_t scalescript::place(
    std::vector<extended>& table, std::size_t first,
    std::map<std::pair<std::uint64_t, std::uint16_t>, std::uint32_t>& known, const extended& value)
{
    // By the value's bits, as the writer tells positions apart (the last six
    // bytes of an extended are padding).
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    // Comparing bits keeps 0 and -0 as two positions.
    std::memcpy(&significand, &value, 8);
    std::memcpy(&top, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    const auto [at, added] =
        known.try_emplace({significand, top}, static_cast<std::uint32_t>(table.size() - first));
    if (added) {
        table.push_back(value);
    }
    return at->second;
}

// Returns the map's own key, not the caller's string, so a mark can hold its address after the
// caller's text is gone.
const std::string& scalescript::kept(const std::string& text)
{
    return strings.try_emplace(text, 0).first->first;
}

void scalescript::drawline(TColor color, bool dashed, extended x1, extended y1, extended x2,
                           extended y2)
{
    // This comes before any place call, since it may start a run, which moves xfirst and yfirst
    // and clears the known positions.
    step& run = marksrun();
    scalemark m{};
    m.x1 = place(xs, run.xfirst, knownx, x1);
    m.y1 = place(ys, run.yfirst, knowny, y1);
    m.x2 = place(xs, run.xfirst, knownx, x2);
    m.y2 = place(ys, run.yfirst, knowny, y2);
    m.color = color;
    m.dashed = dashed;
    added(run, m);
}

void scalescript::textout(const std::string& text, const std::string& font, extended x, extended y,
                          std::int32_t size, TColor color, extended angle)
{
    step& run = marksrun();
    scalemark m{};
    m.text = &kept(text);
    m.font = &kept(font);
    m.x1 = place(xs, run.xfirst, knownx, x);
    m.y1 = place(ys, run.yfirst, knowny, y);
    // A label has one point, so both ends name it.
    m.x2 = m.x1;
    m.y2 = m.y1;
    m.color = color;
    m.size = size;
    m.angle = angle;
    added(run, m);
}

void scalescript::drawverticals(TColor color, bool dashed, std::span<const extended> set,
                                extended y1, extended y2)
{
    // The step is pushed before the values go in, so first is where they will land: with 7 values
    // held, a set of 3 gets first 7 and count 3.
    steps.push_back({.what = kind::verticals,
                     .first = values.size(),
                     .count = set.size(),
                     .from = y1,
                     .to = y2,
                     .color = color,
                     .dashed = dashed});
    values.insert(values.end(), set.begin(), set.end());
}

void scalescript::drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                                  std::span<const extended> set)
{
    // Shares values with the vertical sets; here from and to are x positions.
    steps.push_back({.what = kind::horizontals,
                     .first = values.size(),
                     .count = set.size(),
                     .from = x1,
                     .to = x2,
                     .color = color,
                     .dashed = dashed});
    values.insert(values.end(), set.begin(), set.end());
}

void scalescript::linewidth(extended width)
{
    // As a step of its own, the width applies only to what was recorded after it.
    steps.push_back({.what = kind::width, .from = width});
}

void scalescript::drawon(surface& on) const
{
    const std::span<const extended> allvalues(values);
    for (const step& s : steps) {
        switch (s.what) {
            case kind::marks:
                // The spans start where the run does, which is what the marks' indices count from.
                on.drawscalemarks(std::span(xs).subspan(s.xfirst, s.xcount),
                                  std::span(ys).subspan(s.yfirst, s.ycount),
                                  std::span(marks).subspan(s.first, s.count));
                break;
            case kind::verticals:
                on.drawverticals(s.color, s.dashed, allvalues.subspan(s.first, s.count), s.from,
                                 s.to);
                break;
            case kind::horizontals:
                on.drawhorizontals(s.color, s.dashed, s.from, s.to,
                                   allvalues.subspan(s.first, s.count));
                break;
            case kind::width:
                on.linewidth(s.from);
                break;
        }
    }
}

// Throws before recording anything, so the steps already held can still be played.
void scalescript::begindoc(extended, extended, extended, extended, extended, extended)
{
    notscale("page");
}

void scalescript::symbolownencoding(bool)
{
    notscale("page");
}

void scalescript::startpath(TColor, TColor, extended, extended)
{
    notscale("path");
}

void scalescript::lineto(extended, extended)
{
    notscale("path");
}

void scalescript::addcurvetopath(extended, extended, extended, extended, extended, extended)
{
    notscale("path");
}

void scalescript::endpath(bool, bool)
{
    notscale("path");
}

void scalescript::circlebyradius(TColor, bool, extended, extended, extended, TColor)
{
    notscale("circle");
}

void scalescript::rectangle(TColor, bool, extended, extended, extended, extended, TColor)
{
    notscale("rectangle");
}

// Playing does not end the document either; the caller does that on the surface.
void scalescript::enddoc()
{
    notscale("page");
}

}  // namespace tarvelin
