// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the version a program description file (PAD) offers, and whether it is newer.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tess {

// The text of the first <Program_Version> element, trimmed; empty when there is none or when
// it is not a version of dotted numbers ("2.10.0.1").
QString PadProgramVersion(const QByteArray& padText);

// Compares dotted version numbers part by part as numbers (missing parts count as 0):
// negative when a < b, 0 when equal, positive when a > b. Texts that are not versions compare
// as 0.0.0.0.
int CompareVersions(const QString& a, const QString& b);

// True for one to eight dot-separated groups of decimal digits.
bool IsDottedVersion(const QString& text);

// The version the file offers when it is newer than `current`; nothing when the program is up
// to date or the file names no usable version.
std::optional<QString> NewerVersionOffered(const QByteArray& padText, const QString& current);

} // namespace tess
