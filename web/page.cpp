#include "web/page.h"

#include <array>
#include <map>

#include "papers/papers.h"
#include "web/assets.h"
#include "web/service.h"
#include "web/settings.h"

namespace tarvelin::web {

namespace {

struct pagetext {
    std::string_view name;
    std::string_view english;
    std::string_view dutch;
};

constexpr std::array<pagetext, 29> pagetexts = {{
    {"figurelegend", "Squares, dots, lattices, polar and Smith papers",
     "Ruitjes-, stippen-, rooster-, polair en Smithpapier"},
    {"perinchlabel", "Squares per inch", "Hokjes per inch"},
    {"pitchlabel", "Pitch (mm, cm or in)", "Afstand (mm, cm of in)"},
    {"dotlabel", "Dot diameter", "Stipdiameter"},
    {"zerolabel", "Zero degrees", "Nul graden"},
    {"zeroright_text", "to the right", "naar rechts"},
    {"zeroup_text", "up", "omhoog"},
    {"admittancelabel", "Admittance circles", "Admittantiecirkels"},
    {"titleslabel", "Titles on the normal paper", "Titels op normaal papier"},
    {"title", "Tarvelin: graph paper to print", "Tarvelin: grafiekpapier om te printen"},
    {"tagline", "Exact graph paper, true to scale, as PDF or SVG.",
     "Exact grafiekpapier op ware grootte, als PDF of SVG."},
    {"languages", "Language", "Taal"},
    {"paperlabel", "Paper", "Papier"},
    {"colorlabel", "Colour", "Kleur"},
    {"sizelabel", "Page size", "Paginaformaat"},
    {"ownpage", "the paper's own page", "eigen pagina van het papier"},
    {"marginlabel", "Margin (mm)", "Marge (mm)"},
    {"decadeslabel", "Decades", "Decaden"},
    {"decadesown", "own: N or NxM", "eigen: N of NxM"},
    {"measuredlabel", "Printer correction: measured rulers (mm)",
     "Printercorrectie: gemeten linialen (mm)"},
    {"measuredhint", "across,along", "breedte,lengte"},
    {"show", "Show", "Toon"},
    {"downloadpdf", "Download PDF", "PDF downloaden"},
    {"downloadsvg", "Download SVG", "SVG downloaden"},
    {"previewalt", "Preview of the paper", "Voorbeeld van het papier"},
    {"previewcaption",
     "The preview keeps the page's true proportions. Print the PDF at full size, without "
     "scaling.",
     "Het voorbeeld heeft de ware verhoudingen van de pagina. Print de PDF op ware grootte, "
     "zonder schalen."},
    {"footer", "Every setting is in the address: bookmark it or share it.",
     "Elke instelling staat in het adres: bewaar het als bladwijzer of deel het."},
    {"offline", "The service cannot be reached.", "De dienst is niet bereikbaar."},
    {"sizecustom", "or width x height: 210x297, 21x29.7cm, 8.5x11in",
     "of breedte x hoogte: 210x297, 21x29.7cm, 8.5x11in"},
}};

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string webcolor(TColor color)
{
    const rgbchannels c = channelsof(colortorgb(color));
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out = "#";
    for (const unsigned v : {c.red, c.green, c.blue}) {
        out += digits[v >> 4];
        out += digits[v & 0xF];
    }
    return out;
}

// Percent-escaped for a query string.
std::string queryvalue(std::string_view text)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == ',') {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 0xF];
        }
    }
    return out;
}

}  // namespace

std::string pagehtml(std::string_view query, std::string_view acceptlanguage)
{
    // The values as given, to show them back even when one is refused.
    std::map<std::string, std::string> given;
    std::string message;
    std::optional<papersettings> settings;
    const auto value = [&](const std::string& name) {
        const auto at = given.find(name);
        return at == given.end() ? std::string() : at->second;
    };
    std::string language = pagelanguage(acceptlanguage, "");
    try {
        for (auto& [name, v] : queryparameters(query)) {
            given.emplace(name, v);
        }
        language = pagelanguage(acceptlanguage, value("lang"));
        // A refusal in the page's language, as its preview gets one.
        settings = readsettings(value("lang").empty() ? std::string(query) + "&lang=" + language
                                                      : std::string(query));
    } catch (const badrequest& e) {
        message = e.what();
    }
    const bool dutch = language == "nl";

    std::map<std::string, std::string, std::less<>> fields;
    for (const pagetext& t : pagetexts) {
        fields.emplace(t.name, escaped(dutch ? t.dutch : t.english));
    }
    fields["lang"] = language;
    fields["message"] = escaped(message);

    // The paper's settings again, without the language, for the links.
    std::string settingsquery;
    for (const char* name : {"paper", "color", "size", "margin", "decades", "measured", "perinch",
                             "pitch", "dot", "zero", "admittance", "titles"}) {
        const std::string v = value(name);
        if (!v.empty()) {
            settingsquery +=
                (settingsquery.empty() ? "" : "&") + std::string(name) + "=" + queryvalue(v);
        }
    }
    const std::string withquery = settingsquery.empty() ? "" : "?" + settingsquery;
    const std::string before = settingsquery.empty() ? "?" : "?" + settingsquery + "&";
    fields["nlhref"] = escaped("/" + before + "lang=nl");
    fields["enhref"] = escaped("/" + before + "lang=en");
    fields["pdfhref"] = escaped("/paper.pdf" + withquery);
    fields["svghref"] = escaped("/paper.svg" + withquery);

    const std::string chosen = settings ? std::string(settings->paper().name)
                                        : (value("paper").empty() ? "millimeter" : value("paper"));
    std::string options;
    const auto option = [&](const paperkind& paper, std::string_view title) {
        std::string takes;
        for (const std::string_view name : papersettingsof(paper)) {
            takes += (takes.empty() ? "" : " ") + std::string(name);
        }
        options += "<option value=\"" + escaped(paper.name) + "\" data-decades=\"" +
                   std::to_string(paper.decadescales()) + "\" data-takes=\"" + takes + "\"" +
                   (paper.name == chosen ? " selected" : "") + ">" + escaped(title) + "</option>\n";
    };
    // The registry's titles, as the window's chooser shows them.
    for (const paperkind& paper : everypaper()) {
        option(paper, dutch ? paper.dutchtitle : paper.englishtitle);
    }
    const paperkind& calibration = calibrationpage();
    option(calibration, dutch ? calibration.dutchtitle : calibration.englishtitle);
    fields["paperoptions"] = options;

    std::string sizes;
    for (const namedsize& size : namedsizes()) {
        sizes += "<option value=\"" + escaped(size.name) + "\">\n";
    }
    fields["sizeoptions"] = sizes;
    // The colour as given even when another setting is refused.
    fields["color"] = webcolor(parsecolor(value("color")).value_or(clBlack));
    for (const char* name : {"size", "margin", "decades", "measured", "perinch", "pitch", "dot"}) {
        fields[name] = escaped(value(name));
    }
    const bool up = value("zero") == "up";
    fields["zeroright"] = up ? "" : " selected";
    fields["zeroup"] = up ? " selected" : "";
    fields["admittancechecked"] = value("admittance").empty() ? "" : " checked";
    fields["titleschecked"] = value("titles").empty() ? "" : " checked";

    const std::string_view page = pagetemplate();
    std::string out;
    out.reserve(page.size() + 4096);
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t open = page.find('@', at);
        const std::size_t close =
            open == std::string_view::npos ? std::string_view::npos : page.find('@', open + 1);
        if (close == std::string_view::npos) {
            out += page.substr(at);
            break;
        }
        const auto field = fields.find(page.substr(open + 1, close - open - 1));
        if (field == fields.end()) {
            // Not a field: the first '@' is text.
            out += page.substr(at, open + 1 - at);
            at = open + 1;
            continue;
        }
        out += page.substr(at, open - at);
        out += field->second;
        at = close + 1;
    }
    return out;
}

}  // namespace tarvelin::web
