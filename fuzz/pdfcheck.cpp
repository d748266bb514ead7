#include "fuzz/pdfcheck.h"

#include <cmath>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <stdexcept>
#include <string_view>

namespace {

// The first problem found ends the check.
struct problem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fault(const std::string& what)
{
    throw problem(what);
}

// Operands of each operator the writer may put in a content stream.
enum class operands { numbers, fontsel, shown, dash };
struct operatorrule {
    operands form;
    std::size_t count;  // numbers only
    bool intext;        // allowed only between BT and ET
    bool outsidetext;   // allowed outside BT..ET
};

const std::map<std::string, operatorrule>& operatorrules()
{
    static const std::map<std::string, operatorrule> rules = {
        {"cm", {operands::numbers, 6, false, true}}, {"w", {operands::numbers, 1, false, true}},
        {"m", {operands::numbers, 2, false, true}},  {"l", {operands::numbers, 2, false, true}},
        {"c", {operands::numbers, 6, false, true}},  {"re", {operands::numbers, 4, false, true}},
        {"h", {operands::numbers, 0, false, true}},  {"S", {operands::numbers, 0, false, true}},
        {"s", {operands::numbers, 0, false, true}},  {"B", {operands::numbers, 0, false, true}},
        {"b", {operands::numbers, 0, false, true}},  {"f", {operands::numbers, 0, false, true}},
        {"n", {operands::numbers, 0, false, true}},  {"q", {operands::numbers, 0, false, true}},
        {"Q", {operands::numbers, 0, false, true}},  {"d", {operands::dash, 0, false, true}},
        {"G", {operands::numbers, 1, true, true}},   {"g", {operands::numbers, 1, true, true}},
        {"RG", {operands::numbers, 3, true, true}},  {"rg", {operands::numbers, 3, true, true}},
        {"BT", {operands::numbers, 0, false, true}}, {"ET", {operands::numbers, 0, true, false}},
        {"Tf", {operands::fontsel, 0, true, false}}, {"Td", {operands::numbers, 2, true, false}},
        {"Tm", {operands::numbers, 6, true, false}}, {"Ts", {operands::numbers, 1, true, false}},
        {"Tj", {operands::shown, 0, true, false}},
    };
    return rules;
}

// Reads the page's content stream as a viewer does and refuses anything a
// viewer would have to guess about.
class contentcheck : public QPDFObjectHandle::ParserCallbacks {
public:
    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            pending.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        const auto found = operatorrules().find(op);
        if (found == operatorrules().end()) {
            fault("content stream has the unknown operator \"" + op + "\"" + where());
        }
        const operatorrule& rule = found->second;
        if (intext ? !rule.intext : !rule.outsidetext) {
            fault("operator " + op + (intext ? " inside" : " outside") + " a text object" +
                  where());
        }
        switch (rule.form) {
            case operands::numbers:
                expect(pending.size() == rule.count, op, "wrong number of operands");
                for (auto& o : pending) {
                    expect(o.isNumber() && std::isfinite(o.getNumericValue()), op,
                           "an operand is not a finite number");
                }
                break;
            case operands::fontsel:
                expect(pending.size() == 2 && pending[0].isName() && pending[1].isNumber(), op,
                       "needs a font name and a size");
                fonts.push_back(pending[0].getName());
                break;
            case operands::shown:
                expect(pending.size() == 1 && pending[0].isString(), op, "needs one string");
                shown.push_back(pending[0].getStringValue());
                break;
            case operands::dash:
                expect(pending.size() == 2 && pending[0].isArray() && pending[1].isNumber(), op,
                       "needs an array and a phase");
                for (auto& o : pending[0].getArrayAsVector()) {
                    expect(o.isNumber(), op, "dash array holds a non-number");
                }
                break;
        }
        if (op == "BT") {
            intext = true;
        } else if (op == "ET") {
            intext = false;
        }
        pending.clear();
        ++operators;
    }

    void handleEOF() override
    {
        if (!pending.empty()) {
            fault("content stream ends with operands and no operator");
        }
        if (intext) {
            fault("content stream ends inside a text object");
        }
        ended = true;
    }

    std::vector<std::string> fonts;
    std::vector<std::string> shown;
    bool ended = false;

private:
    void expect(bool ok, const std::string& op, const char* what)
    {
        if (!ok) {
            fault("operator " + op + ": " + what + where());
        }
    }
    [[nodiscard]] std::string where() const
    {
        return " (after " + std::to_string(operators) + " operators)";
    }

    std::vector<QPDFObjectHandle> pending;
    bool intext = false;
    std::size_t operators = 0;
};

void problems(const std::string& doc, const std::vector<std::optional<std::string>>& texts)
{
    constexpr std::string_view eof = "%%EOF\r\n";
    if (doc.rfind("%PDF-1.1\r\n", 0) != 0 || doc.size() < eof.size() ||
        doc.compare(doc.size() - eof.size(), eof.size(), eof) != 0) {
        fault("document does not start with the header or end with %%EOF");
    }
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(false);
        qpdf.setAttemptRecovery(false);
        qpdf.processMemoryFile("fuzzed document", doc.data(), doc.size());

        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        if (pages.size() != 1) {
            fault("document has " + std::to_string(pages.size()) + " pages");
        }
        QPDFObjectHandle box = pages[0].getAttribute("/MediaBox", false);
        if (!box.isArray() || box.getArrayNItems() != 4) {
            fault("media box is not an array of four");
        }
        for (auto& n : box.getArrayAsVector()) {
            if (!n.isNumber() || !std::isfinite(n.getNumericValue())) {
                fault("media box holds something that is not a finite number");
            }
        }
        QPDFObjectHandle fontdict = pages[0].getAttribute("/Resources", false).getKey("/Font");

        contentcheck content;
        pages[0].parseContents(&content);
        if (!content.ended) {
            fault("content stream parse stopped early");
        }
        for (const std::string& f : content.fonts) {
            if (!fontdict.hasKey(f)) {
                fault("text uses the font " + f + " that the page does not have");
            }
        }
        if (content.shown.size() != texts.size()) {
            fault("document shows " + std::to_string(content.shown.size()) + " strings, " +
                  std::to_string(texts.size()) + " were written");
        }
        for (std::size_t i = 0; i < content.shown.size(); ++i) {
            if (texts[i] && *texts[i] != content.shown[i]) {
                fault("string " + std::to_string(i) + " reads back as \"" + content.shown[i] +
                      "\", not \"" + *texts[i] + "\"");
            }
        }
        if (qpdf.anyWarnings()) {
            std::string all;
            for (const QPDFExc& w : qpdf.getWarnings()) {
                all += std::string("\n  ") + w.what();
            }
            fault("qpdf warned:" + all);
        }
    } catch (const problem&) {
        throw;
    } catch (const std::exception& e) {
        fault(std::string("qpdf rejected the document: ") + e.what());
    }
}

}  // namespace

std::string pdfproblems(const std::string& document,
                        const std::vector<std::optional<std::string>>& texts)
{
    try {
        problems(document, texts);
    } catch (const problem& p) {
        return p.what();
    }
    return "";
}
