// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — runs a fuzz target over files and folders of inputs (the regression corpus),
// for builds without libFuzzer.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    // The offscreen platform is set before the application is made, so no display is needed, and a
    // target's EnsureGuiApplication finds this instance and makes none of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList paths;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A folder argument is walked with all its subfolders for files; any other argument is
        // taken as one file path.
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
        } else {
            paths << arg;
        }
        for (const QString& p : paths) {
            QFile f(p);
            // A file that cannot be opened is skipped and not counted.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()));
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // The status is 1 when nothing was replayed, for example with no arguments or only unreadable
    // files.
    return files > 0 ? 0 : 1;
}
