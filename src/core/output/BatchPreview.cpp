// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — checks before a batch, and the contact sheet that shows them.
#include "output/BatchPreview.h"

#include "common/Errors.h"
#include "output/RenderImage.h"
#include "watermark/Attributes.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/SmartText.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace tess {

namespace {

// The pictures of a check without a sheet: large enough to measure texts on.
constexpr int kCheckLongSide = 320;

// Formats a contrast ratio with one decimal, so 4.53 becomes "4.5:1".
QString Ratio(double contrast) {
    return QString::number(contrast, 'f', 1) + QStringLiteral(":1");
}

// The colour as upper-case "#RRGGBB". HexRgb leaves out any alpha.
QString ColorName(WinColor c) {
    return ToQColor(c).name(QColor::HexRgb).toUpper();
}

// An object in the words a photographer knows it by: a text by what it says on this photo
// (its template when it came out empty), the others by kind and number.
QString ObjectName(const VectorObject& o, int index) {
    switch (o.kind) {
    case ObjectKind::Text: {
        QString t = o.Text().simplified();
        if (t.isEmpty())
            t = GetObjTemplate(o).simplified();
        // A text longer than 28 characters keeps its first 27 plus an ellipsis. A 40-character
        // text therefore shows 27 characters and "…" inside the quotes.
        if (t.size() > 28)
            t = t.left(27) + QChar(0x2026);
        return QStringLiteral("\u201C%1\u201D").arg(t);
    }
    case ObjectKind::Bitmap:
        // `index` is the object's zero-based place in the watermark, so object 0 reads as "picture
        // 1".
        return QStringLiteral("picture %1").arg(index + 1);
    case ObjectKind::Line:
        return QStringLiteral("line %1").arg(index + 1);
    default:
        // Every other kind is called a frame or a shape according to its id. It is numbered
        // one-based in the same way.
        return GetObjId(o) == idFrame ? QStringLiteral("frame %1").arg(index + 1)
                                      : QStringLiteral("shape %1").arg(index + 1);
    }
}

// An object of an output drawn on a picture `sx` × `sy` times as large.
VectorObject Scaled(const VectorObject& o, double sx, double sy) {
    // The rect is scaled on x and y separately. Pen, font, shadow and line ends are scaled by k,
    // the geometric mean of the two factors, so they follow the picture's area. For example, sx
    // 0.25 and sy 0.16 give k 0.2.
    VectorObject s = o;
    auto x = [sx](int v) { return static_cast<int>(std::lround(v * sx)); };
    auto y = [sy](int v) { return static_cast<int>(std::lround(v * sy)); };
    const double k = std::sqrt(sx * sy);
    s.rect.left = x(o.rect.left);
    s.rect.top = y(o.rect.top);
    // Right and bottom are inclusive, so the exclusive edge is scaled and then stepped back by
    // one. With right 99 and sx 0.25 this gives lround(25) − 1 = 24, a width of 25, which is 100 ×
    // 0.25.
    s.rect.right = x(o.rect.right + 1) - 1;
    s.rect.bottom = y(o.rect.bottom + 1) - 1;
    // A pen that had a width keeps at least one pixel after scaling. A width of zero or less is
    // copied unchanged.
    if (o.penWidth > 0)
        s.penWidth = std::max(1, static_cast<int>(std::lround(o.penWidth * k)));
    s.font.height = static_cast<qint32>(std::lround(o.font.height * k));
    // A nonzero height that rounds to zero is kept at one pixel with its sign. For example, height
    // −3 at k 0.1 rounds to 0 and becomes −1.
    if (s.font.height == 0 && o.font.height != 0)
        s.font.height = o.font.height > 0 ? 1 : -1;
    s.font.width = static_cast<qint32>(std::lround(o.font.width * k));
    // The shadow radius stays a double and is not rounded like the offsets.
    s.shadow.radius = o.shadow.radius * k;
    s.shadow.offsetX = static_cast<qint32>(std::lround(o.shadow.offsetX * k));
    s.shadow.offsetY = static_cast<qint32>(std::lround(o.shadow.offsetY * k));
    s.lineEndWidth = static_cast<qint32>(std::lround(o.lineEndWidth * k));
    s.lineEndHeight = static_cast<qint32>(std::lround(o.lineEndHeight * k));
    return s;
}

// Where an object reaches on its photo: a text's letters, a shape's outline with its pen.
QRectF Reach(const VectorObject& o) {
    // Texts and lines are measured by the bounding box of their silhouette, not by their rect.
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Line)
        return ObjectSilhouette(o).boundingRect();
    // The +1 turns the inclusive right and bottom into edges. normalized() gives a positive size
    // even when the corners are reversed.
    const QRectF r =
        QRectF(QPointF(o.rect.left, o.rect.top), QPointF(o.rect.right + 1, o.rect.bottom + 1))
            .normalized();
    // A drawn pen straddles the outline, so half its width is added on every side. No pen colour,
    // a clear pen or an inside-frame pen adds nothing. For example, pen 6 widens a 100×50 rect to
    // 106×56.
    const double pen =
        o.penColor != kNoColor && o.penStyle != kPenClear && o.penStyle != kPenInsideFrame
            ? std::max(0, o.penWidth) / 2.0
            : 0;
    return r.adjusted(-pen, -pen, pen, pen);
}

// Adds at most one problem, and only for a visible text. If the error check below finds a
// difference, that decides the problem. Otherwise it reports EmptyText when the text came out
// blank although its template is not.
void FindTextProblems(const VectorObject& o, int index, const SmartTextContext& ctx,
                      std::vector<PhotoProblem>& problems) {
    if (o.kind != ObjectKind::Text || !o.IsVisible())
        return;
    const int id = GetObjId(o);
    // Texts whose id is idText skip this check. For the others, the smart text is built twice,
    // once with errors shown and once hidden. Any difference between the two is reported.
    if (id != idText) {
        SmartTextContext shown = ctx, hidden = ctx;
        shown.errorsHidden = false;
        hidden.errorsHidden = true;
        if (SmartTextFor(o, shown) != SmartTextFor(o, hidden)) {
            // A batch that hides its errors leaves the text empty (or without the failed
            // entries): that is what the photo shows.
            const bool empty = ctx.errorsHidden && o.Text().trimmed().isEmpty();
            problems.push_back(
                {empty ? PhotoProblem::Kind::EmptyText : PhotoProblem::Kind::ErrorText,
                 index,
                 {},
                 0});
            return;
        }
    }
    // A blank result from a blank template is not a problem; only a non-blank template that came
    // out blank is.
    if (o.Text().trimmed().isEmpty() && !GetObjTemplate(o).trimmed().isEmpty())
        problems.push_back({PhotoProblem::Kind::EmptyText, index, {}, 0});
}

} // namespace

// CheckPhoto fills `detail` afterwards with the object's name. For Unreadable it holds the
// exception text.
QString ProblemText(const PhotoProblem& p) {
    switch (p.kind) {
    case PhotoProblem::Kind::Unreadable:
        return QStringLiteral("Cannot be read: %1").arg(p.detail);
    case PhotoProblem::Kind::EmptyText:
        return QStringLiteral("Empty text: %1").arg(p.detail);
    case PhotoProblem::Kind::ErrorText:
        return QStringLiteral("Error in text: %1").arg(p.detail);
    // For Outside, `contrast` is only a flag: 1.0 when the object misses the photo entirely, 0
    // when it still overlaps it.
    case PhotoProblem::Kind::Outside:
        return (p.contrast > 0 ? QStringLiteral("Off the photo: %1")
                               : QStringLiteral("Partly off the photo: %1"))
            .arg(p.detail);
    case PhotoProblem::Kind::LowContrast:
        return QStringLiteral("Low contrast %1: %2").arg(Ratio(p.contrast), p.detail);
    }
    // Reached only for a value outside the listed kinds, which gives an empty string.
    return {};
}

// `s.object` indexes check.names. An index out of range leaves the name empty instead of failing.
QString SwitchText(const LegibleSwitch& s, const PhotoCheck& check) {
    const QString name =
        s.object >= 0 && s.object < check.names.size() ? check.names[s.object] : QString();
    return QStringLiteral("Switched to %1 (%2 instead of %3): %4")
        .arg(ColorName(s.to), Ratio(s.after), Ratio(s.before), name);
}

// Flagged and switched photos are counted separately, so one photo can be in both counts. The
// switch clause is added only when at least one photo switched.
QString CheckSummary(const std::vector<PhotoCheck>& checks) {
    const auto flagged = std::count_if(checks.begin(), checks.end(),
                                       [](const PhotoCheck& c) { return c.Flagged(); });
    const auto switched = std::count_if(checks.begin(), checks.end(),
                                        [](const PhotoCheck& c) { return !c.switches.empty(); });
    QString text = QStringLiteral("%1 of %2 photos have problems").arg(flagged).arg(checks.size());
    if (switched > 0)
        text +=
            QStringLiteral("; on %1 a text took its other colour to stay legible").arg(switched);
    return text;
}

PhotoCheck CheckPhoto(ImageFile& record, const BatchJob& job, const VectorView& watermark,
                      int longSide) {
    // Position and path are set before rendering, so even an unreadable photo yields a check that
    // names it.
    PhotoCheck check;
    check.position = record.Index;
    check.path = record.FullPath();
    VectorView objects = watermark;
    SmartTextContext ctx = job.smartText;
    ctx.currentImage = &record;
    ctx.errorsHidden = job.hideErrorObjects;
    RenderSettings rs = job.render;
    // A negative onlyPage means no page was chosen, and the check renders page 0.
    rs.page = job.onlyPage >= 0 ? job.onlyPage : 0;
    RenderOutput out;
    try {
        // At longSide 0 a picture of kCheckLongSide is still rendered, because contrasts are
        // measured on it. It is then not kept as a thumbnail.
        out = RenderPreview(record, rs, longSide > 0 ? longSide : kCheckLongSide, objects, ctx,
                            job.placement);
    } catch (const std::exception& e) {
        check.problems.push_back(
            {PhotoProblem::Kind::Unreadable, -1, QString::fromUtf8(e.what()), 0});
        return check;
    }
    // out.full is the size of the finished output, while out.image is the small rendering. Object
    // positions are in the coordinates of out.full.
    check.output = out.full;
    // Flattened on white and converted to RGB32, so measuring and drawing below work on one opaque
    // format.
    QImage picture = FlattenOnWhite(out.image);
    if (picture.format() != QImage::Format_RGB32) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }

    // With processOnly nothing is refreshed, measured or drawn. Only the object names below are
    // collected.
    if (!job.processOnly) {
        // As the batch does before drawing: the texts refreshed for the finished output.
        objects.SetBackground(out.full);
        RefreshAllSmartTexts(objects, ctx, job.placement);
        const QRectF photo(0, 0, out.full.width(), out.full.height());
        for (int i = 0; i < objects.Count(); ++i) {
            const VectorObject& o = objects.At(i);
            FindTextProblems(o, i, ctx, check.problems);
            // Hidden objects and texts that came out blank are not tested for lying off the photo.
            if (!o.IsVisible() || (o.kind == ObjectKind::Text && o.Text().trimmed().isEmpty()))
                continue;
            const QRectF reach = Reach(o);
            // The photo is widened by one pixel on each side to allow for rounding at its edges.
            // An empty reach is never flagged.
            if (!reach.isEmpty() && !photo.adjusted(-1, -1, 1, 1).contains(reach))
                check.problems.push_back(
                    {PhotoProblem::Kind::Outside, i, {}, photo.intersects(reach) ? 0.0 : 1.0});
        }
        // The objects drawn to the picture's scale, texts kept legible as the batch keeps them.
        const double sx = static_cast<double>(picture.width()) / std::max(1, out.full.width());
        const double sy = static_cast<double>(picture.height()) / std::max(1, out.full.height());
        VectorView small = objects;
        for (VectorObject& o : small.Objects())
            o = Scaled(o, sx, sy);
        small.SetBackground(picture.size());
        // Legibility switches run before the measuring, so recorded contrasts and LowContrast
        // problems describe the colours after any switch.
        check.switches = KeepTextsLegible(picture, small);
        for (int i = 0; i < small.Count(); ++i) {
            const LegibilityReading r = MeasureLegibility(picture, small.At(i));
            // Objects the measurer could not read get no contrast entry and no problem.
            if (!r.measured)
                continue;
            check.contrasts.emplace_back(i, r.contrast);
            if (r.contrast < kMinimumContrast)
                check.problems.push_back({PhotoProblem::Kind::LowContrast, i, {}, r.contrast});
        }
        // The objects are drawn only after the measuring, so the readings come from the photo
        // under each text.
        DrawObjects(picture, small);
    }
    // Names come from the refreshed objects, so a text is named by what it says on this photo.
    // Problems were created with an empty detail, which is filled from these names here.
    for (int i = 0; i < objects.Count(); ++i)
        check.names << ObjectName(objects.At(i), i);
    for (PhotoProblem& p : check.problems)
        if (p.object >= 0 && p.object < check.names.size())
            p.detail = check.names[p.object];
    // The picture is kept only when a size was asked for.
    if (longSide > 0)
        check.thumbnail = std::move(picture);
    return check;
}

std::vector<PhotoCheck> CheckPhotos(ImageFileList& files, const BatchJob& job,
                                    const VectorView& watermark, const PreviewRun& run) {
    // Records are collected from startIndex, with a negative start counting as 0. Null items are
    // skipped.
    std::vector<ImageFile*> records;
    for (int k = std::max(0, job.startIndex); k < files.Count(); ++k)
        if (ImageFile* record = files.Items(k))
            records.push_back(record);
    const int count = static_cast<int>(records.size());
    // Each photo's result goes into its own slot. `done` marks the filled slots, so after an early
    // stop the finished checks come back in list order with the gaps closed.
    std::vector<PhotoCheck> checks(records.size());
    std::vector<char> done(records.size(), 0);
    // fetch_add gives each index to exactly one worker.
    std::atomic<int> next{0};
    std::mutex report;
    int ended = 0;
    auto work = [&] {
        for (;;) {
            // Stop is checked only between photos, so a worker finishes the photo it is on before
            // it ends.
            if (run.stop && run.stop->load())
                return;
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            PhotoCheck c = CheckPhoto(*records[i], job, watermark, run.longSide);
            // The lock covers the slot write, the `ended` count and the callback. photoChecked is
            // therefore never called by two threads at once, and `ended` rises by one each call.
            std::lock_guard lock(report);
            checks[i] = std::move(c);
            done[i] = 1;
            ++ended;
            if (run.photoChecked)
                run.photoChecked(checks[i], ended, count);
        }
    };
    // run.jobs is clamped to between 1 and min(count, 64), and stays at 1 for an empty list. For
    // example, jobs 8 with 3 photos gives 3 workers.
    const int workers = std::clamp(run.jobs, 1, std::max(1, std::min(count, 64)));
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work);
    // The calling thread is itself one of the workers, so only workers − 1 threads are started.
    work();
    for (std::thread& t : threads)
        t.join();
    std::vector<PhotoCheck> result;
    for (size_t i = 0; i < checks.size(); ++i)
        if (done[i])
            result.push_back(std::move(checks[i]));
    return result;
}

namespace {

// A cell holds a square of longSide (at least 48) with kPad on every side. Under it are kLines
// text lines of lineHeight each.
struct SheetLayout {
    int longSide, columns, cellWidth, cellHeight, lineHeight;
    static constexpr int kPad = 12;
    static constexpr int kLines = 4; // the name and three lines of problems

    explicit SheetLayout(int side, int count) {
        longSide = std::max(48, side);
        // Columns are ceil(sqrt(count × 1.5)), which gives a grid wider than it is tall. They are
        // capped so a row stays within about 2400 pixels. For example, 24 photos at longSide 200
        // give 6 columns, under the cap of 2400/224 = 10.
        columns = std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(1, count) * 1.5))), 1,
                             std::max(1, 2400 / (longSide + 2 * kPad)));
        lineHeight = 16;
        cellWidth = longSide + 2 * kPad;
        cellHeight = longSide + 2 * kPad + kLines * lineHeight;
    }
};

// One photo's cell: its picture centred in a square, its name, its problems or switches.
void DrawCell(QPainter& p, const QRect& cell, const PhotoCheck& check, const SheetLayout& l) {
    const int pad = SheetLayout::kPad;
    const QRect square(cell.left() + pad, cell.top() + pad, l.longSide, l.longSide);
    if (!check.thumbnail.isNull()) {
        // The thumbnail is fitted into the square keeping its aspect ratio, then centred in both
        // directions.
        const QSize size = check.thumbnail.size().scaled(square.size(), Qt::KeepAspectRatio);
        const QRect at(square.left() + (square.width() - size.width()) / 2,
                       square.top() + (square.height() - size.height()) / 2, size.width(),
                       size.height());
        p.drawImage(at, check.thumbnail);
        // A flagged photo gets the red frame even if it also switched. The blue frame is only for
        // photos that switched without problems.
        if (check.Flagged()) {
            p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 4));
            p.setBrush(Qt::NoBrush);
            p.drawRect(at.adjusted(-2, -2, 1, 1));
        } else if (!check.switches.empty()) {
            p.setPen(QPen(QColor(0x10, 0x70, 0xD0), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(at.adjusted(-2, -2, 1, 1));
        }
    } else {
        // A photo without a thumbnail keeps a grey square, so the grid stays regular.
        p.fillRect(square, QColor(0xE0, 0xE0, 0xE0));
    }
    QStringList lines{QFileInfo(check.path).fileName()};
    for (const PhotoProblem& problem : check.problems)
        lines << ProblemText(problem);
    for (const LegibleSwitch& s : check.switches)
        lines << SwitchText(s, check);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    int y = square.bottom() + 4;
    // Lines after the bold file name are coloured by position. Positions 1 to problems.size() are
    // problems in red, and later ones are switches in blue.
    for (int i = 0; i < std::min<int>(lines.size(), SheetLayout::kLines); ++i) {
        font.setBold(i == 0);
        p.setFont(font);
        p.setPen(i == 0                                         ? QColor(Qt::black)
                 : i <= static_cast<int>(check.problems.size()) ? QColor(0xB0, 0x00, 0x00)
                                                                : QColor(0x10, 0x50, 0xA0));
        QString text = lines[i];
        // When more lines exist than fit, the last slot counts the ones left out. A name plus 5
        // problems makes 6 lines, so the fourth slot reads "3 more".
        if (i == SheetLayout::kLines - 1 && lines.size() > SheetLayout::kLines)
            text = QStringLiteral("%1 more").arg(lines.size() - i);
        const QRect line(cell.left() + pad, y, l.longSide, l.lineHeight);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, line.width()));
        y += l.lineHeight;
    }
}

// The pointers point into `checks` and are valid only while it lives.
std::vector<const PhotoCheck*> Shown(const std::vector<PhotoCheck>& checks, bool flaggedOnly) {
    std::vector<const PhotoCheck*> shown;
    for (const PhotoCheck& c : checks)
        if (!flaggedOnly || c.Flagged())
            shown.push_back(&c);
    return shown;
}

} // namespace

QImage ContactSheet(const std::vector<PhotoCheck>& checks, bool flaggedOnly, int longSide) {
    const std::vector<const PhotoCheck*> shown = Shown(checks, flaggedOnly);
    const SheetLayout l(longSide, static_cast<int>(shown.size()));
    // At least one row, so an empty list still makes a white sheet of two empty cells.
    const int rows = std::max(1, (static_cast<int>(shown.size()) + l.columns - 1) / l.columns);
    QImage sheet(l.columns * l.cellWidth, rows * l.cellHeight, QImage::Format_RGB32);
    // QImage comes out null when a sheet this large cannot be allocated.
    if (sheet.isNull())
        throw ImageError("The contact sheet is too large to make");
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (size_t i = 0; i < shown.size(); ++i) {
        const int c = static_cast<int>(i) % l.columns, r = static_cast<int>(i) / l.columns;
        DrawCell(p, QRect(c * l.cellWidth, r * l.cellHeight, l.cellWidth, l.cellHeight), *shown[i],
                 l);
    }
    return sheet;
}

void WriteContactSheet(const QString& path, const std::vector<PhotoCheck>& checks, bool flaggedOnly,
                       int longSide) {
    // Any name not ending in "pdf" (in any letter case) is written as PNG, whatever its suffix.
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        const QImage sheet = ContactSheet(checks, flaggedOnly, longSide);
        // Little compression: a sheet of hundreds of photos is written in a moment, not many.
        if (!sheet.save(path, "PNG", 80))
            throw ImageError("cannot write " + path.toStdString());
        return;
    }
    // A PDF holds as many rows a page as fit an A4 page across, one page after another.
    const std::vector<const PhotoCheck*> shown = Shown(checks, flaggedOnly);
    // The grid is laid out as if for 24 photos whatever the count, so every page has the same
    // columns. At longSide 200 that gives 6 columns.
    const SheetLayout l(longSide, 24);
    QPdfWriter pdf(path);
    pdf.setTitle(QStringLiteral("Batch preview"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    QPainter p;
    if (!p.begin(&pdf))
        throw ImageError("cannot write " + path.toStdString());
    // The page's paintable area in device pixels at the 150 dpi set above.
    const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
    // The grid is only shrunk to fit the page width, never enlarged.
    const double scale =
        std::min(1.0, static_cast<double>(page.width()) / (l.columns * l.cellWidth));
    // Rows per page come from the scaled cell height, with at least one row.
    const int rowsPerPage = std::max(1, static_cast<int>(page.height() / (l.cellHeight * scale)));
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (size_t i = 0; i < shown.size(); ++i) {
        const int c = static_cast<int>(i) % l.columns, r = static_cast<int>(i) / l.columns;
        // A new page starts with the first cell of each row that begins a page. With 3 rows a
        // page, that is rows 3, 6 and so on.
        if (c == 0 && r > 0 && r % rowsPerPage == 0)
            pdf.newPage();
        // save and restore keep the scale from piling up from one cell to the next.
        p.save();
        p.scale(scale, scale);
        DrawCell(
            p, QRect(c * l.cellWidth, (r % rowsPerPage) * l.cellHeight, l.cellWidth, l.cellHeight),
            *shown[i], l);
        p.restore();
    }
    // end() reports whether the PDF could be finished.
    if (!p.end())
        throw ImageError("cannot write " + path.toStdString());
}

} // namespace tess
