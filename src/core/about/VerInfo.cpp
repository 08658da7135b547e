// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's own version information, from the values of the build.
#include "about/VerInfo.h"

namespace tess {

namespace {

VerInfo FromBuild() {
    VerInfo v;
    v.FileDescription = QStringLiteral(TESSARINE_DESCRIPTION);
    v.FileVersion = QStringLiteral(TESSARINE_VERSION);
    v.CompanyName = QStringLiteral(TESSARINE_COMPANY);
    v.Copyright = QStringLiteral(TESSARINE_COPYRIGHT);
    v.ProductName = QStringLiteral("Tessarine");
    v.ProductVersion = v.FileVersion;
    return v;
}

} // namespace

const VerInfo& VerInfo::Current() {
    static const VerInfo info = FromBuild();
    return info;
}

} // namespace tess
