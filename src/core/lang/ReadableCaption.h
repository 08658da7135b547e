// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — design-time captions ("optionsUseFileDate") turned into words ("Use file date").
#pragma once

#include <QString>

namespace tess {

// Drops the leading run of lower-case letters, then puts a blank before each upper-case
// letter that stands alone (not next to another capital or a bracket) and lowers it; a run
// of capitals keeps its case and gets a blank before it after a lower-case letter. The first
// and the last character are kept as they are.
QString MakeReadableCaption(const QString& caption);

// Whether a caption is a design-time identifier (no blanks) that the rule above applies to.
bool IsIdentifierCaption(const QString& caption);

// A hint wrapped at `width` characters a line, breaking after a tab, a blank or a hyphen.
QString WrapHintText(const QString& hint, int width);

} // namespace tess
