#include "papers/papers.h"

#include <algorithm>
#include <array>

namespace {

// A count left at 0 is the paper's own.
int orown(int count, int own)
{
    return count != 0 ? count : own;
}

void millimeterwith(tpdf& pdf, TColor color, const paperoptions&)
{
    drawmillimeterpaper(pdf, color);
}

void logwith(tpdf& pdf, TColor color, const paperoptions& options)
{
    drawlogdecades(pdf, color, orown(options.decades, 4));
}

void loglogwith(tpdf& pdf, TColor color, const paperoptions& options)
{
    drawloglogdecades(pdf, color, orown(options.acrossdecades, 3), orown(options.decades, 4));
}

void normalwith(tpdf& pdf, TColor color, const paperoptions&)
{
    drawnormalpaper(pdf, color);
}

void lognormal(tpdf& pdf, TColor color)
{
    drawlognormalpaper(pdf, color);
}

void lognormalwith(tpdf& pdf, TColor color, const paperoptions& options)
{
    drawlognormalpaper(pdf, color, orown(options.decades, 3));
}

void weibull(tpdf& pdf, TColor color)
{
    drawweibullpaper(pdf, color);
}

void weibullwith(tpdf& pdf, TColor color, const paperoptions& options)
{
    drawweibullpaper(pdf, color, orown(options.decades, 3));
}

void gumbelwith(tpdf& pdf, TColor color, const paperoptions&)
{
    drawgumbelpaper(pdf, color);
}

constexpr std::array<paperkind, 7> papers = {{
    {"millimeter", "millimeter.pdf", drawmillimeterpaper, millimeterwith, 0},
    {"log", "logpap.pdf", drawlogpaper, logwith, 1},
    {"loglog", "dubbellogpap.pdf", drawloglogpaper, loglogwith, 2},
    {"normal", "normaal.pdf", drawnormalpaper, normalwith, 0},
    {"lognormal", "lognormaal.pdf", lognormal, lognormalwith, 1},
    {"weibull", "weibull.pdf", weibull, weibullwith, 1},
    {"gumbel", "gumbel.pdf", drawgumbelpaper, gumbelwith, 0},
}};
constexpr std::size_t buttonpapers = 4;

// Saves the named paper under its own file name.
void makenamed(std::string_view name, TColor color, UserDialogs* dialogs)
{
    const paperkind& paper = *findpaper(name);
    makepaper(paper, color, std::string(paper.filename), dialogs);
}

}  // namespace

std::span<const paperkind> allpapers()
{
    return std::span<const paperkind>(papers).first(buttonpapers);
}

std::span<const paperkind> everypaper()
{
    return papers;
}

const paperkind* findpaper(std::string_view name)
{
    const auto found = std::find_if(papers.begin(), papers.end(),
                                    [&](const paperkind& p) { return p.name == name; });
    return found != papers.end() ? &*found : nullptr;
}

void makepaper(const paperkind& paper, TColor color, const std::string& filename,
               UserDialogs* dialogs)
{
    tpdf pdf(dialogs);
    paper.draw(pdf, color);
    pdf.savetofile(filename);
}

void makepaper(const paperkind& paper, TColor color, const paperoptions& options,
               const std::string& filename, UserDialogs* dialogs)
{
    tpdf pdf(dialogs);
    paper.drawwith(pdf, color, options);
    pdf.savetofile(filename);
}

void millimeterpaper(TColor color, UserDialogs* dialogs)
{
    makenamed("millimeter", color, dialogs);
}

void logpaper(TColor color, UserDialogs* dialogs)
{
    makenamed("log", color, dialogs);
}

void loglogpaper(TColor color, UserDialogs* dialogs)
{
    makenamed("loglog", color, dialogs);
}

void normalpaper(TColor color, UserDialogs* dialogs)
{
    makenamed("normal", color, dialogs);
}
