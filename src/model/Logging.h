#pragma once

#include <QLoggingCategory>

namespace vantrel {

// What the program passes over on purpose without telling the user, said once on the log
// (standard error, or the journal when started from the desktop), so a person looking for a
// missing preset finds why. Switch a category off with QT_LOGGING_RULES="vantrel.presets=false".
Q_DECLARE_LOGGING_CATEGORY(logPresets)

} // namespace vantrel
