#pragma once

#include "model/FlareInstance.h"
#include "model/FlarePreset.h"
#include "model/Status.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QThread;

namespace vantrel {

// Takes the document out of the program without holding the window: the engine hands it a
// snapshot of what is exported, taken when the user asked, and the rendering, the encoding and
// the writing (or the encoding for the clipboard) run on a thread of their own. The engine owns
// one and drives it from its export and copy operations; one job runs at a time.
//
// A snapshot shares the photo's pixels, which nobody writes to, and holds the flares with their
// presets as they were when it was taken: edits made while the job runs (the flares, the gamma,
// another photo, a designer edit of a preset) never reach the file, which shows the document as
// it was when the user asked for it.
//
// Every job ends with exactly one finished(), on the exporter's thread, saying what was made or
// why nothing was. Files are written through AtomicFile, and destroying the exporter waits for
// a running job, so quitting during a save leaves the new file whole or the old one untouched.
//
// Lives on the main thread; its static functions may be called from any thread.
class Exporter : public QObject {
    Q_OBJECT
public:
    struct Snapshot {
        QImage photo; // at full resolution; null when there is none
        // The power every 8-bit colour component of the photo is raised to; none: the photo
        // as loaded.
        std::optional<double> gammaPower;
        QList<FlareInstance> flares;
        QList<FlarePreset> presets; // one for each flare, looked up when the snapshot was taken
        QPointF opticalCenter{0.5, 0.5};
        bool flaresOnly = false;
        // The export size: the photo's pixel size.
        QSize size() const { return photo.size(); }
    };

    enum class Destination { file, clipboard };

    struct Result {
        Destination destination = Destination::file;
        Status status;               // the reason, in a sentence, when nothing was made
        bool outOfMemory = false;    // the failure was for want of memory
        QString path;                // the file written (or not), for a file
        QImage image;                // the rendered image, for the clipboard
        QByteArray png;              // its PNG file, for the clipboard
        QList<FlareInstance> flares; // the flares exported, as the snapshot held them
    };

    // Texts of failures that have no reason from the system.
    static const QString kNoMemoryReason;
    static const QString kRenderFailedReason;
    static const QString kEncodeFailedReason;

    explicit Exporter(QObject *parent = nullptr);
    // Waits for a running job to end; its finished() is not sent.
    ~Exporter() override;

    // What `flares`, drawn with `presets` (one for each, as the registry resolved them), would
    // export over `photo` now.
    static Snapshot snapshot(const QImage &photo, std::optional<double> gammaPower, const QList<FlareInstance> &flares,
                             const QList<FlarePreset> &presets, QPointF opticalCenter, bool flaresOnly);
    // The composite of `snapshot` at its full size (ExportRenderView), the gamma applied to the
    // photo first. Null when there is no photo or nothing could be rendered; throws
    // std::bad_alloc when memory runs out.
    static QImage render(const Snapshot &snapshot);
    // The whole job on the calling thread: render, then write the file at `path` (its type
    // from its extension) or encode the clipboard's PNG. Never throws.
    static Result run(const Snapshot &snapshot, Destination destination, const QString &path = {});

    // Starts run() on a thread of its own; false, doing nothing, while a job runs.
    bool start(Snapshot snapshot, Destination destination, const QString &path = {});
    bool isRunning() const { return m_thread != nullptr; }
    // Waits for the running job, if any, and sends its finished() before returning.
    void waitForFinished();

signals:
    // Sent when a job starts (true) and after it ended (false), before its finished().
    void runningChanged(bool running);
    void finished(const vantrel::Exporter::Result &result);

private:
    void deliver(quint64 job);

    QThread *m_thread = nullptr;
    quint64 m_job = 0;
    std::shared_ptr<Result> m_result;
};

} // namespace vantrel
