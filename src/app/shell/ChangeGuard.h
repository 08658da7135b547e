// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a counter held up for one scope: while the window sets its own controls
// (changeLock), their change handlers know the user did not change them.
#pragma once

namespace tess {

class ChangeGuard {
public:
    explicit ChangeGuard(int& counter) : counter_(counter) { ++counter_; }
    ~ChangeGuard() { --counter_; }
    ChangeGuard(const ChangeGuard&) = delete;
    ChangeGuard& operator=(const ChangeGuard&) = delete;

private:
    int& counter_;
};

} // namespace tess
