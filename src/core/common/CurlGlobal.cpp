// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — libcurl's process-wide set-up.
#include "common/CurlGlobal.h"

#include <curl/curl.h>
#include <mutex>

namespace tess {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace tess
