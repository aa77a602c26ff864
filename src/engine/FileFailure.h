#pragma once

#include <QString>

namespace vantrel {

// A file that could not be opened or imported, held to be reported with others at once rather
// than in an alert of its own.
struct FileFailure {
    QString title;    // as an alert of its own says it ("“a.jpg” could not be opened")
    QString fileName; // "a.jpg"
    QString reason;   // a sentence ("It is not a photo this program can read.")
};

} // namespace vantrel
