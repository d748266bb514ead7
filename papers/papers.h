// The graph papers: each draws one whole document into a writer in one
// colour, on its own page or on any other (papers/page.h), and each has a
// file name under which its button saves it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "papers/page.h"
#include "pdf/pdfgen.h"

namespace tarvelin {

// A paper on its own page, exactly as it has always been drawn.
using drawpaper = void (*)(tpdf& pdf, TColor color);
// A paper in any frame: begindoc, drawing and enddoc.
using drawpaperin = void (*)(tpdf& pdf, TColor color, const pageframe& frame);

struct paperkind {
    std::string_view name;      // as the command-line tool calls it
    std::string_view filename;  // the file its button writes, on its own page
    drawpaperin drawin;
    paperfield field;

    // The frame on that page; throws pageerror when the page has no room.
    [[nodiscard]] pageframe frame(const pageoptions& page) const;
    // begindoc, drawing and enddoc on that page.
    void draw(tpdf& pdf, TColor color, const pageoptions& page = {}) const;
    // The file name with the size in it when a size was chosen:
    // millimeter-letter.pdf, logpap-216x279mm.pdf.
    [[nodiscard]] std::string filenamefor(const pageoptions& page) const;
};

// Every paper, in the order of the window's buttons. A new paper is a row
// in the table in papers.cpp.
std::span<const paperkind> allpapers();

// The calibration page, "calibration": two rulers to measure a print by. Not
// among allpapers(), so "all" and the window's buttons leave it out, but
// findpaper finds it.
const paperkind& calibrationpage();

// The printer's correction from the calibration page's rulers as measured
// on a print of it made with these page options (their size and margin; a
// correction in them is ignored). Throws pageerror naming a measured length
// and its ruler's nominal length when one is more than 5 % off.
calibration measuredcalibration(const measuredrulers& measured, const pageoptions& page);

// nullptr when no paper has that name.
const paperkind* findpaper(std::string_view name);

// begindoc, drawing and enddoc: the whole document on the paper's own page, not saved.
void drawmillimeterpaper(tpdf& pdf, TColor color);
void drawlogpaper(tpdf& pdf, TColor color);
void drawloglogpaper(tpdf& pdf, TColor color);
void drawnormalpaper(tpdf& pdf, TColor color);

// The same in any frame.
void drawmillimeterpaperin(tpdf& pdf, TColor color, const pageframe& frame);
void drawlogpaperin(tpdf& pdf, TColor color, const pageframe& frame);
void drawloglogpaperin(tpdf& pdf, TColor color, const pageframe& frame);
void drawnormalpaperin(tpdf& pdf, TColor color, const pageframe& frame);
void drawcalibrationpagein(tpdf& pdf, TColor color, const pageframe& frame);

// A button's work: a writer of its own, the document drawn in color on the
// page, enddoc, savetofile(filename), and the writer freed. dialogs nullptr
// uses defaultdialogs(). Throws pageerror, before anything is written, when
// the page has no room for the paper.
void makepaper(const paperkind& paper, TColor color, const std::string& filename,
               UserDialogs* dialogs = nullptr, const pageoptions& page = {});

// The handler forms the window calls: each saves under its fixed name.
void millimeterpaper(TColor color, UserDialogs* dialogs = nullptr);
void logpaper(TColor color, UserDialogs* dialogs = nullptr);
void loglogpaper(TColor color, UserDialogs* dialogs = nullptr);
void normalpaper(TColor color, UserDialogs* dialogs = nullptr);

}  // namespace tarvelin

// The names callers have always used, outside the namespace.
using tarvelin::loglogpaper;
using tarvelin::logpaper;
using tarvelin::millimeterpaper;
using tarvelin::normalpaper;
