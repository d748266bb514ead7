#include "pdf/pdfgen.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "pdf/creationdate.h"
#include "pdf/extendedbits.h"
#include "pdf/fixedpoint.h"
#include "pdf/numtext.h"
#include "pdf/pagewriter.h"
#include "pdf/pdfstring.h"
#include "pdf/turn.h"

namespace tarvelin {

namespace {

struct fontentry {
    const char* resource;
    const char* basefont;
};

constexpr std::array<fontentry, 14> fonts = {{
    {"F1", "Courier"},
    {"F2", "Courier-Bold"},
    {"F3", "Courier-Oblique"},
    {"F4", "Courier-BoldOblique"},
    {"F5", "Helvetica"},
    {"F6", "Helvetica-Bold"},
    {"F7", "Helvetica-Oblique"},
    {"F8", "Helvetica-BoldOblique"},
    {"F9", "Times-Roman"},
    {"F10", "Times-Bold"},
    {"F11", "Times-Italic"},
    {"F12", "Times-BoldItalic"},
    {"F13", "Symbol"},
    {"F14", "ZapfDingbats"},
}};
constexpr int firstfontobject = 4;
// The content stream's length, the last object.
constexpr std::size_t lengthobject = 21;

// One of the resource names F1 to F14, without going through the table:
// every label asks.
bool isfont(const std::string& name)
{
    static_assert(fonts.size() == 14);
    if (name.size() == 2) {
        return name[0] == 'F' && name[1] >= '1' && name[1] <= '9';
    }
    return name.size() == 3 && name[0] == 'F' && name[1] == '1' && name[2] >= '0' && name[2] <= '4';
}

std::string stroketext(TColor color)
{
    const auto [red, green, blue] = channelsof(colortorgb(color));
    if (red == green && green == blue) {
        return colorpart(red) + " G";
    }
    return colorpart(red) + " " + colorpart(green) + " " + colorpart(blue) + " RG";
}

// The fill line from the stroke line: only the operator has letters.
std::string filltext(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Leading decimal number of an object header line, blanks skipped.
unsigned long long objectnumber(std::string_view line)
{
    std::size_t i = line.find_first_not_of(' ');
    unsigned long long n = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        n = n * 10 + static_cast<unsigned>(line[i] - '0');
    }
    return n;
}

// Bytes a line takes in the buffer; an empty text is no line at all.
std::size_t linebytes(std::string_view line)
{
    return line.empty() ? 0 : line.size() + 2;
}

// Copies text to out. The pieces of a page's lines are short: up to 16
// bytes go as two copies of a fixed size that overlap, reading nothing
// beyond the text, instead of a call for every piece.
[[gnu::always_inline]] inline char* append(char* out, std::string_view text)
{
    const std::size_t n = text.size();
    const char* const from = text.data();
    if (n >= 8 && n <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(out, from, 4);
        std::memcpy(out + n - 4, from + n - 4, 4);
    } else if (n >= 2 && n < 4) {
        std::memcpy(out, from, 2);
        std::memcpy(out + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        out[0] = from[0];
    } else if (n != 0) {
        std::memcpy(out, from, n);
    }
    return out + n;
}

// Lines that never change, as the buffer holds them, with where each ends.
// Its object headers ("N 0 obj") by number and where their lines start.
struct lineblock {
    std::string text;
    std::vector<std::uint32_t> ends;
    std::vector<std::pair<std::size_t, std::size_t>> headers;

    void add(std::string_view line)
    {
        constexpr std::string_view header = " 0 obj";
        if (line.size() > header.size() && line.substr(line.size() - header.size()) == header) {
            headers.emplace_back(
                std::stoul(std::string(line.substr(0, line.size() - header.size()))), text.size());
        }
        text.append(line);
        text.append("\r\n");
        ends.push_back(static_cast<std::uint32_t>(text.size()));
    }
};

// The frame around the date and the media box: header and document
// information, catalogue and page tree, fonts, resources, page and the head
// of the content stream.
struct frameblocks {
    lineblock head;
    lineblock catalog;
    lineblock resources;
    // The same with the Symbol font in its own encoding: no encoding line,
    // as a symbolic font reads its codes (0x62 is beta). Under
    // WinAnsiEncoding poppler finds no glyph for any of them.
    lineblock resourcesownsymbol;

    static const frameblocks& get()
    {
        static const frameblocks blocks;
        return blocks;
    }

private:
    frameblocks()
    {
        for (const char* l : {"%PDF-1.1", "%\xE2\xE3\xCF\xD3", "1 0 obj", "<<"}) {
            head.add(l);
        }
        for (const char* l :
             {"/Producer (Zolvyr)", ">>", "endobj", "2 0 obj", "<<", "/Type /Catalog",
              "/Pages 3 0 R", ">>", "endobj", "3 0 obj", "<<", "/Type /Pages", "/Count 1"}) {
            catalog.add(l);
        }
        for (lineblock* block : {&resources, &resourcesownsymbol}) {
            addresources(*block, block == &resourcesownsymbol);
        }
        // The frame holds objects 1 to 20, each once, in order; enddoc adds the last.
        assert(head.headers.size() + catalog.headers.size() + resources.headers.size() ==
               lengthobject - 1);
    }

    static void addresources(lineblock& resources, bool ownsymbol)
    {
        for (const char* l : {"/Kids [ 19 0 R ]", ">>", "endobj"}) {
            resources.add(l);
        }
        int object = firstfontobject;
        for (const fontentry& f : fonts) {
            resources.add(std::to_string(object++) + " 0 obj");
            resources.add("<<");
            resources.add("/Type /Font");
            resources.add("/Subtype /Type1");
            resources.add(std::string("/Name /") + f.resource);
            resources.add(std::string("/BaseFont /") + f.basefont);
            if (!ownsymbol || std::string_view(f.resource) != "F13") {
                resources.add("/Encoding /WinAnsiEncoding");
            }
            resources.add(">>");
            resources.add("endobj");
        }
        resources.add("18 0 obj");
        resources.add("<<");
        resources.add("/Font <<");
        object = firstfontobject;
        for (const fontentry& f : fonts) {
            resources.add(std::string("/") + f.resource + " " + std::to_string(object++) + " 0 R");
        }
        for (const char* l :
             {">>", "/ProcSet [ /PDF /Text ]", ">>", "endobj", "19 0 obj", "<<", "/Type /Page",
              "/Parent 3 0 R", "/Resources 18 0 R", "/Contents 20 0 R", ">>", "endobj", "20 0 obj",
              "<<", "/Length 21 0 R", ">>", "stream"}) {
            resources.add(l);
        }
    }
};

// An offset in at least ten digits, zeros in front.
char* tendigits(char* out, std::size_t offset)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, offset).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    for (std::size_t i = length; i < 10; ++i) {
        *out++ = '0';
    }
    return append(out, {digits, length});
}

}  // namespace

namespace {

// Two font names, the resource names of a page (F1 to F14) as a rule:
// compared in place, as every label asks.
bool samefont(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

EInvalidFont::EInvalidFont(const std::string& font)
    : std::invalid_argument("Unknown font \"" + font + "\": the page has the fonts F1 to F14")
{
}

void lineoffsets::grow(std::size_t atleast)
{
    const std::size_t grown = std::max(2 * room, atleast);
    auto moved = std::make_unique_for_overwrite<std::size_t[]>(grown);
    std::copy(ends.get(), ends.get() + count, moved.get());
    ends = std::move(moved);
    room = grown;
}

// Inline, the growth out of line: every line asks, and left to itself the
// compiler makes the whole of it a call.
[[gnu::always_inline]] inline char* pagewriter::room(std::size_t length)
{
    if (capacity - used < length) [[unlikely]] {
        grow(length);
    }
    return buffer.get() + used;
}

[[gnu::noinline]] void pagewriter::grow(std::size_t length)
{
    {
        const std::size_t grown = std::max(2 * capacity, used + length);
        auto moved = std::make_unique_for_overwrite<char[]>(grown);
        if (used != 0) {
            std::memcpy(moved.get(), buffer.get(), used);
        }
        buffer = std::move(moved);
        capacity = grown;
    }
}

void pagewriter::addline(std::string_view line)
{
    char* const p = append(room(line.size() + 2), line);
    p[0] = '\r';
    p[1] = '\n';
    used += line.size() + 2;
    lineends.push_back(used);
}

void pagewriter::addlines(std::string_view text, const std::vector<std::uint32_t>& ends)
{
    std::memcpy(room(text.size()), text.data(), text.size());
    std::size_t* const slots = lineends.append(ends.size());
    const std::size_t at = used;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        slots[i] = at + ends[i];
    }
    used += text.size();
}

// Inline: every path line goes through it, and left to itself the compiler
// makes it a call.
[[gnu::always_inline]] inline void pagewriter::commitline([[maybe_unused]] const char* start,
                                                          const char* end)
{
    // A line written ahead must start exactly where the counted bytes end,
    // in the buffer as it is now (no room() since has moved it), end with its
    // CR LF within the room, and be one line.
    assert(start == buffer.get() + used);
    assert(end - start >= 2 && static_cast<std::size_t>(end - buffer.get()) <= capacity);
    assert(end[-2] == '\r' && end[-1] == '\n');
    assert(std::memchr(start, '\r', static_cast<std::size_t>(end - start) - 2) == nullptr);
    used = static_cast<std::size_t>(end - buffer.get());
    lineends.push_back(used);
}

// Room for the ends of n lines about to be written in turn from the counted
// bytes on; each end is stored as its line is written, and used moves past
// the last one at done. (Ends gathered first and stored together in a loop
// become a vector load that waits for the stores before it.)
class pagewriter::lineslots {
public:
    lineslots(pagewriter& on, [[maybe_unused]] const char* start, std::size_t n)
        : writer(on), base(on.buffer.get()), slot(on.lineends.append(n)), last(slot + n)
    {
        assert(start == base + on.used);
    }
    [[gnu::always_inline]] void ends(const char* end)
    {
        assert(slot < last && end[-2] == '\r' && end[-1] == '\n');
        *slot++ = static_cast<std::size_t>(end - base);
    }
    [[gnu::always_inline]] void done(const char* end)
    {
        assert(slot == last && static_cast<std::size_t>(end - base) <= writer.capacity);
        writer.used = static_cast<std::size_t>(end - base);
    }

private:
    pagewriter& writer;
    const char* base;
    std::size_t* slot;
    [[maybe_unused]] std::size_t* last;
};

const std::vector<std::string>& pagewriter::linelist()
{
    // Lines are only ever appended, or all dropped, so the copy only grows.
    if (linecopy.size() > lineends.size()) {
        linecopy.clear();
    }
    for (std::size_t i = linecopy.size(); i < lineends.size(); ++i) {
        const std::size_t start = i == 0 ? 0 : lineends[i - 1];
        linecopy.emplace_back(buffer.get() + start, lineends[i] - 2 - start);
    }
    return linecopy;
}

inline char* pagewriter::writepoint(char* out, const extended& x, const extended& y, char op)
{
    static_assert(pointroom >= 2 * pageaxis::textroom + 4);
    out = writecoordinates(out, x, y);
    std::memcpy(out, " m\r\n", 4);
    out[1] = op;
    return out + 4;
}

// Both numbers at once in the batch route's lanes (the point twice over),
// where the processor has it; a lane it leaves open goes the usual way, x
// first, so that a failing value fails as it would there.
inline char* pagewriter::writecoordinates(char* out, const extended& x, const extended& y)
{
    static const bool batched = axisbatch::available();
    if (!batched) [[unlikely]] {
        out = xaxis.write(out, x);
        *out++ = ' ';
        return yaxis.write(out, y);
    }
    char texts[4][pageaxis::textroom];
    std::uint8_t lengths[4];
    const unsigned settled = axisbatch::writepoints(x, y, x, y, pointlanes, texts, lengths);
    if ((settled & 3) != 3) [[unlikely]] {
        if ((settled & 1) == 0) {
            lengths[0] = static_cast<std::uint8_t>(xaxis.write(texts[0], x) - texts[0]);
        }
        if ((settled & 2) == 0) {
            lengths[1] = static_cast<std::uint8_t>(yaxis.write(texts[1], y) - texts[1]);
        }
    }
    std::memcpy(out, texts[0], 16);
    out += lengths[0];
    *out++ = ' ';
    std::memcpy(out, texts[1], 16);
    return out + lengths[1];
}

inline void pagewriter::linetexts(const extended& x1, const extended& y1, const extended& x2,
                                  const extended& y2, char (*texts)[pageaxis::textroom],
                                  std::uint8_t* lengths)
{
    static const bool batched = axisbatch::available();
    const extended* const values[4] = {&x1, &y1, &x2, &y2};
    unsigned settled = 0;
    if (batched) [[likely]] {
        settled = axisbatch::writepoints(x1, y1, x2, y2, pointlanes, texts, lengths);
    }
    if (settled != 0xF) [[unlikely]] {
        // The rest as one at a time, in the order writepoint takes them, so
        // that a failing one fails as it would there.
        for (unsigned i = 0; i < 4; ++i) {
            if ((settled >> i & 1) == 0) {
                pageaxis& axis = i % 2 == 0 ? xaxis : yaxis;
                lengths[i] = static_cast<std::uint8_t>(axis.write(texts[i], *values[i]) - texts[i]);
            }
        }
    }
}

inline char* pagewriter::putline(char* out, const char* const (&texts)[4],
                                 const std::uint8_t (&lengths)[4], char*& second)
{
    static_assert(pageaxis::textroom >= 16);
    const auto put = [](char* p, const char* text, std::uint8_t length) {
        std::memcpy(p, text, 16);
        return p + length;
    };
    char* p = put(out, texts[0], lengths[0]);
    *p++ = ' ';
    p = put(p, texts[1], lengths[1]);
    std::memcpy(p, " m\r\n", 4);
    char* const first = p + 4;
    p = put(first, texts[2], lengths[2]);
    *p++ = ' ';
    p = put(p, texts[3], lengths[3]);
    std::memcpy(p, " l\r\n", 4);
    second = p + 4;
    return first;
}

inline char* pagewriter::writeline(char* out, const extended& x1, const extended& y1,
                                   const extended& x2, const extended& y2, char*& second)
{
    char texts[4][pageaxis::textroom];
    std::uint8_t lengths[4];
    linetexts(x1, y1, x2, y2, texts, lengths);
    return putline(out, {texts[0], texts[1], texts[2], texts[3]},
                   {lengths[0], lengths[1], lengths[2], lengths[3]}, second);
}

extended pagewriter::xpage(extended x) const
{
    return xaxis.page(x);
}

extended pagewriter::ypage(extended y) const
{
    return yaxis.page(y);
}

std::string pagewriter::xtext(extended x) const
{
    return pdfcoordtext(xpage(x));
}

std::string pagewriter::ytext(extended y) const
{
    return pdfcoordtext(ypage(y));
}

const std::string& pagewriter::colorline(knowncolors& known, TColor color, bool fill)
{
    for (const knowncolor& k : known.colors) {
        if (k.known && k.color == color) {
            return k.line;
        }
    }
    knowncolor& k = known.colors[known.next];
    known.next = (known.next + 1) % std::size(known.colors);
    k.line = fill ? filltext(stroketext(color)) : stroketext(color);
    k.color = color;
    k.known = true;
    return k.line;
}

std::string_view pagewriter::strokechange(TColor color)
{
    return color != currentstroke ? colorline(strokelines, color, false) : std::string_view();
}

std::string_view pagewriter::fillchange(TColor color)
{
    return color != currentfill ? colorline(filllines, color, true) : std::string_view();
}

void pagewriter::applycolors(std::string_view strokeline, TColor stroke, std::string_view fillline,
                             TColor fill)
{
    if (!strokeline.empty()) {
        addline(strokeline);
        currentstroke = stroke;
    }
    if (!fillline.empty()) {
        addline(fillline);
        currentfill = fill;
    }
}

void pagewriter::begindoc(extended width, extended height, extended xleft, extended xright,
                          extended ybottom, extended ytop)
{
    const tarvelin::extendedprecision precision;
    // Everything that can fail is worked out before the old document goes.
    for (const extended v : {width, height, xleft, xright, ybottom, ytop}) {
        if (!std::isfinite(v)) {
            throw EInvalidOp();
        }
    }
    const extended newwidth = checked((width * 10) / 12.7L);
    const extended newheight = checked((height * 10) / 12.7L);
    const std::string date = creationdate();
    char mediabox[2 * numbertextroom + 32];
    char* p = append(mediabox, "/MediaBox [0 0 ");
    p = pdffixedchars(p, newwidth);
    *p++ = ' ';
    p = pdffixedchars(p, newheight);
    *p++ = ']';
    const std::string_view mediaboxline(mediabox, static_cast<std::size_t>(p - mediabox));
    char centre[2 * numbertextroom + 32];
    p = append(centre, "1 0 0 1 ");
    p = pdffixedchars(p, newwidth / 2);
    *p++ = ' ';
    p = pdffixedchars(p, newheight / 2);
    p = append(p, " cm");
    const std::string_view centreline(centre, static_cast<std::size_t>(p - centre));

    currentstroke = 0;
    currentfill = 0;
    xaxis = pageaxis(xleft, xright, newwidth);
    yaxis = pageaxis(ybottom, ytop, newheight);
    pointlanes = axisbatch::pointmaps(xaxis.doublemapping(), yaxis.doublemapping());
    xlattice.forget();
    ylattice.forget();
    xcurves.forget();
    ycurves.forget();
    xmarks.forget();
    ymarks.forget();
    clear();
    // Room for a whole page of lines, so the buffer seldom has to move.
    room(32768);
    lineends.reserve(2048);

    // The fixed parts of the frame are made once and copied in whole.
    const frameblocks& frame = frameblocks::get();
    // Where the frame's object headers land, for the cross-reference table.
    const auto headersat = [&](const lineblock& block) {
        for (const auto& [number, at] : block.headers) {
            frameheaders[number] = used + at;
        }
    };
    headersat(frame.head);
    addlines(frame.head.text, frame.head.ends);
    addline("/CreationDate (D:" + date + ")");
    headersat(frame.catalog);
    addlines(frame.catalog.text, frame.catalog.ends);
    addline(mediaboxline);
    const lineblock& resources = ownsymbol ? frame.resourcesownsymbol : frame.resources;
    ownsymbol = false;
    headersat(resources);
    addlines(resources.text, resources.ends);
    streamstart = static_cast<long long>(used);
    streamline = lineends.size();
    addline(centreline);
    linewidth(2);
    framed = true;
}

void pagewriter::enddoc()
{
    const long long streamlength = static_cast<long long>(used) - streamstart;
    const std::size_t contentend = lineends.size();
    addline("endstream");
    addline("endobj");
    const std::size_t lengthheader = used;
    addline("21 0 obj");
    addline(std::to_string(streamlength));
    addline("endobj");
    if (framed) {
        // The page as begindoc framed it: its headers are known, and the
        // search below would find exactly these.
        framed = false;
        frameheaders[lengthobject] = lengthheader;
        writexref(std::span(frameheaders).subspan(1));
        return;
    }

    // Object headers are looked for outside the content stream only, so no
    // drawn text can pass for one. A line holds "obj" where it holds a 'j'
    // after "ob", and 'j' is rare, so the search goes by 'j'.
    std::vector<std::pair<unsigned long long, std::size_t>> found;
    found.reserve(32);
    const char* const text = buffer.get();
    const auto linestart = [&](std::size_t i) { return i == 0 ? 0 : lineends[i - 1]; };
    // Before the stream and after it; a cleared writer may have fewer lines
    // than the stream once began at.
    const std::size_t regions[2][2] = {{0, std::min(streamline, contentend)},
                                       {contentend, lineends.size()}};
    for (const auto& region : regions) {
        std::size_t i = region[0];
        std::size_t from = linestart(i);
        const std::size_t to = linestart(region[1]);
        while (i < region[1]) {
            const void* j = std::memchr(text + from, 'j', to - from);
            if (j == nullptr) {
                break;
            }
            const auto at = static_cast<std::size_t>(static_cast<const char*>(j) - text);
            while (lineends[i] <= at) {
                ++i;
            }
            const std::size_t start = linestart(i);
            const std::string_view line(text + start, lineends[i] - 2 - start);
            if (at >= start + 2 && text[at - 1] == 'b' && text[at - 2] == 'o' && line != "endobj") {
                found.emplace_back(objectnumber(line), start);
                from = lineends[i];  // one header per line
                ++i;
            } else {
                from = at + 1;
            }
        }
    }
    // The last header of each number counts; numbers without one get 0.
    std::vector<std::size_t> offsets(found.size() + 1, 0);
    for (const auto& [number, start] : found) {
        if (number <= found.size()) {
            offsets[number] = start;
        }
    }
    writexref(std::span(offsets).subspan(1));
}

namespace {

// The cross-reference table's lines written in place, each step inline: a
// call per line would keep the places in memory.
struct tablelines {
    char* p;
    std::size_t* slot;
    std::size_t base;  // the document offset of where p started
    const char* start;
    [[gnu::always_inline]] void end()
    {
        std::memcpy(p, "\r\n", 2);
        p += 2;
        *slot++ = base + static_cast<std::size_t>(p - start);
    }
    // A line of a literal: a copy of a known length, made in place.
    template <std::size_t n>
    [[gnu::always_inline]] void text(const char (&line)[n])
    {
        std::memcpy(p, line, n - 1);
        p += n - 1;
        end();
    }
    template <std::size_t n>
    [[gnu::always_inline]] void put(const char (&piece)[n])
    {
        std::memcpy(p, piece, n - 1);
        p += n - 1;
    }
    [[gnu::always_inline]] void number(std::size_t n) { p = std::to_chars(p, p + 20, n).ptr; }
};

}  // namespace

// The cross-reference table of objects 1 to offsets.size() at their offsets,
// and the trailer.
void pagewriter::writexref(std::span<const std::size_t> offsets)
{
    const std::size_t objects = offsets.size() + 1;
    const std::size_t offset = used;
    // Every line is written straight into the buffer and ended there: the
    // table is a few dozen short lines, and a copy and a call for each costs
    // more than the digits.
    constexpr std::size_t entrybytes = 20;   // "0000000123 00000 n\r\n"
    constexpr std::size_t fixedbytes = 256;  // the other lines, numbers at 20 digits
    char* const start = room(fixedbytes + offsets.size() * (entrybytes + 16));
    // Three lines before the entries, nine after.
    std::size_t* const slot = lineends.append(offsets.size() + 12);
    tablelines lines{start, slot, used, start};
    lines.text("xref");
    lines.put("0 ");
    lines.number(objects);
    lines.end();
    lines.text("0000000000 65535 f");
    for (const std::size_t at : offsets) {
        if (at < 10000000000) [[likely]] {
            // Ten digits, the leading ones zeros: two halves of five, each
            // a digit and two pairs, worked out side by side.
            const auto five = [](char* out, std::size_t v) {
                const std::size_t r = v % 10000;
                out[0] = static_cast<char>('0' + v / 10000);
                std::memcpy(out + 1, numtextdetail::pairs + 2 * (r / 100), 2);
                std::memcpy(out + 3, numtextdetail::pairs + 2 * (r % 100), 2);
            };
            five(lines.p, at / 100000);
            five(lines.p + 5, at % 100000);
            lines.p += 10;
        } else {
            lines.p = tendigits(lines.p, at);
        }
        lines.text(" 00000 n");
    }
    lines.text("trailer");
    lines.text("<<");
    lines.put("/Size ");
    lines.number(objects);
    lines.end();
    lines.text("/Root 2 0 R");
    lines.text("/Info 1 0 R ");
    lines.text(">>");
    lines.text("startxref");
    lines.number(offset);
    lines.end();
    lines.text("%%EOF");
    used += static_cast<std::size_t>(lines.p - start);
}

void pagewriter::clear()
{
    framed = false;
    used = 0;
    lineends.clear();
    linecopy.clear();
}

void pagewriter::moveto(const extended& x, const extended& y)
{
    const tarvelin::extendedprecision precision;
    char* const start = room(pointroom);
    commitline(start, writepoint(start, x, y, 'm'));
}

void pagewriter::lineto(const extended& x, const extended& y)
{
    const tarvelin::extendedprecision precision;
    char* const start = room(pointroom);
    commitline(start, writepoint(start, x, y, 'l'));
}

// Written straight into the buffer through the page axes, as lineto is: the
// same text as curvetext, without building strings, as the papers of circles
// write thousands of segments. Counted only once every number is written.
void pagewriter::addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                                extended y3)
{
    const tarvelin::extendedprecision precision;
    char* const start = room(3 * pointroom);
    char* out = start;
    for (const auto& [x, y] : {std::pair{&x1, &y1}, std::pair{&x2, &y2}, std::pair{&x3, &y3}}) {
        out = xaxis.write(out, *x);
        *out++ = ' ';
        out = yaxis.write(out, *y);
        *out++ = ' ';
    }
    std::memcpy(out, "c\r\n", 3);
    commitline(start, out + 3);
}

void pagewriter::addcurvestopath(std::span<const extended> xs, std::span<const extended> ys)
{
    const tarvelin::extendedprecision precision;
    const std::size_t count = std::min(xs.size(), ys.size()) / 3;
    try {
        xcurves.make(xaxis, xs.first(3 * count));
        ycurves.make(yaxis, ys.first(3 * count));
    } catch (...) {
        // The curves before the first that fails are written, and its error
        // thrown, as addcurvetopath one by one.
        xcurves.forget();
        ycurves.forget();
        for (std::size_t i = 0; i < 3 * count; i += 3) {
            addcurvetopath(xs[i], ys[i], xs[i + 1], ys[i + 1], xs[i + 2], ys[i + 2]);
        }
        return;
    }
    writecurves(count);
}

bool pagewriter::addscaledcurvestopath(const extended& cx, const extended& cy, const extended& r,
                                       std::span<const extended> ux, std::span<const extended> uy)
{
    const tarvelin::extendedprecision precision;
    const std::size_t count = std::min(ux.size(), uy.size()) / 3;
    try {
        xcurves.makescaled(xaxis, cx, r, ux.first(3 * count));
        ycurves.makescaled(yaxis, cy, r, uy.first(3 * count));
    } catch (...) {
        xcurves.forget();
        ycurves.forget();
        return false;
    }
    writecurves(count);
    return true;
}

namespace {

// The runs of a unit figure's first n points, x or y (across or not).
pageaxis::scaledrun runof(const unitpoints& u, const extended& c, const extended& r, std::size_t n,
                          bool across)
{
    const auto offsets = across ? u.xoffsets() : u.yoffsets();
    const auto offsetdoubles = across ? u.dxoffsets() : u.dyoffsets();
    return {c,
            r,
            (across ? u.xs() : u.ys()).first(n),
            (across ? u.dxs() : u.dys()).first(n),
            offsets.first(offsets.empty() ? 0 : n),
            offsetdoubles.first(offsetdoubles.empty() ? 0 : n),
            across ? u.largestxoffset() : u.largestyoffset()};
}

}  // namespace

bool pagewriter::scaledpath(TColor strokecolor, TColor fillcolor, const extended& cx,
                            const extended& cy, const extended& r, const unitpoints& path)
{
    const surface::scaledfigure one{cx, cy, r, &path, false, false};
    return scaledpaths(strokecolor, fillcolor, {&one, 1}, false);
}

bool pagewriter::scaledpaths(TColor strokecolor, TColor fillcolor,
                             std::span<const surface::scaledfigure> figures, bool ended)
{
    const tarvelin::extendedprecision precision;
    // Each figure's points: its start and three to a curve.
    const auto drawn = [](const unitpoints& path) {
        return path.size() == 0 ? 0 : 1 + (path.size() - 1) / 3 * 3;
    };
    xruns.clear();
    yruns.clear();
    for (const surface::scaledfigure& f : figures) {
        const std::size_t n = drawn(*f.path);
        xruns.push_back(runof(*f.path, f.cx, f.r, n, true));
        yruns.push_back(runof(*f.path, f.cy, f.r, n, false));
    }
    if (!makeruns(xcurves, ycurves)) {
        return false;
    }
    std::size_t first = 0;
    for (const surface::scaledfigure& f : figures) {
        const std::size_t n = drawn(*f.path);
        if (n != 0) {
            // startpath's lines: the colours, then the move to the first point.
            const std::string_view strokeline = strokechange(strokecolor);
            const std::string_view fillline = fillchange(fillcolor);
            const std::size_t before = linebytes(strokeline) + linebytes(fillline);
            char* const start = room(before + pointroom) + before;
            char* end = xcurves.put(start, first);
            *end++ = ' ';
            end = ycurves.put(end, first);
            std::memcpy(end, " m\r\n", 4);
            applycolors(strokeline, strokecolor, fillline, fillcolor);
            commitline(start, end + 4);
            writecurves((n - 1) / 3, first + 1);
            first += n;
        }
        if (ended) {
            endpath(f.closed, f.filled);
        }
    }
    return true;
}

void pagewriter::writecurves(std::size_t count, std::size_t first)
{
    // Three points of 16 bytes each with their blanks, "c" and CR LF.
    constexpr std::size_t curvebytes = 3 * (2 * 16 + 2) + 3;
    char* const base = room(count * curvebytes) - used;
    char* p = base + used;
    std::size_t* ends = lineends.append(count);
    const auto x = xcurves.tables();
    const auto y = ycurves.tables();
    for (std::size_t i = first; i < first + 3 * count; i += 3) {
        for (std::size_t k = i; k < i + 3; ++k) {
            p = x.put(p, k);
            *p++ = ' ';
            p = y.put(p, k);
            *p++ = ' ';
        }
        std::memcpy(p, "c\r\n", 3);
        p += 3;
        *ends++ = static_cast<std::size_t>(p - base);
    }
    used = static_cast<std::size_t>(p - base);
}

void pagewriter::addlinetopath(const extended& x1, const extended& y1, const extended& x2,
                               const extended& y2)
{
    const tarvelin::extendedprecision precision;
    char* const move = room(2 * pointroom);
    char* end = nullptr;
    char* const line = writeline(move, x1, y1, x2, y2, end);
    commitline(move, line);
    commitline(line, end);
}

// The most a lattice call makes room for ahead, in bytes.
constexpr std::size_t largestreserve = std::size_t{16} << 20;

void pagewriter::latticetexts::reserve(std::size_t n)
{
    if (n > room) {
        texts = std::make_unique_for_overwrite<char[][pageaxis::textroom]>(n);
        lengths = std::make_unique_for_overwrite<std::uint8_t[]>(n);
        room = n;
    }
}

void pagewriter::latticetexts::makescaled(const pageaxis& axis, const extended& c,
                                          const extended& r, std::span<const extended> units)
{
    worlds.clear();
    reserve(units.size());
    axis.writescaled(c, r, units, texts.get(), lengths.get());
}

void pagewriter::latticetexts::makeruns(const pageaxis& axis,
                                        std::span<const pageaxis::scaledrun> runs)
{
    worlds.clear();
    std::size_t total = 0;
    for (const pageaxis::scaledrun& run : runs) {
        total += run.units.size();
    }
    reserve(total);
    axis.writescaledruns(runs, texts.get(), lengths.get());
}

void pagewriter::latticetexts::make(const pageaxis& axis, std::span<const extended> values)
{
    // The same values bit for bit: the texts stand.
    if (!worlds.empty() && samebits(values, worlds)) {
        return;
    }
    worlds.clear();
    reserve(values.size());
    axis.writeall(values, texts.get(), lengths.get());
    worlds.assign(values.begin(), values.end());
}

void pagewriter::drawlatticelines(TColor color, std::span<const extended> xs,
                                  std::span<const extended> ys,
                                  std::span<const surface::latticeline> lines)
{
    const tarvelin::extendedprecision precision;
    std::size_t i = 0;
    const auto single = [&](std::size_t k) {
        const surface::latticeline& l = lines[k];
        drawline(color, solidline, xs[l.x1], ys[l.y1], xs[l.x2], ys[l.y2]);
    };
    // A line that changes the colour writes more than the path: it goes
    // alone, and after it the colour is the page's.
    while (i < lines.size() && (color != currentstroke || currentfill != clWhite)) {
        single(i++);
    }
    if (i == lines.size()) {
        return;
    }
    try {
        xlattice.make(xaxis, xs);
        ylattice.make(yaxis, ys);
    } catch (...) {
        // Where a position fails, the lines before the first that uses it
        // are written and the same error thrown, as drawline would.
        for (; i < lines.size(); ++i) {
            single(i);
        }
        return;
    }
    writelatticelines(lines.subspan(i));
}

bool pagewriter::drawscaledlatticelines(TColor color, const extended& cx, const extended& cy,
                                        std::span<const surface::scaledgroup> groups,
                                        std::span<const surface::latticeline> lines)
{
    const tarvelin::extendedprecision precision;
    if (color != currentstroke || currentfill != clWhite) {
        return lines.empty();
    }
    if (!makegroups(xlattice, ylattice, cx, cy, groups)) {
        return false;
    }
    writelatticelines(lines);
    return true;
}

bool pagewriter::makegroups(latticetexts& xtexts, latticetexts& ytexts, const extended& cx,
                            const extended& cy, std::span<const surface::scaledgroup> groups)
{
    xruns.clear();
    yruns.clear();
    for (const surface::scaledgroup& g : groups) {
        xruns.push_back(runof(*g.units, cx, g.r, g.units->size(), true));
        yruns.push_back(runof(*g.units, cy, g.r, g.units->size(), false));
    }
    return makeruns(xtexts, ytexts);
}

bool pagewriter::makeruns(latticetexts& xtexts, latticetexts& ytexts)
{
    try {
        xtexts.makeruns(xaxis, xruns);
        ytexts.makeruns(yaxis, yruns);
    } catch (...) {
        xtexts.forget();
        ytexts.forget();
        return false;
    }
    return true;
}

bool pagewriter::drawscaledmarks(const extended& cx, const extended& cy,
                                 std::span<const surface::scaledgroup> groups,
                                 std::span<const surface::scalemark> marks)
{
    const tarvelin::extendedprecision precision;
    if (!markswritable(marks) || !makegroups(xmarks, ymarks, cx, cy, groups)) {
        return false;
    }
    writemarks(marks);
    return true;
}

void pagewriter::writelatticelines(std::span<const surface::latticeline> lines)
{
    // Every line is "X Y m", "X Y l", "S"; each text is copied as 16 bytes.
    constexpr std::size_t linebytes = 2 * (2 * 16 + 4) + 3;
    static_assert(pageaxis::textroom >= 16);
    constexpr std::size_t batch = 256;
    std::size_t i = 0;
    room(std::min(lines.size() * linebytes, largestreserve));
    while (i < lines.size()) {
        const std::size_t n = std::min(batch, lines.size() - i);
        char* const base = room(n * linebytes) - used;
        char* p = base + used;
        std::size_t* ends = lineends.append(3 * n);
        const auto x = xlattice.tables();
        const auto y = ylattice.tables();
        for (const surface::latticeline& l : lines.subspan(i, n)) {
            p = x.put(p, l.x1);
            *p++ = ' ';
            p = y.put(p, l.y1);
            std::memcpy(p, " m\r\n", 4);
            p += 4;
            *ends++ = static_cast<std::size_t>(p - base);
            p = x.put(p, l.x2);
            *p++ = ' ';
            p = y.put(p, l.y2);
            std::memcpy(p, " l\r\nS\r\n", 7);
            p += 7;
            *ends++ = static_cast<std::size_t>(p - 3 - base);
            *ends++ = static_cast<std::size_t>(p - base);
        }
        used = static_cast<std::size_t>(p - base);
        i += n;
    }
}

void pagewriter::drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                          const extended& diameter)
{
    const tarvelin::extendedprecision precision;
    if (xs.empty() || ys.empty()) {
        return;
    }
    const dotshape dot(diameter);
    // The five positions of every dot's column and row.
    const std::vector<extended> xplaces = dot.placesabout(xs, true);
    const std::vector<extended> yplaces = dot.placesabout(ys, false);
    try {
        xlattice.make(xaxis, xplaces);
        ylattice.make(yaxis, yplaces);
    } catch (...) {
        // The dots one by one then write what comes before the failing
        // position and throw its error.
        dotsonebyone(*this, color, xs, ys, diameter);
        return;
    }
    // Nothing can fail from here: the colour lines go first, as the first
    // dot's startpath would write them.
    applycolors(strokechange(color), color, fillchange(color), color);
    // "X Y m", four "X Y X Y X Y c" and "b": 26 texts of 16 bytes, their
    // blanks and line ends.
    constexpr std::size_t dotbytes = 26 * 17 + 4 + 4 * 3 + 3;
    // Room for every dot at once where that is not too much: the page then
    // grows once, not row by row.
    room(std::min(xs.size() * ys.size() * dotbytes, largestreserve));
    for (std::size_t j = 0; j < ys.size(); ++j) {
        char* const base = room(xs.size() * dotbytes) - used;
        char* p = base + used;
        const std::size_t y = 5 * j;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const std::size_t x = 5 * i;
            p = xlattice.put(p, x);
            *p++ = ' ';
            p = ylattice.put(p, y);
            std::memcpy(p, " m\r\n", 4);
            p += 4;
            lineends.push_back(static_cast<std::size_t>(p - base));
            for (const auto& c : dotshape::curves) {
                for (int k = 0; k < 6; k += 2) {
                    p = xlattice.put(p, x + static_cast<std::size_t>(c[k]));
                    *p++ = ' ';
                    p = ylattice.put(p, y + static_cast<std::size_t>(c[k + 1]));
                    *p++ = ' ';
                }
                std::memcpy(p, "c\r\n", 3);
                p += 3;
                lineends.push_back(static_cast<std::size_t>(p - base));
            }
            std::memcpy(p, "b\r\n", 3);
            p += 3;
            lineends.push_back(static_cast<std::size_t>(p - base));
        }
        used = static_cast<std::size_t>(p - base);
    }
}

void pagewriter::drawscalemarks(std::span<const extended> xs, std::span<const extended> ys,
                                std::span<const surface::scalemark> marks)
{
    const tarvelin::extendedprecision precision;
    const auto onebyone = [&] {
        for (const surface::scalemark& m : marks) {
            if (m.text != nullptr) {
                textout(*m.text, *m.font, xs[m.x1], ys[m.y1], m.size, m.color, m.angle);
            } else {
                drawline(m.color, m.dashed, xs[m.x1], ys[m.y1], xs[m.x2], ys[m.y2]);
            }
        }
    };
    // What a label would fail at before its position is written, and any
    // position that fails: the marks then go one by one, writing what comes
    // before the first failure and throwing its error.
    if (!markswritable(marks)) {
        onebyone();
        return;
    }
    try {
        xmarks.make(xaxis, xs);
        ymarks.make(yaxis, ys);
    } catch (...) {
        onebyone();
        return;
    }
    writemarks(marks);
}

bool pagewriter::markswritable(std::span<const surface::scalemark> marks)
{
    return std::all_of(marks.begin(), marks.end(), [](const auto& m) {
        return m.text == nullptr || (isfont(*m.font) && finitevalue(m.angle));
    });
}

void pagewriter::writemarks(std::span<const surface::scalemark> marks)
{
    for (const surface::scalemark& m : marks) {
        if (m.text == nullptr) {
            strokeline(m.color, m.dashed,
                       {xmarks.text(m.x1), ymarks.text(m.y1), xmarks.text(m.x2), ymarks.text(m.y2)},
                       {xmarks.length(m.x1), ymarks.length(m.y1), xmarks.length(m.x2),
                        ymarks.length(m.y2)});
            continue;
        }
        char position[2 * pageaxis::textroom + 1];
        char* p = xmarks.put(position, m.x1);
        *p++ = ' ';
        p = ymarks.put(p, m.y1);
        puttext(*m.text, *m.font, {position, static_cast<std::size_t>(p - position)}, nullptr,
                m.size, m.color, m.angle);
    }
}

void pagewriter::startpath(TColor strokecolor, TColor fillcolor, const extended& x,
                           const extended& y)
{
    const tarvelin::extendedprecision precision;
    const std::string_view strokeline = strokechange(strokecolor);
    const std::string_view fillline = fillchange(fillcolor);
    // The colour lines go first; the path line is written after room for them.
    const std::size_t before = linebytes(strokeline) + linebytes(fillline);
    char* const start = room(before + pointroom) + before;
    char* const end = writepoint(start, x, y, 'm');
    applycolors(strokeline, strokecolor, fillline, fillcolor);
    commitline(start, end);
}

void pagewriter::endpath(bool closed, bool filled)
{
    if (filled) {
        addline(closed ? "b" : "B");
    } else {
        addline(closed ? "s" : "S");
    }
}

void pagewriter::drawline(TColor color, bool dashed, const extended& x1, const extended& y1,
                          const extended& x2, const extended& y2)
{
    const tarvelin::extendedprecision precision;
    char texts[4][pageaxis::textroom];
    std::uint8_t lengths[4];
    linetexts(x1, y1, x2, y2, texts, lengths);
    strokeline(color, dashed, {texts[0], texts[1], texts[2], texts[3]}, lengths);
}

[[gnu::always_inline]] inline void pagewriter::strokeline(TColor color, bool dashed,
                                                          const char* const (&texts)[4],
                                                          const std::uint8_t (&lengths)[4])
{
    if (!dashed && color == currentstroke && currentfill == clWhite) [[likely]] {
        // The usual case on graph paper: nothing but the path, written and
        // added in one go.
        char* const move = room(2 * pointroom + 3);
        char* stroke = nullptr;
        char* const line = putline(move, texts, lengths, stroke);
        std::memcpy(stroke, "S\r\n", 3);
        lineslots lines(*this, move, 3);
        lines.ends(line);
        lines.ends(stroke);
        lines.ends(stroke + 3);
        lines.done(stroke + 3);
        return;
    }
    strokeafterchange(color, dashed, texts, lengths);
}

namespace {

// Writes line and its CR LF at out and returns the end.
[[gnu::always_inline]] inline char* appendline(char* out, std::string_view line)
{
    char* const end = append(out, line);
    std::memcpy(end, "\r\n", 2);
    return end + 2;
}

}  // namespace

// Out of line, so that the compiler does not merge the usual case into it:
// merged, the usual case paid for this one's colour and dash bookkeeping.
[[gnu::noinline]] void pagewriter::strokeafterchange(TColor color, bool dashed,
                                                     const char* const (&texts)[4],
                                                     const std::uint8_t (&lengths)[4])
{
    constexpr std::string_view dash = "[2 2] 0 d";
    constexpr std::string_view undash = "[] 0 d";
    const std::string_view strokeline = strokechange(color);
    const std::string_view fillline = fillchange(clWhite);
    // The dash and colour lines, the path and its stroke, and the dash's end,
    // written in turn into room for all of them: nothing can fail now.
    const std::size_t length = (dashed ? linebytes(dash) + linebytes(undash) : 0) +
                               linebytes(strokeline) + linebytes(fillline) + 2 * pointroom + 3;
    char* p = room(length);
    lineslots lines(
        *this, p, (dashed ? 2 : 0) + (strokeline.empty() ? 0 : 1) + (fillline.empty() ? 0 : 1) + 3);
    if (dashed) {
        p = appendline(p, dash);
        lines.ends(p);
    }
    if (!strokeline.empty()) {
        p = appendline(p, strokeline);
        lines.ends(p);
        currentstroke = color;
    }
    if (!fillline.empty()) {
        p = appendline(p, fillline);
        lines.ends(p);
        currentfill = clWhite;
    }
    char* end = nullptr;
    lines.ends(putline(p, texts, lengths, end));
    lines.ends(end);
    p = appendline(end, "S");
    lines.ends(p);
    if (dashed) {
        p = appendline(p, undash);
        lines.ends(p);
    }
    lines.done(p);
}

void pagewriter::drawlines(TColor color, bool dashed, bool vertical,
                           std::span<const extended> values, const extended& from,
                           const extended& to)
{
    const tarvelin::extendedprecision precision;
    const std::size_t count = values.size();
    std::size_t i = 0;
    const auto single = [&](std::size_t k) {
        if (vertical) {
            drawline(color, dashed, values[k], from, values[k], to);
        } else {
            drawline(color, dashed, from, values[k], to, values[k]);
        }
    };
    // Dashed lines and a line that changes the colour write more than the
    // path: they go one by one. After the first, the colour is the page's.
    while (i < count && (dashed || color != currentstroke || currentfill != clWhite)) {
        single(i++);
    }
    if (i == count) {
        return;
    }
    // Every line but for its value's text is the same: vertical
    // "V F m" "V T l" "S", horizontal "F V m" "T V l" "S". The lines are
    // written as the pieces around the two copies of the value's text, each
    // copied whole, with room to spare, as 16 or 32 bytes.
    constexpr std::size_t piece = 32;
    char lead[piece] = {};    // before the first copy
    char middle[piece] = {};  // between them: the end of the move line
    char trail[piece] = {};   // after the second
    std::size_t leadlength = 0;
    std::size_t middlelength = 0;
    std::size_t middleend = 0;  // where the move line ends in middle
    std::size_t traillength = 0;
    pageaxis& along = vertical ? xaxis : yaxis;  // the values' own axis
    pageaxis& across = vertical ? yaxis : xaxis;
    constexpr std::size_t batch = 64;
    char texts[batch][pageaxis::textroom];
    std::uint8_t lengths[batch];
    // A coordinate that fails is rare, and where it fails the lines before
    // it must be written as drawline would: the rest then goes one by one,
    // failing at the same line with the same error.
    try {
        char fromtext[pageaxis::textroom];
        char totext[pageaxis::textroom];
        const std::string_view f(fromtext,
                                 static_cast<std::size_t>(across.write(fromtext, from) - fromtext));
        const std::string_view t(totext,
                                 static_cast<std::size_t>(across.write(totext, to) - totext));
        const auto put = [](char* out, std::size_t& length, std::string_view text) {
            std::memcpy(out + length, text.data(), text.size());
            length += text.size();
        };
        if (vertical) {
            put(middle, middlelength, " ");
            put(middle, middlelength, f);
            put(middle, middlelength, " m\r\n");
            middleend = middlelength;
            put(trail, traillength, " ");
            put(trail, traillength, t);
        } else {
            put(lead, leadlength, f);
            put(lead, leadlength, " ");
            put(middle, middlelength, " m\r\n");
            middleend = middlelength;
            put(middle, middlelength, t);
            put(middle, middlelength, " ");
        }
        put(trail, traillength, " l\r\nS\r\n");
    } catch (...) {
        for (; i < count; ++i) {
            single(i);
        }
        return;
    }
    // Coordinate texts are at most 13 chars, so each piece fits its room.
    static_assert(pageaxis::textroom >= 16 && 2 * pointroom + 3 >= 4 * piece);
    while (i < count) {
        const std::size_t n = std::min(batch, count - i);
        try {
            along.writeall(values.subspan(i, n), texts, lengths);
        } catch (...) {
            for (; i < count; ++i) {
                single(i);
            }
            return;
        }
        char* const base = room(n * (2 * pointroom + 3)) - used;
        char* p = base + used;
        std::size_t* ends = lineends.append(3 * n);
        // The pieces' lengths in locals the copies cannot be taken to change.
        const std::size_t leadn = leadlength;
        const std::size_t middlen = middlelength;
        const std::size_t middleat = middleend;
        const std::size_t trailn = traillength;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t length = lengths[k];
            std::memcpy(p, lead, 16);
            p += leadn;
            std::memcpy(p, texts[k], 16);
            p += length;
            std::memcpy(p, middle, piece);
            *ends++ = static_cast<std::size_t>(p + middleat - base);
            p += middlen;
            std::memcpy(p, texts[k], 16);
            p += length;
            std::memcpy(p, trail, piece);
            p += trailn;
            *ends++ = static_cast<std::size_t>(p - 3 - base);
            *ends++ = static_cast<std::size_t>(p - base);
        }
        used = static_cast<std::size_t>(p - base);
        i += n;
    }
}

void pagewriter::linewidth(extended width)
{
    const tarvelin::extendedprecision precision;
    if (!std::isfinite(width)) {
        throw EInvalidOp();
    }
    // A page sets a few widths, the same on every page: the lines of the
    // last ones this thread wrote are kept by the width's bits.
    // In storage without a destructor, which MinGW would run after it has
    // freed the thread's storage.
    struct knownwidth {
        extended width = 0;
        std::uint8_t length = 0;  // 0 while nothing is kept here
        char line[39];
    };
    thread_local std::array<knownwidth, 4> known;
    thread_local unsigned next = 0;
    for (const knownwidth& k : known) {
        if (k.length != 0 && samebits({&k.width, 1}, {&width, 1})) {
            addline(std::string_view(k.line, k.length));
            return;
        }
    }
    const std::string line = pdffixedtext(checked(width * 72) / 254) + " w";
    addline(line);
    knownwidth& k = known[next];
    if (line.size() <= sizeof k.line) {
        next = (next + 1) % known.size();
        k.width = width;
        k.length = static_cast<std::uint8_t>(line.size());
        std::memcpy(k.line, line.data(), line.size());
    }
}

void pagewriter::textout(const std::string& text, const std::string& font, extended x, extended y,
                         std::int32_t size, TColor color, extended angle)
{
    const tarvelin::extendedprecision precision;
    writetext(text, font, x, y, nullptr, size, color, angle);
}

void pagewriter::textout2(const std::string& text, const std::string& font, extended x, extended y,
                          extended rise, std::int32_t size, TColor color, extended angle)
{
    const tarvelin::extendedprecision precision;
    const std::string riseline = pdffixedtext(rise) + " Ts";
    writetext(text, font, x, y, &riseline, size, color, angle);
}

namespace {

// "c s -s c " of a turned label's text matrix, kept for the angles that
// came, for the x87 control word it was written under: room for the few
// hundred of a chart's rings, in sets of eight so that no set of a page's
// angles overflows. In storage without a destructor, which MinGW
// would run after it has freed the thread's storage. Copied into into, or
// for a text too long to keep into longer; the view is of one of them.
std::string_view matrixnumbers(extended angle, char (&into)[48], std::string& longer)
{
    struct numbers {
        std::uint8_t length = 0;  // 0: too long to keep
        char text[47];
    };
    const auto make = [](extended a) {
        const turn t = turnof(a);
        return fixedtext(t.cos) + " " + fixedtext(t.sin) + " " + fixedtext(-t.sin) + " " +
               fixedtext(t.cos) + " ";
    };
    thread_local perangle<numbers, 1024, 8> kept;
    const numbers& n = kept.get(angle, [&](extended a) {
        const std::string text = make(a);
        numbers out;
        if (text.size() <= sizeof out.text) {
            out.length = static_cast<std::uint8_t>(text.size());
            std::memcpy(out.text, text.data(), text.size());
        }
        return out;
    });
    if (n.length != 0) {
        // All of the kept room at once: cheaper than its length's worth.
        static_assert(sizeof n.text <= sizeof into);
        std::memcpy(into, n.text, sizeof n.text);
        return {into, n.length};
    }
    longer = make(angle);
    return longer;
}

// pdfliteral(text), kept for the last few texts: the few labels with
// other characters (titles with a dash, a bracket) come back page after
// page. In storage without destructors, which MinGW would run after it has
// freed the thread's storage; longer texts go into escaped. The view stays
// good until as many other texts have come.
std::string_view literalof(const std::string& text, std::string& escaped)
{
    struct kept {
        std::uint8_t textlength = 0;  // 0: nothing kept here
        std::uint8_t literallength = 0;
        char text[62];
        char literal[192];
    };
    thread_local std::array<kept, 8> last;
    thread_local std::size_t next = 0;
    for (const kept& k : last) {
        if (k.textlength == text.size() && std::memcmp(k.text, text.data(), text.size()) == 0) {
            return {k.literal, k.literallength};
        }
    }
    escaped = pdfliteral(text);
    kept& k = last[next];
    if (text.empty() || text.size() > sizeof k.text || escaped.size() > sizeof k.literal) {
        return escaped;
    }
    next = (next + 1) % last.size();
    std::memcpy(k.text, text.data(), text.size());
    std::memcpy(k.literal, escaped.data(), escaped.size());
    k.textlength = static_cast<std::uint8_t>(text.size());
    k.literallength = static_cast<std::uint8_t>(escaped.size());
    return {k.literal, k.literallength};
}

}  // namespace

void pagewriter::writetext(const std::string& text, const std::string& font, extended x, extended y,
                           const std::string* riseline, std::int32_t size, TColor color,
                           extended angle)
{
    if (!isfont(font)) {
        throw EInvalidFont(font);
    }
    if (!std::isfinite(angle)) {
        throw EInvalidOp();
    }
    // The position goes through the same coordinate route as the lines; it
    // is written first, as it is what can throw.
    char position[2 * pageaxis::textroom + 1];
    char* const end = writecoordinates(position, x, y);
    puttext(text, font, {position, static_cast<std::size_t>(end - position)}, riseline, size, color,
            angle);
}

void pagewriter::puttext(const std::string& text, const std::string& font, std::string_view point,
                         const std::string* riseline, std::int32_t size, TColor color,
                         const extended& angle)
{
    // From the angle's bits: most labels are upright, and an x87
    // comparison costs more than the rest of the test.
    const bool turned = nonzero(angle);
    if (turned && angle != matrixangle) {
        // Labels along one scale share their angle, and the papers' few
        // angles come back page after page: its matrix is worked out once.
        matrixtext = matrixnumbers(angle, matrixchars, matrixlonger);
        matrixangle = angle;
    }
    // Labels are mostly plain ASCII, which goes into the literal as it is.
    std::string escaped;
    const std::string_view shown =
        literalasis(text) ? std::string_view(text) : literalof(text, escaped);
    if (size != headsize || !samefont(font, headfont)) {
        // "BT" and the font line: the same for every label of a paper.
        headtext = "BT\r\n/" + font + " " + std::to_string(size) + " Tf\r\n";
        headfont = font;
        headsize = size;
    }

    const std::string_view fillline = fillchange(color);
    // The colour, BT, font, position, rise, text, ET: the lines are written
    // into the buffer in one go, each added as it ends.
    constexpr std::string_view tail = ") Tj\r\nET\r\n";
    const std::size_t length =
        linebytes(fillline) + headtext.size() + (turned ? matrixtext.size() : 0) + point.size() +
        5 + (riseline != nullptr ? riseline->size() + 2 : 0) + 1 + shown.size() + tail.size();
    char* p = room(length);
    lineslots lines(*this, p, (fillline.empty() ? 0 : 1) + (riseline != nullptr ? 1 : 0) + 5);
    if (!fillline.empty()) {
        p = appendline(p, fillline);
        lines.ends(p);
        currentfill = color;
    }
    p = append(p, headtext);
    lines.ends(p - (headtext.size() - 4));
    lines.ends(p);
    if (turned) {
        p = append(p, matrixtext);
    }
    p = append(p, point);
    p = append(p, turned ? " Tm\r\n" : " Td\r\n");
    lines.ends(p);
    if (riseline != nullptr) {
        p = appendline(p, *riseline);
        lines.ends(p);
    }
    *p++ = '(';
    p = append(p, shown);
    p = append(p, tail);
    lines.ends(p - 4);
    lines.ends(p);
    lines.done(p);
}

// tpdf: the public face. Each operation hands its work to the page writer.

tpdf::tpdf() : writer(std::make_unique<pagewriter>()) {}

tpdf::~tpdf() = default;

std::string tpdf::text() const
{
    return std::string(writer->document());
}

std::string_view tpdf::document() const
{
    return writer->document();
}

const std::vector<std::string>& tpdf::linelist() const
{
    // The copy belongs to the writer behind this one; asking for it changes no line.
    return writer->linelist();
}

void tpdf::moveto(extended x, extended y)
{
    writer->moveto(x, y);
}

void tpdf::lineto(extended x, extended y)
{
    writer->lineto(x, y);
}

void tpdf::addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                          extended y3)
{
    writer->addcurvetopath(x1, y1, x2, y2, x3, y3);
}

void tpdf::addcurvestopath(std::span<const extended> xs, std::span<const extended> ys)
{
    writer->addcurvestopath(xs, ys);
}

void tpdf::addscaledcurvestopath(const extended& cx, const extended& cy, const extended& r,
                                 std::span<const extended> ux, std::span<const extended> uy)
{
    // Where a point fails, the points themselves through addcurvestopath,
    // which writes the curves before it and throws its error.
    if (!writer->addscaledcurvestopath(cx, cy, r, ux, uy)) {
        surface::addscaledcurvestopath(cx, cy, r, ux, uy);
    }
}

void tpdf::scaledpath(TColor strokecolor, TColor fillcolor, const extended& cx, const extended& cy,
                      const extended& r, const unitpoints& path)
{
    // Where a point fails, the calls it stands for write what comes before
    // it and throw its error.
    if (!writer->scaledpath(strokecolor, fillcolor, cx, cy, r, path)) {
        surface::scaledpath(strokecolor, fillcolor, cx, cy, r, path);
    }
}

void tpdf::startpath(TColor strokecolor, TColor fillcolor, extended x, extended y)
{
    writer->startpath(strokecolor, fillcolor, x, y);
}

void tpdf::endpath(bool closed, bool filled)
{
    writer->endpath(closed, filled);
}

void tpdf::circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy, extended r,
                          TColor fillcolor)
{
    writer->circlebyradius(strokecolor, filled, cx, cy, r, fillcolor);
}

void tpdf::circle(TColor strokecolor, bool filled, extended cx, extended cy, extended px,
                  extended py, TColor fillcolor)
{
    writer->circle(strokecolor, filled, cx, cy, px, py, fillcolor);
}

void tpdf::ellips(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                  extended y2, TColor fillcolor)
{
    writer->ellips(strokecolor, filled, x1, y1, x2, y2, fillcolor);
}

void tpdf::rotatedellips(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                         extended y2, TColor fillcolor, extended angle)
{
    writer->rotatedellips(strokecolor, filled, x1, y1, x2, y2, fillcolor, angle);
}

void tpdf::arc(TColor strokecolor, extended cx, extended cy, extended rx, extended ry,
               extended startangle, extended endangle)
{
    writer->arc(strokecolor, cx, cy, rx, ry, startangle, endangle);
}

void tpdf::chord(TColor strokecolor, bool filled, extended cx, extended cy, extended rx,
                 extended ry, extended startangle, extended endangle, TColor fillcolor)
{
    writer->chord(strokecolor, filled, cx, cy, rx, ry, startangle, endangle, fillcolor);
}

void tpdf::pie(TColor strokecolor, bool filled, extended cx, extended cy, extended rx, extended ry,
               extended startangle, extended endangle, TColor fillcolor)
{
    writer->pie(strokecolor, filled, cx, cy, rx, ry, startangle, endangle, fillcolor);
}

void tpdf::textout(const std::string& text, const std::string& font, extended x, extended y,
                   std::int32_t size, TColor color, extended angle)
{
    writer->textout(text, font, x, y, size, color, angle);
}

void tpdf::textout2(const std::string& text, const std::string& font, extended x, extended y,
                    extended rise, std::int32_t size, TColor color, extended angle)
{
    writer->textout2(text, font, x, y, rise, size, color, angle);
}

void tpdf::begindoc(extended width, extended height, extended xleft, extended xright,
                    extended ybottom, extended ytop)
{
    writer->begindoc(width, height, xleft, xright, ybottom, ytop);
}

void tpdf::symbolownencoding(bool own)
{
    writer->ownsymbol = own;
}

void tpdf::linewidth(extended width)
{
    writer->linewidth(width);
}

void tpdf::drawline(TColor color, bool dashed, extended x1, extended y1, extended x2, extended y2)
{
    writer->drawline(color, dashed, x1, y1, x2, y2);
}

void tpdf::drawverticals(TColor color, bool dashed, std::span<const extended> xs, extended y1,
                         extended y2)
{
    writer->drawlines(color, dashed, true, xs, y1, y2);
}

void tpdf::drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                           std::span<const extended> ys)
{
    writer->drawlines(color, dashed, false, ys, x1, x2);
}

void tpdf::drawvector(TColor color, extended x, extended y, extended dx, extended dy)
{
    writer->drawvector(color, x, y, dx, dy);
}

void tpdf::drawlatticelines(TColor color, std::span<const extended> xs,
                            std::span<const extended> ys, std::span<const latticeline> lines)
{
    writer->drawlatticelines(color, xs, ys, lines);
}

void tpdf::scaledpaths(TColor strokecolor, TColor fillcolor, std::span<const scaledfigure> figures)
{
    if (!writer->scaledpaths(strokecolor, fillcolor, figures)) {
        surface::scaledpaths(strokecolor, fillcolor, figures);
    }
}

void tpdf::drawscaledlatticelines(TColor color, const extended& cx, const extended& cy,
                                  std::span<const scaledgroup> groups,
                                  std::span<const latticeline> lines)
{
    // A line that changes the colour, or a position that fails: the points
    // themselves, through drawlatticelines.
    if (!writer->drawscaledlatticelines(color, cx, cy, groups, lines)) {
        surface::drawscaledlatticelines(color, cx, cy, groups, lines);
    }
}

void tpdf::drawscaledmarks(const extended& cx, const extended& cy,
                           std::span<const scaledgroup> groups, std::span<const scalemark> marks)
{
    // A label the writer would refuse or a position that fails: the
    // positions themselves, through drawscalemarks.
    if (!writer->drawscaledmarks(cx, cy, groups, marks)) {
        surface::drawscaledmarks(cx, cy, groups, marks);
    }
}

void tpdf::drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                    extended diameter)
{
    writer->drawdots(color, xs, ys, diameter);
}

void tpdf::drawscalemarks(std::span<const extended> xs, std::span<const extended> ys,
                          std::span<const scalemark> marks)
{
    writer->drawscalemarks(xs, ys, marks);
}

void tpdf::addlinetopath(extended x1, extended y1, extended x2, extended y2)
{
    writer->addlinetopath(x1, y1, x2, y2);
}

void tpdf::rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                     extended y2, TColor fillcolor)
{
    writer->rectangle(strokecolor, filled, x1, y1, x2, y2, fillcolor);
}

void tpdf::enddoc()
{
    writer->enddoc();
}

void tpdf::clear()
{
    writer->clear();
}

}  // namespace tarvelin
