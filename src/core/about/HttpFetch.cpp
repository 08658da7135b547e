// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — one HTTP(S) download of a small text, over libcurl.
#include "about/HttpFetch.h"

#include "common/CurlGlobal.h"

#include <curl/curl.h>
#include <memory>

namespace tess {

namespace {

// The state of one transfer, shared by both callbacks through their user pointer.
struct Transfer {
    QByteArray body;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The limit is checked before appending: with maxBytes 1048576, a body of 1048000 bytes and a
    // chunk of 1000, the chunk is refused. tooLarge lets the result report the size rather than a
    // bare write error.
    if (t->body.size() + static_cast<qint64>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    t->body.append(data, static_cast<qsizetype>(n));
    return n;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK; libcurl calls this regularly
// during the transfer, so a cancel takes effect even while no data arrives.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<const Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

HttpFetchResult HttpFetchText(const QString& url, const HttpFetchOptions& options) {
    HttpFetchResult result;
    // libcurl's global setup has to come before the first easy handle is made.
    InitCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = QStringLiteral("Cannot start an HTTP transfer");
        return result;
    }
    Transfer t;
    t.maxBytes = options.maxBytes;
    t.cancel = options.cancel;
    const QByteArray address = url.toUtf8();
    const QByteArray agent = options.userAgent.toUtf8();
    std::unique_ptr<curl_slist, ListDeleter> headers;
    // Each append returns the new head of the list, which the unique_ptr takes back. libcurl does
    // not copy a header list, so this one has to live until curl_easy_perform returns.
    for (const char* h : {"Accept: */*", "Cache-Control: no-cache", "Pragma: no-cache"})
        headers.reset(curl_slist_append(headers.release(), h));

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    // Only http and https are allowed, both for the first request and for every redirect.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals (such as for time-outs in name lookup), which matters when
    // fetching off the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(options.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeoutSeconds));
    // Makes an HTTP status of 400 or above end as CURLE_HTTP_RETURNED_ERROR instead of an answer.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // This refuses an answer early when its announced size is too large; Collect covers answers
    // whose size is not announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // whatever compression curl can undo
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!agent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // The progress callback, and so the cancel, is called only when this is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(c);
    // The status is read even on failure; it stays 0 when no response came.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    if (code == CURLE_OK) {
        result.ok = true;
        result.body = std::move(t.body);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = QStringLiteral("The answer is larger than %1 bytes").arg(options.maxBytes);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = QStringLiteral("Cancelled");
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    } else {
        result.error = QString::fromUtf8(curl_easy_strerror(code));
    }
    return result;
}

} // namespace tess
