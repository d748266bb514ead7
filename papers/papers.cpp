#include "papers/papers.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<paperkind, 1> papers = {{
    {"millimeter", "millimeter.pdf", drawmillimeterpaper},
}};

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
    const paperkind& paper = *findpaper("millimeter");
    makepaper(paper, color, std::string(paper.filename), dialogs);
}
