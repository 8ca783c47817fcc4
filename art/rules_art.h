#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// Rule book pages, typeset from plain text.
//
// A page's text: the first line is the page title; then paragraphs separated by blank lines.
// Inside a paragraph, **double asterisks** set words in bold. A line starting with "## " is a
// heading, a line starting with "- " begins a bullet item. A paragraph starting with "[card N]"
// shows card N small at its left, with the paragraph's text in a column beside it.
// A line holding only a figure shows a drawing:
//   "[figure: board]"   a piece of the board with a bridge and the central cross, and on it a
//                       move of six steps from a bridge end (one over the bridge, five along);
//   "[figure: home]"    one colour's cells in the order a column meets them: start cells,
//                       entry cell, track, hearth cell, home lane and temple, each named;
//   "[figure: card N]"  card N; several card figures in a row stand side by side.
// "[figure: board left]", "[figure: card N right]" and the like stand the figure at that side of
// the text, which runs beside it (card figures in a row then stand one above the other); the
// next figure across the page or card paragraph starts below it.
// Page 0 is the front cover: the game's title, its emblem and a row of the gods, with the page's
// paragraphs in italics below.
namespace omens::art {

inline constexpr int kPageWidth = 1000;
inline constexpr int kPageHeight = 1400;

// Body text size range in page pixels. The smallest still gives capitals of 11 screen pixels
// when the page is shown 900 pixels high.
inline constexpr int kBodyPixelsLargest = 30;
inline constexpr int kBodyPixelsSmallest = 25;

// Renders page number (0..11) from its text. On failure (no title, text too long for the page
// even at the smallest type, an unknown figure) returns a null image and says why in error.
// bodyFont, when given, receives the font the page's running text was set in.
QImage renderRulePage(int page, const QString &text, QString *error, QFont *bodyFont = nullptr);

// The page's words without its figures and marks, for a screen reader or a voice: the title and
// each paragraph, heading or bullet item as a sentence, paragraphs apart by a blank line. Empty
// when the text does not read as a page.
QString rulePagePlainText(const QString &text);

} // namespace omens::art
