#include "web/settings.h"

#include <algorithm>
#include <array>

#include "papers/figurepapers.h"
#include "papers/messages.h"
#include "pdf/terminaltext.h"

namespace tarvelin::web {

namespace {

int hexdigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string decoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            const int high = i + 2 < text.size() ? hexdigit(text[i + 1]) : -1;
            const int low = high >= 0 ? hexdigit(text[i + 2]) : -1;
            if (low < 0) {
                throw badrequest("bad percent escape in the address: \"" +
                                 terminaltext(text.substr(i, 3)) + "\"");
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

// The settings and the tool's options they stand for, in the order their
// arguments are given. "paper" is the tool's PAPER word, "lang" the page's.
struct settingname {
    std::string_view name;
    std::string_view option;
};
constexpr std::array<settingname, 13> settingnames = {{
    {"paper", ""},
    {"color", "--color"},
    {"size", "--size"},
    {"margin", "--margin"},
    {"measured", "--measured"},
    {"decades", "--decades"},
    {"perinch", "--per-inch"},
    {"pitch", "--pitch"},
    {"dot", "--dot"},
    {"zero", "--zero"},
    {"admittance", "--admittance"},
    {"titles", "--titles"},
    {"lang", ""},
}};

// The settings that are a switch: on, or absent.
bool isswitch(std::string_view name)
{
    return name == "admittance" || name == "titles";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> queryparameters(std::string_view query)
{
    std::vector<std::pair<std::string, std::string>> out;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        if (out.size() == mostparameters) {
            throw badrequest("too many parameters in the address (at most " +
                             std::to_string(mostparameters) + ")");
        }
        const std::size_t eq = pair.find('=');
        out.emplace_back(decoded(pair.substr(0, eq)),
                         eq == std::string_view::npos ? "" : decoded(pair.substr(eq + 1)));
    }
    return out;
}

std::string controlname(subject about, language lang)
{
    const bool dutch = lang == language::dutch;
    switch (about) {
        case subject::papers:
            return dutch ? "Papier" : "Paper";
        case subject::color:
            return dutch ? "Kleur" : "Colour";
        case subject::size:
            return dutch ? "Paginaformaat" : "Page size";
        case subject::margin:
            return dutch ? "Marge" : "Margin";
        case subject::measured:
        case subject::measuredacross:
        case subject::measuredalong:
            return dutch ? "Printercorrectie" : "Printer correction";
        case subject::decades:
            return dutch ? "Decaden" : "Decades";
        case subject::perinch:
            return dutch ? "Hokjes per inch" : "Squares per inch";
        case subject::pitch:
            return dutch ? "Afstand" : "Pitch";
        case subject::dot:
            return dutch ? "Stip" : "Dot";
        case subject::zero:
            return dutch ? "Nul graden" : "Zero degrees";
        default:
            return "";
    }
}

std::vector<std::string_view> papersettingsof(const paperkind& paper)
{
    std::vector<std::string_view> names;
    for (const auto& [bit, name] :
         {std::pair{takesperinch, "perinch"}, std::pair{takespitch, "pitch"},
          std::pair{takesdot, "dot"}, std::pair{takeszero, "zero"},
          std::pair{takesadmittance, "admittance"}}) {
        if ((paper.takes & bit) != 0) {
            names.emplace_back(name);
        }
    }
    // Only the normal paper has titles to switch on.
    if (paper.titledfield != nullptr) {
        names.emplace_back("titles");
    }
    return names;
}

papersettings readsettings(std::string_view query)
{
    std::array<std::string, settingnames.size()> values;
    std::array<bool, settingnames.size()> given{};
    for (const auto& parameter : queryparameters(query)) {
        const std::string& name = parameter.first;
        const auto known = std::find_if(settingnames.begin(), settingnames.end(),
                                        [&](const settingname& s) { return s.name == name; });
        if (known == settingnames.end()) {
            throw badrequest("unknown setting \"" + terminaltext(name) +
                             "\" (use paper, color, size, margin, measured, decades, perinch, "
                             "pitch, dot, zero, admittance, titles, lang)");
        }
        const auto at = static_cast<std::size_t>(known - settingnames.begin());
        if (given[at]) {
            throw badrequest("setting \"" + terminaltext(name) + "\" given twice");
        }
        given[at] = true;
        values[at] = parameter.second;
    }
    const auto value = [&](std::string_view name) -> const std::string& {
        const auto known = std::find_if(settingnames.begin(), settingnames.end(),
                                        [&](const settingname& s) { return s.name == name; });
        return values[static_cast<std::size_t>(known - settingnames.begin())];
    };

    papersettings settings;
    const std::string& language = value("lang");
    if (!language.empty() && language != "nl" && language != "en") {
        throw badrequest("unknown language \"" + terminaltext(language) + "\" (use nl or en)");
    }
    settings.language = language;
    for (std::size_t i = 0; i < settingnames.size(); ++i) {
        const std::string_view name = settingnames[i].name;
        if (isswitch(name) && !values[i].empty() && values[i] != "on" && values[i] != "1") {
            throw badrequest("setting \"" + std::string(name) + "\" is on or 1, not \"" +
                             terminaltext(values[i]) + "\"");
        }
        if (!settingnames[i].option.empty() && !values[i].empty()) {
            settings.arguments.push_back(std::string(settingnames[i].option) +
                                         (isswitch(name) ? "" : "=" + values[i]));
        }
    }
    const std::string paper = value("paper").empty() ? "millimeter" : value("paper");
    if (paper == "all" || paper == "every") {
        throw badrequest("paper \"" + paper + "\" is several papers; the address names one");
    }
    settings.arguments.insert(settings.arguments.end(), {"--", paper});

    // The tool's options in the tool's order, each through the parser the
    // tool's options table calls, then the paper word and the job's rules.
    paperjob& job = settings.job;
    try {
        if (const std::string& v = value("color"); !v.empty()) {
            job.color = colorof(v);
        }
        if (const std::string& v = value("size"); !v.empty()) {
            job.page.size = parsepagesize(v);
        }
        if (const std::string& v = value("margin"); !v.empty()) {
            job.page.margin = parsemillimetres(v, requestfield::margin);
        }
        std::optional<measuredrulers> measured;
        if (const std::string& v = value("measured"); !v.empty()) {
            measured = parsemeasured(v);
        }
        if (const std::string& v = value("decades"); !v.empty()) {
            job.decades = parsedecades(v);
        }
        if (const std::string& v = value("perinch"); !v.empty()) {
            job.options.perinch = parseperinch(v, "--per-inch");
        }
        if (const std::string& v = value("pitch"); !v.empty()) {
            job.options.pitch = parselength(v, requestfield::pitch, "--pitch");
        }
        if (const std::string& v = value("dot"); !v.empty()) {
            job.options.dot = parselength(v, requestfield::dot, "--dot");
        }
        if (const std::string& v = value("zero"); !v.empty()) {
            job.options.zeroup = parsezero(v, "--zero");
        }
        job.options.admittance = !value("admittance").empty();
        job.options.titles = !value("titles").empty();
        job.papers = paperwords({paper});
        // The rulers were measured on a calibration page of this size and margin.
        if (measured) {
            job.correction = measuredcorrection{*measured, job.page};
        }
        job.validate();
    } catch (const pageerror& e) {
        const message why = refusalmessage(e.reason());
        if (language.empty()) {
            throw badrequest(tooltext(why));
        }
        const tarvelin::language lang = language == "nl" ? language::dutch : language::english;
        throw badrequest(wording(why, lang, titlednames(lang, [lang](subject about) {
                                     return controlname(about, lang);
                                 })));
    }
    return settings;
}

}  // namespace tarvelin::web
