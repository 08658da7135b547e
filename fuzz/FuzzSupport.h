// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — helpers the fuzz targets share: the input as bytes or text, a private scratch
// folder for readers that want a file, and a lazily made application for targets that need one.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tess::fuzz {

// A check of a target failed: says where (the replay driver and libFuzzer both show it), then
// stops like a crash so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed at %s:%d\n", file, line);
    std::abort();
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of this process only, made on first use and removed with its contents when the
// process ends normally.
inline QString ScratchPath(const QString& name) {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessarine-fuzz-XXXXXX"));
    if (!dir.isValid())
        qFatal("fuzz: cannot create a scratch folder: %s", qPrintable(dir.errorString()));
    return dir.filePath(name);
}

// Writes `bytes` to `name` in the scratch folder, replacing what was there; returns the path.
inline QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = ScratchPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("fuzz: cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return path;
}

// The replay driver makes a QGuiApplication; a libFuzzer program gets one here, on the
// offscreen platform, the first time a target asks. It is never destroyed (it stays reachable).
inline void EnsureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tessarine-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
}

} // namespace tess::fuzz

#define FUZZ_TRAP() ::tess::fuzz::Fail(__FILE__, __LINE__)
