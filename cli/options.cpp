#include "cli/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "pdf/terminaltext.h"

using namespace tarvelin;

namespace {

struct namedcolor {
    std::string_view name;
    unsigned rgb;  // as on the web: 0xRRGGBB
};

constexpr std::array<namedcolor, 16> basiccolors = {{
    {"black", 0x000000},
    {"silver", 0xC0C0C0},
    {"gray", 0x808080},
    {"white", 0xFFFFFF},
    {"maroon", 0x800000},
    {"red", 0xFF0000},
    {"purple", 0x800080},
    {"fuchsia", 0xFF00FF},
    {"green", 0x008000},
    {"lime", 0x00FF00},
    {"olive", 0x808000},
    {"yellow", 0xFFFF00},
    {"navy", 0x000080},
    {"blue", 0x0000FF},
    {"teal", 0x008080},
    {"aqua", 0x00FFFF},
}};

// A value as the message shows it: between double quotes, with control
// characters written as escapes, so a hostile argument can neither break the
// message into several lines nor send commands to the terminal.
std::string quoted(std::string_view s)
{
    return "\"" + terminaltext(s) + "\"";
}

[[noreturn]] void usage(const std::string& message)
{
    throw usageerror(message);
}

}  // namespace

const char* const usagetext =
    "Usage: tarvelin-cli [OPTIONS] PAPER...\n"
    "Makes printable graph paper as PDF files.\n"
    "\n"
    "  PAPER            millimeter | log | loglog | normal | all\n"
    "  -c, --color C    #RRGGBB or RRGGBB (as on the web: red first), or a basic colour name\n"
    "                   (black silver gray white maroon red purple fuchsia green lime olive\n"
    "                   yellow navy blue teal aqua, any letter case); default black\n"
    "  -o, --output F   file to write (only with a single PAPER); default: the paper's own\n"
    "                   file name; a relative F goes inside --dir when both are given\n"
    "  -d, --dir D      folder for the files; default: the current directory\n"
    "      --open       open each saved file in the desktop's PDF viewer\n"
    "  -h, --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Files: millimeter.pdf, logpap.pdf, dubbellogpap.pdf, normaal.pdf (or the name given with\n"
    "--output), in the current directory or in --dir; a file of that name is replaced.\n"
    "Exit status: 0 when every file was saved, 1 when a save failed, 2 for a usage error.\n"
    "More in the manual: man tarvelin-cli\n";

std::optional<TColor> parsecolor(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const namedcolor& c : basiccolors) {
        if (lower == c.name) {
            return fromweb(c.rgb);
        }
    }
    std::string_view hex = lower;
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(),
                                        [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return std::nullopt;
    }
    return fromweb(static_cast<unsigned>(std::stoul(std::string(hex), nullptr, 16)));
}

clioptions parsearguments(const std::vector<std::string>& args)
{
    clioptions options;
    std::vector<std::string> names;
    bool optionsdone = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsdone || arg.empty() || arg[0] != '-' || arg == "-") {
            names.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsdone = true;
            continue;
        }
        // Split --name=value, and -Xvalue for the short options that take one.
        std::string name = arg;
        std::optional<std::string> value;
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            value = arg.substr(2);
        }
        const auto takevalue = [&]() -> std::string {
            if (value) {
                return *value;
            }
            if (i + 1 >= args.size()) {
                usage("option " + name + " needs a value");
            }
            return args[++i];
        };
        const auto novalue = [&] {
            if (value) {
                usage("option " + name + " takes no value, not " + quoted(*value));
            }
        };

        if (name == "-c" || name == "--color") {
            const std::string text = takevalue();
            const auto color = parsecolor(text);
            if (!color) {
                usage("unknown colour " + quoted(text) +
                      " (use #RRGGBB, RRGGBB or a basic colour name)");
            }
            options.color = *color;
        } else if (name == "-o" || name == "--output") {
            options.output = takevalue();
            if (options.output->empty()) {
                usage("the file name of --output is empty");
            }
        } else if (name == "-d" || name == "--dir") {
            options.dir = takevalue();
            if (options.dir->empty()) {
                usage("the folder name of --dir is empty");
            }
        } else if (name == "--open") {
            novalue();
            options.open = true;
        } else if (name == "-h" || name == "--help") {
            novalue();
            options.help = true;
        } else if (name == "--version") {
            novalue();
            options.version = true;
        } else {
            usage("unknown option " + quoted(arg));
        }
    }
    if (options.help || options.version) {
        return options;
    }

    bool several = names.size() > 1;
    for (const std::string& n : names) {
        if (n == "all") {
            several = true;
            for (const paperkind& p : allpapers()) {
                options.papers.push_back(&p);
            }
        } else if (const paperkind* p = findpaper(n); p != nullptr) {
            options.papers.push_back(p);
        } else {
            std::string known;
            for (const paperkind& each : allpapers()) {
                known += std::string(each.name) + " ";
            }
            usage("unknown paper " + quoted(n) + " (choose from " + known + "all)");
        }
    }
    if (options.papers.empty()) {
        usage("no paper given");
    }
    if (options.output && several) {
        usage("--output " + quoted(*options.output) + " needs a single paper");
    }
    return options;
}

std::string targetpath(const clioptions& options, const paperkind& paper)
{
    std::string name = options.output ? *options.output : std::string(paper.filename);
    if (!options.dir || name.front() == '/') {
        return name;
    }
    const std::string& dir = *options.dir;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}
