#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

class EditorViewModel;

// What the program was asked on its command line: `vantrel [FILE...]`, `--help` or
// `--version`. The files are what a file manager hands over through the desktop entry's
// "Open With" (photos), or preset files to import. Parsing needs the application object, for
// the program's name and version in the texts it prints.
namespace CommandLine {
enum class Action {
    run,         // start the editor with `files`
    showHelp,    // print `text` to standard output and exit successfully
    showVersion, // likewise
    fail,        // print `text` to standard error and exit with a failure
};

struct Parsed {
    Action action = Action::run;
    QString text;
    QStringList files; // in the order given
};

// `arguments` as QCoreApplication::arguments() gives them, the program's path first.
Parsed parse(const QStringList &arguments);

// Whether `path` names a preset file (".flare", any case) rather than a photo.
bool isPresetFile(const QString &path);
// Whether any of `files` is a photo: then the editor opens on it instead of the welcome.
bool hasPhoto(const QStringList &files);

// Does what the files ask, as the menu commands would: every preset file is imported as a
// user preset, and the photos are tried in order until one opens ("Open Photo…"); those
// after it are left alone. The files that could not be imported or opened are reported
// together in one alert (EditorViewModel::reportFailures), after the photo is open.
// True when a photo was opened.
bool openFiles(EditorViewModel &model, const QStringList &files);
// The same, with the photos read on a worker thread (EditorViewModel::
// openPhotoFilesInBackground): the window paints and stays live while a large photo
// decodes, and the photo and the alert come once it is read. Presets are imported at once.
void openFilesInBackground(EditorViewModel &model, const QStringList &files);
} // namespace CommandLine

} // namespace vantrel
