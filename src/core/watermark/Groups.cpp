// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — object groups: three-digit ids kept in each object's "group" attribute.
#include "watermark/Groups.h"

#include "watermark/Attributes.h"

namespace tess {

QStringList GroupIdsOf(const VectorObject& o) {
    const QString g = GetObjGroups(o);
    QStringList ids;
    // Reads consecutive three-character ids. A trailing remainder of one or two characters is
    // dropped, so "001004x" gives 001 and 004.
    for (int i = 0; i + 3 <= g.size(); i += 3)
        ids << g.mid(i, 3);
    return ids;
}

bool IsGroupMember(const VectorObject& o, const QString& id) {
    return GroupIdsOf(o).contains(id, Qt::CaseInsensitive);
}

QString GreatestGroupId(const VectorObject& o) {
    const QString g = GetObjGroups(o);
    // Relies on the ids being kept in ascending order, as GroupSelected inserts them.
    return g.size() >= 3 ? g.right(3) : QString();
}

QString NewGroupId(const QStringList& groupNames) {
    QStringList sorted = groupNames;
    sorted.sort();
    int candidate = 0;
    // Entry i that equals i moves the candidate to i+1. For 000, 001, 003: i = 0 gives 1, i = 1
    // gives 2, and "003" at i = 2 is no match, so the answer is "002". An empty list gives "000".
    for (int i = 0; i < sorted.size(); ++i) {
        bool ok = false;
        if (sorted[i].toInt(&ok) == i && ok)
            candidate = i + 1;
    }
    return QString::number(candidate).rightJustified(3, u'0');
}

bool GroupSelected(VectorView& view, QStringList& groupNames) {
    const auto& sel = view.Selection();
    if (sel.empty())
        return false;
    const QString first = GreatestGroupId(view.At(sel.front()));
    bool same = !first.isEmpty();
    for (int i : sel)
        if (GreatestGroupId(view.At(i)) != first)
            same = false;
    // Refused when every selected object already has the same non-empty greatest id.
    if (same)
        return false;
    const QString id = NewGroupId(groupNames);
    groupNames << id;
    groupNames.sort();
    for (int i : sel) {
        VectorObject& o = view.At(i);
        QStringList ids = GroupIdsOf(o);
        if (ids.contains(id))
            continue;
        int at = 0;
        // Inserts before the first greater id, keeping each object's ids ascending, so the new id
        // usually becomes its greatest.
        while (at < ids.size() && ids[at].compare(id, Qt::CaseInsensitive) <= 0)
            ++at;
        ids.insert(at, id);
        SetObjGroups(o, ids.join(QString()));
    }
    return true;
}

bool UngroupSelected(VectorView& view, QStringList& groupNames) {
    QString greatest;
    // Case-insensitive maximum over the selection. It stays empty when no selected object has a
    // group, which refuses the ungrouping.
    for (int i : view.Selection()) {
        const QString g = GreatestGroupId(view.At(i));
        if (g.compare(greatest, Qt::CaseInsensitive) > 0)
            greatest = g;
    }
    if (greatest.isEmpty())
        return false;
    groupNames.removeAll(greatest);
    for (int i : view.Selection()) {
        VectorObject& o = view.At(i);
        QStringList ids = GroupIdsOf(o);
        if (ids.removeAll(greatest) > 0)
            SetObjGroups(o, ids.join(QString()));
    }
    return true;
}

void SelectGroupOfCurrent(VectorView& view) {
    const int current = view.Current();
    if (current < 0)
        return;
    const QStringList ids = GroupIdsOf(view.At(current));
    if (ids.isEmpty())
        return;
    for (int i = 0; i < view.Count(); ++i) {
        // Skips objects already selected, and an object sharing several ids is selected once.
        if (i == current || view.IsSelected(i))
            continue;
        for (const QString& id : ids)
            if (IsGroupMember(view.At(i), id)) {
                view.Select(i);
                break;
            }
    }
    // The clicked object stays the current one.
    view.Select(current);
}

} // namespace tess
