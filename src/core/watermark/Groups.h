// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — object groups: three-digit ids kept in each object's "group" attribute.
#pragma once

#include "watermark/VectorView.h"

#include <QStringList>

namespace tess {

// The ids of an object's groups, read at positions 1, 4, 7, … of its "group" text.
QStringList GroupIdsOf(const VectorObject& o);
bool IsGroupMember(const VectorObject& o, const QString& id);
// The last three characters of "group": the object's greatest id, empty when none.
QString GreatestGroupId(const VectorObject& o);
// The first free id of a sorted list ("000", "001", "003" in use gives "002").
QString NewGroupId(const QStringList& groupNames);

// Groups the selected objects under a new id (nothing when they already share their greatest
// id). Returns true when something changed; `groupNames` gets the new id.
bool GroupSelected(VectorView& view, QStringList& groupNames);
// Removes the greatest group id of the selection from the selected objects and the list.
bool UngroupSelected(VectorView& view, QStringList& groupNames);
// Adds to the selection every object that shares a group with the current object.
void SelectGroupOfCurrent(VectorView& view);

} // namespace tess
