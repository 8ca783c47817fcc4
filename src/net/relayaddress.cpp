/*
 * Reads and prints relay addresses. parseRelayAddress trims the text and splits it into host and
 * port by one of three shapes: bracketed IPv6, bare IPv6 (two or more colons), or host with an
 * optional colon and port. It then checks the host as an IPv6 address, a dotted quad or a DNS
 * name, and checks the port with parsePort. The result is either an address or a message. display
 * and setting print an address back, putting brackets around an IPv6 host.
 */
#include "net/relayaddress.h"

#include <QHostAddress>
#include <QStringList>
#include <QUrl>

namespace omens {

namespace {

bool allDigits(QStringView text) {
    // Empty text is no number, and only ASCII digits count.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

std::optional<quint16> parsePort(QStringView text) {
    // Text of more than five digits is refused before it is converted; "00080" gives 80, while "0"
    // and "65536" fail the range test.
    if (!allDigits(text) || text.size() > 5) return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535) return std::nullopt;
    return quint16(port);
}

// Four decimal numbers 0..255: the only IPv4 form taken, so "10.1" is no shorthand.
bool dottedQuad(const QString &host) {
    // "1.2.3.4." splits into five parts and "1..2.3.4" has an empty part, so both are refused.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4) return false;
    // "0001" is refused for its length although its value is 1.
    for (const QString &part : parts)
        if (!allDigits(part) || part.size() > 3 || part.toInt() > 255) return false;
    return true;
}

// A DNS name (international names in their ASCII form): labels of letters, digits, '-' and
// '_', 1..63 long, not starting or ending with '-'; 253 characters at most; one final dot
// allowed. The last label is not all digits: that would be a mistyped IPv4 address.
QString hostNameError(const QString &host) {
    const QString bad = QStringLiteral("\"%1\" is not a host name").arg(host);
    QString name = host;
    // One final dot is allowed: "relay.example." is checked as "relay.example".
    if (name.endsWith(u'.')) name.chop(1);
    // toAce turns an international name into its ASCII form; an empty result means the name could
    // not be converted.
    const QString ace = QString::fromLatin1(QUrl::toAce(name));
    if (ace.isEmpty() || ace.size() > 253) return bad;
    const QStringList labels = ace.split(u'.');
    for (const QString &label : labels) {
        // An empty label catches "a..b" and a leading dot.
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return bad;
        for (QChar c : label)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') return bad;
    }
    if (allDigits(labels.last())) return QStringLiteral("\"%1\" is not an IPv4 address").arg(host);
    return {};
}

QString portError() {
    return QStringLiteral("the port must be a number from 1 to 65535");
}

} // namespace

bool RelayAddress::isLiteral() const {
    return !QHostAddress(host).isNull();
}

QString RelayAddress::display() const {
    // A colon marks an IPv6 host: "::1" on 5500 gives "[::1]:5500".
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(port);
}

QString RelayAddress::setting() const {
    // "example.org" on 5500 is kept as "example.org", and on 6000 as "example.org:6000".
    if (port != kRelayPort) return display();
    return host.contains(u':') ? u'[' + host + u']' : host;
}

RelayAddressParse parseRelayAddress(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {std::nullopt, QStringLiteral("the address is empty")};
    RelayAddress a;
    QString portText;
    bool hasPort = false;
    if (t.startsWith(u'[')) {
        // [IPv6] or [IPv6]:port
        const qsizetype close = t.indexOf(u']');
        if (close < 0)
            return {std::nullopt, QStringLiteral("the ']' after the IPv6 address is missing")};
        // For "[::1]:7000", close is 4, the host is "::1" and the rest is ":7000".
        a.host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (!rest.isEmpty()) {
            // Text after ']' that does not start with a colon, as in "[::1]x", is refused.
            if (!rest.startsWith(u':'))
                return {std::nullopt,
                        QStringLiteral("\"%1\" after the address is not a port").arg(rest)};
            portText = rest.mid(1);
            hasPort = true;
        }
        if (a.host.isEmpty()) return {std::nullopt, QStringLiteral("the host is empty")};
        if (QHostAddress(a.host).protocol() != QAbstractSocket::IPv6Protocol)
            return {std::nullopt, QStringLiteral("\"%1\" is not an IPv6 address").arg(a.host)};
    } else if (t.count(u':') >= 2) {
        // A bare IPv6 address; its port, if any, needs the brackets.
        a.host = t;
        if (QHostAddress(a.host).protocol() != QAbstractSocket::IPv6Protocol)
            return {std::nullopt,
                    QStringLiteral("\"%1\" is not an IPv6 address (write [address]:port)").arg(t)};
    } else {
        const qsizetype colon = t.indexOf(u':');
        // The first colon splits the text; "host:" leaves empty port text, which parsePort
        // refuses.
        a.host = colon < 0 ? t : t.left(colon);
        if (colon >= 0) {
            portText = t.mid(colon + 1);
            hasPort = true;
        }
        if (a.host.isEmpty()) return {std::nullopt, QStringLiteral("the host is empty")};
        // A dotted quad skips the name checks.
        if (!dottedQuad(a.host)) {
            const QString error = hostNameError(a.host);
            if (!error.isEmpty()) return {std::nullopt, error};
        }
    }
    // Without a port the default 5500 stays.
    if (hasPort) {
        const std::optional<quint16> port = parsePort(portText);
        if (!port) return {std::nullopt, portError()};
        a.port = *port;
    }
    return {a, {}};
}

} // namespace omens
