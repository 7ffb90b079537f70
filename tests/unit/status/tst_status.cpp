// SPDX-License-Identifier: Apache-2.0
#include "isolatedfiles.h"
#include "transportfixture.h"
#include "wellknownpaths.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace sandbox;
using Prepare = std::function<void()>;
Q_DECLARE_METATYPE(Prepare)

namespace {

const QString kRecord = QString::fromUtf8(vesk::kUserinfoPath);
const QString kIdentity = QString::fromUtf8(vesk::kMachineidPath);
const QString kCa = QString::fromUtf8(vesk::kServerCertPath);
const QString kCertificate = QString::fromUtf8(vesk::kPublicKeyPath);
const QString kKey = QString::fromUtf8(vesk::kPrivateKeyPath);
const QByteArray kCanary = "Canary-4711";

const QByteArray kJoined = R"({"is_Domain": true, "server_host": "server.example.org", )"
                           R"("server_port": "8443", "terminal_name": "terminal-01"})";

void put(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    if (!isolatedfiles::write(path, content) || ::chmod(QFile::encodeName(path).constData(), mode) != 0)
        qFatal("cannot write %s", qPrintable(path));
}

void changeMode(const QString &path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

QByteArray without(QByteArray record, const char *part)
{
    return record.replace(part, "\"other\"");
}

Validity expiring(int days)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {now.addDays(-100), now.addDays(days).addSecs(60)};
}

QByteArray caReply(const QByteArray &pem)
{
    return R"({"code": 0, "data": {"ca_cert": ")" + pem.toBase64() + "\"}}";
}

QByteArray granted(const char *result)
{
    return QByteArray(R"({"code": 0, "data": {"result": )") + result + "}}";
}

} // namespace

// The program itself, in a view of its own, with stand-ins for the commands and a bus of the test.
class TestStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void tells_data();
    void tells();
    void checks_data();
    void checks();
    void escapesControls();
    void tellsExpiry_data();
    void tellsExpiry();
    void reports();
    void leavesWhatIsThere_data();
    void leavesWhatIsThere();
    void speaks_data();
    void speaks();

private:
    // Runs the program; standard output and error are in m_output.
    int run(const QStringList &arguments);
    QJsonObject finding(const QString &key) const
    {
        return QJsonDocument::fromJson(m_output)
            .object()
            .value(QStringLiteral("findings"))
            .toObject()
            .value(key)
            .toObject();
    }
    void command(const char *name, const QByteArray &script) const
    {
        put(QStringLiteral("/tmp/commands/") + QLatin1String(name), "#!/bin/sh\n" + script, 0755);
    }
    void certify(const Validity &validity, const QString &name = QStringLiteral("terminal-01")) const
    {
        const KeyPair pair = m_fixture.ca.issueClient(name, validity);
        put(kCertificate, pair.certificatePem);
        put(kKey, pair.keyPem, 0600);
    }

    TransportFixture m_fixture;
    QProcess m_bus;
    QString m_busAddress;
    QProcessEnvironment m_environment;
    QByteArray m_output;
};

void TestStatus::initTestCase()
{
    put(QStringLiteral("/tmp/bus/iam.service"),
        "[D-BUS Service]\nName=com.morvek.vesk.iam\nExec=/bin/false\n");
    put(QStringLiteral("/tmp/bus.conf"),
        "<busconfig><type>session</type><listen>unix:dir=/tmp</listen><servicedir>/tmp/bus</servicedir>"
        "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow "
        "own=\"*\"/></policy></busconfig>");
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                                                QStringLiteral("--config-file=/tmp/bus.conf")});
    QVERIFY(m_bus.waitForReadyRead());
    m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
    QDBusConnection services = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("services"));
    for (const char *name : {"com.morvek.vesk.veskg", "org.freedesktop.login1", "com.morvek.daemon.Network"})
        QVERIFY(services.registerService(QLatin1String(name)));
}

// A terminal that has joined, and with which all is well.
void TestStatus::init()
{
    m_environment = QProcessEnvironment::systemEnvironment();
    const QMap<QString, QString> variables{
        {QStringLiteral("PATH"), QStringLiteral("/tmp/commands:/usr/bin:/bin")},
        {QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress},
        {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress},
        {QStringLiteral("GSETTINGS_SCHEMA_DIR"), QStringLiteral(VESK_TEST_SCHEMA_DIR)},
        {QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory")},
        {QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/nonexistent")}};
    for (auto variable = variables.begin(); variable != variables.end(); ++variable)
        m_environment.insert(variable.key(), variable.value());
    isolatedfiles::remove(QStringLiteral("/tmp/vesk"));
    isolatedfiles::remove(QStringLiteral("/tmp/report"));
    command("systemctl", "echo enabled");
    command("id", "echo 'uid=1000(li) groups=1000(li),27(sudo),998(vesk)'");
    put(kRecord, kJoined);
    put(kIdentity, "4f1c9e27\n");
    put(kCa, m_fixture.ca.certificatePem());
    certify({});
}

int TestStatus::run(const QStringList &arguments)
{
    QProcess program;
    program.setProcessEnvironment(m_environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VESK_STATUS), arguments);
    const bool hasEnded = program.waitForFinished(60000);
    m_output = program.readAll();
    return hasEnded && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

void TestStatus::tells_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("key"); // of the finding that matters
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("words"); // in its text, and in the manual's table when it is a fault
    const auto row = [](const char *name, int exitCode, const char *key, const char *state, const char *words,
                        const Prepare &prepare) {
        QTest::newRow(name) << prepare << exitCode << QString::fromLatin1(key) << QString::fromLatin1(state)
                            << QString::fromLatin1(words);
    };
    const auto record = [row](const char *name, int exitCode, const char *state, const char *words,
                              const QByteArray &content) {
        row(name, exitCode, "record", state, words, [content] { put(kRecord, content); });
    };
    const auto forget = [] {
        for (const QString &path : {kRecord, kCa, kCertificate, kKey})
            isolatedfiles::remove(path);
    };

    row("joined", 0, "joined", "none", "has joined", [] {});
    row("not joined", 1, "joined", "none", "has not joined", forget);
    row("CA pinned", 1, "transport", "ok", "verified under the CA", [=] {
        forget();
        put(kCa, m_fixture.ca.certificatePem());
    });
    record("record preset", 1, "ok", "userinfo.json", R"({"is_Domain": false, "domain_host": "server"})");
    row("record unreadable", 3, "record", "unknown", "may not read", [] { changeMode(kRecord, 0); });
    record("record empty", 3, "fault", "is empty", "");
    record("record cut off", 3, "fault", "is torn", kJoined.left(kJoined.size() / 2));
    record("record a list", 3, "fault", "is torn", "[" + kJoined + "]");
    record("record without flag", 3, "fault", "does not say whether", without(kJoined, "\"is_Domain\""));
    record("flag a text", 3, "fault", "does not say whether", R"({"is_Domain": "true"})");
    record("record without server", 2, "fault", "names no server", without(kJoined, "\"server_host\""));
    record("port a number", 2, "fault", "names no server", QByteArray(kJoined).replace("\"8443\"", "8443"));
    record("record too long", 3, "fault", "or is too long", QByteArray(2 << 20, ' '));
    row("record a pipe", 3, "record", "fault", "is not a regular file", [] {
        isolatedfiles::remove(kRecord);
        ::mkfifo(vesk::kUserinfoPath, 0644);
    });
    row("no identity", 2, "machine-identity", "fault", "is not there or cannot be used",
        [] { isolatedfiles::remove(kIdentity); });
    row("identity empty", 2, "machine-identity", "fault", "one identity in one line",
        [] { put(kIdentity, "\n"); });
    row("two identities", 2, "machine-identity", "fault", "one identity in one line",
        [] { put(kIdentity, "4f1c\n9e27\n"); });
    row("identity unreadable", 3, "machine-identity", "unknown", "may not read",
        [] { changeMode(kIdentity, 0); });

    row("no CA", 2, "ca", "fault", "is not there", [] { isolatedfiles::remove(kCa); });
    row("CA without certificate", 2, "ca", "fault", "holds no certificate", [] { put(kCa, "nothing"); });
    row("CA encrypted", 2, "ca", "fault", "holds no certificate", [this] {
        put(kCa, m_fixture.ca.certificatePem().replace("CATE-----\nM",
                                                       "CATE-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: "
                                                       "AES-128-CBC,00112233445566778899AABBCCDDEEFF\n\nM"));
    });
    row("CA as long as may be", 0, "ca", "ok", "expires in", [this] {
        const QByteArray pem = m_fixture.ca.certificatePem();
        put(kCa, pem + QByteArray((1 << 20) - pem.size(), '\n'));
    });
    row("CA too long", 2, "ca", "fault", "is too long",
        [this] { put(kCa, m_fixture.ca.certificatePem() + QByteArray(1 << 20, '\n')); });
    row("CA written by others", 2, "ca", "fault", "can be written by others", [] { changeMode(kCa, 0666); });
    row("CA a link", 2, "ca", "fault", "is a symbolic link", [] {
        QFile::rename(kCa, QStringLiteral("/etc/vesk/ca"));
        QFile::link(QStringLiteral("/etc/vesk/ca"), kCa);
    });
    row("no pair", 2, "transport", "fault", "without client certificate", [] {
        isolatedfiles::remove(kCertificate);
        isolatedfiles::remove(kKey);
    });
    row("half a pair", 2, "transport", "fault", "every request is refused",
        [] { isolatedfiles::remove(kKey); });
    row("expired", 2, "certificate", "fault", "has expired", [this] { certify(expiring(-1)); });
    row("not yet valid", 2, "certificate", "fault", "is not valid yet",
        [this] { certify({QDateTime::currentDateTimeUtc().addDays(1)}); });
    row("expiring", 0, "certificate", "ok", "expires in 20 days", [this] { certify(expiring(20)); });
    row("subject with percent signs", 0, "certificate", "ok",
        "CN=%1 %2 %4, issued by CN=", [this] { certify({}, QStringLiteral("%1 %2 %4")); });
    row("host with percent signs", 0, "server", "none", "%2:8443",
        [] { put(kRecord, QByteArray(kJoined).replace("server.example.org", "%2")); });
    row("alias with percent signs", 0, "alias", "none", "%1 %2",
        [] { put(kRecord, QByteArray(kJoined).replace("terminal-01", "%1 %2")); });
    row("key of another certificate", 2, "pair", "fault", "does not belong",
        [this] { put(kKey, m_fixture.ca.issueClient(QStringLiteral("terminal-02")).keyPem, 0600); });
    row("key unreadable", 3, "key", "unknown", "may not read", [] { changeMode(kKey, 0); });
    row("key read by others", 0, "key", "ok", "others can read", [] { changeMode(kKey, 0644); });
    row("pair left over", 1, "certificate", "fault", "left over", [] { isolatedfiles::remove(kRecord); });

    row("staging directory open", 2, "staging", "fault", "is not a sticky directory", [] {
        QDir().mkpath(QStringLiteral("/tmp/vesk"));
        changeMode(QStringLiteral("/tmp/vesk"), 0777);
    });
    row("key left staged", -1, "staged", "none", vesk::kTmpPrivateKeyPath,
        [] { put(QString::fromUtf8(vesk::kTmpPrivateKeyPath), kCanary, 0600); });
    row("service present", 0, "service:com.morvek.vesk.veskg", "ok", "is there", [] {});
    row("service activatable", 0, "service:com.morvek.vesk.iam", "ok", "is started", [] {});
    row("service missing", 2, "service:com.morvek.vesk.veskg", "fault", "is not on the bus", [] {
        QDBusConnection(QStringLiteral("services"))
            .unregisterService(QStringLiteral("com.morvek.vesk.veskg"));
    });
    row("no system bus", 3, "service:com.morvek.vesk.veskg", "unknown", "cannot be reached", [this] {
        m_environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                             QStringLiteral("unix:path=/nonexistent"));
    });
    row("no schemas", 2, "schema:com.morvek.mde.control-center", "fault", "is not installed",
        [this] { m_environment.remove(QStringLiteral("GSETTINGS_SCHEMA_DIR")); });
    row("switch", 0, "switch:auto-login-visable", "none", "sees the switch", [] {});
    row("services not enabled", 2, "user-service:mmcs", "fault", "is not enabled",
        [this] { command("systemctl", "echo disabled; exit 1"); });
    row("services not installed", 2, "user-service:vesks", "fault", "is not installed",
        [this] { command("systemctl", "exit 1"); });
    row("may leave", 0, "may-leave", "none", "may take", [] {});
    row("may not leave", 0, "may-leave", "none", "may not take",
        [this] { command("id", "echo 'groups=27(sudo)'"); });
}

void TestStatus::tells()
{
    QFETCH(Prepare, prepare);
    QFETCH(int, exitCode);
    QFETCH(QString, key);
    QFETCH(QString, state);
    QFETCH(QString, words);
    prepare();
    const int code = run({QStringLiteral("--json")});
    QDBusConnection(QStringLiteral("services")).registerService(QStringLiteral("com.morvek.vesk.veskg"));
    QVERIFY2(exitCode < 0 || code == exitCode, m_output.constData());
    QCOMPARE(finding(key).value(QStringLiteral("state")).toString(), state);
    const QString text = finding(key).value(QStringLiteral("text")).toString();
    QVERIFY2(text.contains(words), qPrintable(text));
    // The manual tells of every key, and what is said of every fault.
    const QByteArray manual = isolatedfiles::read(QStringLiteral(VESK_STATUS_MANUAL)).replace("\\-", "-");
    QVERIFY(state != QLatin1String("fault") || manual.contains(words.toUtf8()));
    const QStringList keys =
        QJsonDocument::fromJson(m_output).object().value(QStringLiteral("findings")).toObject().keys();
    for (const QString &name : keys)
        QVERIFY2(manual.contains(name.section(QLatin1Char(':'), 0, 0).toUtf8()), qPrintable(name));
    QVERIFY(!m_output.contains(kCanary));
}

// A terminal that the JSON is shown on obeys nothing in it, and a program reads what stands in the record.
void TestStatus::escapesControls()
{
    const QString alias = QStringLiteral("a\u001b[2J\u007f\u009b\u0085\u2028\u202e\u2066\u061c终");
    put(kRecord, QByteArray(kJoined).replace("terminal-01", "a\\u001b" + alias.mid(2).toUtf8()));
    QCOMPARE(run({QStringLiteral("--json")}), 0);
    QCOMPARE(finding(QStringLiteral("alias")).value(QStringLiteral("value")).toString(), alias);
    QVERIFY2(m_output.contains("[2J\\u007f\\u009b\\u0085\\u2028\\u202e\\u2066\\u061c终"),
             m_output.constData());
}

void TestStatus::checks_data()
{
    QTest::addColumn<QByteArray>("caBody"); // empty: the right one
    QTest::addColumn<QByteArray>("statusBody");
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");
    const auto row = [](const char *name, int exitCode, const char *key, const char *state,
                        const QByteArray &statusBody = granted("true"), const QByteArray &caBody = {},
                        const Prepare &prepare = {}) {
        QTest::newRow(name) << caBody << statusBody << prepare << exitCode << QString::fromLatin1(key)
                            << QString::fromLatin1(state);
    };
    const QByteArray yes = granted("true");
    row("would join", 0, "status", "ok");
    row("first contact", 0, "transport", "none");
    row("pinned CA", 0, "transport", "ok", yes, {}, [this] { put(kCa, m_fixture.ca.certificatePem()); });
    row("no place", 1, "status", "fault", R"({"code": -500000, "msg": "full"})");
    row("machine known", 1, "status", "fault", granted("false"));
    row("status no JSON", 1, "status", "fault", "<html>");
    row("no management server", 1, "ca_cert", "fault", yes, "<html>");
    row("refused at once", 1, "ca_cert", "fault", yes, R"({"code": 1, "msg": "closed"})");
    row("CA too long in the reply", 1, "ca_cert", "fault", yes,
        caReply(m_fixture.ca.certificatePem() + QByteArray(1 << 20, '\n')));
    row("no CA in the reply", 1, "ca_cert", "fault", yes, R"({"code": 0, "data": {}})");
    row("another CA handed out", 2, "status", "fault", yes,
        caReply(m_fixture.authority(QStringLiteral("Other")).certificatePem()));
    row("another CA pinned", 2, "tls", "fault", yes, {},
        [this] { put(kCa, m_fixture.authority(QStringLiteral("Other")).certificatePem()); });
    row("pinned CA not trusted", 2, "transport", "fault", yes, {},
        [this] { put(kCa, m_fixture.ca.certificatePem(), 0666); });
}

void TestStatus::checks()
{
    QFETCH(QByteArray, caBody);
    QFETCH(QByteArray, statusBody);
    QFETCH(Prepare, prepare);
    QFETCH(int, exitCode);
    QFETCH(QString, key);
    QFETCH(QString, state);
    for (const QString &path : {kRecord, kCa, kCertificate, kKey})
        isolatedfiles::remove(path);
    if (prepare)
        prepare();
    const QByteArray ca = caBody.isEmpty() ? caReply(m_fixture.ca.certificatePem()) : caBody;
    const TlsPeer server(m_fixture.server, [&](const QByteArray &request) {
        const bool isFirst = request.startsWith("GET /apiauth/v1/client/ca_cert HTTP/1.1\r\n");
        const bool isSecond =
            request.startsWith("GET /uim/v3/client/status?machine_id=4f1c9e27&keyword=join HTTP/1.1\r\n");
        return PeerAnswer{isFirst || isSecond ? httpReply(200, isFirst ? ca : statusBody,
                                                          "Date: Sat, 01 Jan 2000 00:00:00 GMT\r\n")
                                              : httpReply(404, "{}"),
                          PeerAnswer::End::CloseNotify,
                          {},
                          0};
    });
    const int code = run({QStringLiteral("--json"), QStringLiteral("--check"),
                          QStringLiteral("localhost:%1").arg(server.port())});
    QVERIFY2(code == exitCode, m_output.constData());
    QVERIFY2(finding(key).value(QStringLiteral("state")).toString() == state, m_output.constData());
    // Nobody's clock is as late as this server's.
    if (!finding(QStringLiteral("clock")).isEmpty())
        QCOMPARE(finding(QStringLiteral("clock")).value(QStringLiteral("state")).toString(),
                 QStringLiteral("fault"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/vesk")) && !QFileInfo::exists(kRecord));
}

void TestStatus::tellsExpiry_data()
{
    QTest::addColumn<int>("days"); // that are left
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("words");
    QTest::newRow("in time") << 31 << 0 << QByteArray();
    QTest::newRow("soon") << 29 << 2 << QByteArray("in 29 days: CN=terminal-01");
    QTest::newRow("over") << -1 << 2 << QByteArray("in -1 days");
    QTest::newRow("unreadable") << 31 << 3 << QByteArray("cannot tell when");
}

void TestStatus::tellsExpiry()
{
    QFETCH(int, days);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, words);
    certify(expiring(days));
    changeMode(kCertificate, exitCode == 3 ? 0 : 0644);
    QCOMPARE(run({QStringLiteral("--expiry"), QStringLiteral("30")}), exitCode);
    QVERIFY2(words.isEmpty() ? m_output.isEmpty() : m_output.contains(words), m_output.constData());
}

// Nothing secret comes through, wherever it stands.
void TestStatus::reports()
{
    const QByteArray key = isolatedfiles::read(kKey);
    put(QStringLiteral("/tmp/key"), key);
    put(kRecord, QByteArray(kJoined).replace("{", R"({"password": ")" + kCanary + "\", "));
    put(QString::fromUtf8(vesk::kTmpPrivateKeyPath), key, 0600);
    put(QStringLiteral("/tmp/vesk/x\n== Files\nforged"), "");
    put(QStringLiteral("/tmp/vesk/z-----BEGIN KEY-----"), ""); // takes out no other section
    command("journalctl", R"(echo "== $@"; echo 'GET https://li:Canary-4711@server/ failed'
echo 'reply {"data":{"key":"Canary-4711","cert":"x"}} "{\"password\":\"Canary-4711 \"}" password=Canary-4711 kept'
base64 -w 0 /tmp/key; echo; cat /tmp/key)");
    QCOMPARE(run({QStringLiteral("--report"), QStringLiteral("/tmp/report")}), 0);
    const QByteArray report = isolatedfiles::read(QStringLiteral("/tmp/report"));
    for (const char *part : {"\"version\": 1", ".MOS_Vesk.key", "client.key", "@server/ failed", " kept",
                             "\n == -q --no-pager -n 2000 _EXE=/usr/bin/veskw _EXE=/usr/bin/vesk-status + "})
        QVERIFY2(report.contains(part), report.constData());
    QVERIFY2(report.count("\n==") == 4 && report.contains("\n== Packages\n"), report.constData());
    QVERIFY2(!report.contains(kCanary), report.constData());
    for (const QByteArray &line : key.split('\n'))
        QVERIFY(line.isEmpty() || !report.contains(line));
    QVERIFY(!report.contains(key.toBase64().left(60)));
    struct stat info = {};
    QCOMPARE(::stat("/tmp/report", &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
}

void TestStatus::leavesWhatIsThere_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::newRow("file") << Prepare([] { put(QStringLiteral("/tmp/report"), kCanary); });
    QTest::newRow("link") << Prepare(
        [] { QFile::link(QStringLiteral("/tmp/target"), QStringLiteral("/tmp/report")); });
}

void TestStatus::leavesWhatIsThere()
{
    QFETCH(Prepare, prepare);
    prepare();
    const QByteArray before = isolatedfiles::read(QStringLiteral("/tmp/report"));
    QCOMPARE(run({QStringLiteral("--report"), QStringLiteral("/tmp/report")}), 73);
    QCOMPARE(isolatedfiles::read(QStringLiteral("/tmp/report")), before);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/target")));
}

void TestStatus::speaks_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("words");
    const auto row = [](const char *name, const char *arguments, int exitCode, const QString &words,
                        const char *locale = "C.UTF-8") {
        QTest::newRow(name) << QString::fromLatin1(arguments) << QString::fromLatin1(locale) << exitCode
                            << words;
    };
    row("English", "", 0, QStringLiteral("[    ] joined: this terminal has joined"));
    row("Chinese", "", 0, QStringLiteral("[    ] joined: 本终端已加入"), "zh_CN.UTF-8");
    row("Chinese reason", "--report /", 73, QStringLiteral("vesk-status: /: "), "zh_CN.UTF-8");
    row("help", "--help", 0, QStringLiteral("--check <HOST:PORT>"));
    row("version", "--version", 0, QStringLiteral("vesk-status "));
    row("unknown option", "--fix", 64, QStringLiteral("'fix'"));
    row("argument", "status", 64, QStringLiteral("--help"));
    row("two modes", "--check a:1 --expiry 3", 64, QStringLiteral("--help"));
    row("no days", "--expiry soon", 64, QStringLiteral("not a number of days"));
    row("no port", "--check localhost", 64, QStringLiteral("not HOST:PORT"));
    row("port too high", "--check localhost:65536", 64, QStringLiteral("not HOST:PORT"));
    row("bare IPv6", "--check ::1:443", 64, QStringLiteral("not HOST:PORT"));
    row("no such name", "--check no-such-host.invalid:443", 2, QStringLiteral("[ !! ] name: "));
    row("nobody listens", "--check [::1]:1", 2, QStringLiteral("[ !! ] tcp: "));
}

void TestStatus::speaks()
{
    QFETCH(QString, arguments);
    QFETCH(QString, locale);
    QFETCH(int, exitCode);
    QFETCH(QString, words);
    m_environment.insert(QStringLiteral("LC_ALL"), locale);
    if (arguments.startsWith(QLatin1String("--check"))) {
        for (const QString &path : {kRecord, kCa, kCertificate, kKey})
            isolatedfiles::remove(path);
    }
    const int code = run(arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QVERIFY2(code == exitCode, m_output.constData());
    QVERIFY2(QString::fromUtf8(m_output).contains(words), m_output.constData());
}

QTEST_GUILESS_MAIN(TestStatus)
#include "tst_status.moc"
