// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — error types shared by the core library.
#pragma once

#include <stdexcept>
#include <string>

namespace tess {

// An operation met data or a state it cannot work with (e.g. a damaged data file).
class InvalidOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened, created, read or written.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An image could not be read, processed or written (damaged file, unsupported layout, limits).
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text could not be converted to a number or a date.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tess
