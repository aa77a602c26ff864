/*
 * Turns the program's arguments into an action, and hands the files of a plain run to the editor
 * model. Parsing only fills a result, so printing and exiting are left to the caller. Both ways of
 * opening files import the presets first and carry those failures along with the photos, and one
 * suffix test decides throughout which file is which.
 */
#include "engine/CommandLine.h"

#include "engine/EditorViewModel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace vantrel {

CommandLine::Parsed CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Adds optical lens flares to photographs."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("A photo to open, or .flare preset files to import."),
                                 QStringLiteral("[FILE...]"));

    Parsed parsed;
    // Unlike process(), parse() neither prints nor exits; it returns false on an unknown option.
    // The options it did recognise stay set, so "--bogus --help" still shows the help.
    const bool ok = parser.parse(arguments);
    // Asking for help or the version wins over anything else on the line, as in most tools.
    if (parser.isSet(help)) {
        parsed.action = Action::showHelp;
        parsed.text = parser.helpText();
    } else if (parser.isSet(version)) {
        parsed.action = Action::showVersion;
        parsed.text =
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    } else if (!ok) {
        parsed.action = Action::fail;
        // The directory is dropped, so "/usr/bin/vantrel" prints as "vantrel"; an empty list falls
        // back to that name.
        const QString program = QFileInfo(arguments.value(0, QStringLiteral("vantrel"))).fileName();
        parsed.text =
            QStringLiteral("%1: %2\nTry “%1 --help” for more information.\n").arg(program, parser.errorText());
    } else {
        parsed.files = parser.positionalArguments();
    }
    return parsed;
}

bool CommandLine::isPresetFile(const QString &path)
{
    // Only the text after the last dot counts: "a.b.FLARE" is a preset, while a file named just
    // "flare" has no suffix and counts as a photo.
    return QFileInfo(path).suffix().compare(QStringLiteral("flare"), Qt::CaseInsensitive) == 0;
}

bool CommandLine::hasPhoto(const QStringList &files)
{
    // False for an empty list.
    return std::any_of(files.cbegin(), files.cend(), [](const QString &file) { return !isPresetFile(file); });
}

namespace {

// Imports every preset file among `files`; the failures.
QList<EditorViewModel::FileFailure> importPresets(EditorViewModel &model, const QStringList &files)
{
    QList<EditorViewModel::FileFailure> failures;
    EditorViewModel::FileFailure failure;
    for (const QString &file : files) {
        if (CommandLine::isPresetFile(file) && !model.importPresetFile(file, &failure))
            failures.append(failure);
    }
    return failures;
}

} // namespace

void CommandLine::openFilesInBackground(EditorViewModel &model, const QStringList &files)
{
    QList<EditorViewModel::FileFailure> failures = importPresets(model, files);
    QStringList photos;
    std::copy_if(files.cbegin(), files.cend(), std::back_inserter(photos),
                 [](const QString &file) { return !isPresetFile(file); });
    // Called even without photos, so that import failures are still passed on.
    model.openPhotoFilesInBackground(photos, std::move(failures));
}

bool CommandLine::openFiles(EditorViewModel &model, const QStringList &files)
{
    QList<EditorViewModel::FileFailure> failures = importPresets(model, files);
    EditorViewModel::FileFailure failure;
    bool opened = false;
    // With a.png unreadable, then b.flare, c.jpg and d.jpg: a.png is recorded, b.flare skipped,
    // c.jpg opened, and d.jpg never tried.
    for (const QString &file : files) {
        if (isPresetFile(file))
            continue;
        if (model.openPhotoFile(file, &failure)) {
            opened = true;
            break;
        }
        failures.append(failure);
    }
    model.reportFailures(failures);
    return opened;
}

} // namespace vantrel
