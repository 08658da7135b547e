// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's own version information.
#pragma once

#include <QString>

namespace tess {

// The values a build stamps into the program (project version, company, copyright). Any value
// the build did not give stays empty.
struct VerInfo {
    QString FileDescription;
    QString FileVersion; // the program version everywhere: settings file, update check, about box
    QString CompanyName;
    QString Copyright;
    QString Trademark;
    QString ProductName;
    QString ProductVersion;
    QString Comments;

    // The running program's values.
    static const VerInfo& Current();
};

} // namespace tess
