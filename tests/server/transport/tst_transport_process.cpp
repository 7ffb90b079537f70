// SPDX-License-Identifier: Apache-2.0
#include "transportfixture.h"

#include <QProcess>
#include <QtTest>

namespace {

// How often this text is in the memory of a process, as UTF-8 or as UTF-16.
int copiesOf(const QByteArray &text, qint64 process)
{
    constexpr quint64 kMaxRegion = 1ULL << 30U; // larger ones are the sanitizer's shadow
    const QString utf16 = QString::fromUtf8(text);
    const auto wide =
        QByteArray::fromRawData(reinterpret_cast<const char *>(utf16.utf16()), 2 * utf16.size());
    const QString directory = QStringLiteral("/proc/%1/").arg(process);
    QFile maps(directory + QStringLiteral("maps"));
    QFile memory(directory + QStringLiteral("mem"));
    if (!maps.open(QIODevice::ReadOnly) || !memory.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    int count = 0;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> place = line.left(line.indexOf(' ')).split('-'); // START-END rw-p ...
        const quint64 start = place.value(0).toULongLong(nullptr, 16);
        const quint64 size = place.value(1).toULongLong(nullptr, 16) - start;
        if (!line.contains(" rw") || size >= kMaxRegion)
            continue;
        memory.seek(static_cast<qint64>(start));
        const QByteArray bytes = memory.read(static_cast<qint64>(size));
        count += bytes.count(text) + bytes.count(wide);
    }
    return count;
}

} // namespace

// What depends on how the process was started. Each case runs a probe, which has no application object.
class TstTransportProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void worksWithoutApplicationObject();
    void proxyIsAsked();
    void proxyThatCannotBeReadIsNotQuoted_data();
    void proxyThatCannotBeReadIsNotQuoted();
    void moduleIsMissing();
    void noBodyIsLeftInMemory();

private:
    TransportFixture m_fixture;
    QByteArray m_errors; // what the probe said beside its status

    int probe(const QString &url, const QMap<QString, QString> &variables = {});
};

int TstTransportProcess::probe(const QString &url, const QMap<QString, QString> &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("TRANSPORT_PROBE"), {url, m_fixture.caFile});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    m_errors = process.readAllStandardError();
    return process.readAllStandardOutput().trimmed().toInt();
}

// And writes no log of its keys, whatever the environment wants.
void TstTransportProcess::worksWithoutApplicationObject()
{
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    const QString keyLog = m_fixture.path(QStringLiteral("keys.log"));
    QCOMPARE(probe(peer.url(), {{QStringLiteral("SSLKEYLOGFILE"), keyLog}}), 200);
    QCOMPARE(m_errors, QByteArray());
    QVERIFY(!QFile::exists(keyLog));
}

void TstTransportProcess::proxyIsAsked()
{
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    const TlsPeer proxy(m_fixture.server, always(httpReply(502, "")), TlsPeer::Style::PlainText);
    QMap<QString, QString> variables{
        {QStringLiteral("https_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(proxy.port())}};

    QCOMPARE(probe(peer.url(), variables), 0);
    QVERIFY2(m_errors.contains(": nothing was sent: "), m_errors.constData());
    QVERIFY(proxy.requests().value(0).startsWith("CONNECT localhost:" + QByteArray::number(peer.port())));
    QCOMPARE(peer.connections(), 0);

    variables.insert(QStringLiteral("no_proxy"), QStringLiteral("localhost"));
    QCOMPARE(probe(peer.url(), variables), 200);
}

void TstTransportProcess::proxyThatCannotBeReadIsNotQuoted_data()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QByteArray>("warning");
    const auto row = [](const char *proxy, const char *warning) {
        QTest::newRow(proxy) << QString::fromUtf8(proxy) << QByteArray(warning);
    };
    row("http://user:Canary-7@:bad port", "syntax in 'http://:bad port'\n");
    row("user:Canary-7@:bad port", "syntax in ':bad port'\n");
    row("http://user:o'r/Canary-7@h@:bad port", "syntax in 'http://:bad port'\n");
    row("gopher://user:Canary-7@host", "scheme for 'gopher://host'\n");
    row("http://user:\xe2\x80\xae\x1b[1m@:\xe2\x80\xae\x1b[1m",
        "syntax in 'http://:\xef\xbf\xbd\xef\xbf\xbd[1m'\n");
    const QByteArray endless = "http://user:Canary-7" + QByteArray(300, 'x') + "@:bad port";
    QTest::newRow("cut off by libcurl") << QString::fromLatin1(endless) << QByteArray("syntax in ...\n");
}

void TstTransportProcess::proxyThatCannotBeReadIsNotQuoted()
{
    QFETCH(QString, proxy);
    QFETCH(QByteArray, warning);
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    QCOMPARE(probe(peer.url(), {{QStringLiteral("https_proxy"), proxy}}), 0);
    QVERIFY2(m_errors.contains(": nothing was sent: Unsupported proxy " + warning), m_errors.constData());
    QVERIFY2(!m_errors.contains("user") && !m_errors.contains("Canary"), m_errors.constData());
    QCOMPARE(peer.connections(), 0);
}

void TstTransportProcess::moduleIsMissing()
{
    const QFileInfo library(qEnvironmentVariable("TRANSPORT_LIBRARY"));
    const QString lonely = m_fixture.path(QStringLiteral("lonely"));
    QVERIFY(QDir().mkpath(lonely));
    QVERIFY(QFile::copy(library.filePath(), lonely + QLatin1Char('/') + library.fileName()));

    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    QCOMPARE(probe(peer.url(), {{QStringLiteral("LD_LIBRARY_PATH"), lonely}}), 0);
    QVERIFY2(m_errors.contains(": nothing was sent: module not loaded: "), m_errors.constData());
    QCOMPARE(peer.connections(), 0);
}

// The end of the body, which no copy has that Qt's JSON classes leave behind while they write.
void TstTransportProcess::noBodyIsLeftInMemory()
{
    const QByteArray end = "\"username\": \"liming\"\n}\n";
    QProcess process;
    int during = 0;
    const TlsPeer peer(m_fixture.server, [&](const QByteArray &request) {
        during = copiesOf(end, process.processId());
        return always(httpReply(200, "{}"))(request);
    });
    process.start(qEnvironmentVariable("MEMORY_PROBE"), {QString::number(peer.port()), m_fixture.caFile});
    QVERIFY(process.waitForReadyRead(100000));
    const int afterwards = copiesOf(end, process.processId());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QVERIFY(during > 0);
    QCOMPARE(afterwards, 0);
}

QTEST_GUILESS_MAIN(TstTransportProcess)
#include "tst_transport_process.moc"
