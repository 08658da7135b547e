// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writes the batch benchmark's work for tools outside this program:
//   make_bench_folder DIR COUNT
// DIR/photos/photo*.jpg (24 MP camera JPEGs), DIR/watermark.wmk, DIR/logo.png (the logo
// object's picture) and DIR/text.png (the text object with its shadow, drawn once, for tools
// that cannot draw text themselves).
#include "BenchFolder.h"

#include "watermark/WmkFormat.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

using namespace tess;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int count = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || count < 1) {
        std::fprintf(stderr, "usage: make_bench_folder DIR COUNT\n");
        return 2;
    }
    const QDir dir(args[1]);
    QDir().mkpath(dir.path());
    bench::WriteBenchPhotos(dir.filePath(QStringLiteral("photos")), count);

    WatermarkDocument doc;
    doc.objects = bench::BenchWatermark().Objects();
    QFile wmk(dir.filePath(QStringLiteral("watermark.wmk")));
    if (!wmk.open(QIODevice::WriteOnly) || wmk.write(WriteWmk(doc)) < 0)
        return 1;
    if (!bench::BenchLogo().save(dir.filePath(QStringLiteral("logo.png"))))
        return 1;

    QImage text(420, 60, QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(36);
        p.setFont(font);
        const QString caption = QStringLiteral("(c) 2026 Tessarine");
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(QRect(3, 3, 417, 57), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 417, 57), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    if (!text.save(dir.filePath(QStringLiteral("text.png"))))
        return 1;
    return 0;
}
