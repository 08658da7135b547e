// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — libcurl's process-wide set-up, done once before the first transfer.
#pragma once

namespace tess {

void InitCurlOnce();

} // namespace tess
