// SPDX-License-Identifier: Apache-2.0
#include "transportfixture.h"

#include <QProcess>
#include <QtTest>

// What depends on how the process was started. Each case runs the probe, which has no application object.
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

void TstTransportProcess::noBodyIsLeftInMemory()
{
    const TlsPeer peer(m_fixture.server, always(httpReply(200, "{}")));
    QProcess process;
    process.start(qEnvironmentVariable("MEMORY_PROBE"), {peer.url(), m_fixture.caFile});
    QVERIFY(process.waitForFinished(100000));
    QVERIFY(peer.requests().value(0).contains("{\"password\":\"Canary-98765\"}"));
    QCOMPARE(process.readAllStandardOutput(), QByteArray("1 200 0\n"));
}

QTEST_GUILESS_MAIN(TstTransportProcess)
#include "tst_transport_process.moc"
