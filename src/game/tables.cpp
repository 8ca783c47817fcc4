/*
 * Turns a 30-bit value into a six-symbol table code and typed text back into one, and names the
 * seat colours.
 */
#include "game/tables.h"

namespace omens::tables {

QString codeFor(quint32 value) {
    QString code(kCodeLength, u'0');
    // Fills from the right, five bits per symbol, so the lowest bits give the last character. Bits
    // above the thirtieth are dropped.
    for (int i = kCodeLength - 1; i >= 0; --i, value >>= 5)
        code[i] = QLatin1Char(kCodeSymbols[value & 31]);
    return code;
}

std::optional<QString> readCode(QStringView typed) {
    QString code;
    for (const QChar ch : typed) {
        if (ch == u' ' || ch == u'-') continue;
        char16_t c = ch.toUpper().unicode();
        if (c == u'O') c = u'0';
        if (c == u'I' || c == u'L') c = u'1';
        bool known = false;
        // The closing zero of kCodeSymbols is kept from matching by the s != 0 test.
        for (const char s : kCodeSymbols)
            known = known || (s != 0 && c == char16_t(s));
        // A seventh symbol rejects the whole text rather than being cut off.
        if (!known || code.size() == kCodeLength) return std::nullopt;
        code += QChar(c);
    }
    if (code.size() != kCodeLength) return std::nullopt;
    return code;
}

QString seatColour(int seat) {
    static const char *const colours[] = {"Yellow", "Blue", "Red", "Green"};
    // A seat outside 0..3 gives an empty text.
    return seat >= 0 && seat < 4 ? QString::fromLatin1(colours[seat]) : QString();
}

} // namespace omens::tables
