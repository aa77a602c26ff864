#include "engine/Exporter.h"

#include "engine/ExportEncoder.h"
#include "engine/PngEncoder.h"
#include "render/ExportRenderView.h"
#include "render/PhotoFilter.h"

#include <QThread>

#include <exception>
#include <functional>
#include <new>

namespace vantrel {

const QString Exporter::kNoMemoryReason =
    QStringLiteral("There is not enough memory to render the image at full size. Nothing was changed.");
const QString Exporter::kRenderFailedReason = QStringLiteral("The image could not be rendered at full size.");
const QString Exporter::kEncodeFailedReason = QStringLiteral("The image could not be encoded.");

Exporter::Exporter(QObject *parent)
    : QObject(parent)
{
}

Exporter::~Exporter()
{
    // Quitting during a save waits for the file to be complete rather than leave a temporary.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

Exporter::Snapshot Exporter::snapshot(const QImage &photo, std::optional<double> gammaPower,
                                      const QList<FlareInstance> &flares, const QList<FlarePreset> &presets,
                                      QPointF opticalCenter, bool flaresOnly)
{
    Snapshot taken;
    taken.photo = photo;
    taken.gammaPower = flaresOnly ? std::nullopt : gammaPower;
    taken.flares = flares;
    taken.presets = presets;
    taken.opticalCenter = opticalCenter;
    taken.flaresOnly = flaresOnly;
    return taken;
}

QImage Exporter::render(const Snapshot &snapshot)
{
    if (snapshot.photo.isNull())
        return {};
    QImage ground;
    if (!snapshot.flaresOnly) {
        ground = snapshot.photo;
        if (snapshot.gammaPower) {
            // Null only for want of memory: a photo without its gamma would be a wrong export.
            ground = PhotoFilter::raisedToPower(snapshot.photo, *snapshot.gammaPower);
            if (ground.isNull())
                throw std::bad_alloc();
        }
    }
    return ExportRenderView::render(ground, snapshot.size(), snapshot.flares, snapshot.presets, snapshot.opticalCenter,
                                    snapshot.flaresOnly);
}

Exporter::Result Exporter::run(const Snapshot &snapshot, Destination destination, const QString &path)
{
    Result result;
    result.destination = destination;
    result.path = path;
    result.flares = snapshot.flares;
    try {
        QImage rendered = render(snapshot);
        if (rendered.isNull()) {
            result.status = Status::failure(kRenderFailedReason);
            return result;
        }
        if (destination == Destination::file) {
            result.status = ExportEncoder::writeFile(rendered, path);
            return result;
        }
        result.png = PngEncoder::encode(rendered);
        if (result.png.isEmpty()) {
            result.status = Status::failure(kEncodeFailedReason);
            return result;
        }
        result.image = std::move(rendered);
    } catch (const std::bad_alloc &) {
        result = Result{destination, Status::failure(kNoMemoryReason), true, path, {}, {}, snapshot.flares};
    } catch (const std::exception &error) {
        // Nothing may leave the job's thread; whatever went wrong is the user's to know.
        result = Result{destination,    Status::failure(QString::fromLocal8Bit(error.what())), false, path, {}, {},
                        snapshot.flares};
    }
    return result;
}

bool Exporter::start(Snapshot snapshot, Destination destination, const QString &path)
{
    if (m_thread)
        return false;
    const quint64 job = ++m_job;
    auto result = std::make_shared<Result>();
    m_result = result;
    auto work =
        std::make_shared<std::function<void()>>([this, job, result, snapshot = std::move(snapshot), destination, path] {
            *result = run(snapshot, destination, path);
            // Handed to the exporter's thread; a call that arrives after waitForFinished()
            // delivered the job, or after the exporter is gone, does nothing.
            QMetaObject::invokeMethod(
                this, [this, job] { deliver(job); }, Qt::QueuedConnection);
        });
    m_thread = QThread::create([work] { (*work)(); });
    m_thread->start();
    // A thread that cannot start (no memory for its stack, a thread limit) would leave the job
    // never done and the result never told: the job is done here instead, holding the window.
    if (!m_thread->isRunning() && !m_thread->isFinished())
        (*work)();
    emit runningChanged(true);
    return true;
}

void Exporter::waitForFinished()
{
    if (m_thread)
        deliver(m_job);
}

void Exporter::deliver(quint64 job)
{
    if (job != m_job || !m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const Result result = std::move(*m_result);
    m_result.reset();
    emit runningChanged(false);
    emit finished(result);
}

} // namespace vantrel
