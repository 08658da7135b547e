// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the watermark file (".wmk"): the object stream of a watermark.
#include "watermark/WmkFormat.h"

#include "imaging/ImageReader.h"

#include "watermark/ClipboardRecord.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <map>
#include <zlib.h>

namespace tess {

namespace {

// Bounds-checked little-endian reading.
class Reader {
public:
    // Every read first calls Need, which throws WmkError, so a short or damaged stream is never
    // read past end_.
    Reader(const char* data, qint64 size) : p_(data), end_(data + size) {}
    qint64 Remaining() const { return end_ - p_; }
    const char* Pos() const { return p_; }
    void Need(qint64 n, const char* what) const {
        // A negative n is refused too, so a negative length from the file cannot move the position
        // backwards.
        if (n < 0 || n > Remaining())
            throw WmkError(std::string("Damaged watermark file: ") + what + " runs past the end");
    }
    quint8 U8(const char* what) {
        Need(1, what);
        return static_cast<quint8>(*p_++);
    }
    qint32 I32(const char* what) {
        Need(4, what);
        const qint32 v = qFromLittleEndian<qint32>(p_);
        p_ += 4;
        return v;
    }
    double F64(const char* what) {
        Need(8, what);
        double v;
        // Copied byte for byte in the host's order, the same order Writer::F64 stores.
        std::memcpy(&v, p_, 8);
        p_ += 8;
        return v;
    }
    QByteArray Bytes(qint64 n, const char* what) {
        Need(n, what);
        QByteArray b(p_, static_cast<qsizetype>(n));
        p_ += n;
        return b;
    }
    // A length field: not negative and within what remains.
    qint32 Length(const char* what) {
        const qint32 n = I32(what);
        // Need is called with the value just read, so a negative or oversized length throws before
        // any buffer of that size is made. For example, a name length of 1000 with 20 bytes left
        // throws here.
        Need(n, what);
        return n;
    }
    void Skip(qint64 n, const char* what) {
        Need(n, what);
        p_ += n;
    }

private:
    const char* p_;
    const char* end_;
};

// The counterpart of Reader: little-endian integers and raw bytes appended to one buffer. Data
// exposes that buffer so WriteWmk can patch the length field afterwards.
class Writer {
public:
    void U8(quint8 v) { b_.append(static_cast<char>(v)); }
    void I32(qint32 v) {
        char x[4];
        qToLittleEndian(v, x);
        b_.append(x, 4);
    }
    void F64(double v) {
        char x[8];
        std::memcpy(x, &v, 8);
        b_.append(x, 8);
    }
    void Bytes(const QByteArray& b) { b_.append(b); }
    QByteArray& Data() { return b_; }

private:
    QByteArray b_;
};

QByteArray Inflate(const char* data, qint64 size) {
    // Zero-initialized, so zlib's allocator fields are null and its default allocator is used.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw WmkError("Cannot read the watermark file: out of memory");
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    // avail_in is an unsigned int, so longer input is cut at that type's maximum.
    zs.avail_in = static_cast<uInt>(std::min<qint64>(size, std::numeric_limits<uInt>::max()));
    char chunk[65536];
    int rc = Z_OK;
    // Each turn unpacks at most 64 KiB into chunk and appends what was produced.
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw WmkError("Damaged watermark file: the object block cannot be unpacked");
        }
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - zs.avail_out));
        // Checked after every chunk, so an oversized block stops within one chunk of
        // kWmkMaxInflated.
        if (out.size() > kWmkMaxInflated) {
            inflateEnd(&zs);
            throw WmkError("Damaged watermark file: the object block is too large");
        }
        // All input was consumed and zlib still had room but did not reach the stream's end, so
        // the data stop mid-stream. Without this check the loop would keep calling inflate with no
        // input.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw WmkError("Damaged watermark file: the object block is cut short");
        }
    }
    inflateEnd(&zs);
    return out;
}

QByteArray Deflate(const QByteArray& data) {
    // compressBound gives the worst-case size, so compress2 does not run out of room; the buffer
    // is then shrunk to the packed size.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw WmkError("Cannot pack the watermark objects");
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// A GIF stream runs to its trailer: the screen descriptor and its colour table, then blocks
// (extensions and images, each with its sub-blocks) until 0x3B.
qint64 GifStreamLength(const uchar* u, qint64 avail) {
    auto past = [] { return WmkError("Damaged watermark file: a picture runs past the end"); };
    // The first 13 bytes are the 6-byte signature and the logical screen descriptor, whose byte 10
    // holds the global colour table's flag and size. Example: with low bits 7, the table takes 3
    // << 8 = 768 bytes.
    qint64 pos = 13;
    if (u[10] & 0x80)
        pos += 3LL << ((u[10] & 7) + 1);
    auto skipSubBlocks = [&] {
        // Each sub-block is a size byte followed by that many bytes; a zero size ends the run.
        while (true) {
            if (pos >= avail)
                throw past();
            const int size = u[pos++];
            if (size == 0)
                return;
            pos += size;
        }
    };
    while (pos < avail) {
        const uchar block = u[pos++];
        if (block == 0x3B)
            return pos;
        // An extension is an introducer, a label byte and sub-blocks; an image is a separator, a
        // descriptor, an optional local colour table, a code size byte and sub-blocks.
        if (block == 0x21) {
            ++pos; // the label
            skipSubBlocks();
        } else if (block == 0x2C) {
            // The descriptor after the separator takes 9 bytes, with its flags in the last. Like
            // byte 10 of the header, these flags may announce a colour table.
            if (pos + 9 > avail)
                throw past();
            const uchar flags = u[pos + 8];
            pos += 9;
            if (flags & 0x80)
                pos += 3LL << ((flags & 7) + 1);
            ++pos; // the LZW code size
            skipSubBlocks();
        } else {
            throw WmkError("Damaged watermark file: a picture is damaged");
        }
    }
    // The data ran out before the trailer.
    throw past();
}

// A TIFF stream ends where the last of its parts ends: the directories, the values they point
// to, and the strips or tiles.
qint64 TiffStreamLength(const uchar* u, qint64 avail) {
    // The header's first byte gives the byte order: 'I' is little-endian, anything else
    // big-endian. u16 and u32 throw on any offset outside the data.
    const bool little = u[0] == 'I';
    auto u16 = [&](qint64 at) -> quint32 {
        if (at < 0 || at + 2 > avail)
            throw WmkError("Damaged watermark file: a picture runs past the end");
        return little ? qFromLittleEndian<quint16>(u + at) : qFromBigEndian<quint16>(u + at);
    };
    auto u32 = [&](qint64 at) -> quint32 {
        if (at < 0 || at + 4 > avail)
            throw WmkError("Damaged watermark file: a picture runs past the end");
        return little ? qFromLittleEndian<quint32>(u + at) : qFromBigEndian<quint32>(u + at);
    };
    static constexpr int kTypeSize[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    // end starts past the 8-byte header and grows to the furthest byte that any part of the stream
    // uses.
    qint64 end = 8;
    qint64 ifd = u32(4);
    // A hostile stream may chain its directories in a loop or repeat huge tables: every value
    // is read at most once per byte of the stream.
    qint64 budget = avail;
    std::vector<qint64> seen;
    // Directories are followed through their next-directory links. A repeated offset or the 1000th
    // directory stops the walk.
    for (int directories = 0; ifd != 0 && directories < 1000; ++directories) {
        if (std::find(seen.begin(), seen.end(), ifd) != seen.end())
            break;
        seen.push_back(ifd);
        const qint64 n = u16(ifd);
        // A directory takes a 2-byte entry count, 12 bytes per entry and a 4-byte link to the
        // next.
        end = std::max(end, ifd + 2 + 12 * n + 4);
        std::vector<quint32> offsets, counts;
        for (qint64 e = 0; e < n; ++e) {
            const qint64 at = ifd + 2 + 12 * e;
            const quint32 tag = u16(at), type = u16(at + 2), count = u32(at + 4);
            // Entry types outside the table give size 0 and are treated as holding their value
            // inline.
            const qint64 size = type < 13 ? qint64(kTypeSize[type]) * count : 0;
            // Values larger than 4 bytes lie at the offset stored in the entry; smaller ones sit
            // in the entry itself at at + 8.
            const qint64 value = size > 4 ? qint64(u32(at + 8)) : at + 8;
            if (size > 4)
                end = std::max(end, value + size);
            // Tags 273 and 324 supply positions and tags 279 and 325 supply byte counts. Each
            // value is read at 16 bits for type 3, else 32.
            if (tag == 273 || tag == 279 || tag == 324 || tag == 325) {
                std::vector<quint32>& list = tag == 273 || tag == 324 ? offsets : counts;
                for (quint32 i = 0; i < count; ++i) {
                    // The budget drops once per value read across all directories, so the values
                    // read can never outnumber the stream's bytes.
                    if (--budget < 0)
                        throw WmkError("Damaged watermark file: a picture is damaged");
                    list.push_back(type == 3 ? u16(value + 2 * i) : u32(value + 4 * i));
                }
            }
        }
        // Each position pairs with the count of the same index. For example, position 100 with
        // count 50 means the data reach byte 150.
        for (size_t i = 0; i < offsets.size() && i < counts.size(); ++i)
            end = std::max(end, qint64(offsets[i]) + counts[i]);
        ifd = u32(ifd + 2 + 12 * n);
    }
    if (end > avail)
        throw WmkError("Damaged watermark file: a picture runs past the end");
    return end;
}

// Length of an image stream that starts at `p` (PNG, BMP, JPEG, GIF or TIFF), which carries
// no length.
qint64 ImageStreamLength(const char* p, qint64 avail) {
    const auto* u = reinterpret_cast<const uchar*>(p);
    // Each PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12
    // + length bytes; the stream ends after the IEND chunk. Example: an IEND of length 0 ends 12
    // bytes after it starts.
    if (avail >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) {
        qint64 pos = 8;
        while (pos + 12 <= avail) {
            const qint64 len = qFromBigEndian<quint32>(u + pos);
            const bool iend = std::memcmp(p + pos + 4, "IEND", 4) == 0;
            pos += 12 + len;
            if (pos > avail)
                break;
            if (iend)
                return pos;
        }
        throw WmkError("Damaged watermark file: a picture runs past the end");
    }
    if (avail >= 6 && u[0] == 'B' && u[1] == 'M') {
        // The size field at offset 2 is taken as the whole stream's length. A value under 14 or
        // beyond the data is refused.
        const qint64 len = qFromLittleEndian<quint32>(u + 2);
        if (len < 14 || len > avail)
            throw WmkError("Damaged watermark file: a picture runs past the end");
        return len;
    }
    if (avail >= 4 && u[0] == 0xFF && u[1] == 0xD8) {
        // Walks the segments after the start marker; the end-of-image marker 0xD9 ends the stream.
        qint64 pos = 2;
        while (pos + 4 <= avail) {
            if (u[pos] != 0xFF)
                throw WmkError("Damaged watermark file: a picture is damaged");
            const uchar marker = u[pos + 1];
            if (marker == 0xD9)
                return pos + 2;
            // A fill byte (another 0xFF) moves on one byte. Restart markers and 0x01 carry no
            // length and move on two.
            if (marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                pos += marker == 0xFF ? 1 : 2;
                continue;
            }
            const qint64 len = qFromBigEndian<quint16>(u + pos + 2);
            // Other segments carry a 2-byte big-endian length that counts itself but not the
            // marker.
            pos += 2 + len;
            if (marker == 0xDA) { // entropy-coded data up to the next marker
                // After a start-of-scan segment, the scan data run to the next 0xFF that is
                // followed by neither 0x00 nor a restart marker.
                while (pos + 1 < avail && !(u[pos] == 0xFF && u[pos + 1] != 0 &&
                                            !(u[pos + 1] >= 0xD0 && u[pos + 1] <= 0xD7)))
                    ++pos;
            }
        }
        throw WmkError("Damaged watermark file: a picture runs past the end");
    }
    // The GIF and TIFF walkers index into the header, so 13 and 8 bytes must be there first.
    if (avail >= 13 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
        return GifStreamLength(u, avail);
    if (avail >= 8 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0))
        return TiffStreamLength(u, avail);
    throw WmkError("Damaged watermark file: a picture is in an unknown format");
}

QImage DecodePicture(const QByteArray& bytes) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    // QImageReader takes this limit in megabytes, so a decode needing more than 512 MB fails
    // instead of allocating.
    reader.setAllocationLimit(512);
    // Where the header tells the size, it is checked before any pixels are decoded.
    const QSize size = reader.size();
    if (size.isValid() && (qint64(size.width()) * size.height() > kWmkMaxOnePicture))
        throw WmkError("Damaged watermark file: a picture is too large");
    QImage img = reader.read();
    if (img.isNull()) {
        // A format Qt does not read (TIFF in the oldest files) goes through our own readers.
        QTemporaryFile file;
        // The fallback reader takes a file name, so the bytes go through a temporary file. A
        // failed write leaves img null and ends in the error below.
        if (file.open() && file.write(bytes) == bytes.size() && file.flush()) {
            try {
                ReadOptions options;
                // Automatic orientation is off, so the picture keeps the pixel layout it was
                // stored with.
                options.autoOrient = false;
                img = ReadImage(file.fileName(), options).image;
            } catch (const std::exception&) {
                img = QImage();
            }
        }
        // Checked again because the fallback decodes without the size check above.
        if (!img.isNull() && qint64(img.width()) * img.height() > kWmkMaxOnePicture)
            throw WmkError("Damaged watermark file: a picture is too large");
    }
    if (img.isNull())
        throw WmkError("Damaged watermark file: a picture cannot be read");
    return img;
}

// Always PNG, which ReadWmk requires of every picture in versions after '2'.
QByteArray EncodePng(const Picture& pic) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // A picture whose alpha is switched off is stored without it: readers take PNG alpha as
    // "in use".
    const QImage img = pic.alphaUsed ? pic.image.convertToFormat(QImage::Format_ARGB32)
                                     : pic.image.convertToFormat(QImage::Format_RGB32);
    img.save(&buf, "PNG");
    return out;
}

// Carries settings down the record tree. The version character decides which fields exist,
// slotTable maps picture slots to decoded pictures, and depth counts group nesting.
struct ReadContext {
    char version;
    const std::vector<PicturePtr>* slotTable; // null: pictures follow their records (clipboard)
    int depth = 0;
};

void ReadRecord(Reader& r, const ReadContext& ctx, std::vector<VectorObject>& out);

void ReadRecords(Reader& r, const ReadContext& ctx, std::vector<VectorObject>& out, qint32 count) {
    // Also checked against the objects gathered so far, so nested groups together cannot exceed
    // kWmkMaxObjects.
    if (count < 0 || count > kWmkMaxObjects ||
        static_cast<qint64>(out.size()) + count > kWmkMaxObjects)
        throw WmkError("Damaged watermark file: bad object count");
    // Each record holds at least 40 bytes.
    r.Need(static_cast<qint64>(count) * 40, "the object records");
    for (qint32 i = 0; i < count; ++i)
        ReadRecord(r, ctx, out);
}

// Fields are read in file order. Those added in later versions are read only when the version
// character reaches the one tested, and otherwise keep VectorObject's defaults.
void ReadRecord(Reader& r, const ReadContext& ctx, std::vector<VectorObject>& out) {
    const char v = ctx.version;
    VectorObject o;
    if (v >= '<')
        o.handle = r.I32("an object");
    o.rect.left = r.I32("an object");
    o.rect.top = r.I32("an object");
    o.rect.right = r.I32("an object");
    o.rect.bottom = r.I32("an object");
    const quint8 kind = r.U8("an object");
    if (v >= '=') {
        o.shadow.enabled = r.U8("an object") != 0;
        o.shadow.radius = r.F64("an object");
        o.shadow.offsetX = r.I32("an object");
        o.shadow.offsetY = r.I32("an object");
        // The window offers 0 to 20; a radius past 100 (the blur of a large photo would take
        // gigabytes) comes from a damaged file and gets the default.
        if (!std::isfinite(o.shadow.radius) || std::fabs(o.shadow.radius) > 100)
            o.shadow.radius = 3.0;
    }
    o.name = r.Bytes(r.Length("an object name"), "an object name");
    o.viewValue1 = r.I32("an object");
    o.penColor = static_cast<WinColor>(r.I32("an object"));
    o.penStyle = r.U8("an object");
    o.penWidth = r.I32("an object");
    o.brushColor = static_cast<WinColor>(r.I32("an object"));
    o.brushStyle = r.U8("an object");
    o.styleFlags = r.U8("an object");
    if (v >= '=')
        o.transparency = std::clamp(r.I32("an object"), 0, 255);
    if (v >= '@')
        o.viewValue2 = r.U8("an object");
    switch (kind) {
    case 0: { // older group record: its members become separate objects
        if (ctx.depth >= 8)
            throw WmkError("Damaged watermark file: groups nested too deeply");
        // The group's own fields read above are dropped: only its members reach `out`, one nesting
        // level deeper.
        ReadContext inner = ctx;
        ++inner.depth;
        ReadRecords(r, inner, out, r.I32("a group"));
        return;
    }
    case 1:
        o.kind = ObjectKind::Line;
        o.lineStartStyle = r.U8("a line");
        o.lineEndStyle = r.U8("a line");
        o.lineEndWidth = r.I32("a line");
        o.lineEndHeight = r.I32("a line");
        break;
    case 2:
        o.kind = ObjectKind::Box;
        break;
    case 3:
        o.kind = ObjectKind::Ellipse;
        break;
    case 5: {
        o.kind = ObjectKind::Bitmap;
        const qint32 slot = r.I32("a picture object");
        // A slot outside the table, -1 included, leaves the object without a picture.
        if (ctx.slotTable && slot >= 0 && slot < static_cast<qint32>(ctx.slotTable->size()))
            o.picture = (*ctx.slotTable)[static_cast<size_t>(slot)];
        // This byte exists only in version 'B' exactly, not in earlier versions.
        if (v == 'B')
            o.bitmapViewValue = r.U8("a picture object");
        if (!ctx.slotTable) {
            // The clipboard record carries the picture right after the object.
            const qint64 len = ImageStreamLength(r.Pos(), r.Remaining());
            auto pic = std::make_shared<Picture>();
            pic->image = DecodePicture(r.Bytes(len, "a picture"));
            pic->alphaUsed = pic->image.hasAlphaChannel();
            // Held as 32-bit with or without alpha, to match alphaUsed.
            pic->image = pic->image.convertToFormat(pic->alphaUsed ? QImage::Format_ARGB32
                                                                   : QImage::Format_RGB32);
            o.picture = std::move(pic);
        }
        break;
    }
    case 6: {
        o.kind = ObjectKind::Text;
        if (v >= '4')
            o.alignment = static_cast<TextAlign>(std::min<quint8>(r.U8("a text"), 2));
        if (v >= '9')
            o.autoSize = r.U8("a text") != 0;
        o.text = r.Bytes(r.Length("a text"), "a text");
        o.hasFont = r.U8("a text") == 1;
        if (o.hasFont) {
            // 60 bytes: five 32-bit fields (20 bytes), eight single bytes, then a 32-byte face
            // name. The name's last byte is forced to 0 so it always ends within the array.
            const QByteArray lf = r.Bytes(60, "a font");
            const char* p = lf.constData();
            o.font.height = qFromLittleEndian<qint32>(p);
            o.font.width = qFromLittleEndian<qint32>(p + 4);
            o.font.escapement = qFromLittleEndian<qint32>(p + 8);
            o.font.orientation = qFromLittleEndian<qint32>(p + 12);
            o.font.weight = qFromLittleEndian<qint32>(p + 16);
            o.font.italic = static_cast<quint8>(p[20]);
            o.font.underline = static_cast<quint8>(p[21]);
            o.font.strikeOut = static_cast<quint8>(p[22]);
            o.font.charSet = static_cast<quint8>(p[23]);
            o.font.outPrecision = static_cast<quint8>(p[24]);
            o.font.clipPrecision = static_cast<quint8>(p[25]);
            o.font.quality = static_cast<quint8>(p[26]);
            o.font.pitchAndFamily = static_cast<quint8>(p[27]);
            std::memcpy(o.font.faceName.data(), p + 28, 32);
            o.font.faceName[31] = 0;
        }
        if (v >= '?') {
            const qint32 m = r.I32("a text");
            // Each record is 16 bytes; the tail value follows only when there is at least one
            // record.
            if (m < 0 || m > 1'000'000)
                throw WmkError("Damaged watermark file: bad text record count");
            o.textRecords = r.Bytes(static_cast<qint64>(m) * 16, "a text");
            if (m > 0)
                o.textRecordsTail = r.I32("a text");
        }
        break;
    }
    case 8: {
        o.kind = ObjectKind::Polyline;
        if (v >= '8') {
            const qint32 n = r.I32("a polygon");
            if (n < 0 || n > kWmkMaxPoints)
                throw WmkError("Damaged watermark file: bad point count");
            // Checked before reserve, so a large count with too little data throws instead of
            // allocating.
            r.Need(static_cast<qint64>(n) * 8, "a polygon");
            o.points.reserve(static_cast<size_t>(n));
            for (qint32 i = 0; i < n; ++i) {
                const qint32 x = r.I32("a polygon");
                const qint32 y = r.I32("a polygon");
                o.points.emplace_back(x, y);
            }
            o.pointsRect.left = r.I32("a polygon");
            o.pointsRect.top = r.I32("a polygon");
            o.pointsRect.right = r.I32("a polygon");
            o.pointsRect.bottom = r.I32("a polygon");
            if (v >= ';')
                o.closed = r.U8("a polygon") != 0;
        }
        break;
    }
    default:
        throw WmkError("Unsupported object kind " + std::to_string(kind) +
                       " in the watermark file");
    }
    // Checked once every field is read, so a group's members are each checked on their own.
    if (!WithinDrawingRange(o))
        throw WmkError("Damaged watermark file: an object lies far outside any photo");
    out.push_back(std::move(o));
}

// Always writes the newest layout, with every field that ReadRecord reads for version 'B'. `slot`
// is the picture's place in the slot table, or -1 without a picture.
void WriteRecord(Writer& w, const VectorObject& o, qint32 slot) {
    w.I32(o.handle);
    w.I32(o.rect.left);
    w.I32(o.rect.top);
    w.I32(o.rect.right);
    w.I32(o.rect.bottom);
    w.U8(static_cast<quint8>(o.kind));
    w.U8(o.shadow.enabled ? 1 : 0);
    w.F64(o.shadow.radius);
    w.I32(o.shadow.offsetX);
    w.I32(o.shadow.offsetY);
    w.I32(static_cast<qint32>(o.name.size()));
    w.Bytes(o.name);
    w.I32(o.viewValue1);
    w.I32(static_cast<qint32>(o.penColor));
    w.U8(o.penStyle);
    w.I32(o.penWidth);
    w.I32(static_cast<qint32>(o.brushColor));
    w.U8(o.brushStyle);
    w.U8(o.styleFlags);
    w.I32(o.transparency);
    w.U8(o.viewValue2);
    switch (o.kind) {
    case ObjectKind::Line:
        w.U8(o.lineStartStyle);
        w.U8(o.lineEndStyle);
        w.I32(o.lineEndWidth);
        w.I32(o.lineEndHeight);
        break;
    case ObjectKind::Bitmap:
        w.I32(slot);
        w.U8(o.bitmapViewValue);
        break;
    case ObjectKind::Text: {
        w.U8(static_cast<quint8>(o.alignment));
        w.U8(o.autoSize ? 1 : 0);
        w.I32(static_cast<qint32>(o.text.size()));
        w.Bytes(o.text);
        w.U8(o.hasFont ? 1 : 0);
        if (o.hasFont) {
            w.I32(o.font.height);
            w.I32(o.font.width);
            w.I32(o.font.escapement);
            w.I32(o.font.orientation);
            w.I32(o.font.weight);
            for (quint8 b :
                 {o.font.italic, o.font.underline, o.font.strikeOut, o.font.charSet,
                  o.font.outPrecision, o.font.clipPrecision, o.font.quality, o.font.pitchAndFamily})
                w.U8(b);
            w.Bytes(QByteArray(o.font.faceName.data(), 32));
        }
        // Only whole 16-byte records are written: 40 bytes give m = 2, and 32 bytes are written.
        const qint32 m = static_cast<qint32>(o.textRecords.size() / 16);
        w.I32(m);
        w.Bytes(o.textRecords.left(m * 16));
        if (m > 0)
            w.I32(o.textRecordsTail);
        break;
    }
    case ObjectKind::Polyline:
        w.I32(static_cast<qint32>(o.points.size()));
        for (const QPoint& p : o.points) {
            w.I32(p.x());
            w.I32(p.y());
        }
        w.I32(o.pointsRect.left);
        w.I32(o.pointsRect.top);
        w.I32(o.pointsRect.right);
        w.I32(o.pointsRect.bottom);
        w.U8(o.closed ? 1 : 0);
        break;
    // Boxes and ellipses have no fields of their own.
    default:
        break;
    }
}

} // namespace

QByteArray CopySelectedObjects(const VectorView& view) {
    Writer w;
    // The layout is the count, then each selected object's record followed by its PNG;
    // ReadObjectsRecord reads this with no slot table.
    w.I32(static_cast<qint32>(view.Selection().size()));
    for (int i : view.Selection()) {
        const VectorObject& o = view.At(i);
        WriteRecord(w, o, 0);
        if (o.kind == ObjectKind::Bitmap) {
            // A bitmap without a picture still gets a 1 by 1 white PNG, since the reader expects a
            // stream after every bitmap record.
            Picture empty;
            empty.image = QImage(1, 1, QImage::Format_RGB32);
            empty.image.fill(Qt::white);
            w.Bytes(EncodePng(o.picture ? *o.picture : empty));
        }
    }
    return w.Data();
}

std::vector<VectorObject> ReadObjectsRecord(const QByteArray& record) {
    Reader r(record.constData(), record.size());
    std::vector<VectorObject> out;
    // Read as version 'B', the layout WriteRecord produces. The null slot table means each picture
    // follows its record.
    ReadContext ctx{'B', nullptr, 0};
    ReadRecords(r, ctx, out, r.I32("the object count"));
    return out;
}

// A snapshot is a complete watermark file stream, so LoadSnapshot goes through ReadWmk and all its
// checks.
QByteArray TakeSnapshot(const VectorView& view) {
    WatermarkDocument doc;
    doc.scale = view.ScaleFactor();
    doc.objects = view.Objects();
    return WriteWmk(doc);
}

void LoadSnapshot(VectorView& view, const QByteArray& snapshot) {
    // Parsed before the view is cleared, so a snapshot that throws leaves the view as it was.
    WatermarkDocument doc = ReadWmk(snapshot);
    view.Clear();
    view.SetScaleFactor(doc.scale);
    for (VectorObject& o : doc.objects)
        view.AddObject(std::move(o));
}

QByteArray WriteObjectRecords(const std::vector<VectorObject>& objects,
                              std::vector<PicturePtr>& slotTable) {
    // Pictures already in the table keep their slots. A picture shared by several objects is found
    // by pointer and stored once.
    std::map<const Picture*, qint32> slotOf;
    for (size_t i = 0; i < slotTable.size(); ++i)
        slotOf[slotTable[i].get()] = static_cast<qint32>(i);
    Writer w;
    w.I32(static_cast<qint32>(objects.size()));
    for (const VectorObject& o : objects) {
        // -1 for objects that are not bitmaps and for bitmaps without a picture; ReadRecord gives
        // such objects no picture.
        qint32 slot = -1;
        if (o.kind == ObjectKind::Bitmap && o.picture) {
            auto it = slotOf.find(o.picture.get());
            if (it == slotOf.end()) {
                slot = static_cast<qint32>(slotTable.size());
                slotTable.push_back(o.picture);
                slotOf[o.picture.get()] = slot;
            } else {
                slot = it->second;
            }
        }
        WriteRecord(w, o, slot);
    }
    return w.Data();
}

QByteArray WriteWmk(const WatermarkDocument& doc) {
    std::vector<PicturePtr> slotTable;
    const QByteArray records = WriteObjectRecords(doc.objects, slotTable);
    // Each picture's reference count is written before it. ReadWmk skips entries whose count is
    // not positive, and every picture in the table here has at least one.
    std::map<const Picture*, qint32> refs;
    for (const VectorObject& o : doc.objects)
        if (o.kind == ObjectKind::Bitmap && o.picture)
            ++refs[o.picture.get()];
    Writer w;
    w.Bytes(QByteArray("IEVB", 4));
    // Patched once everything is appended: bytes 4 to 7 receive the total size.
    w.I32(0); // length, written last
    w.F64(doc.scale);
    w.I32(static_cast<qint32>(slotTable.size()));
    for (const PicturePtr& p : slotTable) {
        w.I32(refs[p.get()]);
        w.Bytes(EncodePng(*p));
    }
    w.Bytes(Deflate(records));
    QByteArray& out = w.Data();
    qToLittleEndian<qint32>(static_cast<qint32>(out.size()), out.data() + 4);
    return out;
}

WatermarkDocument ReadWmk(const QByteArray& bytes) {
    Reader r(bytes.constData(), bytes.size());
    // The stream starts with "IEV" and a version character; WriteWmk writes 'B'.
    if (bytes.size() < 4 || !bytes.startsWith("IEV"))
        throw WmkError("This is not a watermark file");
    r.Skip(3, "the header");
    const char v = static_cast<char>(r.U8("the header"));
    if (v < '1' || v > 'B')
        throw WmkError("This watermark file has an unknown version");
    WatermarkDocument doc;
    r.I32("the header"); // length of the stream; the data themselves are checked instead
    // Version '1' stores the scale as a 32-bit integer; later versions store a double.
    if (v == '1')
        doc.scale = r.I32("the header");
    else
        doc.scale = r.F64("the header");
    // A NaN or infinite scale becomes 1.0.
    if (!std::isfinite(doc.scale))
        doc.scale = 1.0;
    const qint32 n = r.I32("the picture table");
    // Each slot holds at least a 4-byte reference count, so more slots than a quarter of the
    // remaining bytes cannot fit.
    if (n < 0 || n > r.Remaining() / 4)
        throw WmkError("Damaged watermark file: bad picture count");
    std::vector<PicturePtr> slotTable(static_cast<size_t>(n));
    qint64 pixels = 0; // of all pictures together
    for (qint32 i = 0; i < n; ++i) {
        const qint32 refs = r.I32("the picture table");
        // No picture follows such an entry, and its slot stays null.
        if (refs <= 0)
            continue;
        const qint64 len = ImageStreamLength(r.Pos(), r.Remaining());
        // Versions after '2' accept only PNG; earlier ones may hold any format ImageStreamLength
        // knows.
        if (v > '2' && !(len >= 8 && std::memcmp(r.Pos(), "\x89PNG", 4) == 0))
            throw WmkError("Damaged watermark file: a picture is not a PNG stream");
        auto pic = std::make_shared<Picture>();
        pic->image = DecodePicture(r.Bytes(len, "a picture"));
        // Counted over all pictures together, so many mid-sized pictures are limited as well as
        // one huge one.
        pixels += static_cast<qint64>(pic->image.width()) * pic->image.height();
        if (pixels > kWmkMaxPicturePixels)
            throw WmkError("Damaged watermark file: its pictures are too large");
        pic->alphaUsed = pic->image.hasAlphaChannel();
        pic->image = pic->image.convertToFormat(pic->alphaUsed ? QImage::Format_ARGB32
                                                               : QImage::Format_RGB32);
        if (v >= '7' && v <= '<') {
            // Alpha plane: zlib stream of one byte a pixel, rows from the last to the first.
            const qint32 alen = r.Length("an alpha plane");
            // Length has already checked alen against the remaining bytes, and Inflate reads only
            // those bytes before Skip moves past them.
            const QByteArray alpha = Inflate(r.Pos(), alen);
            r.Skip(alen, "an alpha plane");
            const int w = pic->image.width(), h = pic->image.height();
            // A plane shorter than width times height is ignored, and the picture keeps its own
            // alpha. Example, 3 by 2: row 0 takes plane bytes 3 to 5, and row 1 takes bytes 0 to
            // 2.
            if (alpha.size() >= static_cast<qsizetype>(w) * h) {
                pic->image = pic->image.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < h; ++y) {
                    auto* px = reinterpret_cast<QRgb*>(pic->image.scanLine(y));
                    const auto* a = reinterpret_cast<const uchar*>(alpha.constData()) +
                                    static_cast<qsizetype>(h - 1 - y) * w;
                    for (int x = 0; x < w; ++x)
                        px[x] = (px[x] & 0x00FFFFFFu) | (static_cast<QRgb>(a[x]) << 24);
                }
                pic->alphaUsed = true;
            }
        }
        slotTable[static_cast<size_t>(i)] = std::move(pic);
    }
    // The rest of the stream is the zlib-packed object block. Its records are parsed from the
    // unpacked copy through a Reader of their own.
    const QByteArray block = Inflate(r.Pos(), r.Remaining());
    Reader b(block.constData(), block.size());
    ReadContext ctx{v, &slotTable, 0};
    ReadRecords(b, ctx, doc.objects, b.I32("the object count"));
    return doc;
}

} // namespace tess
