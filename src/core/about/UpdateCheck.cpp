// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the update check: is a newer version offered on the web site?
#include "about/UpdateCheck.h"

#include "about/VersionCheck.h"

namespace tess {

std::optional<QString> FetchNewerVersion(const QString& url, const QString& current,
                                         const HttpFetchOptions& options) {
    const HttpFetchResult result = HttpFetchText(url, options);
    if (!result.ok)
        return std::nullopt;
    return NewerVersionOffered(result.body, current);
}

} // namespace tess
