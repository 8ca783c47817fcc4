/*
 * Trims blanks and control characters, reads decimal integers strictly (the throwing reader and
 * GetI build on it), cuts text without splitting surrogate pairs, rounds, and escapes captions.
 */
#include "text.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace omens {

QString trimControl(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::optional<int> toIntStrict(const QString &text) {
    const QString t = trimControl(text);
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == u'-' || t.at(0) == u'+') {
        negative = t.at(0) == u'-';
        i = 1;
    }
    // A lone sign is no number.
    if (i == t.size()) return std::nullopt;
    long long value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is one above the int maximum so that "-2147483648" still reads. Checking after
        // each digit keeps a long run of digits from overflowing long long.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative) value = -value;
    // This catches "+2147483648", which passed the digit loop's bound.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

int toIntOrThrow(const QString &text) {
    if (const std::optional<int> value = toIntStrict(text)) return *value;
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
}

QString cutChars(const QString &text, int n) {
    qsizetype units = 0;
    int chars = 0;
    while (units < text.size() && chars < n) {
        // A high surrogate without a low one after it counts as a character of one unit.
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                  text.at(units + 1).isLowSurrogate())
                     ? 2
                     : 1;
        ++chars;
    }
    return text.left(units);
}

int roundHalfEven(double value) {
    // std::nearbyint rounds in the current rounding mode, which is round-half-to-even unless it
    // has been changed.
    return static_cast<int>(std::nearbyint(value));
}

QString captionAsTyped(const QString &text) {
    QString shown = text;
    // Doubled, the ampersand shows as one literal character.
    return shown.replace(u'&', QStringLiteral("&&"));
}

} // namespace omens
