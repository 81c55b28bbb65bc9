#pragma once
#include "support/ProgramEndRecorder.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "support/Operators.h"
#include "support/LoopbackStation.h"
#include <QCoreApplication>
#include <QUdpSocket>
#include <optional>


