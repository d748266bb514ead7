#include "papers/papers.h"

#include <algorithm>
#include <array>

namespace tarvelin {

namespace {

constexpr std::array<paperkind, 4> papers = {{
    {"millimeter", "millimeter.pdf", drawmillimeterpaper},
    {"log", "logpap.pdf", drawlogpaper},
    {"loglog", "dubbellogpap.pdf", drawloglogpaper},
    {"normal", "normaal.pdf", drawnormalpaper},
}};

// Saves the named paper under its own file name.
void makenamed(std::string_view name, TColor color, UserDialogs* dialogs)
{
    const paperkind& paper = *findpaper(name);
    makepaper(paper, color, std::string(paper.filename), dialogs);
}

}  // namespace

std::span<const paperkind> allpapers()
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

}  // namespace tarvelin
