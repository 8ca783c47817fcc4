#pragma once

#include <QImage>
#include <QString>

// Rule book pages, typeset from plain text.
//
// A page's text: the first line is the page title; then paragraphs separated by blank lines.
// Inside a paragraph, **double asterisks** set words in bold. A line starting with "## " is a
// heading, a line starting with "- " begins a bullet item. A line holding only
// "[figure: board]" shows a piece of the board with a bridge and the central cross;
// "[figure: card N]" shows card N, and several card figures in a row stand side by side.
// Page 0 is the front cover: the game's title and emblem, with the page's paragraphs below.
namespace omens::art {

inline constexpr int kPageWidth = 1000;
inline constexpr int kPageHeight = 1400;

// Body text size range in page pixels. The smallest still gives capitals of 11 screen pixels
// when the page is shown 900 pixels high.
inline constexpr int kBodyPixelsLargest = 30;
inline constexpr int kBodyPixelsSmallest = 25;

// Renders page number (0..11) from its text. On failure (no title, text too long for the page
// even at the smallest type, an unknown figure) returns a null image and says why in error.
QImage renderRulePage(int page, const QString &text, QString *error);

} // namespace omens::art
