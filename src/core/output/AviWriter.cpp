// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the AVI slide show: one video stream at one frame per second. The encoding is done
// by the module libtessarine-avi.so (FFmpeg), loaded here the first time a movie is made.
#include "output/AviWriter.h"

#include "common/Errors.h"
#include "imaging/AtomicFile.h"
#include "output/AviEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPainter>

#include <mutex>

namespace tess {

namespace {

// api stays null when no folder gave a usable module. error then holds the reasons from each
// folder tried, joined by "; ".
struct Module {
    const TessAviEncoderApi* api = nullptr;
    QString error;
};

// Where the module is: beside the program's own folder (lib/tessarine next to bin), in the
// build tree as in an installation; TESSARINE_MODULE_DIR first when it is set.
const Module& EncoderModule() {
    // Loading is tried once per process, even across threads. Every later call gets the same
    // result, a failure included.
    static Module module;
    static std::once_flag once;
    std::call_once(once, [] {
        // Resolves /proc/self/exe to the real program, so a program started through a link still
        // finds <prefix>/lib/tessarine beside its <prefix>/bin.
        const QString exeDir =
            QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
                .absolutePath();
        QStringList dirs;
        if (qEnvironmentVariableIsSet("TESSARINE_MODULE_DIR"))
            dirs << qEnvironmentVariable("TESSARINE_MODULE_DIR");
        dirs << exeDir + QStringLiteral("/../lib/tessarine");
        QStringList errors;
        for (const QString& dir : dirs) {
            QLibrary lib(dir + QStringLiteral("/libtessarine-avi.so"));
            const auto entry =
                reinterpret_cast<TessAviEncoderEntry>(lib.resolve("tessarine_avi_encoder"));
            if (!entry) {
                errors << lib.errorString();
                continue;
            }
            const TessAviEncoderApi* api = entry();
            // A module built against another version of the table is refused rather than called
            // through a layout that may differ.
            if (!api || api->version != TESS_AVI_ENCODER_VERSION) {
                errors << lib.fileName() + QStringLiteral(": another version");
                continue;
            }
            module.api = api; // the library stays loaded for the program's life
            return;
        }
        module.error = errors.join(QStringLiteral("; "));
    });
    return module;
}

// Throws when loading failed, so every AviWriter call that needs the module reports why it is
// missing.
const TessAviEncoderApi& Api() {
    const Module& m = EncoderModule();
    if (!m.api)
        throw ImageError("AVI: the movie encoder module is missing (" + m.error.toStdString() +
                         ")");
    return *m.api;
}

} // namespace

// file holds the temporary name the encoder writes to. error is the buffer each module call fills,
// and Fail() throws its text.
struct AviWriter::Impl {
    std::unique_ptr<AtomicFile> file;
    TessAviEncoder* encoder = nullptr;
    QSize size;
    int frames = 0;
    bool closed = false;
    char error[512] = {};

    // An encoder exists only if the module was loaded, so api is not null here.
    ~Impl() {
        if (encoder)
            EncoderModule().api->close(encoder);
    }
    [[noreturn]] void Fail() const { throw ImageError(error); }
};

// With no module, returns an empty list instead of throwing.
QStringList AviWriter::AvailableCodecs() {
    const Module& m = EncoderModule();
    if (!m.api)
        return {};
    return QString::fromLatin1(m.api->available()).split(u' ', Qt::SkipEmptyParts);
}

AviWriter::AviWriter(const QString& path, QSize frameSize, const QString& codecName)
    : d_(std::make_unique<Impl>()) {
    if (frameSize.isEmpty() || frameSize.width() > 16384 || frameSize.height() > 16384)
        throw ImageError("AVI: bad frame size");
    const TessAviEncoderApi& api = Api();
    // Rounds each side up to an even number: (w + 1) & ~1 turns 641 into 642 and leaves 640 as it
    // is.
    d_->size = QSize((frameSize.width() + 1) & ~1, (frameSize.height() + 1) & ~1);
    d_->file = std::make_unique<AtomicFile>(path);
    // The movie goes to the AtomicFile's temporary path. Close() commits it, which renames it to
    // `path`.
    d_->encoder = api.open(QFile::encodeName(d_->file->TempPath()).constData(), d_->size.width(),
                           d_->size.height(), codecName.toLatin1().constData(), d_->error,
                           int(sizeof d_->error));
    if (!d_->encoder)
        d_->Fail();
}

AviWriter::~AviWriter() = default;

void AviWriter::AddFrame(const QImage& image, int repeat) {
    // After Close(), or for a null image, the frame is dropped without error.
    if (d_->closed || image.isNull())
        return;
    // Fitted into the frame, centred on black.
    QImage canvas(d_->size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QSize fitted = image.size();
        // Keeps the aspect ratio, enlarging as well as shrinking. For example, 800×600 into
        // 642×480 becomes 640×480 at x = 1, a 1-pixel black edge on each side.
        if (fitted != d_->size)
            fitted.scale(d_->size, Qt::KeepAspectRatio);
        const QRect target(QPoint((d_->size.width() - fitted.width()) / 2,
                                  (d_->size.height() - fitted.height()) / 2),
                           fitted);
        p.drawImage(target, image);
    }
    if (Api().addFrame(d_->encoder, canvas.constBits(), int(canvas.bytesPerLine()), repeat,
                       d_->error, int(sizeof d_->error)) != 0)
        d_->Fail();
    // Counts max(1, repeat), the same rule the module uses for the number of frames it sends.
    d_->frames += std::max(1, repeat);
}

void AviWriter::Close() {
    if (d_->closed)
        return;
    // Set before finishing, so a failed finish is not retried and later frames are ignored. The
    // file is committed only when finish succeeds.
    d_->closed = true;
    if (Api().finish(d_->encoder, d_->error, int(sizeof d_->error)) != 0)
        d_->Fail();
    d_->file->Commit();
}

QString AviWriter::CodecName() const {
    return QString::fromLatin1(Api().codecName(d_->encoder));
}
int AviWriter::FramesWritten() const {
    return d_->frames;
}

} // namespace tess
