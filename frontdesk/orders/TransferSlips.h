#pragma once
#include "slips/PdmRep.h"
#include <QList>
#include <QString>

class TFdm;
struct TransferResult;

// The slips of a committed transfer: the transfer bill when asked for, and the shoe slips
// marked "转单" of the tags the transfer emptied (listed in the operator's scratch table).
// Every slip printed is returned with its outcome; a failure never touches the transfer.
QList<SlipResult> PrintTransferSlips(TFdm& fdm, TFDMRep& rep, const QString& scratchTableName, const TransferResult& result,
                                     const QString& transferNumber, bool printBill);
