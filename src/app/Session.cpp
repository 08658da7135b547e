// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the state of one working session.
#include "Session.h"

#include "images/ImageFileList.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WatermarkLibrary.h"

namespace tess {

Session::Session(QObject* parent)
    : QObject(parent), files_(std::make_unique<ImageFileList>()),
      editor_(std::make_unique<WatermarkEditor>()), library_(std::make_unique<WatermarkLibrary>()) {
}

Session::~Session() = default;

void Session::SetPhoto(ImageFile* photo) {
    // Setting the same photo again returns here, so PhotoChanged fires only on a real change.
    if (photo_ == photo)
        return;
    photo_ = photo;
    emit PhotoChanged(photo);
}

int Session::PhotoRow() const {
    if (!photo_)
        return -1;
    // Found by pointer identity; a photo that is not in the list gives −1.
    for (int i = 0; i < files_->Count(); ++i)
        if (files_->Items(i) == photo_)
            return i;
    return -1;
}

void Session::EnterBusy() {
    // The old depth is tested: only going from 0 to 1 emits, and nested calls just deepen.
    if (busy_++ == 0)
        emit BusyChanged(true);
}

void Session::LeaveBusy() {
    // An extra leave at zero changes nothing; only going from 1 to 0 emits false.
    if (busy_ > 0 && --busy_ == 0)
        emit BusyChanged(false);
}

} // namespace tess
