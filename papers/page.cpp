#include "papers/page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "pdf/numtext.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr std::array<namedsize, 6> sizes = {{
    {"a5", 148, 210},
    {"a4", 210, 297},
    {"a3", 297, 420},
    {"letter", 215.9L, 279.4L},
    {"legal", 215.9L, 355.6L},
    {"tabloid", 279.4L, 431.8L},
}};

std::string lowercase(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Digits with at most one decimal point between digits: no sign, no
// exponent, no spaces, nothing the process locale reads differently.
std::optional<double> plaindecimal(std::string_view text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || !std::all_of(whole.begin(), whole.end(), digit) ||
        (point != std::string_view::npos &&
         (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), digit)))) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Rounded up to the tenth of a millimetre, so the page named is big enough.
std::string mmtextup(extended mm)
{
    return floattostr(static_cast<double>(std::ceil(mm * 10 - 1e-6L) / 10));
}

// The named size of least area that holds a page of needx by needy mm in
// the paper's orientation.
std::optional<std::string_view> smallestnamedfit(const paperfield& field, extended needx,
                                                 extended needy)
{
    const namedsize* best = nullptr;
    for (const namedsize& n : sizes) {
        const extended w = field.landscape ? n.height : n.width;
        const extended h = field.landscape ? n.width : n.height;
        if (w + 1e-9L >= needx && h + 1e-9L >= needy &&
            (best == nullptr || n.width * n.height < best->width * best->height)) {
            best = &n;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return best->name;
}

}  // namespace

std::string mmtext(extended mm)
{
    return floattostr(static_cast<double>(std::round(mm * 10) / 10));
}

std::span<const namedsize> namedsizes()
{
    return sizes;
}

pagesize parsepagesize(std::string_view text)
{
    const tarvelin::extendedprecision precision;
    const std::string lower = lowercase(text);
    for (const namedsize& n : sizes) {
        if (lower == n.name) {
            return pagesize{n.width, n.height, true, std::string(n.name)};
        }
    }
    const auto bad = [&](refusalkind kind, std::vector<std::string> more = {}) -> pageerror {
        more.insert(more.begin(), std::string(text));
        return pageerror(refusal{kind, requestfield::size, std::move(more)});
    };
    std::string_view dims = lower;
    std::string_view unit = "mm";
    extended permm = 1;
    for (const auto& [u, factor] :
         {std::pair<std::string_view, extended>{"mm", 1}, {"cm", 10}, {"in", 25.4L}}) {
        if (dims.size() >= u.size() && dims.substr(dims.size() - u.size()) == u) {
            dims.remove_suffix(u.size());
            unit = u;
            permm = factor;
            break;
        }
    }
    const std::size_t x = dims.find('x');
    if (x == std::string_view::npos) {
        throw bad(refusalkind::pagesizeunknown);
    }
    const auto width = plaindecimal(dims.substr(0, x));
    const auto height = plaindecimal(dims.substr(x + 1));
    if (!width || !height) {
        throw bad(refusalkind::pagesizenotnumbers);
    }
    const extended w = static_cast<extended>(*width) * permm;
    const extended h = static_cast<extended>(*height) * permm;
    if (!(w > 0) || !(h > 0)) {
        throw bad(refusalkind::pagesizezero);
    }
    if (w > largestside || h > largestside) {
        throw bad(refusalkind::pagesizetoolarge, {mmtext(largestside)});
    }
    return pagesize{w, h, false,
                    floattostr(*width) + "x" + floattostr(*height) + std::string(unit)};
}

extended parsemillimetres(std::string_view text, requestfield field, std::string_view what)
{
    const tarvelin::extendedprecision precision;
    const auto value = plaindecimal(text);
    if (!value || static_cast<extended>(*value) > largestside) {
        throw pageerror(
            refusal{refusalkind::notalength, field, {std::string(text), mmtext(largestside)}},
            what);
    }
    return static_cast<extended>(*value);
}

extended correctionfactor(extended nominal, extended measured)
{
    const tarvelin::extendedprecision precision;
    if (!std::isfinite(measured) || !(measured > 0)) {
        throw pageerror(refusal{refusalkind::measurednotpositive,
                                requestfield::measured,
                                {floattostr(static_cast<double>(measured))}});
    }
    if (std::fabs(measured - nominal) > nominal * 0.05L) {
        throw pageerror(refusal{refusalkind::measuredoff,
                                requestfield::measured,
                                {floattostr(static_cast<double>(measured)), mmtext(nominal)}});
    }
    return nominal / measured;
}

extended parsemillimetres(std::string_view text, std::string_view what)
{
    return parsemillimetres(text, requestfield::margin, what);
}

measuredrulers parsemeasured(std::string_view text, std::string_view what)
{
    const tarvelin::extendedprecision precision;
    const std::size_t comma = text.find(',');
    const auto across = plaindecimal(text.substr(0, comma));
    const auto along =
        comma == std::string_view::npos ? std::nullopt : plaindecimal(text.substr(comma + 1));
    if (!across || !along) {
        throw pageerror(
            refusal{refusalkind::measurednottwo, requestfield::measured, {std::string(text)}},
            what);
    }
    return {static_cast<extended>(*across), static_cast<extended>(*along)};
}

pageframe framepaper(const paperfield& field, const pageoptions& page, std::string_view paper)
{
    const tarvelin::extendedprecision precision;
    extended width = field.ownwidth;
    extended height = field.ownheight;
    if (page.size) {
        width = page.size->width;
        height = page.size->height;
        if (page.size->named && field.landscape != (width > height)) {
            std::swap(width, height);
        }
    }
    const bool portrait = width <= height;
    const extended sx = portrait ? page.correction.across : page.correction.along;
    const extended sy = portrait ? page.correction.along : page.correction.across;
    // Whole numbers in and out without the x87 rounding mode's switches
    // (floortoint is the conversion's truncation from zero up).
    const auto whole = [](extended x) { return x >= 0 ? floortoint(x) : static_cast<int>(x); };
    int fieldwidth = whole(field.ownfieldwidth);
    int fieldheight = whole(field.ownfieldheight);
    if (!page.ownpage()) {
        const extended margin = page.margin.value_or(defaultmargin);
        // The room is kept on both sides, so that the field itself is centred.
        const extended roomx = 2 * std::max(field.left, field.right);
        const extended roomy = 2 * std::max(field.bottom, field.top);
        const extended fitx = (width - 2 * margin) / 10 / sx - roomx;
        const extended fity = (height - 2 * margin) / 10 / sy - roomy;
        // A page of exactly whole centimetres keeps all of them despite rounding.
        const auto below = [](extended x) {
            return x >= -2147483647.0L && x < 2147483647.0L ? static_cast<extended>(floortoint(x))
                                                            : std::floor(x);
        };
        const extended across = below(fitx + 1e-9L);
        const extended along = below(fity + 1e-9L);
        if (!(across >= field.minwidth) || !(along >= field.minheight)) {
            const extended needx = (field.minwidth + roomx) * 10 * sx + 2 * margin;
            const extended needy = (field.minheight + roomy) * 10 * sy + 2 * margin;
            const auto fits = smallestnamedfit(field, needx, needy);
            throw pageerror(
                refusal{refusalkind::noroom,
                        requestfield::size,
                        {std::string(paper), page.size ? page.size->label : std::string(),
                         mmtext(width), mmtext(height), mmtext(margin), mmtextup(needx),
                         mmtextup(needy), fits ? std::string(*fits) : std::string()}});
        }
        fieldwidth = whole(across);
        fieldheight = whole(along);
    }
    // The window puts the field's centre on the page's centre; one world
    // unit is a centimetre scaled by the correction.
    const extended centrex = 1 + static_cast<extended>(fieldwidth) / 2;
    const extended centrey = 1 + static_cast<extended>(fieldheight) / 2;
    const extended halfx = width / 20 / sx;
    const extended halfy = height / 20 / sy;
    pageframe frame{};
    frame.pagewidth = width * 36 / 10;
    frame.pageheight = height * 36 / 10;
    frame.xleft = field.xleftward ? centrex + halfx : centrex - halfx;
    frame.xright = field.xleftward ? centrex - halfx : centrex + halfx;
    frame.ybottom = centrey - halfy;
    frame.ytop = centrey + halfy;
    frame.fieldwidth = fieldwidth;
    frame.fieldheight = fieldheight;
    frame.ownpage = page.ownpage();
    frame.widthmm = width;
    frame.heightmm = height;
    const extended margin = page.ownpage() ? defaultmargin : page.margin.value_or(defaultmargin);
    frame.roomwidth = std::max<extended>(0, (width - 2 * margin) / 10 / sx);
    frame.roomheight = std::max<extended>(0, (height - 2 * margin) / 10 / sy);
    return frame;
}

}  // namespace tarvelin
