// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — one watermark object: the properties the vector view keeps for it.
#include "watermark/VectorObject.h"

#include <cstdlib>
#include <cstring>

namespace tess {

QString LogFont::FaceName() const {
    // strnlen never scans past the 32-byte array, so a face name with no NUL (from a damaged file)
    // gives at most 32 characters.
    const auto len = static_cast<qsizetype>(::strnlen(faceName.data(), faceName.size()));
    return QString::fromLatin1(faceName.data(), len);
}

void LogFont::SetFaceName(const QString& name) {
    // Zeroing first clears the tail of a longer earlier name; left(31) keeps the last byte as the
    // NUL, so a 40-character name keeps only its first 31 characters.
    faceName.fill(0);
    const QByteArray bytes = name.toLatin1().left(31);
    std::memcpy(faceName.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString DecodeText8(const QByteArray& bytes) {
    QString s = QString::fromUtf8(bytes);
    // U+FFFD in the result marks invalid UTF-8, and the bytes are read again as Latin-1, where
    // each byte is one character. A valid UTF-8 text that itself holds U+FFFD also takes this
    // path.
    if (s.contains(QChar::ReplacementCharacter))
        s = QString::fromLatin1(bytes);
    return s;
}

QString VectorObject::Text() const {
    return DecodeText8(text);
}

void VectorObject::SetText(const QString& value) {
    QString t = value;
    // Dropping CR turns CR LF input into the LF-only breaks the text field keeps, and Text() reads
    // the stored UTF-8 back unchanged.
    t.remove(u'\r');
    text = t.toUtf8();
}

bool WithinDrawingRange(const VectorObject& o) {
    // The checks use 64 bits for the font height because std::abs of the lowest int overflows an
    // int.
    constexpr int kFar = 4'000'000;
    auto far = [](int v) { return v < -kFar || v > kFar; };
    auto farRect = [&](const Rect& r) {
        return far(r.left) || far(r.top) || far(r.right) || far(r.bottom);
    };
    if (farRect(o.rect) || far(o.shadow.offsetX) || far(o.shadow.offsetY) ||
        std::abs(static_cast<qint64>(o.font.height)) > 100'000 || o.penWidth < 0 ||
        o.penWidth > 10'000)
        return false;
    // Only polylines have their points and pointsRect checked; for other kinds these are ignored.
    if (o.kind == ObjectKind::Polyline) {
        if (farRect(o.pointsRect))
            return false;
        for (const QPoint& p : o.points)
            if (far(p.x()) || far(p.y()))
                return false;
    }
    return true;
}

} // namespace tess
