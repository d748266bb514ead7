// tarvelin-web's answers, in-process: the same documents and the same
// refusals as the tool for the same settings, and the HTTP around them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/run.h"
#include "testutil.h"
#include "web/service.h"
#include "web/settings.h"

using namespace tarvelin;
using namespace tarvelin::web;

namespace {

const serviceconfig config{.epoch = "1797940800"};

webresponse get(const std::string& target, const std::string& ifnonematch = "",
                const std::string& method = "GET")
{
    return respond(
        {.method = method, .target = target, .acceptlanguage = "", .ifnonematch = ifnonematch},
        config);
}

struct toolrun {
    int status;
    std::string out;
    std::string message;  // the usage error without the program's name and hint
};

toolrun tool(std::vector<std::string> args)
{
    args.insert(args.end(), {"-o", "-"});
    std::ostringstream out;
    std::ostringstream err;
    const int status = runcli(args, out, err, [](const std::string&) { return true; });
    std::string message = err.str();
    const std::string prefix = "tarvelin-cli: ";
    const std::string hint = "; try 'tarvelin-cli --help'\n";
    if (message.rfind(prefix, 0) == 0 && message.size() > prefix.size() + hint.size() &&
        message.compare(message.size() - hint.size(), hint.size(), hint) == 0) {
        message = message.substr(prefix.size(), message.size() - prefix.size() - hint.size());
    }
    return {status, out.str(), message};
}

TEST(Web, DocumentsAreTheToolsBytes)
{
    testutil::fixeddate date(config.epoch.c_str());
    const struct {
        const char* query;
        std::vector<std::string> args;
        const char* filename;
    } cases[] = {
        {"", {"millimeter"}, "millimeter.pdf"},
        {"paper=weibull&size=letter&color=336699&decades=2",
         {"weibull", "--size", "letter", "--color", "336699", "--decades", "2"},
         "weibull-2dec-letter.pdf"},
        {"paper=loglog&decades=2x5&size=A3&margin=12.5",
         {"loglog", "--decades", "2x5", "--size", "A3", "--margin", "12.5"},
         "dubbellogpap-2x5dec-a3.pdf"},
        {"paper=gumbel&color=navy&size=8.5x11in",
         {"gumbel", "-c", "navy", "--size", "8.5x11in"},
         "gumbel-8.5x11in.pdf"},
        {"paper=calibration&size=a4&measured=160.5%2C251.2",
         {"calibration", "--size", "a4", "--measured", "160.5,251.2"},
         "calibration-a4.pdf"},
        {"paper=normal&color=%23FF0000&margin=", {"normal", "--color", "#FF0000"}, "normaal.pdf"},
        {"paper=quad&perinch=8", {"quad", "--per-inch", "8"}, ""},
        {"paper=dots&pitch=4mm&dot=0.4mm", {"dots", "--pitch", "4mm", "--dot", "0.4mm"}, ""},
        {"paper=polar&zero=up", {"polar", "--zero", "up"}, ""},
        {"paper=smith&admittance=1", {"smith", "--admittance"}, ""},
        {"paper=normal&titles=on", {"normal", "--titles"}, "normaal.pdf"},
    };
    for (const auto& c : cases) {
        const webresponse r = get(std::string("/paper.pdf?") + c.query);
        const toolrun t = tool(c.args);
        ASSERT_EQ(t.status, 0) << c.query << ": " << t.message;
        EXPECT_EQ(r.status, 200) << c.query << ": " << r.body;
        EXPECT_TRUE(r.body == t.out) << c.query;
        EXPECT_EQ(r.header("Content-Type"), "application/pdf");
        if (*c.filename != '\0') {
            EXPECT_EQ(r.header("Content-Disposition"),
                      std::string("attachment; filename=\"") + c.filename + "\"");
        }
        EXPECT_EQ(r.header("Cache-Control"), "public, max-age=31536000, immutable");
    }
}

TEST(Web, SvgIsTheToolsSvg)
{
    testutil::fixeddate date(config.epoch.c_str());
    for (const auto& [query, args, filename] :
         std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>{
             {"paper=weibull&size=letter&color=336699&decades=2",
              {"weibull", "--size", "letter", "--color", "336699", "--decades", "2"},
              "weibull-2dec-letter.svg"},
             {"", {"millimeter"}, "millimeter.svg"},
         }) {
        std::vector<std::string> svgargs = args;
        svgargs.insert(svgargs.end(), {"--format", "svg"});
        const webresponse r = get("/paper.svg?" + query);
        EXPECT_EQ(r.status, 200) << query;
        EXPECT_TRUE(r.body == tool(svgargs).out) << query;
        EXPECT_EQ(r.header("Content-Type"), "image/svg+xml");
        EXPECT_EQ(r.header("Content-Disposition"), "attachment; filename=\"" + filename + "\"");
        // Opened on its own, the document runs and loads nothing.
        EXPECT_EQ(r.header("Content-Security-Policy").rfind("default-src 'none'", 0), 0U);
        // Another format of the same settings is another document.
        EXPECT_NE(r.header("ETag"), get("/paper.pdf?" + query).header("ETag"));
    }
}

TEST(Web, BadSettingsAreRefusedWithTheToolsMessage)
{
    const struct {
        const char* query;
        std::vector<std::string> args;
    } cases[] = {
        {"margin=abc", {"millimeter", "--margin", "abc"}},
        {"margin=-3", {"millimeter", "--margin=-3"}},
        {"color=purpleish", {"millimeter", "--color", "purpleish"}},
        {"size=b9", {"millimeter", "--size", "b9"}},
        {"paper=weibull&size=60x60", {"weibull", "--size", "60x60"}},
        {"paper=weibull&decades=9", {"weibull", "--decades", "9"}},
        {"paper=log&decades=2x3", {"log", "--decades", "2x3"}},
        {"paper=normal&decades=2", {"normal", "--decades", "2"}},
        {"paper=squares", {"squares"}},
        {"paper=--help", {"--", "--help"}},
        {"measured=100,100", {"millimeter", "--measured", "100,100"}},
        {"paper=dots&pitch=0.1mm", {"dots", "--pitch", "0.1mm"}},
        {"paper=quad&perinch=7", {"quad", "--per-inch", "7"}},
        {"paper=polar&zero=left", {"polar", "--zero", "left"}},
    };
    for (const auto& c : cases) {
        const webresponse r = get(std::string("/paper.pdf?") + c.query);
        const toolrun t = tool(c.args);
        EXPECT_EQ(t.status, 2) << c.query;
        EXPECT_EQ(r.status, 400) << c.query;
        EXPECT_EQ(r.body, t.message + "\n") << c.query;
        EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(r.header("Cache-Control"), "no-store");
    }
    // What only an address can get wrong, named in the message.
    const struct {
        const char* query;
        const char* message;
    } own[] = {
        {"paper=all", "paper \"all\" is several papers; the address names one\n"},
        {"colour=red",
         "unknown setting \"colour\" (use paper, color, size, margin, measured, "
         "decades, perinch, pitch, dot, zero, admittance, titles, lang)\n"},
        {"paper=smith&admittance=yes", "setting \"admittance\" is on or 1, not \"yes\"\n"},
        {"margin=1&margin=2", "setting \"margin\" given twice\n"},
        {"margin=%4", "bad percent escape in the address: \"%4\"\n"},
        {"margin=%zz1", "bad percent escape in the address: \"%zz\"\n"},
        {"paper=%0a",
         "unknown paper \"\\n\" (choose from millimeter log loglog normal lognormal "
         "weibull gumbel quad dots isometric hex polar ternary smith all every)\n"},
        {"lang=de", "unknown language \"de\" (use nl or en)\n"},
        {"a&b&c&d&e&f&g&h&i&j&k&l&m&n&o&p&q", "too many parameters in the address (at most 16)\n"},
    };
    for (const auto& c : own) {
        const webresponse r = get(std::string("/paper.pdf?") + c.query);
        EXPECT_EQ(r.status, 400) << c.query;
        EXPECT_EQ(r.body, c.message) << c.query;
    }
}

TEST(Web, RefusalsInThePagesLanguage)
{
    // What the page's preview asks with lang=: its own names, in its language.
    const struct {
        const char* query;
        const char* message;
    } cases[] = {
        {"margin=abc&lang=nl", "Marge \"abc\" is geen lengte in millimeters van 0 tot 5080\n"},
        {"margin=abc&lang=en", "Margin \"abc\" is not a length in millimetres from 0 to 5080\n"},
        {"color=purpleish&lang=en",
         "unknown colour \"purpleish\" (use #RRGGBB, RRGGBB or a basic colour name)\n"},
        {"color=purpleish&lang=nl",
         "onbekende kleur \"purpleish\" (gebruik #RRGGBB, RRGGBB of de naam van een basiskleur)\n"},
    };
    for (const auto& c : cases) {
        const webresponse r = get(std::string("/paper.svg?") + c.query);
        EXPECT_EQ(r.status, 400) << c.query;
        EXPECT_EQ(r.body, c.message) << c.query;
    }
}

TEST(Web, EntityTagsFollowTheSettings)
{
    testutil::fixeddate date(config.epoch.c_str());
    const webresponse first = get("/paper.pdf?paper=log&color=red");
    const std::string tag = first.header("ETag");
    ASSERT_EQ(tag.size(), 34U);
    EXPECT_EQ(tag.front(), '"');
    EXPECT_EQ(get("/paper.pdf?paper=log&color=red").header("ETag"), tag);
    // Another setting, format, date or release is another document.
    EXPECT_NE(get("/paper.pdf?paper=log&color=blue").header("ETag"), tag);
    EXPECT_NE(get("/paper.pdf?paper=log").header("ETag"), tag);
    EXPECT_NE(respond({.method = "GET",
                       .target = "/paper.pdf?paper=log&color=red",
                       .acceptlanguage = "",
                       .ifnonematch = ""},
                      {.epoch = "0"})
                  .header("ETag"),
              tag);

    for (const std::string& match : {tag, "W/" + tag, "\"x\", " + tag, std::string("*")}) {
        const webresponse again = get("/paper.pdf?paper=log&color=red", match);
        EXPECT_EQ(again.status, 304) << match;
        EXPECT_TRUE(again.body.empty());
        EXPECT_EQ(again.header("ETag"), tag);
        EXPECT_EQ(again.header("Cache-Control"), "public, max-age=31536000, immutable");
    }
    EXPECT_EQ(get("/paper.pdf?paper=log&color=red", "\"other\"").status, 200);
    // A refused setting is refused whatever the client holds.
    EXPECT_EQ(get("/paper.pdf?paper=log&color=nope", "*").status, 400);
    // HEAD answers as GET does; the network layer leaves the body out.
    const webresponse head = get("/paper.pdf?paper=log&color=red", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, first.body);
}

TEST(Web, PagesAndErrors)
{
    const webresponse page = get("/?paper=weibull&color=336699&margin=%3Cb%3E&lang=nl");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Content-Security-Policy").rfind("default-src 'none'; ", 0), 0U);
    EXPECT_EQ(page.header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(page.header("X-Frame-Options"), "DENY");
    EXPECT_NE(page.body.find("<html lang=\"nl\">"), std::string::npos);
    EXPECT_NE(page.body.find("PDF downloaden"), std::string::npos);
    EXPECT_NE(page.body.find("<option value=\"weibull\" data-decades=\"1\" data-takes=\"\" "
                             "selected>Weibullpapier</option>"),
              std::string::npos);
    // The options each paper takes, for the page to enable only those.
    EXPECT_NE(page.body.find("<option value=\"polar\" data-decades=\"1\" data-takes=\"zero\">"),
              std::string::npos);
    EXPECT_NE(page.body.find("<option value=\"dots\" data-decades=\"0\" data-takes=\"pitch dot\">"),
              std::string::npos);
    EXPECT_NE(page.body.find("value=\"#336699\""), std::string::npos);
    // The refused margin is shown back escaped, with the tool's message.
    EXPECT_EQ(page.body.find("<b>"), std::string::npos);
    EXPECT_NE(page.body.find("value=\"&lt;b&gt;\""), std::string::npos);
    EXPECT_NE(page.body.find("Marge &quot;&lt;b&gt;&quot; is geen lengte"), std::string::npos);

    EXPECT_EQ(get("/papers").header("Content-Type"), "application/json");
    EXPECT_NE(get("/papers").body.find("{\"name\":\"weibull\",\"file\":\"weibull.pdf\""),
              std::string::npos);
    EXPECT_NE(get("/papers").body.find("\"decadescales\":0,\"options\":[\"pitch\",\"dot\"]}"),
              std::string::npos);
    EXPECT_EQ(get("/healthz").body, "ok\n");
    EXPECT_EQ(get("/tarvelin.js").header("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(get("/nothing").status, 404);
    EXPECT_EQ(get("/paper.pdf/../x").status, 404);
    const webresponse post = get("/paper.pdf", "", "POST");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.header("Allow"), "GET, HEAD");
}

TEST(Web, PageLanguage)
{
    const struct {
        const char* accept;
        const char* chosen;
        const char* language;
    } cases[] = {
        {"", "", "en"},
        {"nl", "", "nl"},
        {"nl-BE,nl;q=0.9,en;q=0.8", "", "nl"},
        {"de-DE,de;q=0.9,en;q=0.5,nl;q=0.4", "", "en"},
        {"en-GB;q=0.3, nl-NL;q=0.7", "", "nl"},
        {"fr, nld", "", "en"},
        {"nl", "en", "en"},
        {"en", "nl", "nl"},
        {"nl;q=0", "", "en"},
        {"nl;q=abc,en;q=0.1", "", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pagelanguage(c.accept, c.chosen), c.language) << c.accept << " / " << c.chosen;
    }
}

}  // namespace
