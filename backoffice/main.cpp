/*
 * Starts the back office through RunStaffProgram, leaving both hooks empty.
 */
#include "app/StaffProgramRun.h"
#include "main/TFmain.h"

int main(int argc, char* argv[])
{
    return RunStaffProgram(argc, argv, BackOfficeMutexName, Fmain, [](TFmain&, TFDMRep&) {}, [](TFmain&) {});
}
