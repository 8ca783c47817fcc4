#pragma once

#include <QString>

// Readers that take a payload list such as "1=75,2=76," apart from the front, one token per
// call. Each returns the token and leaves the trimmed rest of the list in its argument.
namespace omens {

// Splits at the first "=" (not one in the first place), else ",", else blank, else "|" or the end.
QString CutWord(QString &list);
// Splits at the first ",", else blank, else "|" or the end.
QString CutItem(QString &list);
// Splits at the first "=", else ",", else blank or the end; the token as an integer (0 when it
// is empty or not a number). At most 1000 characters of the rest are kept.
int CutInt(QString &list);

} // namespace omens
