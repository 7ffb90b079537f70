// SPDX-License-Identifier: Apache-2.0
#include "campaign/secretwatch.h"

#include "campaign/processtable.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace sandbox {

namespace {

constexpr int kIntervalMs = 100;
constexpr qint64 kMostRead = 64LL * 1024 * 1024;

// Where a private key begins, as it is and in the Base64 of the server's reply.
const char *const kKeyMarks[] = {"PRIVATE KEY-----", "LS0tLS1CRUdJTiBQUklWQVRFIEtFWS0tLS0t"};

// The server knows all passwords; the scenario says what is to be typed.
bool mayHoldPasswords(const QString &relative)
{
    return relative == QLatin1String("server/config.json") ||
           relative.endsWith(QLatin1String("scenario.json"));
}

// Also what the tables say that a server answers.
bool mayHoldKeys(const QString &relative)
{
    return relative.endsWith(QLatin1String(".key")) || relative.endsWith(QLatin1String("scenario.json"));
}

} // namespace

SecretWatch::SecretWatch(QString state, QStringList passwords)
    : m_state(std::move(state))
{
    for (const QString &password : passwords) {
        if (!password.isEmpty())
            m_passwords.append(password.toUtf8());
    }
    connect(&m_timer, &QTimer::timeout, this, &SecretWatch::sample);
    m_timer.start(kIntervalMs);
}

void SecretWatch::sample()
{
    for (const ProcessEntry &process : descendants()) {
        const QByteArray arguments = argumentsOf(process.id);
        if (m_seen.contains(arguments))
            continue;
        m_seen.insert(arguments);
        for (const QByteArray &password : m_passwords) {
            if (arguments.contains(password))
                m_leaks.append(
                    QStringLiteral("a password in the arguments of %1").arg(QString::fromUtf8(process.name)));
        }
        for (const char *mark : kKeyMarks) {
            if (arguments.contains(mark))
                m_leaks.append(
                    QStringLiteral("a key in the arguments of %1").arg(QString::fromUtf8(process.name)));
        }
    }
}

QStringList SecretWatch::leaks()
{
    QStringList result = m_leaks;
    const QDir state(m_state);
    QDirIterator files(m_state, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = state.relativeFilePath(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.read(kMostRead);
        for (const QByteArray &password : m_passwords) {
            if (!mayHoldPasswords(relative) && content.contains(password))
                result.append(QStringLiteral("a password in %1").arg(relative));
        }
        for (const char *mark : kKeyMarks) {
            if (!mayHoldKeys(relative) && content.contains(mark))
                result.append(QStringLiteral("a key in %1").arg(relative));
        }
    }
    return result;
}

} // namespace sandbox
