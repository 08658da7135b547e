// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — reading the offered version out of a PAD file and comparing versions.
#include "about/VersionCheck.h"

#include <QStringList>
#include <algorithm>

namespace tess {

namespace {

const QByteArray kOpenTag = QByteArrayLiteral("<Program_Version>");

// The parts of a dotted version; each part is capped so that a long run of digits cannot
// overflow.
QList<qint64> Parts(const QString& text) {
    QList<qint64> parts;
    if (!IsDottedVersion(text))
        return parts;
    for (const QString& part : text.split(u'.')) {
        const QString digits = part.size() > 15 ? part.right(15) : part;
        parts << digits.toLongLong();
    }
    return parts;
}

} // namespace

bool IsDottedVersion(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (text.isEmpty() || parts.size() > 8)
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString& p) {
        return !p.isEmpty() &&
               std::all_of(p.begin(), p.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    });
}

QString PadProgramVersion(const QByteArray& padText) {
    const qsizetype start = padText.indexOf(kOpenTag);
    if (start < 0)
        return {};
    const qsizetype from = start + kOpenTag.size();
    const qsizetype end = padText.indexOf('<', from);
    if (end < 0)
        return {};
    // A version is short; anything long between the tags is not one.
    if (end - from > 64)
        return {};
    const QString version = QString::fromUtf8(padText.mid(from, end - from)).trimmed();
    return IsDottedVersion(version) ? version : QString();
}

int CompareVersions(const QString& a, const QString& b) {
    const QList<qint64> pa = Parts(a);
    const QList<qint64> pb = Parts(b);
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < pa.size() ? pa[i] : 0;
        const qint64 y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<QString> NewerVersionOffered(const QByteArray& padText, const QString& current) {
    const QString offered = PadProgramVersion(padText);
    if (offered.isEmpty() || CompareVersions(offered, current) <= 0)
        return std::nullopt;
    return offered;
}

} // namespace tess
