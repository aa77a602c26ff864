#include "workspace/MainWindow.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

