// Tessarine — one watermark object: the properties the vector view keeps for it.
#include "watermark/VectorObject.h"

#include <cstring>

namespace tess {

QString LogFont::FaceName() const {
    const auto len = static_cast<qsizetype>(::strnlen(faceName.data(), faceName.size()));
    return QString::fromLatin1(faceName.data(), len);
}

void LogFont::SetFaceName(const QString& name) {
    faceName.fill(0);
    const QByteArray bytes = name.toLatin1().left(31);
    std::memcpy(faceName.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString DecodeText8(const QByteArray& bytes) {
    QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter))
        s = QString::fromLatin1(bytes);
    return s;
}

QString VectorObject::Text() const {
    return DecodeText8(text);
}

void VectorObject::SetText(const QString& value) {
    QString t = value;
    t.remove(u'\r');
    text = t.toUtf8();
}

} // namespace tess
