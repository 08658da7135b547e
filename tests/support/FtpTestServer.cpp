// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the FTP servers the tests start on loopback.
#include "support/FtpTestServer.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QStandardPaths>

namespace tess::test {

QString FtpScript(const char* name) {
    // Paths are built on the source folder fixed at compile time, so they do not depend on the
    // working folder.
    return QStringLiteral(TESSARINE_SOURCE_DIR "/tests/ftp/") + QLatin1String(name);
}

QString TestSourceFile(const char* relativePath) {
    return QStringLiteral(TESSARINE_SOURCE_DIR "/tests/") + QLatin1String(relativePath);
}

QString AnyPython() {
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

QString PythonWithPyftpdlib() {
    // The search runs once per process; the static keeps its result, even an empty one, for later
    // calls.
    static const QString found = [] {
        const QStringList candidates{AnyPython(),
                                     QStandardPaths::findExecutable(QStringLiteral("python3"),
                                                                    {QStringLiteral("/usr/bin")})};
        // The python3 on the PATH is tried first, then the one in /usr/bin. A candidate counts
        // only if importing pyftpdlib exits with 0.
        for (const QString& python : candidates)
            if (!python.isEmpty() &&
                RunProcess(python, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")})
                        .exitCode == 0)
                return python;
        return QString();
    }();
    return found;
}

ServerProcess::~ServerProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // A server still running is killed, with a wait of up to 5 s, so it does not outlive its
        // test.
        process_.waitForFinished(5000);
    }
}

int ServerProcess::Start(const QString& python, const QStringList& args) {
    process_.start(python, args);
    if (!process_.waitForStarted(10000))
        return 0;
    QElapsedTimer waited;
    waited.start();
    // Polls in 200 ms steps until a whole line arrives, the process stops, or 20 s pass.
    while (!process_.canReadLine() && process_.state() == QProcess::Running &&
           waited.elapsed() < 20000)
        process_.waitForReadyRead(200);
    // The port is the trimmed first line read as a number; text that is not a number also gives 0.
    return process_.canReadLine() ? process_.readLine().trimmed().toInt() : 0;
}

QString ServerProcess::Errors() {
    // Reading empties the buffer, so each call returns only error output not yet returned.
    return QString::fromUtf8(process_.readAllStandardError());
}

} // namespace tess::test
