// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the files of a folder by extension, with its subfolders on request.
#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// Adds to `files` the full path of every file of `folder` whose extension, in lower case,
// occurs in `filter` (".png;.jpg"; a filter holding ".*" takes every file). With `folders`,
// every subfolder's path is added with a trailing "/"; with `recursive`, subfolders are
// searched too. Hidden files count; "." and ".." do not, nor do links that leave the tree
// through a loop.
void CollectFiles(const QString& folder, QStringList* files, QStringList* folders,
                  const QString& filter, bool recursive);

} // namespace tess
