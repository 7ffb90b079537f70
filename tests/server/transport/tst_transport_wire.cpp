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
    void replies_data();
    void replies();
    void faults_data();
    void faults();
    void endlessReplies_data();
    void endlessReplies();
    void cookiesAreForgotten();
    void noTls_data();
    void noTls();
    void connectionThatBreaksBeforeTheRequest();
    void refusedAddresses_data();
    void refusedAddresses();
    void aCallFromAnotherThread();

private:
    TransportFixture m_fixture;
};

namespace {

const QString kSecret = QStringLiteral("Canary-7");
const QString kSecretBody = QStringLiteral("{\"password\":\"Canary-7\"}");
const QString kSecretPath = QStringLiteral("/uim?username=Canary-7");

const char kOk[] = "HTTP/1.1 200 OK\r\n";

} // namespace

void TstTransportWire::requestArrivesByteForByte_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("fields");
    const auto row = [](const char *name, const char *path, const QString &body, const char *line,
                        const char *fields) {
        QTest::newRow(name) << !QByteArray(line).startsWith("GET") << QString::fromUtf8(path) << body
                            << QByteArray(line) << QByteArray(fields);
    };
    const QString json = QStringLiteral("{\n    \"user\": \"李明\"\n}\n");
    const char jsonFields[] = "Content-Type: application/json\r\nContent-Length: 25\r\n";
    row("GET", "/v3?key=a%2Fb", QString(), "GET /v3?key=a%2Fb", "");
    row("GET with body", "/v3", json, "GET /v3", jsonFields);
    row("POST", "/v3", json, "POST /v3", jsonFields);
    row("POST without body", "/v3", QString(), "POST /v3", "Content-Length: 0\r\n");
    row("POST of three megabytes", "/v3", QString(3000000, QLatin1Char('x')), "POST /v3",
        "Content-Type: application/json\r\nContent-Length: 3000000\r\n");
    row("address in words", "/李 明#part", QString(), "GET /%E6%9D%8E%20%E6%98%8E", "");
    row("line break in the address", "/a\r\nX: y", QString(), "GET /a%0D%0AX:%20y", "");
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
    const auto http = m_fixture.client();
    const int status = post ? http->postRequest(reply, peer.url(path), body, true)
                            : http->getRequest(reply, peer.url(path), body, true);
    QCOMPARE(status, 200);
    QCOMPARE(reply, QStringLiteral("{}"));
    const QByteArray expected = line + " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(peer.port()) +
                                "\r\nAccept: */*\r\n" + fields + "\r\n" + body.toUtf8();
    QCOMPARE(peer.requests(), QList<QByteArray>{expected});
}

void TstTransportWire::replies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("end");
    const auto row = [](const char *name, const QByteArray &bytes, int status, const QString &text,
                        const char *hint = "", End end = End::Abrupt) {
        const QString warning =
            QStringLiteral(": answered with status %1%2").arg(status).arg(QLatin1String(hint));
        QTest::newRow(name) << bytes << status << text << (status < 300 ? QString() : warning)
                            << static_cast<int>(end);
    };
    const QByteArray chunks = "Transfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n4\r\n\":1}\r\n0\r\n";
    const QByteArray packed = QByteArray::fromRawData("\x1f\x8b\x08\x00packed", 10);
    const QByteArray most(4 * 1024 * 1024, 'x');
    const QByteArray zero(1, '\0');
    const QString object = QStringLiteral("{}");
    row("chunked", kOk + chunks + "\r\n", 200, QStringLiteral("{\"a\":1}"));
    row("chunked with trailer", kOk + chunks + "X: y\r\n\r\n", 200, QStringLiteral("{\"a\":1}"));
    row("chunked with a length", kOk + QByteArray("Content-Length: 2\r\n") + chunks + "\r\n", 200,
        QStringLiteral("{\"a\":1}"));
    row("after an interim reply", "HTTP/1.1 100 Continue\r\n\r\n" + httpReply(200, "{}"), 200, object);
    row("no body", "HTTP/1.1 204 None\r\n\r\n", 204, QString());
    row("packed", httpReply(200, packed, "Content-Encoding: gzip\r\n"), 200,
        QString::fromUtf8(packed.constData(), packed.size()));
    row("NUL and bad UTF-8", httpReply(200, "\"李" + zero + "\xff\"" + zero), 200,
        QStringLiteral("\"李%1\uFFFD\"%1").arg(QChar(0)));
    row("byte order mark", httpReply(200, "\xef\xbb\xbf{}"), 200, object);
    row("length twice alike", kOk + QByteArray("Content-Length: 2\r\ncontent-length:2\r\n\r\n{}"), 200,
        object);
    row("longest", httpReply(200, most), 200, QString::fromLatin1(most));
    row("HTTP/1.0, until its end", "HTTP/1.0 200 OK\r\n\r\n{}", 200, object, "", End::CloseNotify);
    row("HTTP/1.1, until its end", kOk + QByteArray("\r\n{}"), 200, object, "", End::CloseNotify);
    row("refusal", httpReply(400, "{\"msg\":1}"), 400, QStringLiteral("{\"msg\":1}"));
    row("redirect", httpReply(301, "", "Location: /elsewhere\r\n"), 301, QString(),
        ": redirects are not followed");
    row("demand for a password", httpReply(401, "", "WWW-Authenticate: Basic realm=x\r\n"), 401, QString());
    row("late refusal to continue", httpReply(417, ""), 417, QString());
}

void TstTransportWire::replies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    QFETCH(int, end);
    const TlsPeer peer(m_fixture.server, always(bytes, static_cast<End>(end)));
    const WarningLog log;
    QString reply;
    QCOMPARE(m_fixture.client()->postRequest(reply, peer.url(kSecretPath), kSecretBody, true), status);
    QVERIFY(reply == text); // not QCOMPARE: one of them is long
    QCOMPARE(peer.requests().size(), 1);
    const QString call = QStringLiteral("POST https://localhost:%1/uim").arg(peer.port());
    QCOMPARE(log.lines().join(QLatin1Char('\n')), warning.isEmpty() ? QString() : call + warning);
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
    row("reset before the reply", "", End::Reset, unknown);
    row("half a status line", "HTTP/1.", End::CloseNotify, unknown);
    row("half a header", kOk + QByteArray("Content-Le"), End::CloseNotify, unknown);
    row("half a header, cut", kOk + QByteArray("Content-Length: 2\r\n"), End::Abrupt, unknown);
    row("interim reply only", "HTTP/1.1 100 Continue\r\n\r\n", End::CloseNotify, unknown);
    row("garbage", "\x01\x02 no HTTP at all\r\n\r\n{\"code\":0}", End::CloseNotify, unknown);
    row("impossible status", "HTTP/1.1 007 OK\r\nContent-Length: 0\r\n\r\n", End::CloseNotify, unknown);
    row("impossible length", kOk + QByteArray("Content-Length: -2\r\n\r\n{}"), End::CloseNotify, unknown);
    row("other protocol offered", "HTTP/1.1 101 Switching\r\nUpgrade: h2c\r\n\r\n", End::CloseNotify,
        unknown);
    row("transfer in a coding",
        kOk + QByteArray("Transfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n"), End::CloseNotify,
        unknown);
    row("short body", kOk + QByteArray("Content-Length: 9\r\n\r\n{}"), End::CloseNotify, unusable);
    row("short chunk", kOk + QByteArray("Transfer-Encoding: chunked\r\n\r\n9\r\n{}"), End::CloseNotify,
        unusable);
    row("last chunk missing", kOk + QByteArray("Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n"),
        End::CloseNotify, unusable);
    const QString cut = QStringLiteral(": answered with status 200, reply unusable: the connection was cut");
    const auto cutRow = [&](const char *name, const QByteArray &head) {
        row(name, head + "\r\n{}", End::Abrupt, cut);
    };
    cutRow("body without an orderly end", kOk);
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
        const auto http = m_fixture.client();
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
        return PeerAnswer{start, End::CloseNotify, more, 0};
    });
    const WarningLog log;
    QString reply;
    QCOMPARE(m_fixture.client()->getRequest(reply, peer.url(), QString(), true), 0);
    QCOMPARE(reply, QString());
    QVERIFY2(log.onlyLine().endsWith(reason), qPrintable(log.onlyLine()));
}

void TstTransportWire::cookiesAreForgotten()
{
    const TlsPeer peer(m_fixture.server,
                       always(httpReply(200, "{}", "Set-Cookie: session=1; Path=/\r\n"), End::KeepOpen));
    const auto http = m_fixture.client();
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
    QTest::newRow("old TLS") << httpReply(200, "{}");
}

void TstTransportWire::noTls()
{
    QFETCH(QByteArray, bytes);
    const bool old = qstrcmp(QTest::currentDataTag(), "old TLS") == 0;
    const TlsPeer peer(m_fixture.server, always(bytes),
                       old ? TlsPeer::Style::OldTls : TlsPeer::Style::PlainText);
    const WarningLog log;
    QString reply;
    QCOMPARE(m_fixture.client()->postRequest(reply, peer.url(), kSecretBody, true), 0);
    QCOMPARE(reply, QString());
    QVERIFY2(log.onlyLine().contains(QStringLiteral(": nothing was sent: ")), qPrintable(log.onlyLine()));
    QVERIFY(!peer.requests().value(0).contains(kSecret.toLatin1()));
}

void TstTransportWire::connectionThatBreaksBeforeTheRequest()
{
    const TlsPeer peer(m_fixture.server, always({}), TlsPeer::Style::ResetAfterHandshake);
    const WarningLog log;
    const QString body(3 * 1024 * 1024, QLatin1Char('x'));
    QString reply;
    QCOMPARE(m_fixture.client()->postRequest(reply, peer.url(), body, true), 0);
    QCOMPARE(log.lines().size(), 1);
    QCOMPARE(peer.connections(), 1);
}

void TstTransportWire::refusedAddresses_data()
{
    QTest::addColumn<QString>("url"); // %1 stands for the port of a server that is there
    for (const char *url :
         {"", "localhost:%1", "https:///uim", "https://:%1/uim", "http://localhost:%1/", "file:///etc/passwd",
          "https://localhost:0/", "https://localhost:65536/", "https://local host:%1/",
          "https://user:Canary-7@localhost:%1/", "https://@localhost:%1/",
          "https://localhost:99999/?password=Canary-7", "https://a b/Canary-7@localhost:%1/?Canary-7",
          "https://user:p?Canary-7@localhost:%1/", "https://user:p/Canary-7@localhost:%1/",
          "https://a b/?user=a@b&password=Canary-7", "https://user:p@Canary-7@a b/",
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
    QCOMPARE(m_fixture.client()->postRequest(
                 reply, url.replace(QStringLiteral("%1"), QString::number(peer.port())), kSecretBody, true),
             0);
    QCOMPARE(reply, QString());
    QCOMPARE(peer.connections(), 0);
    QVERIFY2(log.onlyLine().endsWith(
                 QStringLiteral(": nothing was sent: the address is not an https address with a host")),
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
        status = m_fixture.client()->getRequest(reply, peer.url(), QString(), true);
    }));
    thread->start();
    QVERIFY(thread->wait(30000)); // without this thread's event loop
    QCOMPARE(status, 200);
}

QTEST_GUILESS_MAIN(TstTransportWire)
#include "tst_transport_wire.moc"
