#include "engine/EditorViewModel.h"

#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "engine/ExportEncoder.h"
#include "model/ImageReader.h"
#include "model/RegularFile.h"
#include "model/UnicodeText.h"
#include "model/UserPresetStore.h"
#include "render/ExportRenderView.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <latch>
#include <utility>

namespace vantrel {

namespace {

// Runs `work(firstRow, endRow)` over `rows` rows, split across the machine's cores when the
// image is large enough for threads to pay off. The bands run on the global thread pool,
// whose threads stay alive between calls, so a slider step does not pay for thread start-up.
// Called from the main thread only.
template <typename Work> void forRowBands(int rows, qint64 pixels, const Work &work)
{
    constexpr qint64 kPixelsPerBand = 256 * 1024;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int cores = std::max(1, pool->maxThreadCount() + 1);
    const int bands = int(std::clamp<qint64>(pixels / kPixelsPerBand, 1, std::min(cores, rows)));
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    const int step = (rows + bands - 1) / bands;
    const int helpers = (rows - 1) / step; // bands after the first one
    std::latch done(helpers);
    for (int first = step; first < rows; first += step) {
        const int end = std::min(rows, first + step);
        pool->start([&work, &done, first, end] {
            work(first, end);
            done.count_down();
        });
    }
    work(0, std::min(rows, step));
    done.wait();
}

// Shrinks a photo by the whole factor `k` (k × k pixel boxes averaged), converting it a few
// rows at a time, so a format the smooth scaler cannot take directly never needs a second
// full-size copy of the photo.
QImage boxReduced(const QImage &photo, int k)
{
    const bool alpha = photo.hasAlphaChannel();
    const int width = photo.width() / k;
    const int height = std::max(1, photo.height() / k);
    QImage reduced(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (reduced.isNull())
        return {};
    const quint32 area = quint32(k) * quint32(std::min(k, photo.height()));
    for (int y = 0; y < height; ++y) {
        const QImage band = photo.copy(0, y * k, width * k, std::min(k, photo.height()))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (band.isNull())
            return {};
        auto *out = reinterpret_cast<quint32 *>(reduced.scanLine(y));
        for (int x = 0; x < width; ++x) {
            quint32 sum[4] = {0, 0, 0, 0};
            for (int row = 0; row < band.height(); ++row) {
                const auto *in = reinterpret_cast<const quint32 *>(band.constScanLine(row)) + x * k;
                for (int i = 0; i < k; ++i) {
                    const quint32 p = in[i];
                    sum[0] += p >> 24;
                    sum[1] += (p >> 16) & 0xff;
                    sum[2] += (p >> 8) & 0xff;
                    sum[3] += p & 0xff;
                }
            }
            const auto mean = [area](quint32 total) { return (total + area / 2) / area; };
            out[x] = (alpha ? mean(sum[0]) << 24 : 0xff000000u) | mean(sum[1]) << 16 | mean(sum[2]) << 8 | mean(sum[3]);
        }
    }
    return reduced;
}

// The preview copy: at most kPreviewWidthLimit pixels wide, uniformly scaled, in the 32-bit
// format the gamma table works on. A photo in RGB32 or premultiplied ARGB32 (what JPEG and
// most decoders give) goes straight to the smooth scaler, which needs no full-size copy;
// any other format is first shrunk in bands.
QImage makePreviewBase(const QImage &photo)
{
    QImage base = photo;
    const int width = photo.width();
    if (width > EditorViewModel::kPreviewWidthLimit) {
        const double factor = double(EditorViewModel::kPreviewWidthLimit) / width;
        const int height = std::max(1, int(std::lround(photo.height() * factor)));
        const QImage::Format format = photo.format();
        const int k = width / EditorViewModel::kPreviewWidthLimit;
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied && k >= 2)
            base = boxReduced(photo, k);
        if (base.isNull())
            return {};
        base =
            base.scaled(EditorViewModel::kPreviewWidthLimit, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (base.isNull())
        return {};
    const QImage::Format format = base.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (base.format() != format)
        base = base.convertToFormat(format);
    return base;
}

bool sameFlareId(const FlareInstance &flare, const QUuid &id)
{
    return flare.id == id;
}

} // namespace

EditorViewModel::EditorViewModel(DesktopServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    UserPresetStore::reload();
    // A user preset being designed is written back once when the application ends normally.
    // The connection dies with the engine.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &EditorViewModel::persistDraftIfUserPreset);
}

EditorViewModel::~EditorViewModel() = default;

// --- Field assignment ---------------------------------------------------------------------

void EditorViewModel::setImage(const QImage &image)
{
    m_image = image;
    emit imageChanged();
}

void EditorViewModel::setFlares(const QList<FlareInstance> &flares)
{
    m_flares = flares;
    emit flaresChanged();
}

void EditorViewModel::setSelectedID(std::optional<QUuid> id)
{
    m_selectedID = id;
    emit selectedIDChanged();
}

void EditorViewModel::setOpticalCenter(QPointF center)
{
    m_opticalCenter = center;
    emit opticalCenterChanged();
}

void EditorViewModel::setGamma(double gamma)
{
    m_gamma = gamma;
    emit gammaChanged();
    updatePreview();
}

void EditorViewModel::setCanUndo(bool can)
{
    m_canUndo = can;
    emit canUndoChanged();
}

void EditorViewModel::setCanRedo(bool can)
{
    m_canRedo = can;
    emit canRedoChanged();
}

void EditorViewModel::setDraft(const std::optional<FlarePreset> &draft)
{
    m_draft = draft;
    emit draftChanged();
}

void EditorViewModel::setIsDesigning(bool designing)
{
    m_isDesigning = designing;
    emit isDesigningChanged();
}

void EditorViewModel::setSelectedElementID(std::optional<QUuid> id)
{
    m_selectedElementID = id;
    emit selectedElementIDChanged();
}

void EditorViewModel::setSoloElementID(std::optional<QUuid> id)
{
    m_soloElementID = id;
    emit soloElementIDChanged();
    publishDraft();
}

void EditorViewModel::setMutedElementIDs(const QSet<QUuid> &ids)
{
    m_mutedElementIDs = ids;
    emit mutedElementIDsChanged();
    publishDraft();
}

void EditorViewModel::setDraftRevision(qint64 revision)
{
    m_draftRevision = revision;
    emit draftRevisionChanged();
}

void EditorViewModel::incrementDraftRevision()
{
    // Through unsigned arithmetic, so the largest value wraps to the smallest instead of
    // overflowing.
    setDraftRevision(qint64(quint64(m_draftRevision) + 1u));
}

void EditorViewModel::setShowingNewCanvas(bool showing)
{
    m_showingNewCanvas = showing;
    emit showingNewCanvasChanged();
}

void EditorViewModel::setShowingSettings(bool showing)
{
    m_showingSettings = showing;
    emit showingSettingsChanged();
}

void EditorViewModel::setShowingWelcome(bool showing)
{
    m_showingWelcome = showing;
    emit showingWelcomeChanged();
}

void EditorViewModel::setPendingPastedImage(const QImage &photo)
{
    m_pendingPastedImage = photo;
    emit pendingPastedImageChanged();
}

// --- Flare editing and undo ---------------------------------------------------------------

void EditorViewModel::updateHistoryFlags()
{
    setCanUndo(!m_undoStack.isEmpty());
    setCanRedo(!m_redoStack.isEmpty());
}

void EditorViewModel::clearSelectionIfGone()
{
    if (m_selectedID && std::none_of(m_flares.cbegin(), m_flares.cend(),
                                     [this](const FlareInstance &f) { return sameFlareId(f, *m_selectedID); }))
        setSelectedID(std::nullopt);
}

void EditorViewModel::pushUndo()
{
    m_undoStack.append(m_flares);
    m_redoStack.clear();
    if (m_undoStack.size() > kHistoryLimit)
        m_undoStack.removeFirst();
    updateHistoryFlags();
}

void EditorViewModel::undo()
{
    if (m_undoStack.isEmpty())
        return;
    QList<FlareInstance> restored = m_undoStack.takeLast();
    m_redoStack.append(m_flares);
    setFlares(restored);
    clearSelectionIfGone();
    updateHistoryFlags();
}

void EditorViewModel::abandonGesture()
{
    if (m_undoStack.isEmpty())
        return;
    setFlares(m_undoStack.takeLast());
    clearSelectionIfGone();
    updateHistoryFlags();
}

void EditorViewModel::redo()
{
    if (m_redoStack.isEmpty())
        return;
    QList<FlareInstance> restored = m_redoStack.takeLast();
    // Undo and redo only move snapshots between the stacks, so the limit holds without a drop.
    m_undoStack.append(m_flares);
    setFlares(restored);
    clearSelectionIfGone();
    updateHistoryFlags();
}

void EditorViewModel::addFlare(const QString &presetID, QPointF position)
{
    pushUndo();
    const FlareInstance flare{QUuid::createUuid(), presetID, position, kDefaultFlareScale, 0, 1, 1};
    QList<FlareInstance> flares = m_flares;
    flares.append(flare);
    setFlares(flares);
    setSelectedID(flare.id);
}

void EditorViewModel::deleteSelectedFlare()
{
    if (!m_selectedID)
        return;
    pushUndo();
    const QUuid id = *m_selectedID;
    QList<FlareInstance> flares = m_flares;
    flares.removeIf([&id](const FlareInstance &f) { return sameFlareId(f, id); });
    setFlares(flares);
    setSelectedID(std::nullopt);
    endDesigning();
}

std::optional<FlareInstance> EditorViewModel::selectedFlare() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (const FlareInstance &flare : m_flares) {
        if (flare.id == *m_selectedID)
            return flare;
    }
    return std::nullopt;
}

std::optional<Binding<FlareInstance>> EditorViewModel::flareBinding(const QUuid &id)
{
    if (std::none_of(m_flares.cbegin(), m_flares.cend(), [&id](const FlareInstance &f) { return f.id == id; }))
        return std::nullopt;
    const QPointer<EditorViewModel> engine(this);
    auto read = [engine, id]() -> FlareInstance {
        if (engine) {
            for (const FlareInstance &flare : engine->m_flares) {
                if (flare.id == id)
                    return flare;
            }
        }
        // The flare has gone (deleted, undone): views still holding the binding draw a
        // harmless stand-by flare until they are rebuilt.
        return FlareInstance{QUuid::createUuid(), FlarePreset::infinite1().id, kDefaultFlarePosition,
                             kDefaultFlareScale, 0, 1, 1};
    };
    auto write = [engine, id](const FlareInstance &value) {
        if (!engine)
            return;
        QList<FlareInstance> flares = engine->m_flares;
        for (FlareInstance &flare : flares) {
            if (flare.id == id) {
                flare = value;
                engine->setFlares(flares);
                return;
            }
        }
    };
    return Binding<FlareInstance>(read, write);
}

// --- Photo input and gamma preview --------------------------------------------------------

void EditorViewModel::openImage()
{
    const QString path = m_services.choosePhotoFile();
    if (path.isEmpty())
        return;
    openPhotoFile(path);
}

bool EditorViewModel::openPhotoFile(const QString &path)
{
    // Reading a large HEIC takes seconds: the busy cursor shows the program is at work.
    struct Busy {
        DesktopServices &services;
        explicit Busy(DesktopServices &s)
            : services(s)
        {
            services.setBusy(true);
        }
        ~Busy() { services.setBusy(false); }
    };
    const Busy busy(m_services);
    const QImage photo = ImageReader::readFile(path);
    if (photo.isNull()) {
        reportFailure(QStringLiteral("“%1” could not be opened").arg(QFileInfo(path).fileName()),
                      QStringLiteral("It is not a photo this program can read."));
        return false;
    }
    loadImage(photo);
    m_photoBaseName = QFileInfo(path).completeBaseName();
    return true;
}

void EditorViewModel::reportFailure(const QString &title, const QString &reason)
{
    emit failureReported(title, reason);
}

void EditorViewModel::pasteFromPasteboard()
{
    QImage candidate;
    // Only the first image file is tried; when it does not read, image data is next.
    const QStringList files = m_services.clipboardImageFiles();
    if (!files.isEmpty())
        candidate = ImageReader::readFile(files.constFirst());
    if (candidate.isNull())
        candidate = m_services.clipboardImage();
    if (candidate.isNull()) {
        m_services.beep();
        return;
    }
    if (!m_image.isNull() && !m_flares.isEmpty() && !AppSettings::skipReplaceConfirm()) {
        setPendingPastedImage(candidate);
        return;
    }
    loadImage(candidate);
}

void EditorViewModel::loadImage(const QImage &photo)
{
    if (photo.isNull())
        return;
    // Let go of the old photo and its previews before the new preview is made, so two large
    // photos are not held at once; `image` is assigned (and announced) again below.
    m_previewBase = QImage();
    m_spareImage = QImage();
    m_image = QImage();
    m_originalImage = photo;
    // A photo not read from a file (pasted, blank) has no name; openPhotoFile sets it after.
    m_photoBaseName.clear();
    m_previewBase = makePreviewBase(photo);
    setGamma(1.0);
    setOpticalCenter({0.5, 0.5});
    updatePreview();
    setFlares({});
    m_undoStack.clear();
    m_redoStack.clear();
    setSelectedID(std::nullopt);
    setCanUndo(false);
    setCanRedo(false);
}

void EditorViewModel::newBlankCanvas(int width, int height)
{
    if (width <= 0 || height <= 0 || !ImageReader::isAcceptableSize(QSize(width, height)))
        return;
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull())
        return;
    canvas.fill(Qt::black);
    loadImage(canvas);
}

void EditorViewModel::updatePreview()
{
    if (m_originalImage.isNull()) {
        m_spareImage = QImage();
        setImage(QImage());
        return;
    }
    if (std::abs(m_gamma - 1.0) < kGammaTolerance || m_previewBase.isNull()) {
        m_spareImage = QImage();
        setImage(m_originalImage);
        return;
    }
    // The slider renders the preview many times a second: render into the buffer of the
    // preview before last when nobody else holds it, instead of faulting in a fresh one.
    QImage target = std::exchange(m_spareImage, QImage());
    const QImage::Format format = m_previewBase.format();
    if (target.size() != m_previewBase.size() || target.format() != format || !target.isDetached())
        target = QImage(m_previewBase.size(), format);
    if (!adjustGamma(m_previewBase, target)) {
        setImage(m_originalImage);
        return;
    }
    QImage previous = m_image;
    setImage(target);
    if (previous.cacheKey() != m_originalImage.cacheKey())
        m_spareImage = std::move(previous);
}

QImage EditorViewModel::applyGamma(const QImage &input) const
{
    if (input.isNull())
        return {};
    const QImage::Format format = input.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = input.format() == format ? input : input.convertToFormat(format);
    QImage output(source.size(), format);
    if (source.isNull() || output.isNull() || !adjustGamma(source, output))
        return {};
    return output;
}

bool EditorViewModel::adjustGamma(const QImage &source, QImage &target) const
{
    if (source.isNull() || target.isNull() || target.size() != source.size() || source.depth() != 32 ||
        target.depth() != 32)
        return false;
    // A gamma that is not a number is treated as no adjustment rather than poisoning the table.
    const double gamma = std::isnan(m_gamma) ? 1.0 : m_gamma;
    const double power = 1.0 / std::max(gamma, kLowestGamma);
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = uchar(std::lround(255.0 * std::pow(i / 255.0, power)));

    const int width = source.width();
    // The target's bits are taken once, here: its non-const accessors may detach and count
    // detaches, which must not happen on several threads at once.
    uchar *const targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    const uchar *const sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    if (!targetBits || !sourceBits)
        return false;
    forRowBands(source.height(), qint64(width) * source.height(), [=](int first, int end) {
        for (int y = first; y < end; ++y) {
            const quint32 *__restrict in = reinterpret_cast<const quint32 *>(sourceBits + y * sourceStride);
            quint32 *__restrict out = reinterpret_cast<quint32 *>(targetBits + y * targetStride);
            for (int x = 0; x < width; ++x) {
                const quint32 p = in[x];
                out[x] = (p & 0xff000000u) | (quint32(table[(p >> 16) & 0xff]) << 16) |
                         (quint32(table[(p >> 8) & 0xff]) << 8) | quint32(table[p & 0xff]);
            }
        }
    });
    return true;
}

// --- Export and copy ----------------------------------------------------------------------

namespace {

// Shows the busy cursor for the life of the guard.
class BusyGuard {
public:
    explicit BusyGuard(DesktopServices &services)
        : m_services(services)
    {
        m_services.setBusy(true);
    }
    ~BusyGuard() { m_services.setBusy(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    DesktopServices &m_services;
};

} // namespace

QImage EditorViewModel::renderExportImage(bool flaresOnly) const
{
    if (m_originalImage.isNull())
        return {};
    QImage photo;
    if (!flaresOnly) {
        photo = m_originalImage;
        // The full-resolution photo is filtered here, once per export, never the preview copy.
        if (std::abs(m_gamma - 1.0) >= kGammaTolerance) {
            const QImage adjusted = applyGamma(m_originalImage);
            if (!adjusted.isNull())
                photo = adjusted;
        }
    }
    return ExportRenderView::render(photo, m_originalImage.size(), m_flares, m_opticalCenter, flaresOnly);
}

QString EditorViewModel::suggestedExportName()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("vantrel_") + uuid.left(12) + QStringLiteral(".png");
}

void EditorViewModel::exportRendered(bool flaresOnly, const QString &suggestedName)
{
    if (m_originalImage.isNull())
        return;
    QImage rendered;
    {
        const BusyGuard busy(m_services);
        rendered = renderExportImage(flaresOnly);
    }
    if (rendered.isNull())
        return;

    using ImageFormat = DesktopServices::ImageFormat;
    const ImageFormat lastFormat =
        AppSettings::exportLastFormat() == AppSettings::kFormatJpeg ? ImageFormat::jpeg : ImageFormat::png;
    const std::optional<DesktopServices::SaveTarget> target = m_services.chooseExportFile(suggestedName, lastFormat);
    if (!target || target->path.isEmpty())
        return; // a cancelled panel forgets the format chosen in it
    AppSettings::setExportLastFormat(target->format == ImageFormat::jpeg ? QString(AppSettings::kFormatJpeg)
                                                                         : QString(AppSettings::kFormatPng));

    bool written = false;
    {
        const BusyGuard busy(m_services);
        written = ExportEncoder::writeFile(rendered, target->path);
    }
    // The old file, if any, is whole; the alert tells the user this export is not on disk.
    if (!written)
        reportFailure(QStringLiteral("Could not save “%1”").arg(QFileInfo(target->path).fileName()),
                      QStringLiteral("The file could not be written."));
    else
        m_exportedFlares = m_flares;
}

void EditorViewModel::exportWithDefaultName(bool flaresOnly)
{
    // Named after the photo's file when it came from one ("IMG_5195-flare.png").
    if (!m_photoBaseName.isEmpty()) {
        exportRendered(flaresOnly,
                       m_photoBaseName + (flaresOnly ? QStringLiteral("-flares.png") : QStringLiteral("-flare.png")));
        return;
    }
    exportRendered(flaresOnly, suggestedExportName());
}

void EditorViewModel::copyRenderedImage(bool flaresOnly)
{
    QImage rendered;
    {
        const BusyGuard busy(m_services);
        rendered = renderExportImage(flaresOnly);
    }
    if (rendered.isNull())
        return;
    m_services.setClipboardImage(rendered);
}

// --- Designer draft -----------------------------------------------------------------------

namespace {

// The stored form of a preset: the built-ins first, then the user presets; the override map
// is not consulted.
std::optional<FlarePreset> storedPreset(const QString &id)
{
    for (const FlarePreset &preset : FlarePreset::builtIns()) {
        if (UnicodeText::equal(preset.id, id))
            return preset;
    }
    for (const FlarePreset &preset : UserPresetStore::presets()) {
        if (UnicodeText::equal(preset.id, id))
            return preset;
    }
    return std::nullopt;
}

bool isUserPresetId(const QString &id)
{
    const QList<FlarePreset> &presets = UserPresetStore::presets();
    return std::any_of(presets.cbegin(), presets.cend(),
                       [&id](const FlarePreset &preset) { return UnicodeText::equal(preset.id, id); });
}

void removeOverride(const QString &id)
{
    presetOverrides().removeIf(
        [&id](const QHash<QString, FlarePreset>::iterator &it) { return UnicodeText::equal(it.key(), id); });
}

std::optional<QUuid> firstElementId(const std::optional<FlarePreset> &preset)
{
    if (!preset || preset->elements.isEmpty())
        return std::nullopt;
    return preset->elements.constFirst().id;
}

qsizetype elementIndex(const FlarePreset &preset, const QUuid &id)
{
    for (qsizetype i = 0; i < preset.elements.size(); ++i) {
        if (preset.elements.at(i).id == id)
            return i;
    }
    return -1;
}

// Spaces of every kind and tabs, but not line breaks, as a name is trimmed for save-as.
bool isTrimmedSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedName(const QString &name)
{
    qsizetype first = 0;
    qsizetype end = name.size();
    while (first < end && isTrimmedSpace(name.at(first)))
        ++first;
    while (end > first && isTrimmedSpace(name.at(end - 1)))
        --end;
    return name.sliced(first, end - first);
}

// Read at most this much of an imported file; anything larger is not a preset.
QByteArray readWholeFile(const QString &path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return {};
    const QByteArray bytes = file.read(UserPresetStore::kMaxFileSize + 1);
    return bytes.size() > UserPresetStore::kMaxFileSize ? QByteArray() : bytes;
}

} // namespace

FlareElement EditorViewModel::newElement(FlareElement::Kind kind)
{
    FlareElement element;
    element.id = QUuid::createUuid();
    element.kind = kind;
    element.color = RGBA::white();
    element.size = 0.3;
    element.axisPosition = 1;
    element.offsetX = 0;
    element.offsetY = 0;
    element.opacity = 0.7;
    element.aspectRatio = 1;
    element.spread = 1;
    element.chainCount = std::nullopt;
    element.chainOffset = 0;
    element.jitterAmount = 1;
    element.scale = 1;
    element.brightnessDriven = false;
    element.imageName = std::nullopt;
    return element;
}

void EditorViewModel::publishDraft()
{
    if (!m_draft)
        return;
    FlarePreset published = *m_draft;
    const qsizetype solo = m_soloElementID ? elementIndex(published, *m_soloElementID) : -1;
    if (solo >= 0) {
        const FlareElement only = published.elements.at(solo);
        published.elements = {only};
    } else if (!m_mutedElementIDs.isEmpty()) {
        published.elements.removeIf([this](const FlareElement &e) { return m_mutedElementIDs.contains(e.id); });
    }
    removeOverride(published.id);
    presetOverrides().insert(published.id, published);
    incrementDraftRevision();
}

bool EditorViewModel::draftIsUserPreset() const
{
    return m_draft && isUserPresetId(m_draft->id);
}

void EditorViewModel::persistDraftIfUserPreset()
{
    if (!draftIsUserPreset())
        return;
    savePreset(*m_draft);
    incrementDraftRevision();
}

bool EditorViewModel::savePreset(const FlarePreset &preset)
{
    if (UserPresetStore::save(preset))
        return true;
    // The file could not be written (a full disk, a folder that cannot be written): the preset
    // stays in the list, so the edit is kept while the program runs and written by the next
    // save that succeeds, and the alert tells the user it is not on disk.
    UserPresetStore::keepInMemory(preset);
    reportFailure(QStringLiteral("Could not save the preset “%1”").arg(preset.name),
                  QStringLiteral("Its file could not be written; the preset is kept until the program quits."));
    return false;
}

void EditorViewModel::beginDesigning()
{
    const std::optional<FlareInstance> flare = selectedFlare();
    if (!flare)
        return;
    if (!m_draft || !UnicodeText::equal(m_draft->id, flare->presetID)) {
        persistDraftIfUserPreset();
        setDraft(storedPreset(flare->presetID));
        setSoloElementID(std::nullopt);
        setMutedElementIDs({});
    }
    setSelectedElementID(firstElementId(m_draft));
    setIsDesigning(true);
    publishDraft();
}

void EditorViewModel::endDesigning()
{
    setSoloElementID(std::nullopt);
    setMutedElementIDs({});
    setIsDesigning(false);
    persistDraftIfUserPreset();
    publishDraft();
}

std::optional<Binding<FlarePreset>> EditorViewModel::draftBinding()
{
    if (!m_draft)
        return std::nullopt;
    const QPointer<EditorViewModel> engine(this);
    auto read = [engine]() -> FlarePreset {
        // After the draft is gone (reverted to nothing, deleted) a view that still holds the
        // binding reads an empty preset until it is rebuilt.
        if (engine && engine->m_draft)
            return *engine->m_draft;
        return FlarePreset{};
    };
    auto write = [engine](const FlarePreset &value) {
        if (!engine)
            return;
        engine->setDraft(value);
        engine->publishDraft();
    };
    return Binding<FlarePreset>(read, write);
}

std::optional<Binding<FlareElement>> EditorViewModel::elementBinding(const QUuid &id)
{
    if (!m_draft || elementIndex(*m_draft, id) < 0)
        return std::nullopt;
    const QPointer<EditorViewModel> engine(this);
    auto read = [engine, id]() -> FlareElement {
        if (engine && engine->m_draft) {
            const qsizetype index = elementIndex(*engine->m_draft, id);
            if (index >= 0)
                return engine->m_draft->elements.at(index);
        }
        FlareElement standBy = newElement(FlareElement::Kind::glow);
        standBy.size = 1;
        standBy.opacity = 1;
        return standBy;
    };
    auto write = [engine, id](const FlareElement &value) {
        if (!engine || !engine->m_draft)
            return;
        const qsizetype index = elementIndex(*engine->m_draft, id);
        if (index < 0)
            return;
        FlarePreset draft = *engine->m_draft;
        draft.elements[index] = value;
        engine->setDraft(draft);
        engine->publishDraft();
    };
    return Binding<FlareElement>(read, write);
}

void EditorViewModel::addElement(FlareElement::Kind kind)
{
    if (!m_draft)
        return;
    FlarePreset draft = *m_draft;
    const FlareElement element = newElement(kind);
    draft.elements.append(element);
    setDraft(draft);
    setSelectedElementID(element.id);
    publishDraft();
}

void EditorViewModel::duplicateSelectedElement()
{
    if (!m_draft || !m_selectedElementID)
        return;
    const qsizetype index = elementIndex(*m_draft, *m_selectedElementID);
    if (index < 0)
        return;
    FlarePreset draft = *m_draft;
    FlareElement copy = draft.elements.at(index);
    copy.id = QUuid::createUuid();
    draft.elements.insert(index + 1, copy);
    setDraft(draft);
    setSelectedElementID(copy.id);
    publishDraft();
}

void EditorViewModel::deleteSelectedElement()
{
    if (!m_draft || !m_selectedElementID)
        return;
    const QUuid id = *m_selectedElementID;
    FlarePreset draft = *m_draft;
    draft.elements.removeIf([&id](const FlareElement &e) { return e.id == id; });
    QSet<QUuid> muted = m_mutedElementIDs;
    muted.remove(id);
    setMutedElementIDs(muted);
    if (m_soloElementID == id)
        setSoloElementID(std::nullopt);
    setDraft(draft);
    setSelectedElementID(firstElementId(m_draft));
    publishDraft();
}

void EditorViewModel::moveSelectedElement(int offset)
{
    if (!m_draft || !m_selectedElementID)
        return;
    const qsizetype index = elementIndex(*m_draft, *m_selectedElementID);
    if (index < 0)
        return;
    const qsizetype target = index + offset;
    if (target < 0 || target >= m_draft->elements.size())
        return;
    FlarePreset draft = *m_draft;
    draft.elements.swapItemsAt(index, target);
    setDraft(draft);
    publishDraft();
}

void EditorViewModel::saveDraftAsNewPreset(const QString &name)
{
    if (!m_draft)
        return;
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty())
        return;
    const FlarePreset preset{UserPresetStore::makeID(trimmed), trimmed, m_draft->elements, m_draft->jitterSeed,
                             m_draft->category};
    savePreset(preset);
    removeOverride(m_draft->id);
    if (const std::optional<FlareInstance> selected = selectedFlare()) {
        pushUndo();
        QList<FlareInstance> flares = m_flares;
        for (FlareInstance &flare : flares) {
            if (flare.id == selected->id)
                flare.presetID = preset.id;
        }
        setFlares(flares);
    }
    setDraft(preset);
    publishDraft();
}

void EditorViewModel::importPresets()
{
    const QStringList paths = m_services.choosePresetFiles();
    if (paths.isEmpty())
        return;
    for (const QString &path : paths) {
        const QByteArray bytes = readWholeFile(path);
        if (bytes.isEmpty())
            continue;
        auto decoded = FlarePreset::decode(bytes);
        if (const FlarePreset *preset = std::get_if<FlarePreset>(&decoded))
            savePreset(*preset); // files that do not read or decode are skipped quietly
    }
    incrementDraftRevision();
}

void EditorViewModel::revertDraft()
{
    if (!m_draft)
        return;
    setDraft(storedPreset(m_draft->id));
    setSoloElementID(std::nullopt);
    setMutedElementIDs({});
    setSelectedElementID(firstElementId(m_draft));
    publishDraft();
}

void EditorViewModel::deleteUserPreset(const QString &id)
{
    if (!isUserPresetId(id))
        return;
    const auto usesPreset = [&id](const FlareInstance &f) { return UnicodeText::equal(f.presetID, id); };
    if (std::any_of(m_flares.cbegin(), m_flares.cend(), usesPreset)) {
        pushUndo();
        QList<FlareInstance> flares = m_flares;
        flares.removeIf(usesPreset);
        setFlares(flares);
        clearSelectionIfGone();
    }
    if (m_draft && UnicodeText::equal(m_draft->id, id)) {
        setDraft(std::nullopt);
        setIsDesigning(false);
        setSelectedElementID(std::nullopt);
        setSoloElementID(std::nullopt);
        setMutedElementIDs({});
    }
    removeOverride(id);
    UserPresetStore::deletePreset(id);
    incrementDraftRevision();
}

} // namespace vantrel
