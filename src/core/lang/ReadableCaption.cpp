// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — readable captions.
#include "lang/ReadableCaption.h"

namespace tess {

namespace {

// A thin wrapper over QChar::isUpper, used for the neighbour tests below.
bool IsUpper(QChar c) {
    return c.isUpper();
}
bool OpensBracket(QChar c) {
    return c == u'(' || c == u'<' || c == u'[' || c == u'{';
}
bool ClosesBracket(QChar c) {
    return c == u')' || c == u'>' || c == u']' || c == u'}';
}

} // namespace

// Drops a leading run of lower-case letters, then puts a space before each capital that starts a
// word and lowers it. "strSaveFile" becomes "Save file". An all-lower-case caption gives an empty
// string. The first and last characters are always copied unchanged.
QString MakeReadableCaption(const QString& caption) {
    if (caption.isEmpty())
        return caption;
    qsizetype start = 0;
    while (start < caption.size() && caption[start].isLower())
        ++start;
    const QString s = caption.mid(start);
    if (s.size() <= 1)
        return s;
    QString out;
    out.reserve(s.size() + 8);
    out += s[0];
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        const QChar c = s[i], before = s[i - 1], after = s[i + 1];
        // A capital right after an opening bracket or right before a closing one is copied as is,
        // with no space or case change.
        if (!IsUpper(c) || OpensBracket(before) || ClosesBracket(after)) {
            out += c;
        } else if (IsUpper(before) || IsUpper(after)) {
            // A run of capitals (an abbreviation) keeps its case; it is a word of its own
            // when a lower-case letter comes before it ("SaveAsCSV": "Save as CSV").
            if (before.isLower())
                out += u' ';
            out += c;
        } else {
            out += u' ';
            out += c.toLower();
        }
    }
    out += s.back();
    return out;
}

// True only for a non-empty caption with no whitespace character anywhere in it.
bool IsIdentifierCaption(const QString& caption) {
    for (QChar c : caption)
        if (c.isSpace())
            return false;
    return !caption.isEmpty();
}

// Breaks lines longer than `width` characters after their last space, tab or hyphen, which stays
// at the line's end. "aaa bbb" with width 5 becomes "aaa " then "bbb". A run with no break
// character after the line start stays unbroken however long it is. Existing newlines restart the
// count.
QString WrapHintText(const QString& hint, int width) {
    QString out;
    qsizetype lineStart = 0, lastBreak = -1;
    for (qsizetype i = 0; i < hint.size(); ++i) {
        const QChar c = hint[i];
        out += c;
        if (c == u'\n') {
            lineStart = out.size();
            lastBreak = -1;
            continue;
        }
        if (c == u'\t' || c == u' ' || c == u'-')
            lastBreak = out.size();
        if (out.size() - lineStart > width && lastBreak > lineStart) {
            out.insert(lastBreak, u'\n');
            lineStart = lastBreak + 1;
            lastBreak = -1;
        }
    }
    return out;
}

} // namespace tess
