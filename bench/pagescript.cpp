/*
 * Reads a finished PDF page back as text and turns its content stream into a list of drawing
 * steps. readpage takes the page size, cuts out the stream and walks it line by line, choosing a
 * branch by the last word, the operator. Colours, widths and dashes become steps at once, while
 * path parts and label details gather in two running steps until a paint operator or ET completes
 * them. Anything outside the small set of known forms throws, so a page is read wholly or not at
 * all. paperscript draws a paper first and hands its text to readpage.
 */
#include "bench/pagescript.h"

#include <charconv>
#include <stdexcept>

#include "papers/callernames.h"
#include "papers/papers.h"

namespace bench {

namespace {

// Does not return, so callers need no else after it and may use the value they have just tested.
[[noreturn]] void unknown(std::string_view line)
{
    throw std::runtime_error("page script: cannot read \"" + std::string(line) + "\"");
}

// Splits at spaces only, and a run of spaces gives no empty word. The words are views into line,
// so they hold only while the document's text does.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        // On the last word find gives npos, which min cuts to the line's length; i then passes the
        // end and the loop stops.
        const std::size_t end = std::min(line.find(' ', i), line.size());
        if (end > i) {
            out.push_back(line.substr(i, end - i));
        }
        i = end + 1;
    }
    return out;
}

double number(std::string_view word, std::string_view line)
{
    double v = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word must be a number: from_chars stops at the x of "1.5x" without an error, so
    // the end pointer is tested too.
    if (error != std::errc() || end != word.data() + word.size()) {
        unknown(line);
    }
    return v;
}

// "(text) Tj" back to the text. The papers' labels need no escape but for
// \, ( and ); an octal escape, for a control byte, is refused.
std::string literal(std::string_view line)
{
    // Five characters is the shortest form, "() Tj" with no text in it.
    if (line.size() < 5 || line.front() != '(' || line.substr(line.size() - 4) != ") Tj") {
        unknown(line);
    }
    std::string out;
    // The bound leaves out the closing ") Tj". "(ab) Tj" has 7 characters, so i runs over 1 and 2.
    for (std::size_t i = 1; i + 4 < line.size(); ++i) {
        // Steps over the backslash and keeps the character behind it: "(a\)b) Tj" gives "a)b".
        if (line[i] == '\\' && i + 5 < line.size()) {
            ++i;
            if (line[i] >= '0' && line[i] <= '7') {
                unknown(line);
            }
        }
        out += line[i];
    }
    return out;
}

// Writes one, two or three bytes, enough up to U+FFFF; the tables' highest entry is 0x2122. Alpha,
// 0x3b1, takes the middle branch: 0xc0 | 0x0e is 0xce and 0x80 | 0x31 is 0xb1.
void appendutf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

}  // namespace

std::string labelutf8(std::string_view text, bool symbol)
{
    // WinAnsi's 0x80 to 0x9f; the rest of the upper half is Latin-1. Zero
    // where the encoding has no character.
    static constexpr char32_t winansi[32] = {
        0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
        0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
    // The Symbol font's letters a to z, as Greek.
    static constexpr char32_t greek[26] = {0x03b1, 0x03b2, 0x03c7, 0x03b4, 0x03b5, 0x03c6, 0x03b3,
                                           0x03b7, 0x03b9, 0x03d5, 0x03ba, 0x03bb, 0x03bc, 0x03bd,
                                           0x03bf, 0x03c0, 0x03b8, 0x03c1, 0x03c3, 0x03c4, 0x03c5,
                                           0x03d6, 0x03c9, 0x03be, 0x03c8, 0x03b6};
    std::string out;
    for (const char ch : text) {
        // Plain char may be signed; without the cast a byte from 0x80 up could turn negative and
        // miss the ranges below.
        const auto byte = static_cast<unsigned char>(ch);
        char32_t c = byte;
        if (symbol && byte >= 'a' && byte <= 'z') {
            c = greek[byte - 'a'];
        } else if (symbol && (byte >= 0x80 || (byte >= 'A' && byte <= 'Z'))) {
            // In the Symbol font capitals and the upper half have no entry here and are refused,
            // while digits, spaces and punctuation below 0x80 pass as they are.
            c = 0;
        } else if (byte >= 0x80 && byte < 0xa0) {
            c = winansi[byte - 0x80];
        }
        // Zero marks a refused byte: 0x81, for one, finds winansi[1], which is 0. A zero byte in
        // the label itself is refused as well.
        if (c == 0) {
            throw std::runtime_error("page script: a label byte without a character");
        }
        appendutf8(out, c);
    }
    return out;
}

pagescript readpage(std::string_view document)
{
    pagescript script;
    const std::size_t box = document.find("/MediaBox [0 0 ");
    const std::size_t start = document.find("\r\nstream\r\n");
    const std::size_t end = document.find("\r\nendstream\r\n");
    if (box == std::string_view::npos || start == std::string_view::npos ||
        end == std::string_view::npos || end < start) {
        throw std::runtime_error("page script: not one of our documents");
    }
    const std::string_view boxline = document.substr(box, document.find('\r', box) - box);
    // 15 is the length of "/MediaBox [0 0 " and the 16th character taken off is the closing
    // bracket: "/MediaBox [0 0 595 842]" has 23, which leaves the 7 of "595 842".
    const auto boxwords = words(boxline.substr(15, boxline.size() - 16));
    if (boxwords.size() != 2) {
        unknown(boxline);
    }
    script.width = number(boxwords[0], boxline);
    script.height = number(boxwords[1], boxline);

    // Skips the 10 characters of the opening marker but keeps the line end before endstream, so
    // that each content line, the last included, ends in "\r\n" and the search below finds it. An
    // empty stream shares that line end between both markers: end is start + 8 and the length 0.
    std::string_view content = document.substr(start + 10, end + 2 - (start + 10));
    bool first = true;
    pagestep path;
    path.what = pagestep::kind::path;
    pagestep label;
    while (!content.empty()) {
        const std::size_t eol = content.find("\r\n");
        const std::string_view line = content.substr(0, eol);
        content.remove_prefix(eol + 2);
        // Labels come before the split into words, as their text may hold spaces or end like an
        // operator. The text waits in label until ET.
        if (!line.empty() && line.front() == '(') {
            label.text = literal(line);
            continue;
        }
        const auto w = words(line);
        if (w.empty()) {
            unknown(line);
        }
        const std::string_view op = w.back();
        // Demands exactly n operands before the operator, so the branches can index w without
        // further tests.
        const auto arguments = [&](std::size_t n) {
            if (w.size() != n + 1) {
                unknown(line);
            }
        };
        // The first operator must be a pure shift, "1 0 0 1 x y cm". Its x and y are kept apart
        // and not added to later coordinates, so whoever replays the steps has to apply the
        // origin.
        if (first) {
            arguments(6);
            if (op != "cm" || w[0] != "1" || w[1] != "0" || w[2] != "0" || w[3] != "1") {
                unknown(line);
            }
            script.originx = number(w[4], line);
            script.originy = number(w[5], line);
            first = false;
        } else if (line == "[2 2] 0 d" || line == "[] 0 d") {
            // The writer's one dash pattern, and back to solid lines.
            pagestep s;
            s.what = pagestep::kind::dash;
            s.value[0] = line == "[] 0 d" ? 0 : 1;
            script.steps.push_back(s);
        } else if (op == "w") {
            arguments(1);
            pagestep s;
            s.what = pagestep::kind::width;
            s.value[0] = number(w[0], line);
            script.steps.push_back(s);
        } else if (op == "G" || op == "g" || op == "RG" || op == "rg") {
            // One letter means grey with one operand, two mean red, green and blue; a capital sets
            // the stroke colour, a small letter the fill.
            const bool gray = op.size() == 1;
            arguments(gray ? 1 : 3);
            pagestep s;
            s.what = op[0] == 'G' || op[0] == 'R' ? pagestep::kind::stroke : pagestep::kind::fill;
            s.color.gray = gray;
            s.color.red = number(w[0], line);
            s.color.green = gray ? s.color.red : number(w[1], line);
            s.color.blue = gray ? s.color.red : number(w[2], line);
            script.steps.push_back(s);
        } else if (op == "m" || op == "l") {
            arguments(2);
            // A line or curve needs a point to start from, so it cannot open a path.
            if (op == "l" && path.parts.empty()) {
                unknown(line);
            }
            pathpart part;
            part.op = op[0];
            part.v[0] = number(w[0], line);
            part.v[1] = number(w[1], line);
            path.parts.push_back(part);
        } else if (op == "c") {
            arguments(6);
            if (path.parts.empty()) {
                unknown(line);
            }
            pathpart part;
            part.op = 'c';
            for (std::size_t i = 0; i < 6; ++i) {
                part.v[i] = number(w[i], line);
            }
            path.parts.push_back(part);
        } else if (op == "S" || op == "s" || op == "b") {
            arguments(0);
            if (path.parts.size() < 2) {
                unknown(line);
            }
            const auto& p = path.parts;
            // Only a move, one line and "S" become a line step. The same two parts painted "s" or
            // "b" stay a path, because those also close it.
            if (op == "S" && p.size() == 2 && p[0].op == 'm' && p[1].op == 'l') {
                // The plain line, which every peer draws.
                pagestep s;
                s.what = pagestep::kind::line;
                s.value[0] = p[0].v[0];
                s.value[1] = p[0].v[1];
                s.value[2] = p[1].v[0];
                s.value[3] = p[1].v[1];
                script.steps.push_back(s);
                ++script.lines;
            } else {
                path.paint = op[0];
                for (const pathpart& part : p) {
                    // Moves draw nothing and are not counted: a move and four curves add 4 to
                    // lines.
                    script.lines += part.op != 'm' ? 1 : 0;
                }
                script.steps.push_back(path);
            }
            // The step pushed above is a copy, so path can be emptied and used again; its kind
            // stays set from before the loop.
            path.parts.clear();
        } else if (op == "BT") {
            arguments(0);
            // A fresh label keeps text, font and place of the one before from leaking in. The
            // matrix starts as the identity, so that Td need only fill in the shift.
            label = pagestep();
            label.what = pagestep::kind::text;
            label.value[0] = label.value[3] = 1;
        } else if (op == "Tf") {
            arguments(2);
            // The papers label in Helvetica and their Greek letters in
            // Symbol; the peers are given Helvetica by name for both.
            if (w[0] != "/F5" && w[0] != "/F13") {
                unknown(line);
            }
            label.symbol = w[0] == "/F13";
            // The fraction is cut off, and a size below 1 becomes 0, which ET refuses.
            label.size = static_cast<int>(number(w[1], line));
        } else if (op == "Td") {
            arguments(2);
            label.value[4] = number(w[0], line);
            label.value[5] = number(w[1], line);
        } else if (op == "Tm") {
            arguments(6);
            for (std::size_t i = 0; i < 6; ++i) {
                label.value[i] = number(w[i], line);
            }
        } else if (op == "ET") {
            arguments(0);
            if (label.text.empty() || label.size == 0) {
                unknown(line);
            }
            // Converted only here, when both the text and the font that decides its encoding are
            // known.
            label.utf8 = labelutf8(label.text, label.symbol);
            script.steps.push_back(label);
            ++script.labels;
        } else {
            unknown(line);
        }
    }
    return script;
}

pagescript paperscript(std::string_view paper)
{
    const tarvelin::paperkind* kind = tarvelin::findpaper(paper);
    if (kind == nullptr) {
        throw std::runtime_error("page script: no paper " + std::string(paper));
    }
    tpdf pdf;
    kind->draw(pdf, clBlack);
    // The script holds its own copies of the numbers and label texts, so it outlives pdf.
    return readpage(pdf.text());
}

}  // namespace bench
