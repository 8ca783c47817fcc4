#pragma once

#include <QString>
#include <optional>

// Small text and number helpers shared by the file formats and the wire format.
namespace omens {

// Removes leading and trailing blanks and control characters (everything up to U+0020).
QString trimControl(const QString &text);

// A signed 32-bit decimal integer, after trimControl; nothing for any other text
// (stray characters, empty text, out of range).
std::optional<int> toIntStrict(const QString &text);

// The strict conversion of game payloads: like toIntStrict, but a text that is not a number is
// an error (std::runtime_error), which the poll tick logs before going on with the next line.
int toIntOrThrow(const QString &text);

// The first n characters of a text, counted as characters: a character outside the basic
// plane (two UTF-16 units) is never split.
QString cutChars(const QString &text, int n);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);
// A name as a button or menu caption shows it as typed: an ampersand is no accelerator mark.
QString captionAsTyped(const QString &text);

} // namespace omens
