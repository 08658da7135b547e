// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: the version file of the update check (the <Program_Version> of a
// program description file) and the comparison of dotted versions.
#include "FuzzSupport.h"
#include "about/VersionCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// The comparison is an order: antisymmetric, reflexive and transitive.
void CheckOrder(const QString& a, const QString& b, const QString& c) {
    const int ab = Sign(tess::CompareVersions(a, b));
    const int ba = Sign(tess::CompareVersions(b, a));
    const int bc = Sign(tess::CompareVersions(b, c));
    const int ac = Sign(tess::CompareVersions(a, c));
    if (ab != -ba || tess::CompareVersions(a, a) != 0)
        FUZZ_TRAP();
    if (ab <= 0 && bc <= 0 && ac > 0)
        FUZZ_TRAP();
    if (ab >= 0 && bc >= 0 && ac < 0)
        FUZZ_TRAP();
    // Texts that are not versions compare as 0.0.0.0.
    if (!tess::IsDottedVersion(a) && tess::CompareVersions(a, QStringLiteral("0")) != 0)
        FUZZ_TRAP();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = tess::fuzz::Bytes(data, size);

    const QString version = tess::PadProgramVersion(bytes);
    if (!version.isEmpty() && !tess::IsDottedVersion(version))
        FUZZ_TRAP();
    static const QString kCurrent[] = {QStringLiteral("0"), QStringLiteral("1.0"),
                                       QStringLiteral("2.10.0.1"), QStringLiteral("3.2.1"),
                                       QStringLiteral("99999999.9.9.9")};
    for (const QString& current : kCurrent) {
        const std::optional<QString> offered = tess::NewerVersionOffered(bytes, current);
        if (offered) {
            // What is offered is the file's version, and newer than the program.
            if (*offered != version || tess::CompareVersions(*offered, current) <= 0 ||
                tess::CompareVersions(current, *offered) >= 0)
                FUZZ_TRAP();
        } else if (!version.isEmpty() && tess::CompareVersions(version, current) > 0) {
            FUZZ_TRAP();
        }
    }

    // Up to three versions, one a line; a single line is cut in half.
    const qsizetype nl = bytes.indexOf('\n');
    QString a, b, c;
    if (nl < 0) {
        a = QString::fromUtf8(bytes.left(bytes.size() / 2));
        b = QString::fromUtf8(bytes.mid(bytes.size() / 2));
    } else {
        a = QString::fromUtf8(bytes.left(nl));
        const QByteArray rest = bytes.mid(nl + 1);
        const qsizetype nl2 = rest.indexOf('\n');
        b = QString::fromUtf8(nl2 < 0 ? rest : rest.left(nl2));
        c = nl2 < 0 ? QString() : QString::fromUtf8(rest.mid(nl2 + 1));
    }
    CheckOrder(a, b, c);
    CheckOrder(b, c, a);
    CheckOrder(c, a, b);
    if (!version.isEmpty())
        CheckOrder(version, a, b);
    return 0;
}
