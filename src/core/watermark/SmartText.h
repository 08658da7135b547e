// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — smart texts: the texts computed for every photo from their templates.
#pragma once

#include "common/DateTime.h"
#include "watermark/Placement.h"
#include "watermark/VectorView.h"

#include <QStringList>

namespace tess {

class ImageFile;

struct SmartTextContext {
    ImageFile* currentImage = nullptr; // nothing is refreshed without a photo
    bool errorsHidden = false;         // optionsHideErrorObjects while rendering output
    bool hideExifTitles = false;
    bool hideEmptyEntries = false;
    bool useFileDate = false;
    DateTime birthday = 36526; // the Birthday picker (1 January 2000)
    DateTime now = kNoDate;    // the current time; kNoDate means the clock
};

// The templates of computed texts (dates, ages, file facts, numbers, the EXIF table) are read
// up to this many characters: real ones are far shorter, and a longer one (from a damaged
// file) would only cost time. A plain text with tags is read whole.
constexpr qsizetype kMaxTemplateLength = 4096;

// The text a smart text object shows for the photo (its id decides the kind).
QString SmartTextFor(const VectorObject& o, const SmartTextContext& ctx);
// The running-number text of a template for a list position.
QString AutoNumberText(const QString& tmpl, int index);

// Recomputes the text of a text object for the current photo, then re-applies its size rules
// and its placement.
void RefreshSmartText(VectorObject& o, const SmartTextContext& ctx, QSize photo,
                      const PlacementOptions& placement);
void RefreshAllSmartTexts(VectorView& view, const SmartTextContext& ctx,
                          const PlacementOptions& placement);

// After a load: older "auto" and "frame" forms, plain texts get their template, group list
// rebuilt, smart texts refreshed, all objects placed. Returns the sorted group ids in use.
QStringList RebuildAfterLoad(VectorView& view, const SmartTextContext& ctx,
                             const PlacementOptions& placement);

// The default template of a kind id (the age template with the given birthday).
QString DefaultTemplate(int id, DateTime birthday);

} // namespace tess
