// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the update check: is a newer version offered on the web site?
#pragma once

#include "about/HttpFetch.h"

#include <QString>
#include <optional>

namespace tess {

// Downloads the version file at `url` and returns the version it offers when that is newer
// than `current`. Nothing when the program is up to date, and nothing on any failure (no
// network, a missing file, a time-out, an answer that names no version): a failed check has
// nothing to tell the user.
std::optional<QString> FetchNewerVersion(const QString& url, const QString& current,
                                         const HttpFetchOptions& options = {});

} // namespace tess
