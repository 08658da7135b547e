// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — output names from rename templates, and free names for collisions.
#include "output/RenameTemplate.h"

#include "images/TemplateTags.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace tess {

namespace {

// The extension with its dot is the text from the last dot, but only when that dot comes after the
// last slash or backslash: "photo.jpg" gives ".jpg", while "a.b/c" and "photo" give an empty
// extension.
QString ExtensionOf(const QString& name) {
    const int slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const int dot = name.lastIndexOf(u'.');
    return dot > slash ? name.mid(dot) : QString();
}

// Cuts exactly the text that ExtensionOf returns, so "a.b/c" stays whole.
QString WithoutExtension(const QString& name) {
    const QString e = ExtensionOf(name);
    return name.left(name.size() - e.size());
}

// Any case other than Lower and Upper leaves the text as it is.
QString ApplyCase(const QString& s, NameCase c) {
    switch (c) {
    case NameCase::Lower:
        return s.toLower();
    case NameCase::Upper:
        return s.toUpper();
    default:
        return s;
    }
}

} // namespace

// Only the first field is filled; a "%" followed by anything else is copied as plain text. For
// example, "img_%0.3d_%d" with 7 gives "img_007_%d".
QString FillNumberField(const QString& prepared, qint64 number) {
    // The field is "%0.Nd" (from a run of N "#") or "%d"; the first one found is filled.
    QString out;
    bool filled = false;
    for (int i = 0; i < prepared.size(); ++i) {
        if (!filled && prepared[i] == u'%') {
            int j = i + 1;
            int digits = 0;
            // Only the "%0.N" form sets a width. A bare "%d" gets a width of 0, so the number is
            // not padded.
            if (prepared.mid(j, 2) == QLatin1String("0.")) {
                j += 2;
                const int startDigits = j;
                while (j < prepared.size() && prepared[j].isDigit())
                    ++j;
                // No file name holds more than 255 characters: a wider field is cut to that.
                digits = std::min(prepared.mid(startDigits, j - startDigits).toInt(), 255);
            }
            if (j < prepared.size() && prepared[j] == u'd') {
                // The padding counts the digits without the sign, which is put in front
                // afterwards: -5 with a width of 3 gives "-005".
                QString n = QString::number(std::llabs(number)).rightJustified(digits, u'0');
                if (number < 0)
                    n.prepend(u'-');
                out += n;
                // Jumps to the "d" so that the loop goes on after the field, and the `continue`
                // keeps the "%" from being copied.
                i = j;
                filled = true;
                continue;
            }
        }
        out += prepared[i];
    }
    return out;
}

QString RenameByTemplate(const QString& prepared, const QString& fileName,
                         const QString& newExtension, NameCase extCase, NameCase nameCase,
                         bool webSafe, qint64 number, DateTime date, const QString& folder,
                         const PathTaken& taken) {
    // The steps run in order: the number, then the date, then "*" as the base name. After that
    // come the original extension, the character replacements, the case, the new extension and
    // finally uniqueness.
    QString s = FillNumberField(prepared, number);
    s = FormatDateText(s, date);
    s.replace(u'*', WithoutExtension(fileName));
    // An empty result gets no extension, so an empty template gives no name at all.
    if (!s.isEmpty())
        s += ExtensionOf(fileName);
    if (webSafe)
        s.replace(u' ', u'_');
    // This replacement runs after the "*" substitution, so slashes or colons coming from the
    // template or the date become "_".
    for (QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        s.replace(c, u'_');
    // The extension is chosen before the case change. A new extension replaces the one carried
    // over from the original name.
    QString x = newExtension.isEmpty() ? ExtensionOf(s) : newExtension;
    s = QFileInfo(s).fileName();
    // The name case applies to the whole name, extension included. The extension is then replaced
    // by itself in the extension case: "IMG.JPG" with Lower names and Upper extensions gives
    // "img.JPG".
    s = ApplyCase(s, nameCase);
    if (!x.isEmpty()) {
        x = ApplyCase(x, extCase);
        s = WithoutExtension(s) + x;
    }
    // "." and ".." name folders, not files: such a template gives no name.
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        return {};
    // The name must be free where the file will be written.
    const QString unique =
        MakeUniqueName(QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(s), taken);
    return QFileInfo(unique).fileName();
}

namespace {
// Without a callback, a path counts as taken when something exists there on disk.
bool Taken(const PathTaken& taken, const QString& path) {
    return taken ? taken(path) : QFileInfo::exists(path);
}
} // namespace

QString MakeUniqueName(const QString& path, const PathTaken& taken) {
    if (!Taken(taken, path))
        return path;
    const QString base = WithoutExtension(path), ext = ExtensionOf(path);
    // The search has no upper bound and returns the first free "(n)": if "b.jpg" and "b (1).jpg"
    // are taken, the result is "b (2).jpg".
    for (unsigned n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
        if (!Taken(taken, candidate))
            return candidate;
    }
}

// Unlike MakeUniqueName, the path itself is never returned, even when free. The number has at
// least two digits, so the hundredth try is "name_100.ext".
QString NumberedFreeName(const QString& path, const PathTaken& taken) {
    const QString base = WithoutExtension(path), ext = ExtensionOf(path);
    for (int n = 1;; ++n) {
        const QString candidate =
            QStringLiteral("%1_%2%3").arg(base).arg(n, 2, 10, QLatin1Char('0')).arg(ext);
        if (!Taken(taken, candidate))
            return candidate;
    }
}

qint64 FileSizeLimit(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i == 0)
        return -1;
    bool ok = false;
    // `ok` is false when the digits overflow a qint64, and the limit is then −1.
    const qint64 n = text.left(i).toLongLong(&ok);
    if (!ok)
        return -1;
    const QChar unit = i < text.size() ? text[i].toLower() : QChar();
    // Only the first letter after the digits counts. Any letter other than k or m, or none at all,
    // means bytes.
    const qint64 factor = unit == u'k' ? 1024 : unit == u'm' ? 1024000 : 1;
    // A limit beyond what any file can reach is no limit at all.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Checking against kMax / factor before multiplying prevents overflow: "9999999999999999m"
    // gives kMax.
    return n > kMax / factor ? kMax : n * factor;
}

QString NewExtension(const RenameSettings& r) {
    if (!r.renameExtension)
        return {};
    // "png" and ".png" both give ".png".
    return r.newExtension.startsWith(u'.') ? r.newExtension : u'.' + r.newExtension;
}

QString RenameExample(const RenameSettings& r, DateTime now) {
    // With an empty folder and no callback, the example name is made unique against real files in
    // the current directory.
    return QStringLiteral("watermark.jpg -> ") +
           RenameByTemplate(HashRunToNumberFormat(r.tmpl), QStringLiteral("watermark.jpg"),
                            NewExtension(r), r.extCase, r.nameCase, r.webSafe, r.start, now,
                            QString());
}

// AsIs, and any format not listed here, gives an empty extension.
QString OutputSettings::FormatExtension() const {
    switch (format) {
    case OutputFormat::Jpeg:
        return QStringLiteral(".jpg");
    case OutputFormat::Tiff:
        return QStringLiteral(".tif");
    case OutputFormat::Bitmap:
        return QStringLiteral(".bmp");
    case OutputFormat::Gif:
        return QStringLiteral(".gif");
    case OutputFormat::Png:
        return QStringLiteral(".png");
    case OutputFormat::Jpeg2000:
        return QStringLiteral(".jp2");
    case OutputFormat::WebP:
        return QStringLiteral(".webp");
    case OutputFormat::Avif:
        return QStringLiteral(".avif");
    default:
        return {};
    }
}

QString OutputSettings::OutputExtension(const QString& photoName) const {
    const QString page = FormatExtension();
    // Only AsIs falls through to the photo's own type. Any other format returns its own extension,
    // even when that is empty.
    if (!page.isEmpty() || format != OutputFormat::AsIs)
        return page;
    const FileType own = FileTypeFromExtension(photoName);
    // As-is photos of unknown or HEIF type are written as JPEG. Other known types get an empty
    // extension.
    return own == FileType::Unknown || own == FileType::Heif ? QStringLiteral(".jpg") : QString();
}

} // namespace tess
