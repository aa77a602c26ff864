#pragma once

#include <QList>
#include <QString>

namespace vantrel {

// A file that could not be opened or imported, held to be reported with others at once rather
// than in an alert of its own.
struct FileFailure {
    QString title;    // as an alert of its own says it ("“a.jpg” could not be opened")
    QString fileName; // "a.jpg"
    QString reason;   // a sentence ("It is not a photo this program can read.")

    // How many files one alert names with their reasons; the rest are counted.
    static constexpr int kListed = 3;

    // One alert for all of `failures`: a single failure as its own alert says it; several as
    // `severalTitle` (with %1 for their count) over the first kListed names and reasons and how
    // many more there were, so a thousand files handed over at once are one alert, not a
    // thousand windows. Empty title and reason when there is nothing to report.
    struct Alert {
        QString title;
        QString reason;
    };
    static Alert summarize(const QList<FileFailure> &failures, const QString &severalTitle);
};

} // namespace vantrel
