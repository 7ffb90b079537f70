// SPDX-License-Identifier: Apache-2.0
#include "transportfixture.h"

#include <QtTest>

using End = PeerAnswer::End;

// What goes over the wire and what is made of what comes back.
class TstTransportWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestArrivesByteForByte_data();
    void requestArrivesByteForByte();
    void longBodyGoesOutAtOnce();
    void replies_data();
    void replies();
    void endInOrderTellsTheLength();
    void faults_data();
    void faults();
    void endlessReplies_data();
    void endlessReplies();
    void cookiesAreForgotten();
    void noTls_data();
    void noTls();
    void oldTlsIsRefused();
    void connectionThatBreaksBeforeTheRequest();
    void refusedAddresses_data();
    void refusedAddresses();
    void aCallFromAnotherThread();

private:
    TransportFixture m_fixture;

    std::unique_ptr<HttpClientApi> client() const;
};

namespace {

const QString kSecret = QStringLiteral("Canary-7");
const QString kSecretBody = QStringLiteral("{\"password\":\"Canary-7\"}");
const QString kSecretPath = QStringLiteral("/uim?username=Canary-7");

const char kOk[] = "HTTP/1.1 200 OK\r\n";

} // namespace

std::unique_ptr<HttpClientApi> TstTransportWire::client() const
{
    auto made = std::make_unique<HttpClientApi>(nullptr, false);
    made->setSSLConfig(m_fixture.caFile, QString(), QString());
    return made;
}

void TstTransportWire::requestArrivesByteForByte_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("fields");
    const QString json = QStringLiteral("{\n    \"user\": \"李明\"\n}\n");
    const QByteArray jsonFields = "Content-Type: application/json\r\nContent-Length: 25\r\n";
    QTest::newRow("GET") << false << "/v3?key=a%2Fb"
                         << "" << QByteArray("GET /v3?key=a%2Fb") << QByteArray();
    QTest::newRow("GET with body") << false << "/v3" << json << QByteArray("GET /v3") << jsonFields;
    QTest::newRow("POST") << true << "/v3" << json << QByteArray("POST /v3") << jsonFields;
    QTest::newRow("POST without body") << true << "/v3"
                                       << "" << QByteArray("POST /v3") << QByteArray("Content-Length: 0\r\n");
    QTest::newRow("address in words") << false << "/李 明#part"
                                      << "" << QByteArray("GET /%E6%9D%8E%20%E6%98%8E") << QByteArray();
    QTest::newRow("line break in the address") << false << "/a\r\nX: y"
                                               << "" << QByteArray("GET /a%0D%0AX:%20y") << QByteArray();
}

void TstTransportWire::requestArrivesByteForByte()
{
    QFETCH(bool, post);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, fields);
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    QString reply = QStringLiteral("old");
    const auto http = client();
    const int status = post ? http->postRequest(reply, peer.url(path), body, true)
                            : http->getRequest(reply, peer.url(path), body, true);
    QCOMPARE(status, 200);
    QCOMPARE(reply, QStringLiteral("{}"));
    const QByteArray expected = line + " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(peer.port()) +
                                "\r\nAccept: */*\r\n" + fields + "\r\n" + body.toUtf8();
    QCOMPARE(peer.requests(), QList<QByteArray>{expected});
}

void TstTransportWire::longBodyGoesOutAtOnce()
{
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    const QString body(3 * 1024 * 1024, QLatin1Char('x'));
    QString reply;
    QCOMPARE(client()->postRequest(reply, peer.url(), body, true), 200);
    QCOMPARE(peer.requests().size(), 1);
    QVERIFY(peer.requests().first().endsWith("\r\n\r\n" + body.toLatin1()));
    QVERIFY(!peer.requests().first().contains("Expect"));
}

void TstTransportWire::replies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    const QByteArray chunks = "Transfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n4\r\n\":1}\r\n0\r\n";
    const QByteArray packed = QByteArray::fromRawData("\x1f\x8b\x08\x00packed", 10);
    const QByteArray most(4 * 1024 * 1024, 'x');
    const QString none;
    const auto error = [](int status) {
        return QStringLiteral(": answered with status %1").arg(status);
    };
    QTest::newRow("chunked") << kOk + chunks + "\r\n" << 200 << "{\"a\":1}" << none;
    QTest::newRow("chunked with trailer") << kOk + chunks + "X: y\r\n\r\n" << 200 << "{\"a\":1}" << none;
    QTest::newRow("after an interim reply")
        << "HTTP/1.1 100 Continue\r\n\r\n" + httpReply(200, "{}") << 200 << "{}" << none;
    QTest::newRow("no body") << QByteArray("HTTP/1.1 204 None\r\n\r\n") << 204 << "" << none;
    QTest::newRow("words") << httpReply(200, "李明") << 200 << "李明" << none;
    QTest::newRow("bad UTF-8") << httpReply(200, "a\xff"
                                                 "b")
                               << 200
                               << QStringLiteral("a\uFFFD"
                                                 "b")
                               << none;
    QTest::newRow("packed") << httpReply(200, packed, "Content-Encoding: gzip\r\n") << 200
                            << QString::fromUtf8(packed.constData(), packed.size()) << none;
    const QByteArray zero(1, '\0');
    QTest::newRow("NUL") << httpReply(200, "{\"a\":\"" + zero + "\xff\"}" + zero) << 200
                         << QStringLiteral("{\"a\":\"%1\uFFFD\"}%1").arg(QChar(0)) << none;
    QTest::newRow("byte order mark") << httpReply(200, "\xef\xbb\xbf{}") << 200 << "{}" << none;
    QTest::newRow("length twice alike")
        << kOk + QByteArray("Content-Length: 2\r\ncontent-length:2\r\n\r\n{}") << 200 << "{}" << none;
    QTest::newRow("chunked with a length") << kOk + QByteArray("Content-Length: 2\r\n") + chunks + "\r\n"
                                           << 200 << "{\"a\":1}" << none;
    QTest::newRow("longest") << httpReply(200, most) << 200 << QString::fromLatin1(most) << none;
    QTest::newRow("refusal") << httpReply(400, "{\"msg\":1}") << 400 << "{\"msg\":1}" << error(400);
    QTest::newRow("fault of the server") << httpReply(500, "oops") << 500 << "oops" << error(500);
    QTest::newRow("redirect") << httpReply(301, "", "Location: /elsewhere\r\n") << 301 << ""
                              << error(301) + QStringLiteral(": redirects are not followed");
    QTest::newRow("demand for a password")
        << httpReply(401, "", "WWW-Authenticate: Basic realm=x\r\n") << 401 << "" << error(401);
    QTest::newRow("late refusal to continue") << httpReply(417, "") << 417 << "" << error(417);
}

void TstTransportWire::replies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    const TlsPeer peer(m_fixture.server, always(bytes, End::Abrupt)); // the reply itself tells where it ends
    const WarningLog log;
    QString reply;
    QCOMPARE(client()->postRequest(reply, peer.url(kSecretPath), kSecretBody, true), status);
    QVERIFY(reply == text); // not QCOMPARE: one of them is long
    QCOMPARE(peer.requests().size(), 1);
    const QString call = QStringLiteral("POST https://localhost:%1/uim").arg(peer.port());
    QCOMPARE(log.lines().join(QLatin1Char('\n')), warning.isEmpty() ? QString() : call + warning);
}

void TstTransportWire::endInOrderTellsTheLength()
{
    for (const char *version : {"HTTP/1.0", "HTTP/1.1"}) {
        const TlsPeer peer(m_fixture.server, always(version + QByteArray(" 200 OK\r\n\r\n{}")));
        QString reply;
        QCOMPARE(client()->getRequest(reply, peer.url(), QString(), true), 200);
        QCOMPARE(reply, QStringLiteral("{}"));
    }
}

void TstTransportWire::faults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("warning");
    const QString unknown = QStringLiteral(": sent, outcome unknown: .+");
    const QString unusable = QStringLiteral(": answered with status 200, reply unusable: .+");
    const auto row = [](const char *name, const QByteArray &bytes, End end, const QString &warning) {
        QTest::newRow(name) << bytes << static_cast<int>(end) << warning;
    };
    row("closed before the reply", "", End::CloseNotify, unknown);
    row("broken off before the reply", "", End::Abrupt, unknown);
    row("reset before the reply", "", End::Reset, unknown);
    row("half a status line", "HTTP/1.", End::CloseNotify, unknown);
    row("half a header, closed", kOk + QByteArray("Content-Le"), End::CloseNotify, unknown);
    row("half a header, broken off", kOk + QByteArray("Content-Length: 2\r\n"), End::Abrupt, unknown);
    row("half a header, reset", kOk + QByteArray("Content-Length: 2\r\n"), End::Reset, unknown);
    row("interim reply only", "HTTP/1.1 100 Continue\r\n\r\n", End::CloseNotify, unknown);
    row("garbage", "\x01\x02 no HTTP at all\r\n\r\n{\"code\":0}", End::CloseNotify, unknown);
    row("body alone", "{\"code\":0}", End::CloseNotify, unknown);
    row("impossible status", "HTTP/1.1 007 OK\r\nContent-Length: 0\r\n\r\n", End::CloseNotify, unknown);
    row("impossible length", kOk + QByteArray("Content-Length: -2\r\n\r\n{}"), End::CloseNotify, unknown);
    row("other protocol offered", "HTTP/1.1 101 Switching\r\nUpgrade: h2c\r\n\r\n", End::CloseNotify,
        unknown);
    row("transfer in a coding",
        kOk + QByteArray("Transfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n"), End::CloseNotify,
        unknown);
    row("short body", kOk + QByteArray("Content-Length: 9\r\n\r\n{}"), End::CloseNotify, unusable);
    row("short body, broken off", kOk + QByteArray("Content-Length: 9\r\n\r\n{}"), End::Abrupt, unusable);
    // A reset may overtake what was sent before it.
    row("short body, reset", kOk + QByteArray("Content-Length: 9\r\n\r\n{}"), End::Reset,
        QStringLiteral("(%1|%2)").arg(unknown, unusable));
    row("short chunk", kOk + QByteArray("Transfer-Encoding: chunked\r\n\r\n9\r\n{}"), End::CloseNotify,
        unusable);
    row("last chunk missing", kOk + QByteArray("Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n"),
        End::CloseNotify, unusable);
    const QString cut = QStringLiteral(": answered with status 200, reply unusable: the connection was cut");
    const auto cutRow = [&](const char *name, const QByteArray &head) {
        row(name, head + "\r\n{}", End::Abrupt, cut);
    };
    cutRow("body without an orderly end", kOk);
    cutRow("HTTP/1.0, cut", "HTTP/1.0 200 OK\r\n");
    cutRow("length in a folded line, cut", kOk + QByteArray("X: y\r\n Content-Length: 2\r\n"));
    cutRow("chunked in a folded line, cut", kOk + QByteArray("X: y\r\n\tTransfer-Encoding: chunked\r\n"));
    cutRow("length beyond all numbers, cut", kOk + QByteArray("Content-Length: 99999999999999999999\r\n"));
    cutRow("length of an interim reply, cut",
           "HTTP/1.1 100 Continue\r\nContent-Length: 2\r\n\r\n" + QByteArray(kOk));
    cutRow("chunks of an interim reply, cut",
           "HTTP/1.1 100 Continue\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray(kOk));
    const QString noLength = unknown.chopped(2) + QStringLiteral("Content-Length makes no sense");
    row("lengths that differ", kOk + QByteArray("Content-Length: 9\r\nContent-Length: 2\r\n\r\n{}"),
        End::CloseNotify, noLength);
    row("length with a tail", kOk + QByteArray("Content-Length: 2x\r\n\r\n{}"), End::CloseNotify, noLength);
    row("length in the line below", kOk + QByteArray("Content-Length:\r\n 2\r\n\r\n{}"), End::CloseNotify,
        unknown.chopped(2) + QStringLiteral("Invalid Content-Length.*"));
    row("too long", httpReply(200, QByteArray(4 * 1024 * 1024 + 1, 'x')), End::CloseNotify, unusable);
}

void TstTransportWire::faults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, end);
    QFETCH(QString, warning);
    for (const bool post : {true, false}) {
        const TlsPeer peer(m_fixture.server, always(bytes, static_cast<End>(end)));
        const WarningLog log;
        QString reply = QStringLiteral("old");
        const auto http = client();
        const QString url = peer.url(kSecretPath);
        QCOMPARE(post ? http->postRequest(reply, url, kSecretBody, true)
                      : http->getRequest(reply, url, kSecretBody, true),
                 0);
        QCOMPARE(reply, QString());
        QCOMPARE(peer.requests().size(), 1);
        QCOMPARE(peer.connections(), 1);
        const QRegularExpression expected(QStringLiteral("^%1 https://localhost:%2/uim%3$")
                                              .arg(post ? QStringLiteral("POST") : QStringLiteral("GET"),
                                                   QString::number(peer.port()), warning));
        QVERIFY2(expected.match(log.onlyLine()).hasMatch(), qPrintable(log.onlyLine()));
        QVERIFY(!log.onlyLine().contains(kSecret));
    }
}

void TstTransportWire::endlessReplies_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<QString>("reason");
    const QString longHeader = QStringLiteral("sent, outcome unknown: header longer than 256 KiB");
    const QString longBody = QStringLiteral("answered with status 200, reply unusable: longer than 4 MiB");
    QTest::newRow("body") << kOk + QByteArray("\r\n") << QByteArray(64 * 1024, 'x') << longBody;
    QTest::newRow("chunks") << kOk + QByteArray("Transfer-Encoding: chunked\r\n\r\n")
                            << QByteArray("400\r\n") + QByteArray(1024, 'x') + "\r\n"
                            << longBody;
    QTest::newRow("header") << QByteArray(kOk) << QByteArray("X: ") + QByteArray(1024, 'x') + "\r\n"
                            << longHeader;
    QTest::newRow("header line") << QByteArray(kOk) << QByteArray(1024, 'x')
                                 << "sent, outcome unknown: header line too long";
    QTest::newRow("interim replies") << QByteArray() << QByteArray("HTTP/1.1 100 Continue\r\n\r\n")
                                     << longHeader;
}

void TstTransportWire::endlessReplies()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, more);
    QFETCH(QString, reason);
    const TlsPeer peer(m_fixture.server, [&](const QByteArray &) {
        PeerAnswer answer;
        answer.bytes = start;
        answer.repeat = more;
        return answer;
    });
    const WarningLog log;
    QString reply;
    QCOMPARE(client()->getRequest(reply, peer.url(), QString(), true), 0);
    QCOMPARE(reply, QString());
    QVERIFY2(log.onlyLine().endsWith(reason), qPrintable(log.onlyLine()));
}

void TstTransportWire::cookiesAreForgotten()
{
    const TlsPeer peer(m_fixture.server,
                       always(httpReply(200, "{}", "Set-Cookie: session=1; Path=/\r\n"), End::KeepOpen));
    const auto http = client();
    QString reply;
    for (int i = 0; i < 2; ++i)
        QCOMPARE(http->getRequest(reply, peer.url(), QString(), true), 200);
    QCOMPARE(peer.requests().value(1), peer.requests().value(0));
    QCOMPARE(peer.connections(), 2);
}

void TstTransportWire::noTls_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain HTTP") << httpReply(400, "speak TLS not, friend");
    QTest::newRow("garbage") << QByteArray("\x16\x03\x03\xff\xff garbage");
    QTest::newRow("silence") << QByteArray();
}

void TstTransportWire::noTls()
{
    QFETCH(QByteArray, bytes);
    const TlsPeer peer(m_fixture.server, always(bytes), TlsPeer::Style::PlainText);
    const WarningLog log;
    QString reply;
    QCOMPARE(client()->postRequest(reply, peer.url(), kSecretBody, true), 0);
    QCOMPARE(reply, QString());
    QVERIFY2(log.onlyLine().contains(QStringLiteral(": nothing was sent: ")), qPrintable(log.onlyLine()));
    QVERIFY(!peer.requests().value(0).contains(kSecret.toLatin1()));
}

void TstTransportWire::oldTlsIsRefused()
{
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")), TlsPeer::Style::OldTls);
    const WarningLog log;
    QString reply;
    QCOMPARE(client()->getRequest(reply, peer.url(), QString(), true), 0);
    QVERIFY2(log.onlyLine().contains(QStringLiteral(": nothing was sent: ")), qPrintable(log.onlyLine()));
}

void TstTransportWire::connectionThatBreaksBeforeTheRequest()
{
    const TlsPeer peer(m_fixture.server, always({}), TlsPeer::Style::ResetAfterHandshake);
    const WarningLog log;
    const QString body(3 * 1024 * 1024, QLatin1Char('x'));
    QString reply;
    QCOMPARE(client()->postRequest(reply, peer.url(), body, true), 0);
    QCOMPARE(log.lines().size(), 1);
    QCOMPARE(peer.connections(), 1);
}

void TstTransportWire::refusedAddresses_data()
{
    QTest::addColumn<QString>("url"); // %1 stands for the port of a server that is there
    for (const char *url : {"",
                            "localhost",
                            "localhost:%1",
                            "https:",
                            "https://",
                            "https:///uim",
                            "https://:%1/uim",
                            "http://localhost:%1/",
                            "ftp://localhost:%1/",
                            "file:///etc/passwd",
                            "https://localhost:0/",
                            "https://localhost:65536/",
                            "https://localhost:-1/",
                            "https://localhost:%1x/",
                            "https://local host:%1/",
                            "https://user:Canary-7@localhost:%1/",
                            "https://@localhost:%1/",
                            "https://[::1:%1/",
                            "https://localhost:99999/?password=Canary-7",
                            "https://a b/Canary-7@localhost:%1/?Canary-7",
                            "https://user:p?Canary-7@localhost:%1/",
                            "https://user:p/Canary-7@localhost:%1/",
                            "https://a b/?user=a@b&password=Canary-7",
                            "user:Canary-7@https://localhost:%1/",
                            "https://a\u0001\u001b\u007f\u0085\u061c\u200e\u202e\u2028\u2029\u2066 b"})
        QTest::newRow(url) << QString::fromUtf8(url);
}

void TstTransportWire::refusedAddresses()
{
    QFETCH(QString, url);
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    const WarningLog log;
    QString reply = QStringLiteral("old");
    QCOMPARE(client()->postRequest(reply, url.replace(QStringLiteral("%1"), QString::number(peer.port())),
                                   kSecretBody, true),
             0);
    QCOMPARE(reply, QString());
    QCOMPARE(peer.connections(), 0);
    QVERIFY2(log.onlyLine().endsWith(
                 QStringLiteral(": nothing was sent: the address is no https address with a host")),
             qPrintable(log.onlyLine()));
    QVERIFY2(!log.onlyLine().contains(kSecret), qPrintable(log.onlyLine()));
    static const QRegularExpression steering(QStringLiteral("[\\p{Cc}\\p{Cf}\\p{Zl}\\p{Zp}]"));
    QVERIFY2(!steering.match(log.onlyLine()).hasMatch(), qPrintable(log.onlyLine()));
}

void TstTransportWire::aCallFromAnotherThread()
{
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    int status = 0;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        QString reply;
        status = client()->getRequest(reply, peer.url(), QString(), true);
    }));
    thread->start();
    QVERIFY(thread->wait(30000)); // without this thread's event loop
    QCOMPARE(status, 200);
}

QTEST_GUILESS_MAIN(TstTransportWire)
#include "tst_transport_wire.moc"
