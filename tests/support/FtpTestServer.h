// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the FTP servers the tests start on loopback: a pyftpdlib server with a user and
// a password, and a small hand-written one that lists hostile names.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tess::test {

inline const QString kFtpUser = QStringLiteral("photographer");
inline const QString kFtpPassword = QStringLiteral("Sup3r-S3cret!");

// A script of tests/ftp/.
QString FtpScript(const char* name);
// A file of the test sources, by its path below tests/.
QString TestSourceFile(const char* relativePath);
// The python3 on the PATH; empty when there is none.
QString AnyPython();
// A python3 that can import pyftpdlib: the system one when another python3 comes first on the
// PATH without it. Empty when there is none.
QString PythonWithPyftpdlib();

// A server script running for one test; it prints its port as its first line.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Starts the script and reads the port it prints first; 0 when it did not come up.
    int Start(const QString& python, const QStringList& args);
    QString Errors();

private:
    QProcess process_;
};

} // namespace tess::test
