#include "model/Logging.h"

namespace vantrel {

// A user preset file that cannot be read at start, or a preset file a delete could not remove.
Q_LOGGING_CATEGORY(logPresets, "vantrel.presets", QtWarningMsg)

} // namespace vantrel
