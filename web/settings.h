// A paper's settings as the address carries them (/paper.pdf?paper=weibull&
// size=letter&color=336699&decades=2), each read by the core's parser the
// tool reads its option with, into the paper job the tool would run, so that
// a bad value is refused as the tool refuses it: in the tool's own words, or
// with lang= in the page's language and the page's names.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "job/job.h"
#include "papers/messages.h"

namespace tarvelin::web {

// An address or a setting the service refuses; the message names the value.
class badrequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the page names its controls in messages: "Margin", "Marge".
std::string controlname(subject about, language lang);

// The most parameters one address may carry; there are fewer settings.
inline constexpr std::size_t mostparameters = 16;

// The query string's name=value pairs, percent escapes and '+' decoded, in
// their order. Throws badrequest for a broken escape or too many pairs.
std::vector<std::pair<std::string, std::string>> queryparameters(std::string_view query);

// The settings of the papers' own options that this paper takes, in the
// page's order: "perinch", "pitch", "dot", "zero", "admittance", "titles"
// (decades go by the paper's decade scales).
std::vector<std::string_view> papersettingsof(const paperkind& paper);

// One paper with everything the tool would draw it with.
struct papersettings {
    paperjob job;          // exactly one paper, validated
    std::string language;  // "nl", "en" or empty: the page's, not the paper's
    // The tool's arguments that give the same document, in one fixed order:
    // what the document depends on, and so what its ETag is made from.
    std::vector<std::string> arguments;

    [[nodiscard]] const paperkind& paper() const { return *job.papers.front(); }
};

// The settings of one query string. A missing or empty setting is the
// tool's default; the paper is millimeter when none is named. Throws
// badrequest with the tool's message for a value the tool would refuse
// (worded for the page when lang is given), and for a setting it does not
// know or one given twice. Only these settings reach the job: nothing in an
// address can make it read a file.
papersettings readsettings(std::string_view query);

}  // namespace tarvelin::web
