#pragma once

#include <QString>
#include <optional>

// Where the relay server is: a host and a UDP port, as the settings, the command line and the
// relay window name it.
namespace omens {

inline constexpr quint16 kRelayPort = 5500;

struct RelayAddress {
    // A host name, a dotted IPv4 address or an IPv6 address (without brackets).
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = kRelayPort;

    // True for an IPv4 or IPv6 address, which needs no lookup.
    bool isLiteral() const;
    // "host:port", an IPv6 address in brackets: what the player is shown.
    QString display() const;
    // What the settings keep: like display(), without the port when it is 5500.
    QString setting() const;

    friend bool operator==(const RelayAddress &, const RelayAddress &) = default;
};

struct RelayAddressParse {
    std::optional<RelayAddress> address;
    QString error; // why the text is no address, when it is none
};

// Reads "host", "host:port", "1.2.3.4:port", "[v6]:port", "[v6]" or a bare IPv6 address such as
// "::1" (whose port is then 5500). Blanks around the text are ignored. Refused: an empty text or
// host, a port outside 1..65535 or with anything but digits, a host with characters no host name
// has, and numbers that are no dotted IPv4 address ("1.2.3", "300.1.1.1").
RelayAddressParse parseRelayAddress(const QString &text);

} // namespace omens
