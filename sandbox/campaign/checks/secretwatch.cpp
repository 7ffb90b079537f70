// SPDX-License-Identifier: Apache-2.0
#include "campaign/checks/secretwatch.h"

#include "play/processtable.h"
#include "state/statedirectory.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace sandbox {

namespace {

constexpr int kIntervalMs = 100;
constexpr qint64 kMaxRead = 64LL * 1024 * 1024;

// Where a private key begins, as it is and in the Base64 of the server's reply.
const char *const kKeyMarks[] = {"PRIVATE KEY-----", "LS0tLS1CRUdJTiBQUklWQVRFIEtFWS0tLS0t"};

// Base64 of it wherever it stands in a longer text: without the digits that the neighbours have a part in.
QList<QByteArray> inBase64(const QByteArray &secret)
{
    QList<QByteArray> forms;
    for (int before = 0; before < 3; ++before) {
        const QByteArray code = (QByteArray(before, 'x') + secret).toBase64(QByteArray::OmitTrailingEquals);
        const int whole = (before + secret.size()) * 8 / 6;
        const int first = (before * 8 + 5) / 6;
        forms.append(code.mid(first, whole - first));
    }
    return forms;
}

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
            m_passwords += QList<QByteArray>{password.toUtf8(), QUrl::toPercentEncoding(password)} +
                           inBase64(password.toUtf8());
    }
    connect(&m_timer, &QTimer::timeout, this, &SecretWatch::sample);
    m_timer.start(kIntervalMs);
}

QStringList SecretWatch::secretsIn(const QByteArray &text) const
{
    QStringList result;
    if (std::any_of(m_passwords.begin(), m_passwords.end(),
                    [&text](const QByteArray &password) { return text.contains(password); }))
        result.append(QStringLiteral("password"));
    if (std::any_of(std::begin(kKeyMarks), std::end(kKeyMarks),
                    [&text](const char *mark) { return text.contains(mark); }))
        result.append(QStringLiteral("key"));
    return result;
}

void SecretWatch::sample()
{
    for (const ProcessEntry &process : descendants()) {
        const QByteArray arguments = argumentsOf(process.id);
        const QByteArray start = QByteArray::number(process.id) + ' ' + arguments; // the start of a program
        if (m_seen.contains(start))
            continue;
        m_seen.insert(start);
        const auto look = [&](const QByteArray &text, const char *what) {
            for (const QString &secret : secretsIn(text))
                m_leaks.append(QStringLiteral("a %1 in the %2 of %3")
                                   .arg(secret, QLatin1String(what), QString::fromUtf8(process.name)));
        };
        look(arguments, "arguments");
        look(environmentOf(process.id), "environment");
    }
}

QStringList SecretWatch::leaks()
{
    QStringList result = m_leaks;
    const StateDirectory state(m_state);
    const QDir directory(m_state);
    QDirIterator files(m_state, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = directory.relativeFilePath(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // One line for each start: number of the process, execve(path, arguments, environment) = 0
        while (path == state.starts() && !file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            for (const QString &secret : secretsIn(line))
                result.append(QStringLiteral("a %1 in the arguments of process %2")
                                  .arg(secret, QString::fromUtf8(line)));
        }
        for (const QString &secret : secretsIn(file.read(kMaxRead))) {
            const bool mayHold =
                secret == QLatin1String("key") ? mayHoldKeys(relative) : mayHoldPasswords(relative);
            if (!mayHold)
                result.append(QStringLiteral("a %1 in %2").arg(secret, relative));
        }
    }
    return result;
}

} // namespace sandbox
