#include "model/ProcessSetup.h"

#include "model/ImageReader.h"
#include "model/ResourcePaths.h"

#include <csignal>

namespace vantrel {

void ProcessSetup::settleBeforeWorkers()
{
    std::signal(SIGXFSZ, SIG_IGN);
    ResourcePaths::settle();
    ImageReader::prepare();
}

} // namespace vantrel
