// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — opening TIFF files with our limits and error handlers of our own.
#include "imaging/codecs/TiffFile.h"

#include <QFile>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace tess::codecs {

namespace {

int OnError(TIFF*, void*, const char* module, const char* fmt, va_list ap) {
    TiffError& last = LastTiffError();
    last.error = errno;
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    last.message = (module ? std::string(module) + ": " : std::string()) + buf;
    return 1; // handled: libtiff's process-wide handler is not called
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

} // namespace

TiffError& LastTiffError() {
    thread_local TiffError last;
    return last;
}

TIFF* OpenTiff(const QString& path, const char* mode) {
    LastTiffError() = TiffError();
    errno = 0;
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(2048) * 1024 * 1024);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, nullptr);
    TIFF* tif = TIFFOpenExt(QFile::encodeName(path).constData(), mode, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

} // namespace tess::codecs
