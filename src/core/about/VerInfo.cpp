// Tessarine — the program's own version information, from the values of the build.
#include "about/VerInfo.h"

namespace tess {

namespace {

TVerInfo FromBuild() {
    TVerInfo v;
    v.FileDescription = QStringLiteral(TESSARINE_DESCRIPTION);
    v.FileVersion = QStringLiteral(TESSARINE_VERSION);
    v.CompanyName = QStringLiteral(TESSARINE_COMPANY);
    v.Copyright = QStringLiteral(TESSARINE_COPYRIGHT);
    v.ProductName = QStringLiteral("Tessarine");
    v.ProductVersion = v.FileVersion;
    return v;
}

} // namespace

const TVerInfo& TVerInfo::Current() {
    static const TVerInfo info = FromBuild();
    return info;
}

} // namespace tess
