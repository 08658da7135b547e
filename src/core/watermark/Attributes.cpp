// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's attributes of an object, kept as key=value lines in its name.
#include "watermark/Attributes.h"

#include <QStringList>

namespace tess {

namespace {

// Splits the name into attribute lines, taking CR LF, a lone CR or a lone LF as a break. A
// trailing break would leave one empty last element, which is dropped, so "id=3\r\n" gives one
// line, not two.
QStringList Lines(const QByteArray& name) {
    QString text = DecodeText8(name);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Puts a CR LF after every line, the last one included. A name written here therefore always ends
// in CR LF, and Lines reads back exactly the same list.
QByteArray Join(const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return text.toUtf8();
}

// The key of a line is the text before its first "=", or the whole line when it has none. Only the
// first match is returned, so a later line with the same key is never read or changed.
int KeyLine(const QStringList& lines, const QString& key) {
    for (int i = 0; i < lines.size(); ++i) {
        const int eq = lines[i].indexOf(u'=');
        const QString k = eq < 0 ? lines[i] : lines[i].left(eq);
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IntOr(const VectorObject& o, const char* key, int def) {
    bool ok = false;
    // A value that is absent, empty or not an integer after trimming gives def: "  7 " gives 7,
    // and "7px" gives def.
    const int v = GetObjAttribute(o, QString::fromLatin1(key)).trimmed().toInt(&ok);
    return ok ? v : def;
}

void SetIntOrDelete(VectorObject& o, const char* key, int value, bool deleteIt) {
    // An empty value makes SetObjAttribute delete the line, so a value equal to its getter's
    // default never stays in the name.
    SetObjAttribute(o, QString::fromLatin1(key), deleteIt ? QString() : QString::number(value));
}

void SetFlag(VectorObject& o, const char* key, bool on) {
    // A flag is only ever stored as "1"; off deletes the key.
    SetObjAttribute(o, QString::fromLatin1(key), on ? QStringLiteral("1") : QString());
}

} // namespace

QString GetObjAttribute(const VectorObject& object, const QString& key) {
    const QStringList lines = Lines(object.name);
    const int i = KeyLine(lines, key);
    if (i < 0)
        return {};
    const int eq = lines[i].indexOf(u'=');
    // A line that holds the key but no "=" reads as an empty value, the same as an absent key.
    return eq < 0 ? QString() : lines[i].mid(eq + 1);
}

void SetObjAttribute(VectorObject& object, const QString& key, const QString& value) {
    QStringList lines = Lines(object.name);
    const int i = KeyLine(lines, key);
    if (value.isEmpty()) {
        // Only the first matching line is deleted. A duplicate below it then becomes the line that
        // is found.
        if (i >= 0)
            lines.removeAt(i);
    } else if (i >= 0) {
        // The line is rebuilt with the caller's spelling of the key, so "Size=5" set through
        // "size" becomes "size=…". It is still found, because matching ignores case.
        lines[i] = key + u'=' + value;
    } else {
        lines << key + u'=' + value;
    }
    // The whole name is rewritten, so every line break in it becomes CR LF, not only the one on
    // the changed line.
    object.name = Join(lines);
}

int GetObjId(const VectorObject& o) {
    return IntOr(o, "id", 0);
}
void SetObjId(VectorObject& o, int id) {
    // 0 is the getter's default, so it is deleted rather than stored.
    SetIntOrDelete(o, "id", id, id == 0);
}

QString GetObjTemplate(const VectorObject& o) {
    QString t = GetObjAttribute(o, QStringLiteral("as"));
    // A stored template whose own text held "*?*" also comes back with a line break in that place.
    t.replace(QStringLiteral("*?*"), QStringLiteral("\r\n"));
    return t;
}

void SetObjTemplate(VectorObject& o, const QString& tmpl) {
    QString t = tmpl;
    // CR LF is replaced first so that it becomes one "*?*" and not two. A lone LF also becomes
    // "*?*", while a lone CR is simply removed.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("*?*"));
    t.replace(u'\n', QStringLiteral("*?*"));
    t.remove(u'\r');
    SetObjAttribute(o, QStringLiteral("as"), t);
}

int GetObjAutoPosition(const VectorObject& o) {
    return IntOr(o, "pos", 0);
}
void SetObjAutoPosition(VectorObject& o, int pos) {
    SetIntOrDelete(o, "pos", pos, pos == 0);
}
int GetObjMarginX(const VectorObject& o) {
    return IntOr(o, "mx", 10);
}
int GetObjMarginY(const VectorObject& o) {
    return IntOr(o, "my", 10);
}
void SetObjMarginX(VectorObject& o, int v) {
    SetIntOrDelete(o, "mx", v, v == 10);
}
void SetObjMarginY(VectorObject& o, int v) {
    SetIntOrDelete(o, "my", v, v == 10);
}
int GetObjRelMarginX(const VectorObject& o) {
    return IntOr(o, "rmx", 5);
}
int GetObjRelMarginY(const VectorObject& o) {
    return IntOr(o, "rmy", 5);
}
void SetObjRelMarginX(VectorObject& o, int v) {
    SetIntOrDelete(o, "rmx", v, v == 5);
}
void SetObjRelMarginY(VectorObject& o, int v) {
    SetIntOrDelete(o, "rmy", v, v == 5);
}
int GetObjSizePercent(const VectorObject& o) {
    return IntOr(o, "Size", 0);
}
void SetObjSizePercent(VectorObject& o, int v) {
    // Every value below 1 counts as the default, so −5 is deleted and reads back as 0.
    SetIntOrDelete(o, "Size", v, v < 1);
}
QString GetObjGroups(const VectorObject& o) {
    return GetObjAttribute(o, QStringLiteral("group"));
}
void SetObjGroups(VectorObject& o, const QString& g) {
    SetObjAttribute(o, QStringLiteral("group"), g);
}
int GetObjFillStyle(const VectorObject& o) {
    return IntOr(o, "fill", 1);
}

void SetObjFillStyle(VectorObject& o, int style) {
    SetIntOrDelete(o, "fill", style, style == 1);
    // Order matters to callers: a picture set before a style other than 29 is lost.
    // SetObjFillPicture never changes the style itself.
    if (style != 29)
        SetObjAttribute(o, QStringLiteral("bmp"), QString());
}

WinColor GetObjEndColor(const VectorObject& o) {
    bool ok = false;
    // Parsed as 64 bits, so values up to 0xFFFFFFFF fit before the cast. When the key is absent or
    // not a number, the result is 255, the same value the setter deletes.
    const qint64 v = GetObjAttribute(o, QStringLiteral("endcolor")).trimmed().toLongLong(&ok);
    return ok ? static_cast<WinColor>(v) : 255;
}

void SetObjEndColor(VectorObject& o, WinColor c) {
    // Any colour other than 255 is stored as a decimal number.
    SetObjAttribute(o, QStringLiteral("endcolor"), c == 255 ? QString() : QString::number(c));
}

QByteArray GetObjFillPicture(const VectorObject& o) {
    return FromHex(GetObjAttribute(o, QStringLiteral("bmp")));
}
void SetObjFillPicture(VectorObject& o, const QByteArray& png) {
    SetObjAttribute(o, QStringLiteral("bmp"), ToHex(png));
}

bool GetObjSmooth(const VectorObject& o) {
    // Only the exact text "1" means not smooth; "0" or " 1" still read as smooth.
    return GetObjAttribute(o, QStringLiteral("smooth")) != QLatin1String("1");
}
void SetObjSmooth(VectorObject& o, bool smooth) {
    SetFlag(o, "smooth", !smooth);
}
bool GetObjShadow3D(const VectorObject& o) {
    return GetObjAttribute(o, QStringLiteral("Shadow3D")) == QLatin1String("1");
}
void SetObjShadow3D(VectorObject& o, bool on) {
    SetFlag(o, "Shadow3D", on);
}
int GetObjEmboss(const VectorObject& o) {
    return IntOr(o, "Emboss", 0);
}
void SetObjEmboss(VectorObject& o, int e) {
    SetIntOrDelete(o, "Emboss", e, e == 0);
}
bool GetObjInnerShadow(const VectorObject& o) {
    return GetObjAttribute(o, QStringLiteral("InnerShadow")) == QLatin1String("1");
}
QByteArray GetObjMeta(const VectorObject& o) {
    return FromHex(GetObjAttribute(o, QStringLiteral("meta")));
}
void SetObjMeta(VectorObject& o, const QByteArray& data) {
    SetObjAttribute(o, QStringLiteral("meta"), ToHex(data));
}

QString ToHex(const QByteArray& bytes) {
    // toHex gives lowercase digits, and toUpper turns them uppercase: the bytes 0x0A 0xFF become
    // "0AFF".
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray FromHex(const QString& text) {
    QByteArray out;
    out.reserve(text.size() / 2);
    auto digit = [](QChar c) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        return -1;
    };
    // Runs while a whole pair remains, so an odd last digit is ignored: "ABC" gives the single
    // byte 0xAB.
    for (int i = 0; i + 1 < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        // Returns the bytes decoded so far: "41zz42" gives only 0x41.
        if (hi < 0 || lo < 0)
            break;
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

} // namespace tess
