// A strict reader for the writer's documents, built on qpdf's library.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Empty when qpdf reads the document without a single warning (no repair of
// the cross-reference table allowed), it has one page with a numeric media
// box, and its content stream holds only operators the writer uses, each with
// operands of the right number and kind, text operators only inside BT..ET
// and fonts only from the page's resources. texts: the strings the text calls
// wrote, in order; where one is known, the document must show exactly it.
// Otherwise the first problem found.
std::string pdfproblems(const std::string& document,
                        const std::vector<std::optional<std::string>>& texts);
