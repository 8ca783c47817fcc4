// Relay addresses as the settings, the command line and the relay window give them, and the
// client's command line.
#include "client/arguments.h"
#include "net/relayaddress.h"

#include <QTest>

using namespace omens;

// Each *_data slot fills a table of rows, and QtTest runs the slot of the same name once per row,
// reading that row's columns with QFETCH.
class RelayAddressTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void settingAndDisplay_data();
    void settingAndDisplay();
    void commandLine_data();
    void commandLine();
};

// Rows whose host is empty must be refused; the rest must parse to that host and port, and 5500 is
// the port whenever the text gives none.
void RelayAddressTest::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("error"); // a part of the refusal's text

    QTest::newRow("name") << "relay.example.org"
                          << "relay.example.org" << 5500 << "";
    QTest::newRow("name and port") << "relay.example.org:6000"
                                   << "relay.example.org" << 6000 << "";
    QTest::newRow("blanks around") << "  10.1.2.3:6000 \t"
                                   << "10.1.2.3" << 6000 << "";
    QTest::newRow("one label") << "localhost"
                               << "localhost" << 5500 << "";
    QTest::newRow("under .invalid") << "no-such-host.invalid"
                                    << "no-such-host.invalid" << 5500 << "";
    QTest::newRow("international name") << "bücher.example"
                                        << "bücher.example" << 5500 << "";
    QTest::newRow("final dot") << "relay.example.org."
                               << "relay.example.org." << 5500 << "";
    QTest::newRow("highest port") << "h:65535"
                                  << "h" << 65535 << "";
    QTest::newRow("ipv6 with port") << "[::1]:5501"
                                    << "::1" << 5501 << "";
    QTest::newRow("ipv6 in brackets") << "[fe80::1%lo]"
                                      << "fe80::1%lo" << 5500 << "";
    // Unbracketed text with more than one colon is taken whole as an IPv6 host, so no port can be
    // split off it.
    QTest::newRow("bare ipv6") << "::1"
                               << "::1" << 5500 << "";
    // The final ":5500" here stays part of the host, and the port falls back to the default: only
    // brackets let an IPv6 address carry a port.
    QTest::newRow("bare ipv6, port-like end") << "2001:db8::1:5500"
                                              << "2001:db8::1:5500" << 5500 << "";

    QTest::newRow("empty") << ""
                           << "" << 0 << "empty";
    QTest::newRow("blanks") << "   "
                            << "" << 0 << "empty";
    QTest::newRow("port only") << ":5500"
                               << "" << 0 << "host is empty";
    QTest::newRow("port 0") << "h:0"
                            << "" << 0 << "1 to 65535";
    QTest::newRow("port too high") << "h:99999"
                                   << "" << 0 << "1 to 65535";
    // 4294972796 is 2^32 + 5500, so a parse that wrapped at 32 bits would accept it as port 5500;
    // the range error proves it does not.
    QTest::newRow("port far too high") << "h:4294972796"
                                       << "" << 0 << "1 to 65535";
    // An empty, signed or partly numeric port gets the same range message as an out-of-range one.
    QTest::newRow("empty port") << "h:"
                                << "" << 0 << "1 to 65535";
    QTest::newRow("signed port") << "h:+80"
                                 << "" << 0 << "1 to 65535";
    QTest::newRow("port with junk") << "h:80x"
                                    << "" << 0 << "1 to 65535";
    QTest::newRow("blank inside") << "relay example.org"
                                  << "" << 0 << "not a host name";
    // The scheme's colon is read as the port separator, so the refusal comes from the port text
    // "//relay.example.org", not from the host.
    QTest::newRow("url") << "udp://relay.example.org"
                         << "" << 0 << "1 to 65535";
    QTest::newRow("path") << "relay/x"
                          << "" << 0 << "not a host name";
    QTest::newRow("empty label") << "relay..org"
                                 << "" << 0 << "not a host name";
    QTest::newRow("hyphen first") << "-relay.org"
                                  << "" << 0 << "not a host name";
    // 64 characters is one more than the 63 a DNS label may hold.
    QTest::newRow("label too long") << QString(64, u'a') + ".org"
                                    << "" << 0 << "not a host name";
    QTest::newRow("three numbers") << "10.1.2"
                                   << "" << 0 << "not an IPv4 address";
    QTest::newRow("number too big") << "300.1.1.1"
                                    << "" << 0 << "not an IPv4 address";
    // Dotted text that looks numeric is held to the strict four-decimal IPv4 form, so short and
    // hex forms are refused rather than read as host names.
    QTest::newRow("hex number") << "0x7f.1"
                                << "" << 0 << "not an IPv4 address";
    QTest::newRow("unclosed bracket") << "[::1:5500"
                                      << "" << 0 << "']'";
    QTest::newRow("empty brackets") << "[]:5500"
                                    << "" << 0 << "host is empty";
    QTest::newRow("ipv4 in brackets") << "[127.0.0.1]:5500"
                                      << "" << 0 << "not an IPv6";
    QTest::newRow("junk after brackets") << "[::1]5500"
                                         << "" << 0 << "not a port";
    QTest::newRow("bad bare ipv6") << "::g"
                                   << "" << 0 << "not an IPv6";
    // Two colons without brackets send the text down the bare IPv6 path, so the failure is "not an
    // IPv6" rather than a port error.
    QTest::newRow("name with two colons") << "h:1:2"
                                          << "" << 0 << "not an IPv6";
}

// The error column is matched as a substring of the refusal, so wording around it may change
// without breaking these rows.
void RelayAddressTest::parse() {
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, error);
    const RelayAddressParse parsed = parseRelayAddress(text);
    if (host.isEmpty()) {
        // When a refusal was expected but parsing succeeded, the failure message shows the address
        // that was wrongly accepted.
        QVERIFY2(!parsed.address, qPrintable(parsed.address ? parsed.address->display() : ""));
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
    } else {
        QVERIFY2(parsed.address, qPrintable(parsed.error));
        QCOMPARE(parsed.address->host, host);
        QCOMPARE(int(parsed.address->port), port);
        // A successful parse must leave no error text behind.
        QVERIFY(parsed.error.isEmpty());
    }
}

// The setting form drops the port only when it is 5500 and brackets IPv6; the display form always
// shows the port; literal is true for numeric addresses only.
void RelayAddressTest::settingAndDisplay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("literal");
    QTest::newRow("name") << "relay.example.org"
                          << "relay.example.org"
                          << "relay.example.org:5500" << false;
    QTest::newRow("default port given") << "10.0.0.1:5500"
                                        << "10.0.0.1"
                                        << "10.0.0.1:5500" << true;
    QTest::newRow("other port") << "10.0.0.1:6000"
                                << "10.0.0.1:6000"
                                << "10.0.0.1:6000" << true;
    QTest::newRow("ipv6") << "::1"
                          << "[::1]"
                          << "[::1]:5500" << true;
    QTest::newRow("ipv6, other port") << "[::1]:6000"
                                      << "[::1]:6000"
                                      << "[::1]:6000" << true;
}

void RelayAddressTest::settingAndDisplay() {
    QFETCH(QString, text);
    QFETCH(QString, setting);
    QFETCH(QString, display);
    QFETCH(bool, literal);
    const RelayAddressParse parsed = parseRelayAddress(text);
    QVERIFY2(parsed.address, qPrintable(parsed.error));
    QCOMPARE(parsed.address->setting(), setting);
    QCOMPARE(parsed.address->display(), display);
    QCOMPARE(parsed.address->isLiteral(), literal);
    // What the settings keep reads back as the same address.
    QCOMPARE(parseRelayAddress(setting).address, parsed.address);
}

// An absent relay is compared as "-", and error only records whether any error text was produced.
void RelayAddressTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QString>("relay"); // "-" for none
    QTest::addColumn<bool>("error");
    QTest::newRow("nothing") << QStringList{} << false << false << "-" << false;
    QTest::newRow("help") << QStringList{"--help"} << true << false << "-" << false;
    QTest::newRow("short help") << QStringList{"-h"} << true << false << "-" << false;
    QTest::newRow("version") << QStringList{"--version"} << false << true << "-" << false;
    QTest::newRow("relay") << QStringList{"--relay", "h:6000"} << false << false << "h:6000"
                           << false;
    QTest::newRow("relay with =") << QStringList{"--relay=[::1]:6000"} << false << false
                                  << "[::1]:6000" << false;
    // The client's argument parser does not check the port, so "h:99999" reaches the relay field
    // unchanged; checking it is left to parseRelayAddress.
    QTest::newRow("relay kept as given")
        << QStringList{"--relay", "h:99999"} << false << false << "h:99999" << false;
    // Arguments the parser does not own, such as Qt's -platform, must not count as errors or hide
    // a later --relay.
    QTest::newRow("Qt's options pass")
        << QStringList{"-platform", "offscreen", "--relay", "h"} << false << false << "h" << false;
    // A --relay with no value leaves the relay absent and sets error text.
    QTest::newRow("relay without value") << QStringList{"--relay"} << false << false << "-" << true;
}

void RelayAddressTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(QString, relay);
    QFETCH(bool, error);
    const ClientArguments a = parseClientArguments(arguments);
    QCOMPARE(a.help, help);
    QCOMPARE(a.version, version);
    // value_or turns an absent relay into "-", so an absent relay and an empty one give different
    // results.
    QCOMPARE(a.relay.value_or(QStringLiteral("-")), relay);
    QCOMPARE(!a.error.isEmpty(), error);
}

// No QApplication is created, so the parsers under test must work without one.
QTEST_APPLESS_MAIN(RelayAddressTest)
#include "tst_relayaddress.moc"
