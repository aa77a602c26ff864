/*
 * Builds the title and text of a single alert from a list of failures.
 */
#include "engine/FileFailure.h"

#include <algorithm>

namespace vantrel {

FileFailure::Alert FileFailure::summarize(const QList<FileFailure> &failures, const QString &severalTitle)
{
    if (failures.isEmpty())
        return {};
    if (failures.size() == 1)
        return {failures.constFirst().title, failures.constFirst().reason};
    QStringList lines;
    const qsizetype listed = std::min<qsizetype>(failures.size(), kListed);
    // The two-argument arg() fills both places in one pass, so a “%2” inside a file name stays as
    // it is.
    for (qsizetype i = 0; i < listed; ++i)
        lines.append(QStringLiteral("“%1”: %2").arg(failures.at(i).fileName, failures.at(i).reason));
    // Five failures give three lines, then "And 2 more."
    if (failures.size() > listed)
        lines.append(QStringLiteral("And %1 more.").arg(failures.size() - listed));
    return {severalTitle.arg(failures.size()), lines.join(QLatin1Char('\n'))};
}

} // namespace vantrel
