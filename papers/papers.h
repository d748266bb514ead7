// The graph papers: each draws one whole document into a writer in one
// colour, and each has a fixed file name under which its button saves it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pdf/pdfgen.h"

namespace tarvelin {

using drawpaper = void (*)(tpdf& pdf, TColor color);

struct paperkind {
    std::string_view name;      // as the command-line tool calls it
    std::string_view filename;  // the file its button writes
    drawpaper draw;
};

// Every paper, in the order of the window's buttons.
std::span<const paperkind> allpapers();

// nullptr when no paper has that name.
const paperkind* findpaper(std::string_view name);

// begindoc, drawing and enddoc: the whole document, not saved.
void drawmillimeterpaper(tpdf& pdf, TColor color);
void drawlogpaper(tpdf& pdf, TColor color);
void drawloglogpaper(tpdf& pdf, TColor color);
void drawnormalpaper(tpdf& pdf, TColor color);

// A button's work: a writer of its own, the document drawn in color,
// enddoc, savetofile(filename), and the writer freed. dialogs nullptr uses
// defaultdialogs().
void makepaper(const paperkind& paper, TColor color, const std::string& filename,
               UserDialogs* dialogs = nullptr);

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
