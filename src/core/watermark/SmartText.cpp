// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — smart texts: the texts computed for every photo from their templates.
#include "watermark/SmartText.h"

#include "common/NumberFormat.h"
#include "images/ImageFile.h"
#include "images/TemplateTags.h"
#include "lang/LangText.h"
#include "watermark/Attributes.h"
#include "watermark/Groups.h"

#include <QDateTime>
#include <algorithm>

namespace tess {

namespace {

DateTime Now(const SmartTextContext& ctx) {
    return ctx.now != kNoDate ? ctx.now : FromQDateTime(QDateTime::currentDateTime());
}

// The text from `from` on that can hold the start number of an auto number: blanks, a sign and
// at most 19 digits (more never fit), with the blanks after them when the digits end there.
// Keeps the search for the longest number within a few steps however long the template is.
QString NumberCandidate(const QString& f, int from) {
    const int n = f.size();
    auto digit = [&](int i) { return f[i] >= u'0' && f[i] <= u'9'; };
    int i = from;
    while (i < n && f[i].isSpace())
        ++i;
    if (i < n && (f[i] == u'+' || f[i] == u'-'))
        ++i;
    const int first = i;
    while (i < n && digit(i) && i - first < 19)
        ++i;
    if (i == first)
        return {};
    if (i == n || !digit(i))
        while (i < n && f[i].isSpace())
            ++i;
    return f.mid(from, i - from);
}

} // namespace

QString AutoNumberText(const QString& tmpl, int index) {
    QString f = HashRunToNumberFormat(tmpl);
    f.remove(u'"');
    if (f.isEmpty())
        f = QStringLiteral("%d");
    // The conversion ends at the first "d" or "D" after the first "%"; the text after it, as far
    // as it reads as a number, is the start number.
    const int pct = f.indexOf(u'%');
    int start = 1;
    if (pct >= 0) {
        int d = pct + 1;
        while (d < f.size() && f[d] != u'd' && f[d] != u'D')
            ++d;
        if (d < f.size()) {
            QString tail = NumberCandidate(f, d + 1);
            bool ok = false;
            while (!tail.isEmpty()) {
                const qlonglong v = tail.toLongLong(&ok);
                if (ok) {
                    start = static_cast<int>(v);
                    break;
                }
                tail.chop(1);
            }
            f = f.left(d + 1) + f.mid(d + 1 + tail.size());
            // Fill the number field: "%0.Nd" pads to N digits, "%d" writes the number as is.
            const QString field = f.mid(pct, d - pct + 1);
            int digits = 0;
            const int dot = field.indexOf(u'.');
            if (dot >= 0)
                digits = std::clamp(field.mid(dot + 1, field.size() - dot - 2).toInt(), 0, 255);
            const qint64 n = static_cast<qint64>(index) + start;
            QString number = QString::number(std::llabs(n)).rightJustified(digits, u'0');
            if (n < 0)
                number.prepend(u'-');
            return f.left(pct) + number + f.mid(d + 1);
        }
    }
    return f;
}

QString SmartTextFor(const VectorObject& o, const SmartTextContext& ctx) {
    ImageFile* image = ctx.currentImage;
    const QString full = GetObjTemplate(o);
    const QString t = full.left(kMaxTemplateLength);
    switch (GetObjId(o)) {
    case idText:
        return ExpandMetadataTags(full, *image); // one pass, its result capped
    case idImageFileInfo:
        return FormatFileInfoText(t, *image);
    case idAge: {
        const int bar = t.indexOf(u'|');
        bool ok = false;
        DateTime birthday = StrToFloat(bar >= 0 ? t.left(bar) : t, &ok);
        if (!ok)
            birthday = ctx.birthday;
        const QString format = bar >= 0 ? t.mid(bar + 1) : t;
        return FormatAgeText(format, ctx.errorsHidden, image->DateTaken(false), birthday);
    }
    case idExifTable:
        try {
            return ExifTableText(t.trimmed(), *image, ctx.hideExifTitles, ctx.hideEmptyEntries,
                                 ctx.errorsHidden);
        } catch (const std::exception&) {
            return {}; // a template item that is not a number
        }
    case idDateTime: {
        const DateTime date = image->DateTaken(ctx.useFileDate);
        if (date != kNoDate)
            return FormatDateText(t, date);
        return ctx.errorsHidden ? QString() : LangText("strExifError");
    }
    case idCameraSetting:
        return image->CameraSettingText(ctx.errorsHidden);
    case idCameraModel:
        return image->CameraModelText(ctx.errorsHidden);
    case idLastWatermarked:
        return FormatDateText(t, Now(ctx));
    case idAutoNumber:
        return AutoNumberText(t, image->Index);
    default:
        return o.Text();
    }
}

void RefreshSmartText(VectorObject& o, const SmartTextContext& ctx, QSize photo,
                      const PlacementOptions& placement) {
    if (!ctx.currentImage || o.kind != ObjectKind::Text)
        return;
    QString text = SmartTextFor(o, ctx);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    o.SetText(text);
    // As formatting with an empty change: the box takes the new text's size whether or not
    // the text sizes itself, so a longer text never runs past where it is placed.
    FitTextToContent(o, true);
    PlaceObject(o, photo, placement);
}

void RefreshAllSmartTexts(VectorView& view, const SmartTextContext& ctx,
                          const PlacementOptions& placement) {
    for (VectorObject& o : view.Objects())
        RefreshSmartText(o, ctx, view.Background(), placement);
}

QStringList RebuildAfterLoad(VectorView& view, const SmartTextContext& ctx,
                             const PlacementOptions& placement) {
    QStringList groups;
    for (VectorObject& o : view.Objects()) {
        for (const QString& g : GroupIdsOf(o))
            if (!groups.contains(g))
                groups << g;
        if (o.kind == ObjectKind::Text && GetObjAttribute(o, QStringLiteral("as")).isEmpty()) {
            const QString older = GetObjAttribute(o, QStringLiteral("auto"));
            if (!older.isEmpty()) {
                const int bar = older.indexOf(u'|');
                bool ok = false;
                const int id = older.left(bar < 0 ? older.size() : bar).trimmed().toInt(&ok);
                SetObjId(o, ok ? id : 0);
                SetObjTemplate(o, bar < 0 ? QString() : older.mid(bar + 1));
                if (!ok)
                    SetObjTemplate(o, o.Text());
            } else if (GetObjId(o) == 0) {
                SetObjTemplate(o, o.Text());
            }
        } else if (o.kind != ObjectKind::Text &&
                   !GetObjAttribute(o, QStringLiteral("frame")).isEmpty()) {
            SetObjId(o, idFrame);
        }
        RefreshSmartText(o, ctx, view.Background(), placement);
    }
    groups.sort();
    PlaceAll(view, placement);
    return groups;
}

QString DefaultTemplate(int id, DateTime birthday) {
    switch (id) {
    case idText:
        return LangText("StrDefaultText");
    case idImageFileInfo:
        return QStringLiteral("ff (s)");
    case idAge:
        return FloatToStr(birthday) +
               QStringLiteral("|y \"years\" m \"months and\" d \"days old\"");
    case idExifTable:
        return QStringLiteral("0,");
    case idDateTime:
    case idLastWatermarked:
        return QStringLiteral("yyyy-mm-dd hh:nn:ss");
    case idAutoNumber:
        return QStringLiteral("#");
    default:
        return {};
    }
}

} // namespace tess
