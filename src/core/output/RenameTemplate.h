// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — output names from rename templates, and free names for collisions.
#pragma once

#include "common/DateTime.h"
#include "output/OutputSettings.h"

#include <QString>
#include <functional>

namespace tess {

// The number field of a prepared template ("%0.3d", "%d") filled with `number`; every other
// "%" stays literal text (the template is never used as a format string).
QString FillNumberField(const QString& prepared, qint64 number);

// The new file name of `fileName` by a template that went through HashRunToNumberFormat.
// `folder` is where the file will be: the name is made unique there.
// Whether a path is taken; by default, whether a file of that name exists.
using PathTaken = std::function<bool(const QString&)>;

QString RenameByTemplate(const QString& preparedTemplate, const QString& fileName,
                         const QString& newExtension, NameCase extCase, NameCase nameCase,
                         bool webSafe, qint64 number, DateTime date, const QString& folder,
                         const PathTaken& taken = {});

// The path itself when no such file exists, else "name (1).ext", "name (2).ext", … — the
// first that does not exist in the path's own folder.
QString MakeUniqueName(const QString& path, const PathTaken& taken = {});

// The collision rename of the batch: "name_01.ext", "name_02.ext", … — the first that does
// not exist.
QString NumberedFreeName(const QString& path, const PathTaken& taken = {});

// The leading digits of the limit text with the unit of its first letter: "100k" is 102400,
// "2m" is 2048000, "50000" is 50000; −1 without a leading digit.
qint64 FileSizeLimit(const QString& text);

// The new extension of a rename run: the text with a dot in front, or empty when off.
QString NewExtension(const RenameSettings& r);

// "watermark.jpg -> " and the name the settings give that file (the dialog's example).
QString RenameExample(const RenameSettings& r, DateTime now);

} // namespace tess
