// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — one HTTP(S) download of a small text, over libcurl.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

namespace tess {

struct HttpFetchOptions {
    QString userAgent;
    int timeoutSeconds = 20;        // the whole download
    int connectTimeoutSeconds = 10; // the connection alone
    qint64 maxBytes = 1 << 20;      // a larger answer is refused
    // Set from another thread to end the download early.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpFetchResult {
    bool ok = false;
    long status = 0; // the HTTP status, 0 when none came
    QByteArray body; // the whole answer when ok
    QString error;   // why not, when not ok
};

// GETs `url` (http or https only, redirects followed within those two, certificates checked),
// bypassing caches on the way ("Cache-Control: no-cache"). An HTTP status of 400 or above, a
// time-out, an answer over `maxBytes` or a cancel is a failure.
HttpFetchResult HttpFetchText(const QString& url, const HttpFetchOptions& options = {});

} // namespace tess
