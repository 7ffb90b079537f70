// SPDX-License-Identifier: Apache-2.0
#include "campaign/checks/secretwatch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using sandbox::SecretWatch;

namespace {

const QString kPassword = QStringLiteral("geheim-4711");

} // namespace

// A campaign that finds no leak proves nothing unless the watch sees one.
class TestSecretWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksThroughFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("leaks");
        const QByteArray password = "before " + kPassword.toUtf8() + " behind";
        const QByteArray key = "x\n-----BEGIN PRIVATE KEY-----\n";
        const QByteArray rsaKey = "-----BEGIN RSA PRIVATE KEY-----\n";
        const auto row = [](const char *name, const char *file, const QByteArray &content, const char *leak) {
            QTest::newRow(name) << QString::fromLatin1(file) << content
                                << (leak ? QStringList{QString::fromLatin1(leak)} : QStringList{});
        };
        row("password in the journal", "journal.log", password, "a password in journal.log");
        row("password in a hidden file", "tmp/.cache", password, "a password in tmp/.cache");
        row("password where it is typed", "row-scenario.json", password, nullptr);
        row("key in the journal", "journal.log", key, "a key in journal.log");
        row("key of a named kind", "journal.log", rsaKey, "a key in journal.log");
        row("key as the server sends it", "tmp/reply", key.mid(2).toBase64(), "a key in tmp/reply");
        row("key where it belongs", "tmp/vesk/client.key", key, nullptr);
        row("password in a short life", "starts.log",
            "7 execve(\"/bin/true\", [\"true\"], 0x1) = 0\n8 execve(\"/bin/ls\", [\"" + kPassword.toUtf8() +
                "\"], 0x1) = 0\n",
            "a password in the arguments of process 8 execve(\"/bin/ls\", [\"geheim-4711\"], 0x1) = 0");
        row("password beside a key", "tmp/vesk/client.key", password, "a password in tmp/vesk/client.key");
        row("nothing", "journal.log", "password: ***", nullptr);
    }

    void looksThroughFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const QTemporaryDir state;
        const QString path = state.filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(content) == content.size());
        written.close();
        SecretWatch watch(state.path(), {kPassword, QString()});
        QTEST(watch.leaks(), "leaks");
    }

    void looksAtArguments()
    {
        const QTemporaryDir state;
        SecretWatch watch(state.path(), {kPassword});
        QProcess process;
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("read line"), QStringLiteral("-p") + kPassword});
        QVERIFY(process.waitForStarted());
        QTRY_COMPARE(watch.leaks(), QStringList{QStringLiteral("a password in the arguments of sh")});
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestSecretWatch)
#include "tst_secretwatch.moc"
